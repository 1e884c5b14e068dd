// Crown predetermination: one tooth to be crowned with its clinical findings, the missing teeth,
// the proposed fees, a narrative and the documents attached. The record is the engine data; the
// option lists come from the catalogue the document engine reads too.

import catalogue from '../../../forms/data/crown_pred.json';
import { type FormRecord, recordOf, recordsOf, textList, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import {
  printChoiceList,
  printChoiceRow,
  printDeclaration,
  printField,
  printNarrative,
  printPatientInsurance,
  printProvider,
} from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { printFeeTable } from '../print/print-fee-table';
import { printToothChart } from '../print/print-tooth-chart';
import {
  collectCheckedValues,
  collectChoiceGroups,
  prefillCheckedValues,
  prefillChoiceGroups,
} from '../toolkit/choice-groups';
import { feeEditor } from '../toolkit/fee-editor';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, fieldNote, input, section, textArea } from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from '../toolkit/sections';
import { collectMissingTeeth, prefillToothChart, toothChartEditor } from '../toolkit/tooth-chart';
import { catalogueCard } from './catalogue';

export const SURFACES: readonly string[] = catalogue.surfaces;
export const PREVIOUS_RESTORATIONS: readonly string[] = catalogue.previous_restoration;
export const PULPAL_STATUSES: readonly string[] = catalogue.pulpal;
export const PERIODONTAL_STATUSES: readonly string[] = catalogue.periodontal;
export const INDICATIONS: readonly string[] = catalogue.indications;
export const SUPPORTING_DOCUMENTS: readonly string[] = catalogue.supporting_documents;

const INTRODUCTION = 'Please review the following treatment plan and provide predetermination of benefits.';
const CHART_NOTE =
  "Missing teeth are struck through. The tooth to be crowned is highlighted. Teeth numbered from the patient's perspective (FDI).";
const FEE_NOTE =
  'Fees based on current Ontario Dental Association fee guide. Laboratory fees itemised separately where applicable.';
// The document's declaration reads the same.
const DECLARATION = catalogue.texts.declaration;

function caption(text: string): string {
  return `<div class="lbl">${escapeHtml(text)}</div>`;
}

// Plain check boxes, one per surface letter: the record keeps them apart from the choice groups.
function surfaceBoxes(): string {
  const boxes = SURFACES.map(
    (surface) =>
      `<label><input type="checkbox" name="surfaces" value="${escapeHtml(surface)}">${escapeHtml(surface)}</label>`,
  ).join('');
  return `<div class="field"><span class="lbl">Surfaces Affected</span><div class="surface-boxes">${boxes}</div></div>`;
}

function markup(): string {
  return (
    section('Document', fieldGrid(field('Date prepared', input('date', 'date')))) +
    patientInsuranceSections() +
    section('Missing Teeth', toothChartEditor(), '_tooth_chart') +
    section(
      'Tooth to Be Crowned & Clinical Findings',
      fieldGrid(
        field('Tooth Number (FDI) *', input('text', 'number', { required: true, placeholder: 'e.g. 16' })) +
          field('Date of Service (est.)', input('date', 'date_of_service')) +
          surfaceBoxes(),
        'three',
      ) +
        caption('Previous Restoration') +
        choiceGroup('previous_restoration', 'radio', PREVIOUS_RESTORATIONS) +
        caption('Pulpal / Endodontic Status') +
        choiceGroup('pulpal', 'radio', PULPAL_STATUSES) +
        caption('Periodontal Status') +
        choiceGroup('periodontal', 'radio', PERIODONTAL_STATUSES) +
        caption('Indication for Crown (all that apply)') +
        choiceGroup('indications', 'checkbox', INDICATIONS, true),
      'tooth',
    ) +
    feeEditor({ toothCaption: 'Tooth', procedureCaption: 'Procedure Description' }) +
    section(
      'Clinical Narrative & Justification',
      fieldGrid(
        field(
          'Narrative',
          textArea('narrative', {
            rows: 10,
            placeholder: 'Tooth 16 presents with a large failing MOD amalgam restoration...',
          }),
          true,
        ),
      ) + fieldNote('Paragraph breaks are preserved in the PDF.'),
    ) +
    section('Supporting Documentation Attached', choiceGroup('supporting_documents', 'checkbox', SUPPORTING_DOCUMENTS))
  );
}

function collect(form: HTMLElement): FormRecord {
  const { patient, insurance } = collectPatientInsurance(form);
  const { previous_restoration, pulpal, periodontal, indications, ...rest } = collectChoiceGroups(form);
  const tooth = {
    ...collectSection(form, 'tooth'),
    // The section read the surface boxes as one boolean; the record keeps the ticked letters.
    surfaces: collectCheckedValues(form, 'surfaces'),
    previous_restoration,
    pulpal,
    periodontal,
    indications,
  };
  const { date, narrative } = collectLooseFields(form, ['date', 'narrative']);
  return {
    patient,
    insurance,
    tooth,
    missing_teeth: collectMissingTeeth(form),
    date,
    narrative,
    fees: collectRepeatRows(form, 'fees'),
    ...rest,
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  const tooth = recordOf(record.tooth);
  prefillSection(form, 'tooth', tooth);
  if (record.tooth !== undefined && record.tooth !== null) {
    // The section ticked every surface box for a stored list; this leaves exactly the stored ones.
    prefillCheckedValues(form, 'surfaces', tooth.surfaces ?? []);
    prefillChoiceGroups(form, {
      previous_restoration: tooth.previous_restoration,
      pulpal: tooth.pulpal,
      periodontal: tooth.periodontal,
      indications: tooth.indications ?? [],
    });
  }
  setLooseField(form, 'date', record.date);
  setTextArea(form, 'narrative', record.narrative);
  prefillToothChart(form, record.missing_teeth ?? []);
  for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
  prefillChoiceGroups(form, { supporting_documents: record.supporting_documents ?? [] });
}

function heading(text: string): string {
  return `<h2>${escapeHtml(text)}</h2>`;
}

function print(record: FormRecord, context: PrintContext): string {
  const tooth = recordOf(record.tooth);
  const number = textOf(tooth.number);
  return [
    '<h1 class="form-title">Crown Predetermination Request</h1>',
    `<p class="form-lede">${escapeHtml(INTRODUCTION)}</p>`,
    `<p class="date-line">Date prepared: <strong>${escapeHtml(printDate(record.date))}</strong></p>`,
    heading('Patient & Insurance Information'),
    printPatientInsurance(record.patient, record.insurance),
    heading('Treating Dentist'),
    printProvider(context.dentist),
    heading('Missing Teeth Chart'),
    `<p class="muted">${escapeHtml(CHART_NOTE)}</p>`,
    printToothChart(record.missing_teeth ?? [], number === '' ? [] : [number]),
    heading('Tooth to Be Crowned & Clinical Findings'),
    '<div class="kv-grid three">' +
      printField('Tooth Number (FDI)', number) +
      printField('Date of Service (est.)', printDate(tooth.date_of_service, true)) +
      printField('Surfaces Affected', textList(tooth.surfaces).join(', ')) +
      '</div>',
    printChoiceRow('Previous Restoration', PREVIOUS_RESTORATIONS, tooth.previous_restoration),
    printChoiceRow('Pulpal / Endodontic Status', PULPAL_STATUSES, tooth.pulpal),
    printChoiceRow('Periodontal Status', PERIODONTAL_STATUSES, tooth.periodontal),
    printChoiceList('Indication for Crown (all that apply)', INDICATIONS, tooth.indications),
    heading('Proposed Treatment & Fees'),
    `<p class="muted">${escapeHtml(FEE_NOTE)}</p>`,
    printFeeTable(record.fees, number),
    heading('Treatment Plan & Clinical Narrative'),
    printNarrative(record.narrative),
    heading('Supporting Documentation Attached'),
    printChoiceList('', SUPPORTING_DOCUMENTS, record.supporting_documents),
    printDeclaration(DECLARATION, context.dentist),
  ].join('');
}

export const crownPred: FormDefinition = {
  ...catalogueCard('crown_pred'),
  html: markup(),
  emptyRows: ['fees'],
  collect,
  prefill,
  print,
};
