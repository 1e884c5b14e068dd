// Orthodontic predetermination: the classification and plan as single choices, the cephalometric
// measurements with the additional findings, the indications, the records obtained and the fees.
// The program turns the record into the document; the option lists come from the catalogue it
// reads too.

import catalogue from '../../../forms/data/ortho_pred.json';
import { type FormRecord, isBlank, recordOf, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printChoiceList, printChoiceRow, printField, printNarrative } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printFeeTable } from '../print/print-fee-table';
import { printDeclaration, printRequestOpening, printSections } from '../print/print-request';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import { feeEditor } from '../toolkit/fee-editor';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, input, narrativeSection, section } from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from '../toolkit/sections';
import { catalogueCard } from './catalogue';

export const ANGLE_CLASSES: readonly string[] = catalogue.angle_class;
export const SKELETAL_PATTERNS: readonly string[] = catalogue.skeletal_pattern;
export const PHASES: readonly string[] = catalogue.phase;
export const TREATMENT_TYPES: readonly string[] = catalogue.treatment_type;
export const FINDINGS: readonly string[] = catalogue.findings;
export const INDICATIONS: readonly string[] = catalogue.indications;
export const RECORDS_ATTACHED: readonly string[] = catalogue.records_attached;

const FEE_NOTE =
  'Orthodontic codes are in the 81xxx series (treatment observation, comprehensive treatment, retention, etc.).';
const LEDE = 'Please review the following orthodontic treatment plan and provide predetermination of benefits.';
const PRINT_FEE_NOTE = 'Fees based on current Ontario Dental Association fee guide. Orthodontic codes 81xxx series.';
// The document's declaration reads the same.
const DECLARATION = catalogue.texts.declaration;
const NARRATIVE_PLACEHOLDER = 'Adolescent patient presenting with Class II Div 1 malocclusion...';

// The caption over a choice group.
function caption(text: string): string {
  return (
    '<div class="lbl" style="color:var(--primary);font-weight:700;font-size:10.5px;margin-bottom:5px;letter-spacing:0.04em">' +
    `${escapeHtml(text)}</div>`
  );
}

function markup(): string {
  return (
    section('Document', fieldGrid(field('Date prepared', input('date', 'date')))) +
    patientInsuranceSections() +
    section(
      'Classification & Treatment Plan',
      caption('Angle Classification') +
        choiceGroup('angle_class', 'radio', ANGLE_CLASSES) +
        caption('Skeletal Pattern') +
        choiceGroup('skeletal_pattern', 'radio', SKELETAL_PATTERNS) +
        caption('Treatment Phase') +
        choiceGroup('phase', 'radio', PHASES) +
        caption('Treatment Modality') +
        choiceGroup('treatment_type', 'radio', TREATMENT_TYPES) +
        fieldGrid(
          field('Estimated Duration (months)', input('number', 'duration_months', { min: 1, max: 60, step: 1 })),
        ),
      'case',
    ) +
    section(
      'Cephalometric & Clinical Measurements',
      fieldGrid(
        field('Overjet (mm)', input('number', 'overjet_mm', { step: 0.5 })) +
          field('Overbite (%)', input('number', 'overbite_pct', { min: 0, max: 100, step: 1 })) +
          field('Midline Deviation (mm)', input('number', 'midline_deviation_mm', { step: 0.5 })) +
          field(
            'Crowding / Spacing (mm)',
            input('number', 'crowding_mm', { step: 0.5, placeholder: 'negative = spacing' }),
          ) +
          field(
            'Arch Length Discrepancy',
            input('text', 'arch_length_discrepancy', { placeholder: 'e.g. -4mm upper, -2mm lower' }),
          ),
        'three',
      ) +
        caption('Additional Findings (all that apply)') +
        choiceGroup('findings', 'checkbox', FINDINGS, true),
      'cephalometric',
    ) +
    section('Indications for Orthodontic Treatment', choiceGroup('indications', 'checkbox', INDICATIONS, true)) +
    section('Records Obtained', choiceGroup('records_attached', 'checkbox', RECORDS_ATTACHED)) +
    feeEditor({ toothCaption: 'Tooth / Site', toothDefault: 'N/A', note: FEE_NOTE }) +
    narrativeSection('Treatment Plan Narrative & Justification', 8, NARRATIVE_PLACEHOLDER)
  );
}

function collect(form: HTMLElement): FormRecord {
  const plan = collectSection(form, 'case');
  const cephalometric = collectSection(form, 'cephalometric');
  const groups = collectChoiceGroups(form);
  const { patient, insurance } = collectPatientInsurance(form);
  const { date, narrative } = collectLooseFields(form, ['date', 'narrative']);
  return {
    patient,
    insurance,
    case: {
      ...plan,
      angle_class: groups.angle_class ?? null,
      skeletal_pattern: groups.skeletal_pattern ?? null,
      phase: groups.phase ?? null,
      treatment_type: groups.treatment_type ?? null,
    },
    cephalometric: { ...cephalometric, findings: groups.findings ?? [] },
    date,
    narrative,
    indications: groups.indications ?? [],
    records_attached: groups.records_attached ?? [],
    fees: collectRepeatRows(form, 'fees'),
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  prefillSection(form, 'case', record.case);
  prefillSection(form, 'cephalometric', record.cephalometric);
  if (!isBlank(record.case)) {
    const plan = recordOf(record.case);
    prefillChoiceGroups(form, {
      angle_class: plan.angle_class,
      skeletal_pattern: plan.skeletal_pattern,
      phase: plan.phase,
      treatment_type: plan.treatment_type,
    });
  }
  if (!isBlank(record.cephalometric)) {
    prefillChoiceGroups(form, { findings: recordOf(record.cephalometric).findings ?? [] });
  }
  setLooseField(form, 'date', record.date);
  setTextArea(form, 'narrative', record.narrative);
  for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
  prefillChoiceGroups(form, {
    indications: record.indications ?? [],
    records_attached: record.records_attached ?? [],
  });
}

/** A measurement with its unit; empty when no number was entered, so 0 still shows. */
export function measurement(value: unknown, unit: string): string {
  const text = textOf(value).trim();
  const number = typeof value === 'number' ? value : text === '' ? Number.NaN : Number(text);
  return Number.isFinite(number) ? `${number}${unit}` : '';
}

function print(record: FormRecord, context: PrintContext): string {
  const plan = recordOf(record.case);
  const measured = recordOf(record.cephalometric);
  return (
    printRequestOpening(
      'Orthodontic Predetermination Request',
      LEDE,
      record,
      context,
      'Treating Dentist / Orthodontist',
    ) +
    printSections([
      [
        'Orthodontic Classification',
        printChoiceRow('Angle Classification', ANGLE_CLASSES, plan.angle_class) +
          printChoiceRow('Skeletal Pattern', SKELETAL_PATTERNS, plan.skeletal_pattern) +
          printChoiceRow('Treatment Phase', PHASES, plan.phase) +
          printChoiceRow('Treatment Modality', TREATMENT_TYPES, plan.treatment_type),
      ],
      [
        'Cephalometric & Clinical Measurements',
        '<div class="kv-grid three">' +
          printField('Overjet', measurement(measured.overjet_mm, ' mm')) +
          printField('Overbite', measurement(measured.overbite_pct, ' %')) +
          printField('Midline Deviation', measurement(measured.midline_deviation_mm, ' mm')) +
          printField('Crowding / Spacing', measurement(measured.crowding_mm, ' mm')) +
          printField('Arch Length Discrepancy', measured.arch_length_discrepancy) +
          printField('Estimated Duration', measurement(plan.duration_months, ' months')) +
          '</div>' +
          printChoiceList('Additional Findings', FINDINGS, measured.findings),
      ],
      ['Indications for Orthodontic Treatment', printChoiceList('', INDICATIONS, record.indications)],
      ['Records Obtained', printChoiceList('', RECORDS_ATTACHED, record.records_attached)],
      [
        'Proposed Treatment & Fees',
        `<p class="muted">${escapeHtml(PRINT_FEE_NOTE)}</p>` + printFeeTable(record.fees, 'N/A'),
      ],
      ['Treatment Plan Narrative & Justification', printNarrative(record.narrative)],
    ]) +
    printDeclaration(DECLARATION, context, 'Dentist / Orthodontist Declaration')
  );
}

export const orthoPred: FormDefinition = {
  ...catalogueCard('ortho_pred'),
  html: markup(),
  emptyRows: ['fees'],
  collect,
  prefill,
  print,
};
