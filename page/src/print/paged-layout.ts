// Runs inside every print document, never in the application page: WebKit prints neither the
// @page margins nor a footer on each page, so the pages, their margins and the running footer
// are laid out in the document itself before anyone prints it. Before it changes anything it
// keeps the document as written in `window.printDocumentSource` (what a test run records as
// printed); once done it fires `pagesready` or `pagesfailed` (whose detail is the reason) on the
// document, which whoever prints waits for; the outcome also stays on the root element
// (`data-pages`, `data-pages-error`) for a late waiter.
import { Previewer } from 'pagedjs';
import { errorText } from '../base/error-text';

function announce(outcome: 'ready' | 'failed', reason = ''): void {
  document.documentElement.dataset.pages = outcome;
  if (outcome === 'failed') document.documentElement.dataset.pagesError = reason;
  const name = outcome === 'ready' ? 'pagesready' : 'pagesfailed';
  document.dispatchEvent(new CustomEvent(name, { detail: reason }));
}

const KEPT_LINE_BREAKS = new Set(['pre', 'pre-wrap', 'pre-line', 'break-spaces']);

// The page layout drops the first letter of a line that starts a page inside text whose line
// breaks are kept; it splits at line break elements cleanly, so kept breaks become those.
function lineBreaksAsElements(root: HTMLElement): void {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
    const parent = node.parentElement;
    if (node.nodeValue?.includes('\n') && parent && KEPT_LINE_BREAKS.has(getComputedStyle(parent).whiteSpace)) {
      texts.push(node as Text);
    }
  }
  for (const text of texts) {
    const lines = text.nodeValue!.split('\n');
    text.replaceWith(...lines.flatMap((line, index) => (index === 0 ? [line] : [document.createElement('br'), line])));
  }
}

async function layOutPages(): Promise<void> {
  (window as Window & { printDocumentSource?: string }).printDocumentSource =
    '<!DOCTYPE html>' + document.documentElement.outerHTML;
  try {
    lineBreaksAsElements(document.body);
    await new Previewer().preview();
    announce('ready');
  } catch (error) {
    announce('failed', errorText(error));
  }
}

void layOutPages();
