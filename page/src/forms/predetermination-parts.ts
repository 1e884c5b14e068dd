// What the insurance forms' pages share beyond the toolkit: a select without a choice, the caption
// over an option group, the blocks of their markup, the fields every request prefills alike, and
// the closing of the requests on the program's generic predetermination fill.

import { type FormRecord, recordsOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printChoiceList, printNarrative } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printFeeTable } from '../print/print-fee-table';
import { printDeclaration, printNote, printSections } from '../print/print-request';
import { prefillChoiceGroups } from '../toolkit/choice-groups';
import { type SelectOption, choiceGroup, field, fieldGrid, input, section, select, textArea } from '../toolkit/markup';
import { addRepeatRow } from '../toolkit/repeat-tables';
export { rowTeeth, withUnit } from '../toolkit/description/form-print';
import { setLooseField, setTextArea } from '../toolkit/sections';
import { prefillToothChart, toothChartEditor } from '../toolkit/tooth-chart';

/** A select whose first choice, empty, shows as a dash. */
export function selectWithDash(name: string, options: readonly SelectOption[]): string {
  return select(name, [{ value: '', text: '—' }, ...options]);
}

/** The bold caption over an option group of a section. */
export function optionCaption(text: string): string {
  return `<div class="lbl">${escapeHtml(text)}</div>`;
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

/** Writes the date prepared, the narrative, the missing teeth where the form has a chart, and one
 *  fee row per stored row. */
export function prefillRequestFields(form: HTMLElement, record: FormRecord): void {
  setLooseField(form, 'date', record.date);
  setTextArea(form, 'narrative', record.narrative);
  prefillToothChart(form, record.missing_teeth ?? []);
  for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
}

/** The three checkbox groups every request on the generic fill offers, by group name. */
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
  return (
    printSections([
      ['Clinical Indications', printChoiceList('', lists.indications, record.indications)],
      ['Adjunctive Procedures Planned', printChoiceList('', lists.adjunctive_procedures, record.adjunctive_procedures)],
      ['Proposed Treatment & Fees', printNote(texts.feeNote) + printFeeTable(record.fees)],
      ['Clinical Justification', printNarrative(record.narrative)],
      [
        'Supporting Documentation Attached',
        printChoiceList('', lists.supporting_documents, record.supporting_documents),
      ],
    ]) + printDeclaration(texts.declaration, context)
  );
}
