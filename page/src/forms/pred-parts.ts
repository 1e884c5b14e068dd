// What the insurance forms on the program's generic predetermination fill share: the opening and
// closing blocks of their markup and of their print bodies, and how their rows print.

import { type FormRecord, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import {
  printChoiceList,
  printField,
  printNarrative,
  printPatientInsurance,
  printProvider,
  printSignature,
} from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { printFeeTable } from '../print/print-fee-table';
import { prefillChoiceGroups } from '../toolkit/choice-groups';
import { choiceGroup, field, fieldGrid, input, section, textArea } from '../toolkit/markup';
import { toothChartEditor } from '../toolkit/tooth-chart';

export function heading(text: string): string {
  return `<h2>${escapeHtml(text)}</h2>`;
}

/** The "Document" block with its date. */
export function documentSection(): string {
  return section('Document', fieldGrid(field('Date prepared', input('date', 'date'))));
}

/** The missing-teeth chart editor in its own block. */
export function missingTeethSection(): string {
  return section('Missing Teeth (mark all currently absent)', toothChartEditor(), '_tooth_chart');
}

/** The "Clinical Justification" block with the narrative. */
export function justificationSection(): string {
  return section(
    'Clinical Justification',
    fieldGrid(field('Narrative', textArea('narrative', { rows: 8, placeholder: 'Patient presents with...' }), true)),
  );
}

/** The trimmed, non-empty `tooth` of each row, in row order. */
export function rowTeeth(rows: unknown): string[] {
  return recordsOf(rows)
    .map((row) => textOf(row.tooth).trim())
    .filter((tooth) => tooth !== '');
}

/** A number with its unit ("0 months"); empty when no number is given. */
export function withUnit(value: unknown, unit: string): string {
  const text = textOf(value).trim();
  const isNumber = typeof value === 'number' || (typeof value === 'string' && text !== '');
  return isNumber && Number.isFinite(Number(text)) ? `${text} ${unit}` : '';
}

/** The value escaped, or "—" when it is empty. */
export function dashIfEmpty(value: unknown): string {
  const text = textOf(value);
  return text === '' ? '—' : escapeHtml(text);
}

/** A `pred-fees` table of the given header cells over rows of ready markup cells. */
export function printRowTable(headers: readonly string[], rows: readonly string[][]): string {
  const head = headers.map((header) => `<th>${escapeHtml(header)}</th>`).join('');
  const body = rows.map((cells) => `<tr>${cells.map((cell) => `<td>${cell}</td>`).join('')}</tr>`).join('');
  return `<table class="pred-fees"><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
}

/** The form title, its lede, the date prepared, the patient and insurance and the treating dentist. */
export function printOpening(title: string, lede: string, record: FormRecord, context: PrintContext): string {
  return [
    `<h1 class="form-title">${escapeHtml(title)}</h1>`,
    `<p class="form-lede">${escapeHtml(lede)}</p>`,
    `<p class="date-line">Date prepared: <strong>${escapeHtml(printDate(record.date))}</strong></p>`,
    heading('Patient & Insurance Information'),
    printPatientInsurance(record.patient, record.insurance),
    heading('Treating Dentist'),
    printProvider(context.dentist),
  ].join('');
}

/** The "Case Summary" grid of label and value pairs, and the summary text below it when there is one. */
export function printCaseSummary(fields: readonly [string, unknown][], summary: unknown): string {
  const cells = fields.map(([label, value]) => printField(label, value)).join('');
  const text = textOf(summary);
  const box = text === '' ? '' : `<div class="narrative-box" style="margin-top:4pt">${escapeHtml(text)}</div>`;
  return heading('Case Summary') + `<div class="kv-grid two">${cells}</div>` + box;
}

/** The three checkbox groups every such form offers, by group name. */
export interface ChoiceLists {
  indications: readonly string[];
  adjunctive_procedures: readonly string[];
  supporting_documents: readonly string[];
}

/** The "Clinical Indications" and "Adjunctive Procedures Planned" blocks. */
export function indicationSections(lists: ChoiceLists): string {
  return (
    section('Clinical Indications', choiceGroup('indications', 'checkbox', lists.indications, true)) +
    section(
      'Adjunctive Procedures Planned',
      choiceGroup('adjunctive_procedures', 'checkbox', lists.adjunctive_procedures, true),
    )
  );
}

/** The "Supporting Documentation Attached" block. */
export function documentsSection(lists: ChoiceLists): string {
  return section(
    'Supporting Documentation Attached',
    choiceGroup('supporting_documents', 'checkbox', lists.supporting_documents),
  );
}

/** Ticks the three groups from a stored record; an absent list ticks nothing. */
export function prefillChoices(form: HTMLElement, record: FormRecord): void {
  prefillChoiceGroups(form, {
    indications: record.indications ?? [],
    adjunctive_procedures: record.adjunctive_procedures ?? [],
    supporting_documents: record.supporting_documents ?? [],
  });
}

/** Indications, adjunctive procedures, fees with the code hints, narrative, documents and the
 *  dentist's declaration. */
export function printClosing(
  lists: ChoiceLists,
  texts: { feeNote: string; declaration: string },
  record: FormRecord,
  context: PrintContext,
): string {
  return [
    heading('Clinical Indications'),
    printChoiceList('', lists.indications, record.indications),
    heading('Adjunctive Procedures Planned'),
    printChoiceList('', lists.adjunctive_procedures, record.adjunctive_procedures),
    heading('Proposed Treatment & Fees'),
    `<p class="muted">${escapeHtml(texts.feeNote)}</p>`,
    printFeeTable(record.fees),
    heading('Clinical Justification'),
    printNarrative(record.narrative),
    heading('Supporting Documentation Attached'),
    printChoiceList('', lists.supporting_documents, record.supporting_documents),
    heading('Dentist Declaration'),
    `<p>${escapeHtml(texts.declaration)}</p>`,
    printSignature(context.dentist),
  ].join('');
}
