// Periodontal surgery predetermination: the periodontal diagnosis, the missing teeth, the surgical
// procedures requested and why, the fees, a narrative and the documents attached. The program
// adds the diagnosis as the document shows it; the option lists come from the catalogue the
// document engine reads too.

import catalogue from '../../../forms/data/perio_pred.json';
import { type FormRecord, recordOf, textOf } from '../base/coercions';
import { printChoiceList, printField } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printFeeTable } from '../print/print-fee-table';
import { printHeading, printNote, printRequestClosing, printRequestOpening } from '../print/print-request';
import { printToothChart } from '../print/print-tooth-chart';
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
import { collectMissingTeeth, toothChartEditor } from '../toolkit/tooth-chart';
import { catalogueCard } from './catalogue';
import { diagnosisFields, printMeasures, printSextantSummary } from './periodontal-diagnosis';
import { prefillRequestFields, selectWithDash } from './predetermination-parts';

export const FURCATION_GRADES: readonly string[] = catalogue.furcation_grade;
export const MOBILITY_GRADES: readonly string[] = catalogue.mobility_grade;
export const PROCEDURES: readonly string[] = catalogue.procedures_requested;
export const INDICATIONS: readonly string[] = catalogue.indications;
export const SUPPORTING_DOCUMENTS: readonly string[] = catalogue.supporting_documents;

const LEDE =
  'Surgical periodontal therapy beyond routine scaling — please review and provide predetermination of benefits.';
const CODE_NOTE =
  'Common ODA codes: 43421/43423 (SRP), 43422 (PMT), 71203/71204 (gingivectomy), 73201/73202 (open flap), 73221/73222 (osseous surgery), 73711/73721 (GTR / bone graft), 71701/71711 (soft tissue graft).';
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
          field('Furcation Grade', selectWithDash('furcation_grade', FURCATION_GRADES)) +
          field('Mobility Grade', selectWithDash('mobility_grade', MOBILITY_GRADES)) +
          field('Affected Teeth', input('text', 'affected_teeth', { placeholder: 'e.g. 16, 26, 36–37' })) +
          field(
            'Sextant Summary (optional)',
            textArea('sextant_summary', {
              rows: 3,
              placeholder:
                'e.g. Posterior sextants show generalized 5–7mm pocketing with vertical defects on 16 distal and 26 mesial.',
            }),
            true,
          ),
        'three',
      ),
      'periodontal',
    ) +
    section('Missing Teeth', toothChartEditor()) +
    section('Surgical Procedures Requested', choiceGroup('procedures_requested', 'checkbox', PROCEDURES, true)) +
    section('Clinical Indication for Surgery', choiceGroup('indications', 'checkbox', INDICATIONS, true)) +
    feeEditor({ toothCaption: 'Tooth / Site', procedureCaption: 'Procedure Description', note: CODE_NOTE }) +
    section(
      'Clinical Justification',
      fieldGrid(
        field(
          'Narrative',
          textArea('narrative', {
            rows: 8,
            placeholder:
              'Patient presents with Stage III Grade B periodontitis; posterior pocketing of 5–7 mm persists after non-surgical therapy...',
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
  const { procedures_requested = [], indications = [], supporting_documents = [] } = collectChoiceGroups(form);
  const { date, narrative } = collectLooseFields(form, ['date', 'narrative']);
  return {
    patient,
    insurance,
    periodontal: collectSection(form, 'periodontal'),
    missing_teeth: collectMissingTeeth(form),
    date,
    narrative,
    procedures_requested,
    indications,
    fees: collectRepeatRows(form, 'fees'),
    supporting_documents,
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  prefillSection(form, 'periodontal', recordOf(record.periodontal));
  prefillRequestFields(form, record);
  prefillChoiceGroups(form, {
    procedures_requested: record.procedures_requested ?? [],
    indications: record.indications ?? [],
    supporting_documents: record.supporting_documents ?? [],
  });
}

function print(record: FormRecord, context: PrintContext): string {
  const periodontal = recordOf(record.periodontal);
  return [
    printRequestOpening('Periodontal Surgery Predetermination', LEDE, record, context),
    printHeading('Periodontal Diagnosis (AAP 2018 Classification)'),
    '<div class="kv-grid three">' +
      printField('Stage', textOf(periodontal.stage)) +
      printField('Grade', textOf(periodontal.grade)) +
      printField('Extent', textOf(periodontal.extent)) +
      '</div>',
    printMeasures(periodontal),
    '<div class="kv-grid three">' +
      printField('Furcation Grade', textOf(periodontal.furcation_grade)) +
      printField('Mobility Grade', textOf(periodontal.mobility_grade)) +
      printField('Affected Teeth', textOf(periodontal.affected_teeth)) +
      '</div>',
    printSextantSummary(periodontal.sextant_summary),
    printHeading('Missing Teeth'),
    printNote('Missing teeth are struck through.'),
    printToothChart(record.missing_teeth ?? []),
    printHeading('Surgical Procedures Requested'),
    printChoiceList('', PROCEDURES, record.procedures_requested),
    printHeading('Clinical Indication for Surgery'),
    printChoiceList('', INDICATIONS, record.indications),
    printHeading('Proposed Treatment & Fees'),
    printNote(CODE_NOTE),
    printFeeTable(record.fees),
    printRequestClosing(record, context, {
      narrativeHeading: 'Clinical Justification',
      documents: SUPPORTING_DOCUMENTS,
      declarationHeading: 'Dentist Declaration',
      declaration: DECLARATION,
    }),
  ].join('');
}

export const perioPred: FormDefinition = {
  ...catalogueCard('perio_pred'),
  html: markup(),
  emptyRows: ['fees'],
  collect,
  prefill,
  print,
};
