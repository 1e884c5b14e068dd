// Bridge predetermination: a fixed bridge with its abutments, pontics and span. The program fills
// the document from the same record (the abutments take the chart's marks); the print view
// highlights the pontics instead. The option lists come from the catalogue the program reads too.

import catalogue from '../../../forms/data/bridge_pred.json';
import { type FormRecord, recordOf, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import type { PrintContext } from '../print/print-context';
import {
  dashIfEmpty,
  printCaseSummary,
  printHeading,
  printRequestOpening,
  printRowTable,
} from '../print/print-request';
import { printToothChart } from '../print/print-tooth-chart';
import { collectChoiceGroups } from '../toolkit/choice-groups';
import { feeEditor } from '../toolkit/fee-editor';
import type { FormDefinition } from '../toolkit/form-definition';
import { field, fieldGrid, fieldNote, input, optionalSelect, rowEditor, section, textArea } from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from '../toolkit/sections';
import { collectMissingTeeth, prefillToothChart } from '../toolkit/tooth-chart';
import { catalogueCard } from './catalogue';
import {
  documentSection,
  documentsSection,
  indicationSections,
  justificationSection,
  missingTeethSection,
  prefillChoices,
  printClosing,
  rowTeeth,
  withUnit,
} from './predetermination-parts';

export const BRIDGE_OPTIONS = catalogue;

const FEE_NOTE =
  'Common ODA codes: 27201/27202/27203 (crown — abutment, PFM/gold/ceramic), 27301/27302/27303 (pontic, same materials), 27411–27413 (Maryland pontic), 23211 (core build-up).';
const PRINT_FEE_NOTE =
  'Common ODA codes: 27201/27202/27203 (crown — abutment, PFM/gold/ceramic), 27301/27302/27303 (pontic, same materials), 27411–27413 (Maryland pontic), 25541/25543 (recementation), 23211 (core build-up), 33121–33141 (endodontic therapy on abutment).';
// The document's declaration reads the same.
const DECLARATION = catalogue.texts.declaration;

function caseSummary(): string {
  return section(
    'Case Summary',
    fieldGrid(
      field('Bridge Type', optionalSelect('bridge_type', catalogue.bridge_type)) +
        field('Material', optionalSelect('material', catalogue.material)) +
        field('Arch', optionalSelect('arch', catalogue.arch)) +
        field('Primary Reason', optionalSelect('primary_reason', catalogue.primary_reason)) +
        field('Edentulous Duration (months)', input('number', 'edentulous_duration_months', { min: 0, step: 1 })) +
        field(
          'Implant Alternative Discussed?',
          optionalSelect('implant_alternative_discussed', catalogue.implant_alternative_discussed),
        ),
      'two',
    ) +
      fieldGrid(
        field(
          'Span Summary (optional)',
          textArea('span_summary', {
            rows: 2,
            placeholder: 'e.g. 3-unit bridge spanning 24–25–26, replacing missing 25.',
          }),
          true,
        ),
      ),
    'case',
  );
}

function abutmentTable(): string {
  return section(
    'Abutment Teeth',
    fieldNote(
      'One row per abutment. Identify mesial vs distal abutment, vitality, periodontal status, planned crown material.',
    ) +
      rowEditor({
        table: 'abutments',
        headers: [
          { text: 'Tooth', width: '80px' },
          { text: 'Role', width: '140px' },
          { text: 'Vitality', width: '140px' },
          'Existing Restoration',
          { text: 'Periodontal Status', width: '160px' },
          { text: 'Planned Material', width: '160px' },
        ],
        cells: [
          input('text', 'tooth'),
          optionalSelect('role', catalogue.role),
          optionalSelect('vitality', catalogue.vitality),
          input('text', 'existing_restoration', { placeholder: 'e.g. MOD amalgam, large composite' }),
          optionalSelect('periodontal_status', catalogue.periodontal_status),
          optionalSelect('planned_material', catalogue.planned_material),
        ],
        addLabel: '+ Add abutment',
      }),
  );
}

function ponticTable(): string {
  return section(
    'Pontics (Replacement Teeth)',
    fieldNote('One row per pontic position. These should also be marked as missing in the chart above.') +
      rowEditor({
        table: 'pontics',
        headers: [
          { text: 'Tooth Position', width: '80px' },
          { text: 'Edentulous Duration (months)', width: '160px' },
          { text: 'Ridge Condition', width: '200px' },
          'Notes',
        ],
        cells: [
          input('text', 'tooth'),
          input('number', 'edentulous_duration_months', { min: 0, step: 1 }),
          optionalSelect('ridge_condition', catalogue.ridge_condition),
          input('text', 'notes', { placeholder: 'e.g. ovate pontic design indicated' }),
        ],
        addLabel: '+ Add pontic',
      }),
  );
}

function markup(): string {
  return (
    documentSection() +
    patientInsuranceSections() +
    caseSummary() +
    missingTeethSection() +
    abutmentTable() +
    ponticTable() +
    indicationSections(catalogue) +
    feeEditor({ toothCaption: 'Tooth / Site', note: FEE_NOTE }) +
    justificationSection() +
    documentsSection(catalogue)
  );
}

function collect(form: HTMLElement): FormRecord {
  const groups = collectChoiceGroups(form);
  const { patient, insurance } = collectPatientInsurance(form);
  const { date, narrative } = collectLooseFields(form, ['date', 'narrative']);
  return {
    patient,
    insurance,
    case: collectSection(form, 'case'),
    missing_teeth: collectMissingTeeth(form),
    date,
    narrative,
    abutments: collectRepeatRows(form, 'abutments'),
    pontics: collectRepeatRows(form, 'pontics'),
    indications: groups.indications ?? [],
    adjunctive_procedures: groups.adjunctive_procedures ?? [],
    fees: collectRepeatRows(form, 'fees'),
    supporting_documents: groups.supporting_documents ?? [],
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  prefillSection(form, 'case', recordOf(record.case));
  setLooseField(form, 'date', record.date);
  setTextArea(form, 'narrative', record.narrative);
  prefillToothChart(form, record.missing_teeth ?? []);
  for (const table of ['abutments', 'pontics', 'fees'])
    for (const row of recordsOf(record[table])) addRepeatRow(form, table, row);
  prefillChoices(form, record);
}

function abutmentRows(record: FormRecord): string {
  const rows = recordsOf(record.abutments);
  if (rows.length === 0) return '';
  return printRowTable(
    ['Tooth', 'Role', 'Vitality', 'Existing Restoration', 'Periodontal Status', 'Planned Material'],
    rows.map((row) => [
      escapeHtml(textOf(row.tooth)),
      escapeHtml(textOf(row.role)),
      dashIfEmpty(row.vitality),
      dashIfEmpty(row.existing_restoration),
      dashIfEmpty(row.periodontal_status),
      dashIfEmpty(row.planned_material),
    ]),
  );
}

function ponticRows(record: FormRecord): string {
  const rows = recordsOf(record.pontics);
  if (rows.length === 0) return '';
  return printRowTable(
    ['Tooth Position', 'Edentulous Duration', 'Ridge Condition', 'Notes'],
    rows.map((row) => [
      escapeHtml(textOf(row.tooth)),
      dashIfEmpty(withUnit(row.edentulous_duration_months, 'months')),
      dashIfEmpty(row.ridge_condition),
      escapeHtml(textOf(row.notes)),
    ]),
  );
}

function print(record: FormRecord, context: PrintContext): string {
  const bridgeCase = recordOf(record.case);
  return [
    printRequestOpening(
      'Fixed Bridge Predetermination Request',
      'Please review the proposed fixed prosthesis and provide predetermination of benefits.',
      record,
      context,
    ),
    printCaseSummary(
      [
        ['Bridge Type', bridgeCase.bridge_type],
        ['Material', bridgeCase.material],
        ['Arch', bridgeCase.arch],
        ['Primary Reason', bridgeCase.primary_reason],
        ['Edentulous Duration', withUnit(bridgeCase.edentulous_duration_months, 'months')],
        ['Implant Alternative Discussed?', bridgeCase.implant_alternative_discussed],
      ],
      bridgeCase.span_summary,
    ),
    printHeading('Bridge Span Diagram'),
    '<p class="muted">Missing teeth are struck through. Planned pontic sites are highlighted.</p>',
    printToothChart(record.missing_teeth ?? [], rowTeeth(record.pontics)),
    printHeading('Abutment Teeth'),
    abutmentRows(record),
    printHeading('Pontics (Replacement Teeth)'),
    ponticRows(record),
    printClosing(catalogue, { feeNote: PRINT_FEE_NOTE, declaration: DECLARATION }, record, context),
  ].join('');
}

export const bridgePred: FormDefinition = {
  ...catalogueCard('bridge_pred'),
  html: markup(),
  emptyRows: ['abutments', 'pontics', 'fees'],
  collect,
  prefill,
  print,
};
