// @vitest-environment jsdom
import { beforeEach, expect, it, vi } from 'vitest';

const calls = vi.hoisted(() => [] as string[]);
const refreshBranding = vi.hoisted(() => vi.fn());
vi.mock('./frame/branding', () => ({ refreshBranding }));
vi.mock('./frame/router', () => ({ route: vi.fn(async () => void calls.push('route')) }));

beforeEach(() => {
  calls.length = 0;
  vi.resetModules();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

async function start(): Promise<void> {
  await import('./main');
  await vi.waitFor(() => expect(calls).toContain('route'));
}

it('refreshes the brand before the first route, and routes again on every hash change', async () => {
  refreshBranding.mockImplementation(async () => void calls.push('brand'));
  await start();
  expect(calls).toEqual(['brand', 'route']);
  window.dispatchEvent(new HashChangeEvent('hashchange'));
  expect(calls).toEqual(['brand', 'route', 'route']);
});

it('still routes when the settings cannot be read', async () => {
  refreshBranding.mockRejectedValue(new Error('store unavailable'));
  await start();
  expect(calls).toEqual(['route']);
});
