// Additional scaling units: a request to a private plan for scaling beyond its yearly limit, with
// the periodontal diagnosis, the units used and requested, the indications, the fees, a narrative
// and the documents attached. The record is the engine data; the option lists come from the
// catalogue the document engine reads too.

import catalogue from '../../../forms/data/scaling_pred.json';
import { type FormRecord, isBlank, recordOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printChoiceList, printField } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { printFeeTable } from '../print/print-fee-table';
import { printHeading, printNote, printRequestClosing, printRequestOpening } from '../print/print-request';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import { feeEditor } from '../toolkit/fee-editor';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, input, section, textArea } from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection } from '../toolkit/sections';
import { catalogueCard } from './catalogue';
import { diagnosisFields, printMeasures, printSextantSummary } from './periodontal-diagnosis';
import { prefillRequestFields } from './predetermination-parts';

export const INDICATIONS: readonly string[] = catalogue.indications;
export const SUPPORTING_DOCUMENTS: readonly string[] = catalogue.supporting_documents;

// The document tells the insurer the units used over the last 12 months, so the form asks for that
// period too (the stored key keeps its older name).
export const UNITS_USED_CAPTION = 'Units Used in the Last 12 Months';

const LEDE = catalogue.texts.lede;
const FEE_NOTE =
  "Fees based on current Ontario Dental Hygienists' Association fee guide. Scaling codes 11111 – 11117 (1 – 7 units).";
// The document's declaration reads the same.
const DECLARATION = catalogue.texts.declaration;

function markup(): string {
  return (
    section('Document', fieldGrid(field('Date prepared', input('date', 'date')))) +
    patientInsuranceSections() +
    section(
      'Periodontal Diagnosis (AAP 2018 Classification)',
      fieldGrid(
        diagnosisFields() +
          field(
            'Sextant Summary (optional)',
            textArea('sextant_summary', {
              rows: 3,
              placeholder: 'e.g. Max PD 5mm in posteriors, 4mm anteriors. BOP generalised.',
            }),
            true,
          ),
        'three',
      ),
      'periodontal',
    ) +
    section(
      'Scaling Units Requested',
      fieldGrid(
        field(UNITS_USED_CAPTION, input('number', 'used_this_year', { min: 0, max: 20, step: 1 })) +
          field(
            'Additional Units Requested *',
            input('number', 'additional_requested', { required: true, min: 1, max: 7, step: 1 }),
          ) +
          field('Last SRP Date', input('date', 'last_srp_date')) +
          field(
            'Frequency / interval note (optional)',
            input('text', 'frequency_note', {
              placeholder: 'e.g. 3-month recall requested due to history of recurrent disease',
            }),
            true,
          ),
        'three',
      ),
      'units',
    ) +
    section('Clinical Indication for Additional Units', choiceGroup('indications', 'checkbox', INDICATIONS, true)) +
    feeEditor({
      toothCaption: 'Tooth / Site',
      procedureCaption: 'Procedure Description',
      toothDefault: 'N/A',
      note: 'Scaling codes: 11111 (1 unit) through 11117 (7 units).',
    }) +
    section(
      'Clinical Justification',
      fieldGrid(
        field(
          'Narrative',
          textArea('narrative', {
            rows: 8,
            placeholder: 'Patient presents with Stage III Grade B generalised periodontitis...',
          }),
          true,
        ),
      ),
    ) +
    section('Supporting Documentation Attached', choiceGroup('supporting_documents', 'checkbox', SUPPORTING_DOCUMENTS))
  );
}

function collect(form: HTMLElement): FormRecord {
  const { patient, insurance } = collectPatientInsurance(form);
  const { indications = [], supporting_documents = [] } = collectChoiceGroups(form);
  const { date, narrative } = collectLooseFields(form, ['date', 'narrative']);
  return {
    patient,
    insurance,
    periodontal: collectSection(form, 'periodontal'),
    units: collectSection(form, 'units'),
    date,
    narrative,
    fees: collectRepeatRows(form, 'fees'),
    indications,
    supporting_documents,
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  prefillSection(form, 'periodontal', recordOf(record.periodontal));
  prefillSection(form, 'units', recordOf(record.units));
  prefillRequestFields(form, record);
  prefillChoiceGroups(form, {
    indications: record.indications ?? [],
    supporting_documents: record.supporting_documents ?? [],
  });
}

function frequencyNote(note: unknown): string {
  if (isBlank(note)) return '';
  return `<p class="muted"><strong>Frequency / interval:</strong> ${escapeHtml(textOf(note))}</p>`;
}

function print(record: FormRecord, context: PrintContext): string {
  const periodontal = recordOf(record.periodontal);
  const units = recordOf(record.units);
  return [
    printRequestOpening(
      'Additional Scaling Units Predetermination',
      LEDE,
      record,
      context,
      'Treating Dentist / Hygienist',
    ),
    printHeading('Periodontal Diagnosis'),
    '<div class="kv-grid three">' +
      printField('Stage (AAP 2018)', textOf(periodontal.stage)) +
      printField('Grade (AAP 2018)', textOf(periodontal.grade)) +
      printField('Extent', textOf(periodontal.extent)) +
      '</div>',
    printMeasures(periodontal),
    printSextantSummary(periodontal.sextant_summary),
    printHeading('Scaling Units Requested'),
    '<div class="kv-grid three">' +
      printField(UNITS_USED_CAPTION, textOf(units.used_this_year)) +
      printField('Additional Units Requested', textOf(units.additional_requested)) +
      printField('Last SRP Date', printDate(units.last_srp_date, true)) +
      '</div>',
    frequencyNote(units.frequency_note),
    printHeading('Clinical Indication for Additional Units'),
    printChoiceList('', INDICATIONS, record.indications),
    printHeading('Proposed Treatment & Fees'),
    printNote(FEE_NOTE),
    printFeeTable(record.fees, 'N/A'),
    printRequestClosing(record, context, {
      narrativeHeading: 'Clinical Justification',
      documents: SUPPORTING_DOCUMENTS,
      declarationHeading: 'Dentist / Hygienist Declaration',
      declaration: DECLARATION,
    }),
  ].join('');
}

export const scalingPred: FormDefinition = {
  ...catalogueCard('scaling_pred'),
  html: markup(),
  emptyRows: ['fees'],
  collect,
  prefill,
  print,
};
