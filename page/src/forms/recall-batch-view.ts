// The markup of "Letters for a list…": the list's preview, the run's progress and its result. Every
// value from the list is outside input and is escaped.
import type { ListPreview, RunProgress, SkippedRow } from '../api/batch';
import { escapeHtml } from '../base/escape-html';

function counted(count: number, one: string, many: string): string {
  return `${count} ${count === 1 ? one : many}`;
}

function fileName(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

function button(action: string, label: string, primary = false): string {
  return `<button type="button" class="${primary ? 'btn-primary' : 'btn-secondary'}" data-action="${action}">${label}</button>`;
}

function heading(text: string): string {
  return `<h2 id="batch-heading" tabindex="-1">${escapeHtml(text)}</h2>`;
}

function skippedList(skipped: readonly SkippedRow[]): string {
  if (skipped.length === 0) return '';
  const rows = skipped.map((row) => `<li>Line ${escapeHtml(row.line)}: ${escapeHtml(row.reason)}</li>`).join('');
  return `<p>${escapeHtml(counted(skipped.length, 'row is', 'rows are'))} skipped:</p><ul class="batch-skipped">${rows}</ul>`;
}

function columnsTable(preview: ListPreview): string {
  const rows = preview.columns
    .map((column) => `<tr><td>${escapeHtml(column.field)}</td><td>${escapeHtml(column.header)}</td></tr>`)
    .join('');
  return (
    '<table class="admin-table batch-columns"><caption>Columns used</caption>' +
    '<thead><tr><th scope="col">Letter field</th><th scope="col">Column in the list</th></tr></thead>' +
    `<tbody>${rows}</tbody></table>`
  );
}

function firstRowsTable(preview: ListPreview): string {
  if (preview.first_rows.length === 0) return '';
  const head = preview.columns.map((column) => `<th scope="col">${escapeHtml(column.header)}</th>`).join('');
  const rows = preview.first_rows
    .map(
      (row) =>
        `<tr><td>${escapeHtml(row.line)}</td>${row.cells.map((cell) => `<td>${escapeHtml(cell)}</td>`).join('')}</tr>`,
    )
    .join('');
  return (
    `<table class="admin-table batch-rows"><caption>First ${escapeHtml(counted(preview.first_rows.length, 'row', 'rows'))}</caption>` +
    `<thead><tr><th scope="col">Line</th>${head}</tr></thead><tbody>${rows}</tbody></table>`
  );
}

function note(label: string, items: readonly string[], after: string): string {
  if (items.length === 0) return '';
  return `<p class="batch-note">${label}: ${items.map(escapeHtml).join(', ')}${after}</p>`;
}

/** What the list gives before anything is written, with "Write letters…" once a letter can be made. */
export function previewMarkup(listPath: string, preview: ListPreview): string {
  const summary =
    `${counted(preview.row_count, 'row', 'rows')}: ${counted(preview.letter_count, 'letter', 'letters')} to write` +
    (preview.skipped.length === 0 ? '.' : `, ${counted(preview.skipped.length, 'row', 'rows')} skipped.`);
  return (
    heading('Letters for a list') +
    `<p>List: <strong>${escapeHtml(fileName(listPath))}</strong>. ${escapeHtml(summary)}</p>` +
    (preview.read_as_windows_1252
      ? '<p class="batch-note">This list is not UTF-8; it was read as Windows-1252 (Latin-1).</p>'
      : '') +
    columnsTable(preview) +
    note('Not in the list', preview.missing, '. The form’s values stand in for them.') +
    note('Not used', preview.unused, '.') +
    firstRowsTable(preview) +
    skippedList(preview.skipped) +
    '<p>Each letter is written on its own beside the combined document, in a folder of the same name.</p>' +
    '<div class="result-actions">' +
    (preview.letter_count > 0 ? button('save', 'Write letters…', true) : '') +
    button('pick', 'Choose another list…') +
    button('close', 'Close') +
    '</div>'
  );
}

/** A list that cannot be used, in the panel where it was picked. */
export function listErrorMarkup(message: string): string {
  return (
    heading('Letters for a list') +
    `<p class="status-msg error" role="alert">${escapeHtml(message)}</p>` +
    '<div class="result-actions">' +
    button('pick', 'Choose another list…', true) +
    button('close', 'Close') +
    '</div>'
  );
}

export function progressText(made: number, total: number): string {
  return `${made} of ${counted(total, 'letter', 'letters')} made`;
}

/** The live status while the run goes on: the letters made, then the combined document. */
export function runningText(made: number, total: number): string {
  return made === total && total > 0
    ? `All ${counted(total, 'letter', 'letters')} made; putting them into one document…`
    : progressText(made, total);
}

export function progressMarkup(total: number): string {
  return (
    heading('Writing letters') +
    '<label for="batch-progress">Letters made</label> ' +
    `<progress id="batch-progress" max="${escapeHtml(Math.max(total, 1))}" value="0" aria-valuemin="0" ` +
    `aria-valuemax="${escapeHtml(total)}" aria-valuenow="0"></progress>` +
    `<p id="batch-status" role="status" aria-live="polite">${escapeHtml(progressText(0, total))}</p>` +
    '<div class="result-actions">' +
    button('cancel', 'Cancel') +
    '</div>'
  );
}

/** Where the run ended: what was written, what was skipped and why, and where the files are. */
export function resultMarkup(progress: RunProgress, documentPath: string, folder: string): string {
  const written = progress.written ?? 0;
  const skipped = progress.skipped ?? [];
  const letters = `The letters are in <strong>${escapeHtml(folder)}</strong>.`;
  let title: string;
  let body: string;
  if (progress.state === 'done') {
    title = 'Letters written';
    body =
      `<p>Written ${escapeHtml(counted(written, 'letter', 'letters'))}, skipped ${escapeHtml(counted(skipped.length, 'row', 'rows'))}.</p>` +
      (written > 0
        ? `<p>${letters} All of them, each on a new page: <strong>${escapeHtml(documentPath)}</strong>.</p>`
        : '');
  } else if (progress.state === 'cancelled') {
    title = 'Letters cancelled';
    body =
      `<p>Cancelled after ${escapeHtml(progressText(progress.made, progress.total))}. ` +
      `The ${escapeHtml(counted(written, 'letter', 'letters'))} written stay; no combined document was made.</p>` +
      (written > 0 ? `<p>${letters}</p>` : '');
  } else {
    title = 'Letters stopped';
    body =
      `<p class="status-msg error" role="alert">${escapeHtml(progress.error ?? 'The run ended without a result.')}</p>` +
      `<p>Letters written before it stay in <strong>${escapeHtml(folder)}</strong>; no combined document was made.</p>`;
  }
  return (
    heading(title) +
    body +
    (progress.state === 'done' ? skippedList(skipped) : '') +
    '<p id="batch-open-error" class="status-msg error" role="alert"></p>' +
    '<div class="result-actions">' +
    (progress.state === 'done' && progress.combined === true ? button('open', 'Open document', true) : '') +
    button('close', 'Close') +
    '</div>'
  );
}
