// "Letters for a list…" on the recall letter: the form's values are the base of one letter per row of
// a patient list. Pick the list, see what it gives, name the combined document, follow the run and
// see what it wrote. Errors show in the action's own panel, once.
import { cancelLetters, lettersProgress, previewList, type RunProgress, startLetters } from '../api/batch';
import { showOpenDialog, showSaveDialog } from '../api/dialogs';
import { openWithDefaultApplication } from '../api/opener';
import { textOf } from '../base/coercions';
import { errorText } from '../base/error-text';
import type { FormAction, FormActionContext } from '../toolkit/form-definition';
import { listErrorMarkup, previewMarkup, progressMarkup, resultMarkup, runningText } from './recall-batch-view';

const CSV_FILTERS = [{ name: 'Patient list (CSV)', extensions: ['csv'] }];
const ODT_FILTERS = [{ name: 'OpenDocument Text', extensions: ['odt'] }];
/** How often the page asks how far the run is. */
export const POLL_MILLISECONDS = 200;

function wait(milliseconds: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

/** "recall-2026-12.odt" for a letter dated in December 2026; today's month without a date. */
export function combinedName(letterDate: unknown, today: Date = new Date()): string {
  const match = /^(\d{4})-(\d{2})-\d{2}$/.exec(textOf(letterDate));
  const month = match
    ? `${match[1]}-${match[2]}`
    : `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}`;
  return `recall-${month}.odt`;
}

// One panel's flow; the panel's buttons carry data-action and are answered here.
class ListLetters {
  private listPath: string | null = null;
  private letterCount = 0;
  private documentPath = '';
  private folder = '';
  private busy = false;

  constructor(private readonly context: FormActionContext) {
    context.panel.addEventListener('click', (event) => {
      const action = (event.target as Element).closest<HTMLButtonElement>('button[data-action]')?.dataset.action;
      if (action !== undefined) void this.answer(action);
    });
  }

  async answer(action: string): Promise<void> {
    if (action === 'cancel') {
      await this.cancel();
      return;
    }
    if (this.busy) return;
    this.busy = true;
    try {
      if (action === 'pick') await this.pickList();
      else if (action === 'save') await this.write();
      else if (action === 'open') await this.openDocument();
      else if (action === 'close') this.close();
    } finally {
      this.busy = false;
    }
  }

  private show(markup: string): void {
    const { panel } = this.context;
    panel.innerHTML = markup;
    panel.hidden = false;
    panel.querySelector<HTMLElement>('#batch-heading')?.focus();
    panel.scrollIntoView?.({ behavior: 'smooth', block: 'nearest' });
  }

  private close(): void {
    this.context.panel.hidden = true;
    this.context.panel.replaceChildren();
  }

  async pickList(): Promise<void> {
    let path: string | null;
    try {
      path = await showOpenDialog(CSV_FILTERS);
    } catch (error) {
      this.show(listErrorMarkup(`The list could not be picked: ${errorText(error)}`));
      return;
    }
    if (path === null) return;
    this.listPath = path;
    try {
      const preview = await previewList(path);
      this.letterCount = preview.letter_count;
      this.show(previewMarkup(path, preview));
    } catch (error) {
      this.show(listErrorMarkup(errorText(error)));
    }
  }

  private async write(): Promise<void> {
    if (this.listPath === null) return;
    const base = this.context.record();
    try {
      const path = await showSaveDialog(combinedName(base.date), ODT_FILTERS);
      if (path === null) return;
      this.documentPath = path;
      this.folder = await startLetters({ csv: this.listPath, path, base, dentistId: this.context.dentistId() });
    } catch (error) {
      this.show(listErrorMarkup(`No letter was written: ${errorText(error)}`));
      return;
    }
    this.show(progressMarkup(this.letterCount));
    await this.follow();
  }

  // Asks how far the run is until it ends, then shows its result.
  private async follow(): Promise<void> {
    let progress: RunProgress;
    for (;;) {
      try {
        progress = await lettersProgress();
      } catch (error) {
        progress = {
          state: 'failed',
          made: 0,
          total: 0,
          error: `The program did not say how far the letters are: ${errorText(error)}`,
        };
      }
      if (progress.state !== 'running') break;
      this.showProgress(progress.made, progress.total);
      await wait(POLL_MILLISECONDS);
    }
    this.show(resultMarkup(progress, this.documentPath, this.folder));
  }

  private showProgress(made: number, total: number): void {
    const bar = this.context.panel.querySelector<HTMLProgressElement>('#batch-progress');
    const status = this.context.panel.querySelector<HTMLElement>('#batch-status');
    if (bar === null || status === null) return;
    bar.max = Math.max(total, 1);
    bar.value = made;
    bar.setAttribute('aria-valuemax', String(total));
    bar.setAttribute('aria-valuenow', String(made));
    const text = runningText(made, total);
    if (status.textContent !== text) status.textContent = text;
    // Once every letter is made only the combined document is left: there is nothing to stop between.
    const cancel = this.context.panel.querySelector<HTMLButtonElement>('button[data-action="cancel"]');
    if (cancel !== null && made === total) cancel.disabled = true;
  }

  private async cancel(): Promise<void> {
    const button = this.context.panel.querySelector<HTMLButtonElement>('button[data-action="cancel"]');
    if (button !== null) {
      button.disabled = true;
      button.textContent = 'Cancelling…';
    }
    try {
      await cancelLetters();
    } catch (error) {
      const status = this.context.panel.querySelector<HTMLElement>('#batch-status');
      if (status !== null) status.textContent = `Could not cancel: ${errorText(error)}`;
      if (button !== null) button.disabled = false;
    }
  }

  private async openDocument(): Promise<void> {
    try {
      await openWithDefaultApplication(this.documentPath);
    } catch (error) {
      const message = this.context.panel.querySelector<HTMLElement>('#batch-open-error');
      if (message !== null) message.textContent = errorText(error);
    }
  }
}

const flows = new WeakMap<HTMLElement, ListLetters>();

export const listLettersAction: FormAction = {
  id: 'list-letters-btn',
  label: 'Letters for a list…',
  run: async (context) => {
    let flow = flows.get(context.panel);
    if (flow === undefined) {
      flow = new ListLetters(context);
      flows.set(context.panel, flow);
    }
    await flow.answer('pick');
  },
};
