// Night guard (occlusal appliance) predetermination: the appliance, the joint and muscle findings,
// indications, follow-up procedures, fees and documents. The program turns the record into the
// document; the option lists come from the catalogue it reads too.

import catalogue from '../../../forms/data/nightguard_pred.json';
import { type FormRecord, recordOf, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printChoiceList, printField, printNarrative } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printFeeTable } from '../print/print-fee-table';
import { printDeclaration, printRequestOpening, printSections } from '../print/print-request';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import { feeEditor } from '../toolkit/fee-editor';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, input, narrativeSection, section, select, textArea } from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from '../toolkit/sections';
import { catalogueCard } from './catalogue';

export const INDICATIONS: readonly string[] = catalogue.indications;
export const ADJUNCTIVE_PROCEDURES: readonly string[] = catalogue.adjunctive_procedures;
export const SUPPORTING_DOCUMENTS: readonly string[] = catalogue.supporting_documents;

const FEE_NOTE =
  'Common ODA codes: 14611–14618 (occlusal guard variants), 14721 (insertion adjustment), 14751 (repair / reline), 02601/02602 (study models).';
const LEDE = 'Please review the proposed occlusal appliance and provide predetermination of benefits.';
const PRINT_FEE_NOTE =
  'Common ODA codes: 14611–14618 (occlusal guard — NTI, hard, soft, dual-laminate), 14721 (insertion adjustment), 14751 (repair / reline of occlusal appliance), 02601/02602 (study models, upper / lower).';
// The document's declaration reads the same.
const DECLARATION = catalogue.texts.declaration;

// A select of one of the catalogue's lists, whose first option, "—", stores nothing.
function optionSelect(name: Exclude<keyof typeof catalogue, 'texts'>): string {
  return select(name, [{ value: '', text: '—' }, ...catalogue[name]]);
}

function markup(): string {
  return (
    section('Document', fieldGrid(field('Date prepared', input('date', 'date')))) +
    patientInsuranceSections() +
    section(
      'Appliance Summary',
      fieldGrid(
        field('Appliance Type', optionSelect('appliance_type')) +
          field('Arch', optionSelect('arch')) +
          field('Primary Indication', optionSelect('primary_indication')) +
          field('Bruxism Severity', optionSelect('bruxism_severity')) +
          field('Fabrication Method', optionSelect('fabrication_method')) +
          field('Wear Schedule', input('text', 'wear_schedule', { placeholder: 'e.g. Nightly during sleep' })),
        'two',
      ),
      'case',
    ) +
    section(
      'Clinical Findings',
      fieldGrid(
        field('TMJ Clicking', optionSelect('clicking')) +
          field('TMJ Crepitus', optionSelect('crepitus')) +
          field('Mandibular Deviation', optionSelect('deviation')) +
          field('Limited Opening', optionSelect('limited_opening')) +
          field('Pain on Muscle Palpation', optionSelect('muscle_pain')) +
          field('Wear Facets / Tooth Wear', optionSelect('tooth_wear')),
        'two',
      ) +
        fieldGrid(
          field(
            'Examination Notes (optional)',
            textArea('notes', {
              rows: 3,
              placeholder: 'e.g. Reciprocal click on right TMJ at 22mm opening; muscle tenderness in right masseter.',
            }),
            true,
          ),
        ),
      'findings',
    ) +
    section('Clinical Indications', choiceGroup('indications', 'checkbox', INDICATIONS, true)) +
    section(
      'Adjunctive / Follow-Up Procedures',
      choiceGroup('adjunctive_procedures', 'checkbox', ADJUNCTIVE_PROCEDURES, true),
    ) +
    feeEditor({ toothCaption: 'Tooth / Site', toothDefault: 'N/A', note: FEE_NOTE }) +
    narrativeSection('Clinical Justification', 6, 'Patient presents with...') +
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
    case: collectSection(form, 'case'),
    findings: collectSection(form, 'findings'),
    date,
    narrative,
    indications: groups.indications ?? [],
    adjunctive_procedures: groups.adjunctive_procedures ?? [],
    fees: collectRepeatRows(form, 'fees'),
    supporting_documents: groups.supporting_documents ?? [],
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  prefillSection(form, 'case', record.case);
  prefillSection(form, 'findings', record.findings);
  setLooseField(form, 'date', record.date);
  setTextArea(form, 'narrative', record.narrative);
  for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
  prefillChoiceGroups(form, {
    indications: record.indications ?? [],
    adjunctive_procedures: record.adjunctive_procedures ?? [],
    supporting_documents: record.supporting_documents ?? [],
  });
}

function examinationNotes(notes: unknown): string {
  const text = textOf(notes);
  return text.trim() === '' ? '' : `<div class="narrative-box" style="margin-top:4pt">${escapeHtml(text)}</div>`;
}

function print(record: FormRecord, context: PrintContext): string {
  const appliance = recordOf(record.case);
  const findings = recordOf(record.findings);
  return (
    printRequestOpening('Occlusal Appliance / Night Guard Predetermination', LEDE, record, context) +
    printSections([
      [
        'Appliance Summary',
        '<div class="kv-grid two">' +
          printField('Appliance Type', appliance.appliance_type) +
          printField('Arch', appliance.arch) +
          printField('Primary Indication', appliance.primary_indication) +
          printField('Bruxism Severity', appliance.bruxism_severity) +
          printField('Fabrication Method', appliance.fabrication_method) +
          printField('Patient Wear Schedule', appliance.wear_schedule) +
          '</div>',
      ],
      [
        'Clinical Findings',
        '<div class="kv-grid two">' +
          printField('TMJ Clicking', findings.clicking) +
          printField('TMJ Crepitus', findings.crepitus) +
          printField('Mandibular Deviation', findings.deviation) +
          printField('Limited Opening (< 40 mm)', findings.limited_opening) +
          printField('Pain on Palpation (muscles)', findings.muscle_pain) +
          printField('Wear Facets / Tooth Wear', findings.tooth_wear) +
          '</div>' +
          examinationNotes(findings.notes),
      ],
      ['Clinical Indications', printChoiceList('', INDICATIONS, record.indications)],
      ['Adjunctive / Follow-Up Procedures', printChoiceList('', ADJUNCTIVE_PROCEDURES, record.adjunctive_procedures)],
      ['Proposed Treatment & Fees', `<p class="muted">${escapeHtml(PRINT_FEE_NOTE)}</p>` + printFeeTable(record.fees)],
      ['Clinical Justification', printNarrative(record.narrative)],
      ['Supporting Documentation Attached', printChoiceList('', SUPPORTING_DOCUMENTS, record.supporting_documents)],
    ]) +
    printDeclaration(DECLARATION, context)
  );
}

export const nightguardPred: FormDefinition = {
  ...catalogueCard('nightguard_pred'),
  html: markup(),
  emptyRows: ['fees'],
  collect,
  prefill,
  print,
};
