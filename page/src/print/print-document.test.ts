import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PRINT_DELAY_MS, printDocument } from './print-document';

const HTML =
  '<!DOCTYPE html><html lang="en"><head><title>Crown — Ada</title></head><body><main><p>Body</p></main></body></html>';

function frame(): HTMLIFrameElement {
  return document.getElementById('print-frame') as HTMLIFrameElement;
}

beforeEach(() => {
  vi.useFakeTimers();
  document.body.innerHTML = '<iframe id="other"></iframe><main id="app"></main>';
});

afterEach(() => {
  vi.useRealTimers();
});

describe('printDocument', () => {
  it('writes the document into a hidden frame and prints that frame after the delay', async () => {
    const printing = printDocument(HTML);
    const print = vi.fn(() => {
      const frames = document.querySelectorAll('iframe');
      expect(frames[frames.length - 1]).toBe(frame());
      expect(frame().contentDocument!.querySelector('main')!.textContent).toBe('Body');
    });
    frame().contentWindow!.print = print;
    expect(frame().contentDocument!.title).toBe('Crown — Ada');
    expect([frame().style.position, frame().style.width, frame().style.height]).toEqual(['fixed', '0px', '0px']);
    expect(frame().parentElement).toBe(document.body);

    vi.advanceTimersByTime(PRINT_DELAY_MS - 1);
    expect(print).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    await printing;
    expect(print).toHaveBeenCalledOnce();
    expect(frame()).not.toBeNull();
  });

  it('replaces the previous print frame', async () => {
    const first = printDocument(HTML);
    frame().contentWindow!.print = () => {};
    vi.advanceTimersByTime(PRINT_DELAY_MS);
    await first;
    const old = frame();
    const second = printDocument(HTML.replace('Body', 'Second'));
    frame().contentWindow!.print = () => {};
    vi.advanceTimersByTime(PRINT_DELAY_MS);
    await second;
    expect(document.querySelectorAll('#print-frame')).toHaveLength(1);
    expect(frame()).not.toBe(old);
    expect(frame().contentDocument!.querySelector('main')!.textContent).toBe('Second');
  });

  it('rejects with the error when printing fails', async () => {
    const printing = printDocument(HTML);
    frame().contentWindow!.print = () => {
      throw new Error('no printer');
    };
    vi.advanceTimersByTime(PRINT_DELAY_MS);
    await expect(printing).rejects.toThrow('no printer');
  });
});
