// Printing through a hidden frame: the frame's own print() makes the web view
// print the frame's document only, not the page around it.

/** The pause between writing the frame and printing it, so it has laid out. */
export const PRINT_DELAY_MS = 150;

const FRAME_ID = 'print-frame';

/** Replaces the print frame with a new one holding `html` and prints it after
 *  the delay. Resolves once print() has returned; the frame stays until the
 *  next print. */
export function printDocument(html: string): Promise<void> {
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
    return Promise.reject(new Error('the print frame could not be opened'));
  }
  frameDocument.open();
  frameDocument.write(html);
  frameDocument.close();

  return new Promise((resolve, reject) => {
    setTimeout(() => {
      try {
        frameWindow.focus();
        frameWindow.print();
        resolve();
      } catch (error) {
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    }, PRINT_DELAY_MS);
  });
}
