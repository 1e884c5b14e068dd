// What the insurance forms' pages share beyond the toolkit: a select without a choice, the caption
// over an option group, the fields every request prefills alike, and the blocks every
// predetermination print body opens and closes with.

import { type FormRecord, recordsOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import {
  printChoiceList,
  printNarrative,
  printPatientInsurance,
  printProvider,
  printSignature,
} from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { type SelectOption, select } from '../toolkit/markup';
import { addRepeatRow } from '../toolkit/repeat-tables';
import { setLooseField, setTextArea } from '../toolkit/sections';
import { prefillToothChart } from '../toolkit/tooth-chart';

/** A select whose first choice, empty, shows as a dash. */
export function selectWithDash(name: string, options: readonly SelectOption[]): string {
  return select(name, [{ value: '', text: '—' }, ...options]);
}

/** The bold caption over an option group of a section. */
export function optionCaption(text: string): string {
  return `<div class="lbl">${escapeHtml(text)}</div>`;
}

/** Writes the date prepared, the narrative, the missing teeth where the form has a chart, and one
 *  fee row per stored row. */
export function prefillRequestFields(form: HTMLElement, record: FormRecord): void {
  setLooseField(form, 'date', record.date);
  setTextArea(form, 'narrative', record.narrative);
  prefillToothChart(form, record.missing_teeth ?? []);
  for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
}

/** A level-2 heading of a print body. */
export function printHeading(text: string): string {
  return `<h2>${escapeHtml(text)}</h2>`;
}

/** A muted note of a print body. */
export function printNote(text: string): string {
  return `<p class="muted">${escapeHtml(text)}</p>`;
}

/** The title, the lede and the long date the request was prepared. */
export function printRequestTitle(title: string, lede: string, date: unknown): string {
  return (
    `<h1 class="form-title">${escapeHtml(title)}</h1>` +
    `<p class="form-lede">${escapeHtml(lede)}</p>` +
    `<p class="date-line">Date prepared: <strong>${escapeHtml(printDate(date))}</strong></p>`
  );
}

/** The patient and insurance grid, then the treating dentist under `providerHeading`. */
export function printParties(record: FormRecord, context: PrintContext, providerHeading = 'Treating Dentist'): string {
  return (
    printHeading('Patient & Insurance Information') +
    printPatientInsurance(record.patient, record.insurance) +
    printHeading(providerHeading) +
    printProvider(context.dentist)
  );
}

/** How a request closes: its narrative heading, its list of documents, its declaration. */
export interface RequestClosing {
  narrativeHeading: string;
  documents: readonly string[];
  declarationHeading: string;
  declaration: string;
}

/** The narrative, the documents attached and the declaration with the dentist's signature line. */
export function printRequestClosing(record: FormRecord, context: PrintContext, closing: RequestClosing): string {
  return (
    printHeading(closing.narrativeHeading) +
    printNarrative(record.narrative) +
    printHeading('Supporting Documentation Attached') +
    printChoiceList('', closing.documents, record.supporting_documents) +
    printHeading(closing.declarationHeading) +
    `<p>${escapeHtml(closing.declaration)}</p>` +
    printSignature(context.dentist)
  );
}
