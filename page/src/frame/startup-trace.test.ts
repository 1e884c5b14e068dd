// @vitest-environment jsdom
import { afterEach, expect, it, vi } from 'vitest';
import { markAfterNextFrame, markStartup } from './startup-trace';

type TracedWindow = Window & { webkit?: unknown };

afterEach(() => {
  delete (window as TracedWindow).webkit;
  vi.useRealTimers();
});

it('does nothing when the host does not trace the start-up', () => {
  const frame = vi.spyOn(window, 'requestAnimationFrame');
  expect(() => markStartup('page script run')).not.toThrow();
  markAfterNextFrame('home page rendered');
  expect(frame).not.toHaveBeenCalled();
});

it('posts milestones to the host, the rendered one after the next frame', async () => {
  vi.useFakeTimers();
  const postMessage = vi.fn();
  (window as TracedWindow).webkit = { messageHandlers: { startupTrace: { postMessage } } };
  markStartup('page script run');
  markAfterNextFrame('home page rendered');
  expect(postMessage.mock.calls).toEqual([['page script run']]);
  await vi.runAllTimersAsync();
  expect(postMessage.mock.calls).toEqual([['page script run'], ['home page rendered']]);
});
