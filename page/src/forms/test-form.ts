// What the form definition tests share: a form built as the form page builds it, and readers of
// its controls.

import type { FormRecord } from '../base/coercions';
import type { PrintContext } from '../print/print-context';
import type { FormDefinition } from '../toolkit/form-definition';
import { addRepeatRow, wireRepeatButtons } from '../toolkit/repeat-tables';
import { wireToothCharts } from '../toolkit/tooth-chart';

/** The definition's form, wired and initialised, then prefilled from the record or given its empty rows. */
export function openDefinition(definition: FormDefinition, record: FormRecord | null = null): HTMLFormElement {
  const form = document.createElement('form');
  form.innerHTML = definition.html;
  wireRepeatButtons(form);
  wireToothCharts(form);
  definition.init?.(form);
  if (record !== null) definition.prefill(form, record);
  else for (const table of definition.emptyRows ?? []) addRepeatRow(form, table);
  return form;
}

/** The first control of that name. */
export function control<T extends HTMLElement = HTMLInputElement>(form: ParentNode, name: string): T {
  return form.querySelector<T>(`[name="${name}"]`)!;
}

export function tick(form: ParentNode, name: string, value: string): void {
  const box = Array.from(form.querySelectorAll<HTMLInputElement>(`input[name="${name}"]`)).find(
    (input) => input.value === value,
  );
  box!.checked = true;
}

export function ticked(form: ParentNode, name: string): string[] {
  return Array.from(form.querySelectorAll<HTMLInputElement>(`input[name="${name}"]:checked`)).map((box) => box.value);
}

/** A print body rendered into an element. */
export function renderPrint(html: string): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder;
}

/** The text of every element the selector finds. */
export function texts(root: ParentNode, selector: string): string[] {
  return Array.from(root.querySelectorAll(selector)).map((element) => element.textContent ?? '');
}

/** The record as a patient file keeps it. */
export function stored(record: FormRecord): FormRecord {
  return JSON.parse(JSON.stringify(record));
}

/** A practice whose signing dentist has every number. */
export const PRINT_CONTEXT: PrintContext = {
  practice: { name: 'Maple Dental', address_lines: [] },
  dentist: { id: 1, name: 'Dr. Jane Roe', cda_provider_no: '123456789', rcdso_no: '54321', office_no: '042A' },
};

/** The definition's print body for the record, parsed. */
export function printedBody(definition: FormDefinition, record: FormRecord): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = definition.print(record, PRINT_CONTEXT);
  return holder;
}

/** The patient and insurance records of untouched shared sections. */
export const UNTOUCHED_PATIENT_INSURANCE = {
  patient: { name: null, chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: {
    carrier: null,
    carrier_id: null,
    policy_number: null,
    certificate: null,
    subscriber: null,
    relationship: null,
    subscriber_dob: null,
    secondary: false,
  },
};

/** The element that follows a level-2 heading of that text. */
export function afterHeading(root: ParentNode, heading: string): Element | null {
  const found = Array.from(root.querySelectorAll('h2')).find((element) => element.textContent === heading);
  return found?.nextElementSibling ?? null;
}

/** Patient and insurance records with every field filled. */
export const FULL_PATIENT_INSURANCE: FormRecord = {
  patient: {
    name: 'Ada Lovelace',
    chart_number: 'A-1001',
    date_of_birth: '1985-12-10',
    phone: '416-555-0199',
    address: ['1 Main St', 'Toronto ON'],
  },
  insurance: {
    carrier: 'Acme Life',
    carrier_id: '000123',
    policy_number: 'P-77',
    certificate: 'C-9',
    subscriber: 'Ada Lovelace',
    relationship: 'Self',
    subscriber_dob: '1985-12-10',
    secondary: false,
  },
};

/** Each captioned value of the print body's grids, caption → value. */
export function printedFields(definition: FormDefinition, record: FormRecord): Record<string, string> {
  return Object.fromEntries(
    Array.from(printedBody(definition, record).querySelectorAll('.kv-grid .field'), (item) => [
      item.querySelector('.label')!.textContent!,
      item.querySelector('.value')!.textContent!,
    ]),
  );
}
