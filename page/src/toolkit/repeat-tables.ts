// Repeatable tables: a `data-repeat` container whose table body gets one row
// per list element, cloned from the `<name>-row-tmpl` template.

import { type FormRecord, toNumberOrNull } from '../base/coercions';
import { showDates } from './date-inputs';
import { attributeEquals, findByAttribute, isNumberInput } from './query';

/** The table body of the repeatable table of that name, or null. */
export function repeatTableBody(form: ParentNode, tableName: string): HTMLTableSectionElement | null {
  return form.querySelector<HTMLTableSectionElement>(`${attributeEquals('data-repeat', tableName)} tbody`);
}

/** Appends a row cloned from the table's template, filled from `values`; null
 *  and missing entries keep the template's defaults. Returns the new row, or
 *  null when the table or its template is missing. */
export function addRepeatRow(
  form: ParentNode,
  tableName: string,
  values: FormRecord | null = null,
): HTMLTableRowElement | null {
  const body = repeatTableBody(form, tableName);
  const template = templateRow(form, `${tableName}-row-tmpl`);
  if (body === null || template === null) return null;
  return appendTemplateRow(body, template, values);
}

/** The first row of the template element with that id, or null. */
export function templateRow(form: ParentNode, templateId: string): HTMLTableRowElement | null {
  const template = findByAttribute(form, 'id', templateId);
  if (template === null) return null;
  const source: ParentNode = template instanceof HTMLTemplateElement ? template.content : template;
  return source.querySelector('tr');
}

/** Appends a copy of the row to the body, filled from `values` (null and
 *  missing entries keep the copy's defaults); its delete button removes it
 *  and renumbers the body. */
export function appendTemplateRow(
  body: HTMLTableSectionElement,
  template: HTMLTableRowElement,
  values: FormRecord | null = null,
): HTMLTableRowElement {
  const row = body.ownerDocument.importNode(template, true);
  for (const [key, value] of Object.entries(values ?? {})) {
    if (value === null || value === undefined) continue;
    const field = row.querySelector<HTMLInputElement | HTMLSelectElement>(attributeEquals('name', key));
    if (field !== null) field.value = String(value);
  }
  showDates(row);
  row.querySelector('.btn-del')?.addEventListener('click', (event) => {
    event.preventDefault();
    row.remove();
    renumberRows(body);
  });
  body.appendChild(row);
  renumberRows(body);
  return row;
}

/** Writes each row's 1-based position into its `.row-num` cell. */
export function renumberRows(body: Element): void {
  Array.from(body.children).forEach((row, index) => {
    const cell = row.querySelector('.row-num');
    if (cell !== null) cell.textContent = String(index + 1);
  });
}

/** One record per row, in table order: every named input and select, number
 *  inputs as numbers or null, empty text kept as empty text. */
export function collectRepeatRows(form: ParentNode, tableName: string): FormRecord[] {
  const body = repeatTableBody(form, tableName);
  return body === null ? [] : readRows(body);
}

/** The rows of a table body read as `collectRepeatRows` reads them. */
export function readRows(body: Element): FormRecord[] {
  return Array.from(body.children).map((row) => {
    const record: FormRecord = {};
    for (const field of row.querySelectorAll<HTMLInputElement | HTMLSelectElement>('input[name], select[name]')) {
      record[field.name] = isNumberInput(field) ? toNumberOrNull(field.value) : field.value;
    }
    return record;
  });
}

/** Binds every `data-repeat-target` button to add an empty row to its table. */
export function wireRepeatButtons(form: ParentNode): void {
  for (const button of form.querySelectorAll<HTMLElement>('[data-repeat-target]')) {
    button.addEventListener('click', (event) => {
      event.preventDefault();
      addRepeatRow(form, button.dataset.repeatTarget ?? '');
    });
  }
}
