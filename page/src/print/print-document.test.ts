// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PAGE_LAYOUT_LIMIT_MS, printDocument } from './print-document';

const HTML =
  '<!DOCTYPE html><html lang="en"><head><title>Crown — Ada</title></head><body><main><p>Body</p></main></body></html>';

function frame(): HTMLIFrameElement {
  return document.getElementById('print-frame') as HTMLIFrameElement;
}

// What the print document's layout script announces once its pages are laid out (or not).
function announce(name: 'pagesready' | 'pagesfailed', detail = ''): void {
  frame().contentDocument!.dispatchEvent(new CustomEvent(name, { detail }));
}

beforeEach(() => {
  vi.useFakeTimers();
  document.body.innerHTML = '<iframe id="other"></iframe><main id="app"></main>';
});

afterEach(() => {
  vi.useRealTimers();
});

describe('printDocument', () => {
  it('writes the document into a hidden frame and prints that frame once its pages are laid out', async () => {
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

    vi.advanceTimersByTime(PAGE_LAYOUT_LIMIT_MS - 1);
    await Promise.resolve();
    expect(print).not.toHaveBeenCalled();
    announce('pagesready');
    await printing;
    expect(print).toHaveBeenCalledOnce();
    expect(frame()).not.toBeNull();
  });

  it('replaces the previous print frame', async () => {
    const first = printDocument(HTML);
    frame().contentWindow!.print = () => {};
    announce('pagesready');
    await first;
    const old = frame();
    const second = printDocument(HTML.replace('Body', 'Second'));
    frame().contentWindow!.print = () => {};
    announce('pagesready');
    await second;
    expect(document.querySelectorAll('#print-frame')).toHaveLength(1);
    expect(frame()).not.toBe(old);
    expect(frame().contentDocument!.querySelector('main')!.textContent).toBe('Second');
  });

  it.each([
    ['printing fails', () => announce('pagesready'), 'no printer'],
    ['the layout fails', () => announce('pagesfailed', 'bad rule'), 'the pages could not be laid out: bad rule'],
    [
      'the layout never ends',
      () => vi.advanceTimersByTime(PAGE_LAYOUT_LIMIT_MS),
      'the pages were not laid out within 30 s',
    ],
  ])('rejects with a readable error when %s, and prints nothing after a failed layout', async (_, happen, message) => {
    const printing = printDocument(HTML);
    const print = vi.fn(() => {
      throw new Error('no printer');
    });
    frame().contentWindow!.print = print;
    happen();
    await expect(printing).rejects.toThrow(message);
    expect(print).toHaveBeenCalledTimes(message === 'no printer' ? 1 : 0);
  });
});
