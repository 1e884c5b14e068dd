// Root canal predetermination: one tooth's endodontic diagnosis, canal count and anatomy, the
// missing teeth, the proposed fees, a narrative and the documents attached. The record is the
// engine data; the option lists come from the catalogue the document engine reads too.

import catalogue from '../../../forms/data/endo_pred.json';
import { type FormRecord, recordOf, textOf } from '../base/coercions';
import { printChoiceList, printChoiceRow, printField } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { printFeeTable } from '../print/print-fee-table';
import { printHeading, printNote, printRequestClosing, printRequestOpening } from '../print/print-request';
import { printToothChart } from '../print/print-tooth-chart';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import { feeEditor } from '../toolkit/fee-editor';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, fieldNote, input, section, textArea } from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection } from '../toolkit/sections';
import { collectMissingTeeth, toothChartEditor } from '../toolkit/tooth-chart';
import { catalogueCard } from './catalogue';
import { optionCaption, prefillRequestFields, selectWithDash } from './predetermination-parts';

export const PROCEDURE_TYPES: readonly string[] = catalogue.procedure_type;
export const PULPAL_DIAGNOSES: readonly string[] = catalogue.pulpal_dx;
export const PERIAPICAL_DIAGNOSES: readonly string[] = catalogue.periapical_dx;
export const CALCIFICATIONS: readonly string[] = catalogue.calcification;
export const CURVATURES: readonly string[] = catalogue.curvature;
export const RESTORABILITY: readonly string[] = catalogue.restorability;
export const INDICATIONS: readonly string[] = catalogue.indications;
export const SUPPORTING_DOCUMENTS: readonly string[] = catalogue.supporting_documents;

const LEDE = 'Please review the following treatment plan and provide predetermination of benefits.';
const CHART_NOTE =
  "Missing teeth are struck through. The tooth to be treated is highlighted. Teeth numbered from the patient's perspective (FDI).";
const FEE_NOTE =
  'Fees based on current Ontario Dental Association fee guide. Retreatment code (33150) replaces initial treatment code where applicable.';
// The document's declaration reads the same.
const DECLARATION = catalogue.texts.declaration;

function markup(): string {
  return (
    section('Document', fieldGrid(field('Date prepared', input('date', 'date')))) +
    patientInsuranceSections() +
    section('Missing Teeth', toothChartEditor(), '_tooth_chart') +
    section(
      'Tooth & Endodontic Assessment',
      fieldGrid(
        field('Tooth Number (FDI) *', input('text', 'number', { required: true, placeholder: 'e.g. 26' })) +
          field('# of Canals', input('number', 'canals', { min: 1, max: 4, step: 1 })) +
          field('Date of Service (est.)', input('date', 'date_of_service')),
        'three',
      ) +
        optionCaption('Procedure Type') +
        choiceGroup('procedure_type', 'radio', PROCEDURE_TYPES) +
        optionCaption('Pulpal Diagnosis') +
        choiceGroup('pulpal_dx', 'radio', PULPAL_DIAGNOSES) +
        optionCaption('Periapical Diagnosis') +
        choiceGroup('periapical_dx', 'radio', PERIAPICAL_DIAGNOSES) +
        fieldGrid(
          field('Canal Calcification', selectWithDash('calcification', CALCIFICATIONS)) +
            field('Canal Curvature', selectWithDash('curvature', CURVATURES)) +
            '<label class="field check-field"><input type="checkbox" name="cbct_indicated"><span>CBCT indicated</span></label>',
          'three',
        ) +
        optionCaption('Tooth Restorability After RCT') +
        choiceGroup('restorability', 'radio', RESTORABILITY) +
        optionCaption('Indication for Endodontic Treatment (all that apply)') +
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
            rows: 8,
            placeholder: 'Tooth 26 presents with symptomatic irreversible pulpitis...',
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
  const { procedure_type, pulpal_dx, periapical_dx, restorability, indications, ...rest } = collectChoiceGroups(form);
  const tooth = {
    ...collectSection(form, 'tooth'),
    procedure_type,
    pulpal_dx,
    periapical_dx,
    restorability,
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
    prefillChoiceGroups(form, {
      procedure_type: tooth.procedure_type,
      pulpal_dx: tooth.pulpal_dx,
      periapical_dx: tooth.periapical_dx,
      restorability: tooth.restorability,
      indications: tooth.indications ?? [],
    });
  }
  prefillRequestFields(form, record);
  prefillChoiceGroups(form, { supporting_documents: record.supporting_documents ?? [] });
}

function print(record: FormRecord, context: PrintContext): string {
  const tooth = recordOf(record.tooth);
  const number = textOf(tooth.number);
  return [
    printRequestOpening('Root Canal (Endodontic) Predetermination Request', LEDE, record, context),
    printHeading('Missing Teeth Chart'),
    printNote(CHART_NOTE),
    printToothChart(record.missing_teeth ?? [], number === '' ? [] : [number]),
    printHeading('Tooth & Endodontic Assessment'),
    '<div class="kv-grid three">' +
      printField('Tooth Number (FDI)', number) +
      printField('Canals', textOf(tooth.canals)) +
      printField('Date of Service (est.)', printDate(tooth.date_of_service, true)) +
      '</div>',
    printChoiceRow('Procedure Type', PROCEDURE_TYPES, tooth.procedure_type),
    printChoiceRow('Pulpal Diagnosis', PULPAL_DIAGNOSES, tooth.pulpal_dx),
    printChoiceRow('Periapical Diagnosis', PERIAPICAL_DIAGNOSES, tooth.periapical_dx),
    '<div class="kv-grid three">' +
      printField('Canal Calcification', textOf(tooth.calcification)) +
      printField('Canal Curvature', textOf(tooth.curvature)) +
      printField('CBCT indicated?', tooth.cbct_indicated === true ? 'Yes' : 'No') +
      '</div>',
    printChoiceRow('Tooth Restorability After RCT', RESTORABILITY, tooth.restorability),
    printChoiceList('Indication for Endodontic Treatment (all that apply)', INDICATIONS, tooth.indications),
    printHeading('Proposed Treatment & Fees'),
    printNote(FEE_NOTE),
    printFeeTable(record.fees, number),
    printRequestClosing(record, context, {
      narrativeHeading: 'Clinical Narrative & Justification',
      documents: SUPPORTING_DOCUMENTS,
      declarationHeading: 'Dentist Declaration',
      declaration: DECLARATION,
    }),
  ].join('');
}

export const endoPred: FormDefinition = {
  ...catalogueCard('endo_pred'),
  html: markup(),
  emptyRows: ['fees'],
  collect,
  prefill,
  print,
};
