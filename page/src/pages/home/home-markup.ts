// The home page's markup. Every value from a form definition or a patient file goes through
// escapeHtml; patient names and file names are outside input.
import { escapeHtml } from '../../base/escape-html';
import type { FormDefinition } from '../../toolkit/form-definition';
import { findForm } from '../../toolkit/registry';
import type { FileFacts } from './file-facts';
import { formatTimestamp } from './format-timestamp';
import { SORT_ORDERS } from './sort-orders';

const NO_FILES_TEXT = 'No patient files yet — pick a form above to create one.';
const NO_MATCH_TEXT = 'No files match the current filter.';

interface HomePageContent {
  forms: readonly FormDefinition[];
  files: readonly FileFacts[];
  listingError: string | null;
}

export function homePageMarkup({ forms, files, listingError }: HomePageContent): string {
  const hasFiles = files.length > 0;
  return (
    '<h1 class="page-title">Forms generator</h1>' +
    '<p class="page-lede">Fill a form, save an editable .odt document, print or export a PDF. ' +
    'Each submission also saves a data file you can re-open and tweak.</p>' +
    formCardsMarkup(forms) +
    '<section class="recent-files">' +
    '<div class="recent-head">' +
    `<h2>Patient files <span id="file-count" class="file-count">(${files.length})</span></h2>` +
    controlsMarkup(forms, hasFiles) +
    '</div>' +
    (listingError === null
      ? ''
      : `<div class="flash error">Could not read saved files: ${escapeHtml(listingError)} ` +
        '<button type="button" id="file-retry" class="btn-secondary">Try again</button></div>') +
    `<ul id="file-list" class="file-list"${hasFiles ? '' : ' hidden'}></ul>` +
    `<div id="file-empty" class="empty-state"${hasFiles ? ' hidden' : ''}>${hasFiles ? NO_MATCH_TEXT : NO_FILES_TEXT}</div>` +
    '</section>'
  );
}

function formCardsMarkup(forms: readonly FormDefinition[]): string {
  const cards = forms.map(
    (form) =>
      `<a class="form-card" href="#/form/${escapeHtml(encodeURIComponent(form.key))}" title="${escapeHtml(`${form.title}: ${form.subtitle}`)}">` +
      `<span class="icon" aria-hidden="true">${escapeHtml(form.icon)}</span>` +
      `<span class="card-title">${escapeHtml(form.title)}</span>` +
      `<span class="card-sub">${escapeHtml(form.subtitle)}</span>` +
      '</a>',
  );
  return `<div class="form-cards">${cards.join('')}</div>`;
}

function controlsMarkup(forms: readonly FormDefinition[], shown: boolean): string {
  const sortOptions = SORT_ORDERS.map(
    ({ value, text }) =>
      `<option value="${value}"${value === 'mtime-desc' ? ' selected' : ''}>${escapeHtml(text)}</option>`,
  );
  const formOptions = forms.map((form) => `<option value="${escapeHtml(form.key)}">${escapeHtml(form.title)}</option>`);
  return (
    `<div class="recent-controls"${shown ? '' : ' hidden'}>` +
    '<input type="search" id="file-search" placeholder="Search by patient or filename…" autocomplete="off" spellcheck="false" aria-label="Search files">' +
    `<select id="file-sort" aria-label="Sort files">${sortOptions.join('')}</select>` +
    `<select id="file-template" aria-label="Filter by template"><option value="">All form types</option>${formOptions.join('')}</select>` +
    '</div>'
  );
}

/** The link that re-opens a file in its form; none for a file without a form key. */
function editLink(file: Pick<FileFacts, 'name' | 'template'>): string | null {
  if (file.template === '') {
    return null;
  }
  return `#/form/${encodeURIComponent(file.template)}?load=${encodeURIComponent(file.name)}`;
}

/** One row of the file list; the list view builds rows as they come into view. */
export function fileRowMarkup(file: FileFacts): string {
  const edit = editLink(file);
  const label = file.patientName === '' ? file.name : file.patientName;
  return (
    `<li class="file-row" data-patient="${escapeHtml(file.patient)}" data-filename="${escapeHtml(file.fileName)}"` +
    ` data-template="${escapeHtml(file.template)}" data-mtime="${file.mtime}">` +
    `<span class="file-patient">${file.patientName === '' ? '—' : escapeHtml(file.patientName)}</span>` +
    `<span class="file-name" title="${escapeHtml(file.name)}">${escapeHtml(file.name)}</span>` +
    `<span class="file-meta">${escapeHtml(formatTimestamp(file.mtime))}</span>` +
    `<span class="file-meta file-template">${escapeHtml(findForm(file.template)?.title ?? '—')}</span>` +
    '<span class="file-actions">' +
    (edit === null ? '' : `<a class="file-edit" href="${escapeHtml(edit)}">Edit</a>`) +
    `<button type="button" class="btn-danger row-delete" data-name="${escapeHtml(file.name)}" data-label="${escapeHtml(label)}">Delete</button>` +
    '</span></li>'
  );
}
