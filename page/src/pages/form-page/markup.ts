// The form page's markup: header with the pickers, the form with its submit bar and result panel.
import type { Dentist } from '../../api/settings';
import type { SubmissionSummary } from '../../api/submissions';
import { textOf } from '../../base/coercions';
import { escapeHtml } from '../../base/escape-html';
import type { FormAction, FormDefinition } from '../../toolkit/form-definition';

export interface FormPageView {
  definition: FormDefinition;
  dentists: readonly Dentist[];
  defaultDentist: Dentist | null;
  // This form's patient files, newest first.
  patientFiles: readonly SubmissionSummary[];
  loadName: string | null;
}

// The dentist's name, then " — CDA " and the provider number when there is one.
export function dentistOptionText(dentist: Dentist): string {
  const providerNumber = textOf(dentist.cda_provider_no).trim();
  return providerNumber === '' ? textOf(dentist.name) : `${textOf(dentist.name)} — CDA ${providerNumber}`;
}

export function patientFileStem(fileName: string): string {
  return fileName.endsWith('.json') ? fileName.slice(0, -'.json'.length) : fileName;
}

function option(value: string, text: string, selected: boolean): string {
  return `<option value="${escapeHtml(value)}"${selected ? ' selected' : ''}>${escapeHtml(text)}</option>`;
}

function picker(id: string, label: string, options: string): string {
  return (
    '<div class="load-picker">' +
    `<label for="${id}">${label}</label>` +
    `<select id="${id}">${options}</select>` +
    '</div>'
  );
}

function dentistPicker(dentists: readonly Dentist[], defaultDentist: Dentist | null): string {
  if (dentists.length === 0) return '';
  const options = dentists
    .map((dentist) => option(String(dentist.id), dentistOptionText(dentist), dentist.id === defaultDentist?.id))
    .join('');
  return picker('dentist-picker', 'Signing dentist:', options);
}

function loadPicker(patientFiles: readonly SubmissionSummary[], loadName: string | null): string {
  if (patientFiles.length === 0) return '';
  const options =
    option('', '— new —', false) +
    patientFiles.map((file) => option(file.name, patientFileStem(file.name), file.name === loadName)).join('');
  return picker('load-existing', 'Load existing:', options);
}

function submitBar(actions: readonly FormAction[]): string {
  return (
    '<div class="submit-bar">' +
    '<span id="status" class="status-msg" role="status"></span>' +
    '<a href="#/" class="btn-secondary">Back</a>' +
    '<button type="button" id="print-btn" class="btn-secondary">Print / PDF</button>' +
    '<button type="button" id="pdf-btn" class="btn-secondary">Save PDF</button>' +
    actions
      .map(
        (action) =>
          `<button type="button" id="${escapeHtml(action.id)}" class="btn-secondary">${escapeHtml(action.label)}</button>`,
      )
      .join('') +
    '<button type="submit" id="submit-btn" class="btn-primary">Generate ODT</button>' +
    '</div>'
  );
}

function actionPanels(actions: readonly FormAction[]): string {
  return actions
    .map((action) => `<section id="${escapeHtml(action.id)}-panel" class="action-panel" hidden></section>`)
    .join('');
}

const resultPanel =
  '<div id="result" class="result-panel">' +
  '<p><strong id="result-title">Document generated.</strong></p>' +
  '<div class="result-actions">' +
  '<button type="button" id="open-odt-btn" class="btn-primary">Open document</button>' +
  '<button type="button" id="result-print-btn" class="btn-secondary">Print / PDF</button>' +
  '</div>' +
  '<p class="yaml-ref">Saved as <span id="saved-name"></span></p>' +
  '</div>';

export function formPageMarkup(view: FormPageView): string {
  const { definition } = view;
  return (
    '<div class="form-header">' +
    `<div><h1>${escapeHtml(definition.title)}</h1><p class="form-sub">${escapeHtml(definition.subtitle)}</p></div>` +
    '<div class="header-pickers">' +
    dentistPicker(view.dentists, view.defaultDentist) +
    loadPicker(view.patientFiles, view.loadName) +
    '</div>' +
    '</div>' +
    `<form id="main-form" data-template="${escapeHtml(definition.key)}">` +
    definition.html +
    submitBar(definition.actions ?? []) +
    resultPanel +
    actionPanels(definition.actions ?? []) +
    '</form>'
  );
}
