// Printing through a hidden frame: the frame's own print() makes the web view
// print the frame's document only, not the page around it.

/** How long the print document may take to lay out its pages before printing gives up. */
export const PAGE_LAYOUT_LIMIT_MS = 30_000;

const FRAME_ID = 'print-frame';

// The print document announces its pages on its own document (paged-layout.ts), never before its
// layout script has loaded, so listening right after writing it misses nothing.
function pagesLaidOut(frameDocument: Document): Promise<void> {
  return new Promise((resolve, reject) => {
    const settle = (error: Error | null): void => {
      clearTimeout(timer);
      frameDocument.removeEventListener('pagesready', ready);
      frameDocument.removeEventListener('pagesfailed', failed);
      if (error === null) resolve();
      else reject(error);
    };
    const ready = (): void => settle(null);
    const failed = (event: Event): void =>
      settle(new Error(`the pages could not be laid out: ${String((event as CustomEvent).detail)}`));
    const timer = setTimeout(
      () => settle(new Error(`the pages were not laid out within ${PAGE_LAYOUT_LIMIT_MS / 1000} s`)),
      PAGE_LAYOUT_LIMIT_MS,
    );
    frameDocument.addEventListener('pagesready', ready);
    frameDocument.addEventListener('pagesfailed', failed);
  });
}

/** Replaces the print frame with a new one holding `html` and prints it once its pages are laid
 *  out. Resolves once print() has returned; the frame stays until the next print. */
export async function printDocument(html: string): Promise<void> {
  document.getElementById(FRAME_ID)?.remove();
  const frame = document.createElement('iframe');
  frame.id = FRAME_ID;
  frame.title = 'Print preview';
  frame.tabIndex = -1;
  frame.setAttribute('aria-hidden', 'true');
  Object.assign(frame.style, {
    position: 'fixed',
    right: '0',
    bottom: '0',
    width: '0',
    height: '0',
    border: '0',
  });
  document.body.appendChild(frame);

  const frameDocument = frame.contentDocument;
  const frameWindow = frame.contentWindow;
  if (frameDocument === null || frameWindow === null) {
    throw new Error('the print frame could not be opened');
  }
  frameDocument.open();
  frameDocument.write(html);
  frameDocument.close();

  await pagesLaidOut(frameDocument);
  frameWindow.focus();
  frameWindow.print();
}
