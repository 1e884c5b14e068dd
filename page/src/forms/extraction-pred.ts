// Extraction predetermination: the teeth to extract, one row each, with the adjunctive procedures,
// indications, fees and documents. The program turns the record into the document; the option
// lists come from the catalogue it reads too.

import catalogue from '../../../forms/data/extraction_pred.json';
import { type FormRecord, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printChoiceList, printChoiceRow, printNarrative } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printFeeTable } from '../print/print-fee-table';
import { printDeclaration, printRequestOpening, printSections } from '../print/print-request';
import { printToothChart } from '../print/print-tooth-chart';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import { feeEditor } from '../toolkit/fee-editor';
import type { FormDefinition } from '../toolkit/form-definition';
import {
  choiceGroup,
  field,
  fieldGrid,
  fieldNote,
  input,
  narrativeSection,
  rowEditor,
  section,
  select,
} from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, setLooseField, setTextArea } from '../toolkit/sections';
import { collectMissingTeeth, prefillToothChart, toothChartEditor } from '../toolkit/tooth-chart';
import { catalogueCard } from './catalogue';

export const CASE_INDICATIONS: readonly string[] = catalogue.case_indications;
export const CLASSIFICATIONS: readonly string[] = catalogue.classification;
export const ANGULATIONS: readonly string[] = catalogue.angulation;
export const PROXIMITIES: readonly string[] = catalogue.proximity;
export const ADJUNCTIVE_PROCEDURES: readonly string[] = catalogue.adjunctive_procedures;
export const INDICATIONS: readonly string[] = catalogue.indications;
export const SUPPORTING_DOCUMENTS: readonly string[] = catalogue.supporting_documents;

const ROW_NOTE = 'One row per tooth. Use FDI / international tooth numbering (e.g., 18, 38).';
const FEE_NOTE =
  'Common ODA codes: 71101 (simple), 71109 (each additional), 71201/71209 (surgical), 71229 (soft tissue impaction), 71239 (partial bony), 71249 (complete bony), 71259 (complete bony, complications), 72111/72211/72311 (alveoloplasty), 92211 (ridge preservation), 41611–41931 (sedation).';
const LEDE = 'Please review the proposed extraction(s) and provide predetermination of benefits.';
const CHART_NOTE = 'Missing teeth are struck through. Planned extraction sites are highlighted.';
const PRINT_FEE_NOTE =
  'Common ODA codes: 71101 (simple extraction), 71109 (each additional), 71201/71209 (surgical / increased time), 71229 (impaction — soft tissue), 71239 (partial bony), 71249 (complete bony), 71259 (complete bony with complications), 72111/72211/72311 (alveoloplasty per quadrant), 92211 (ridge preservation), 41611–41931 (sedation).';
// The document's declaration reads the same.
const DECLARATION = catalogue.texts.declaration;
const EXTRACTION_HEADERS = ['Tooth', 'Classification', 'Angulation', 'IAN / Sinus Proximity', 'Radiographic Notes'];

// A row select whose first option, "—", stores nothing.
function rowSelect(name: string, options: readonly string[]): string {
  return select(name, [{ value: '', text: '—' }, ...options]);
}

function markup(): string {
  const extractions = rowEditor({
    table: 'extractions',
    headers: [
      { text: 'Tooth', width: '80px' },
      { text: 'Classification', width: '160px' },
      { text: 'Angulation', width: '120px' },
      { text: 'IAN / Sinus Proximity', width: '140px' },
      'Radiographic Notes',
    ],
    cells: [
      input('text', 'tooth'),
      rowSelect('classification', CLASSIFICATIONS),
      rowSelect('angulation', ANGULATIONS),
      rowSelect('proximity', PROXIMITIES),
      input('text', 'notes', { placeholder: 'e.g. periapical radiolucency, root curvature' }),
    ],
    addLabel: '+ Add tooth',
  });
  return (
    section('Document', fieldGrid(field('Date prepared', input('date', 'date')))) +
    patientInsuranceSections() +
    section('Case Overview', choiceGroup('case_indication', 'radio', CASE_INDICATIONS, true)) +
    section('Missing Teeth', toothChartEditor(), '_tooth_chart') +
    section('Teeth to Be Extracted', fieldNote(ROW_NOTE) + extractions) +
    section(
      'Surgical / Adjunctive Procedures Planned',
      choiceGroup('adjunctive_procedures', 'checkbox', ADJUNCTIVE_PROCEDURES, true),
    ) +
    section('Clinical Indications', choiceGroup('indications', 'checkbox', INDICATIONS, true)) +
    feeEditor({ toothCaption: 'Tooth / Site', note: FEE_NOTE }) +
    narrativeSection('Clinical Justification', 8, 'Patient presents with...') +
    section('Supporting Documentation Attached', choiceGroup('supporting_documents', 'checkbox', SUPPORTING_DOCUMENTS))
  );
}

function collect(form: HTMLElement): FormRecord {
  const groups = collectChoiceGroups(form);
  const { patient, insurance } = collectPatientInsurance(form);
  const { date, narrative } = collectLooseFields(form, ['date', 'narrative']);
  return {
    patient,
    insurance,
    missing_teeth: collectMissingTeeth(form),
    date,
    narrative,
    case_indication: groups.case_indication ?? null,
    extractions: collectRepeatRows(form, 'extractions'),
    adjunctive_procedures: groups.adjunctive_procedures ?? [],
    indications: groups.indications ?? [],
    fees: collectRepeatRows(form, 'fees'),
    supporting_documents: groups.supporting_documents ?? [],
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  setLooseField(form, 'date', record.date);
  setTextArea(form, 'narrative', record.narrative);
  prefillToothChart(form, record.missing_teeth ?? []);
  for (const row of recordsOf(record.extractions)) addRepeatRow(form, 'extractions', row);
  for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
  prefillChoiceGroups(form, {
    case_indication: record.case_indication,
    adjunctive_procedures: record.adjunctive_procedures ?? [],
    indications: record.indications ?? [],
    supporting_documents: record.supporting_documents ?? [],
  });
}

/** The teeth the extraction rows name, in row order. */
export function teethToExtract(rows: unknown): string[] {
  return recordsOf(rows)
    .map((row) => textOf(row.tooth).trim())
    .filter((tooth) => tooth !== '');
}

function orDash(value: unknown): string {
  const text = textOf(value);
  return text === '' ? '—' : text;
}

function extractionTable(rows: FormRecord[]): string {
  if (rows.length === 0) return '';
  const head = EXTRACTION_HEADERS.map((text) => `<th>${escapeHtml(text)}</th>`).join('');
  const body = rows.map(
    (row) =>
      '<tr>' +
      `<td>${escapeHtml(textOf(row.tooth))}</td>` +
      `<td>${escapeHtml(textOf(row.classification))}</td>` +
      `<td>${escapeHtml(orDash(row.angulation))}</td>` +
      `<td>${escapeHtml(orDash(row.proximity))}</td>` +
      `<td>${escapeHtml(textOf(row.notes))}</td>` +
      '</tr>',
  );
  return `<table class="pred-fees"><thead><tr>${head}</tr></thead><tbody>${body.join('')}</tbody></table>`;
}

function print(record: FormRecord, context: PrintContext): string {
  return (
    printRequestOpening('Extraction Predetermination Request', LEDE, record, context) +
    printSections([
      ['Case Overview', printChoiceRow('Primary Indication', CASE_INDICATIONS, record.case_indication)],
      [
        'Missing Teeth Chart',
        `<p class="muted">${escapeHtml(CHART_NOTE)}</p>` +
          printToothChart(record.missing_teeth ?? [], teethToExtract(record.extractions)),
      ],
      ['Teeth to Be Extracted', extractionTable(recordsOf(record.extractions))],
      [
        'Surgical / Adjunctive Procedures Planned',
        printChoiceList('', ADJUNCTIVE_PROCEDURES, record.adjunctive_procedures),
      ],
      ['Clinical Indications', printChoiceList('', INDICATIONS, record.indications)],
      ['Proposed Treatment & Fees', `<p class="muted">${escapeHtml(PRINT_FEE_NOTE)}</p>` + printFeeTable(record.fees)],
      ['Clinical Justification', printNarrative(record.narrative)],
      ['Supporting Documentation Attached', printChoiceList('', SUPPORTING_DOCUMENTS, record.supporting_documents)],
    ]) +
    printDeclaration(DECLARATION, context)
  );
}

export const extractionPred: FormDefinition = {
  ...catalogueCard('extraction_pred'),
  html: markup(),
  emptyRows: ['extractions', 'fees'],
  collect,
  prefill,
  print,
};
