// Standard dental claim: the statement of services rendered, with the payments received and the
// balance still owed. The document is filled by the program from the same record; the list of
// documents comes from the catalogue it reads too.

import catalogue from '../../../forms/data/treatment_claim.json';
import { type FormRecord, isBlank, recordOf, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import {
  BULLET_SEPARATOR,
  printChoiceList,
  printDeclaration,
  printField,
  printNarrative,
  printPatientInsurance,
  printProvider,
  printSignatureBlock,
} from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { amountOf, printMoney } from '../print/print-money';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, fieldNote, input, rowEditor, section, textArea } from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from '../toolkit/sections';
import { catalogueCard } from './catalogue';

export const CLAIM_DOCUMENTS: readonly string[] = catalogue.supporting_documents;

const LEDE =
  'Statement of services rendered for reimbursement. Submit in conjunction with any prior predetermination on file.';
const PATIENT_AUTHORIZATION =
  'I authorize the release of any information necessary to process this claim, and I assign the benefits payable for these services to the dentist named above.';
// The document's declaration reads the same.
const DENTIST_DECLARATION = catalogue.texts.declaration;

/** The claim's sums in cents, so a claim paid in full owes exactly $0.00. */
export interface ClaimTotals {
  totalFee: number;
  totalLab: number;
  totalCombined: number;
  outstanding: number;
}

// An amount in whole cents; a missing or unreadable one counts as 0.
function cents(value: unknown): number {
  return Math.round((amountOf(value) ?? 0) * 100);
}

/** Fees, lab fees, their sum and what is still owed after both payments, in dollars. */
export function claimTotals(record: FormRecord): ClaimTotals {
  const rows = recordsOf(record.procedures_rendered);
  const payment = recordOf(record.payment);
  const fee = rows.reduce((sum, row) => sum + cents(row.fee), 0);
  const lab = rows.reduce((sum, row) => sum + cents(row.lab_fee), 0);
  const outstanding = fee + lab - cents(payment.patient_payment) - cents(payment.insurance_payment);
  return { totalFee: fee / 100, totalLab: lab / 100, totalCombined: (fee + lab) / 100, outstanding: outstanding / 100 };
}

// A payment as both outputs show it: empty when none was entered.
function paymentText(value: unknown): string {
  return isBlank(value) ? '' : printMoney(value);
}

function toothWithSurfaces(row: FormRecord): string {
  const surfaces = textOf(row.surfaces);
  return surfaces === '' ? textOf(row.tooth) : `${textOf(row.tooth)} (${surfaces})`;
}

function markup(): string {
  const procedures = rowEditor({
    table: 'procedures_rendered',
    headers: ['Date of Service', 'Tooth', 'Surfaces', 'Code', 'Procedure Description', 'Units', 'Fee', 'Lab Fee'],
    cells: [
      input('date', 'date_of_service'),
      input('text', 'tooth'),
      input('text', 'surfaces', { placeholder: 'e.g. MOD' }),
      input('text', 'code'),
      input('text', 'description'),
      input('number', 'units', { min: 1, step: 1, value: 1 }),
      input('number', 'fee', { step: 0.01 }),
      input('number', 'lab_fee', { step: 0.01 }),
    ],
    addLabel: '+ Add procedure',
  });
  return (
    section('Document', fieldGrid(field('Date prepared', input('date', 'date')))) +
    patientInsuranceSections() +
    section(
      'Claim Summary',
      fieldGrid(
        field(
          'Predetermination Reference (if applicable)',
          input('text', 'pred_reference', { placeholder: 'e.g. PRED-2025-0432' }),
        ) +
          field('Predetermination Date', input('date', 'pred_date')) +
          field('Treatment Period — Start', input('date', 'treatment_period_start')) +
          field('Treatment Period — End', input('date', 'treatment_period_end')) +
          field('Total Treatment Visits', input('number', 'total_treatment_visits', { min: 1, step: 1 })),
        'two',
      ),
      'claim',
    ) +
    section(
      'Procedures Rendered',
      fieldNote('One row per procedure performed. Date of service is required for each row.') + procedures,
    ) +
    section(
      'Payment Received',
      fieldGrid(
        field('Patient Payment Received ($)', input('number', 'patient_payment', { min: 0, step: 0.01 })) +
          field('Insurance Payment Received ($)', input('number', 'insurance_payment', { min: 0, step: 0.01 })),
        'two',
      ) +
        fieldGrid(
          field(
            'Payment Notes (optional)',
            textArea('notes', { rows: 2, placeholder: 'e.g. Initial deposit $500 collected at consultation.' }),
            true,
          ),
        ),
      'payment',
    ) +
    section(
      'Treatment Summary / Narrative',
      fieldGrid(
        field(
          'Narrative',
          textArea('narrative', {
            rows: 6,
            placeholder:
              'Summary of treatment delivered, any deviations from the predetermination, complications, or unusual circumstances justifying fees.',
          }),
          true,
        ),
      ),
    ) +
    section('Documentation Submitted', choiceGroup('supporting_documents', 'checkbox', CLAIM_DOCUMENTS))
  );
}

function collect(form: HTMLElement): FormRecord {
  const { supporting_documents } = collectChoiceGroups(form);
  const { patient, insurance } = collectPatientInsurance(form);
  const { date, narrative } = collectLooseFields(form, ['date', 'narrative']);
  return {
    patient,
    insurance,
    claim: collectSection(form, 'claim'),
    payment: collectSection(form, 'payment'),
    date,
    narrative,
    procedures_rendered: collectRepeatRows(form, 'procedures_rendered'),
    supporting_documents: supporting_documents ?? [],
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  prefillSection(form, 'claim', recordOf(record.claim));
  prefillSection(form, 'payment', recordOf(record.payment));
  setLooseField(form, 'date', record.date);
  setTextArea(form, 'narrative', record.narrative);
  for (const row of recordsOf(record.procedures_rendered)) addRepeatRow(form, 'procedures_rendered', row);
  prefillChoiceGroups(form, { supporting_documents: record.supporting_documents ?? [] });
}

function heading(text: string): string {
  return `<h2>${escapeHtml(text)}</h2>`;
}

function procedureTable(rows: FormRecord[], totals: ClaimTotals): string {
  const body = rows.map((row) => {
    const units = isBlank(row.units) ? 1 : row.units;
    const labFee = amountOf(row.lab_fee) ?? 0;
    return (
      '<tr>' +
      `<td>${escapeHtml(printDate(row.date_of_service, true))}</td>` +
      `<td>${escapeHtml(toothWithSurfaces(row))}</td>` +
      `<td>${escapeHtml(row.code)}</td>` +
      `<td>${escapeHtml(row.description)}</td>` +
      `<td class="num">${escapeHtml(units)}</td>` +
      `<td class="num">${escapeHtml(printMoney(row.fee))}</td>` +
      `<td class="num">${labFee !== 0 ? escapeHtml(printMoney(row.lab_fee)) : ''}</td>` +
      '</tr>'
    );
  });
  const subtotal =
    '<tr class="total"><td colspan="5">SUBTOTAL — Professional Fees</td>' +
    `<td class="num">${escapeHtml(printMoney(totals.totalFee))}</td>` +
    `<td class="num">${totals.totalLab !== 0 ? escapeHtml(printMoney(totals.totalLab)) : ''}</td></tr>`;
  const total =
    '<tr class="total"><td colspan="6">TOTAL CHARGES</td>' +
    `<td class="num">${escapeHtml(printMoney(totals.totalCombined))}</td></tr>`;
  return (
    '<table class="pred-fees"><thead><tr>' +
    '<th>Date of Service</th><th>Tooth / Surfaces</th><th>Code</th><th>Procedure Description</th>' +
    '<th class="num">Units</th><th class="num">Fee</th><th class="num">Lab Fee</th>' +
    `</tr></thead><tbody>${body.join('')}${subtotal}${total}</tbody></table>`
  );
}

function print(record: FormRecord, context: PrintContext): string {
  const claim = recordOf(record.claim);
  const payment = recordOf(record.payment);
  const totals = claimTotals(record);
  const notes = textOf(payment.notes);
  const patientName = textOf(recordOf(record.patient).name);
  return [
    '<h1 class="form-title">Standard Dental Claim (Post-Treatment)</h1>',
    `<p class="form-lede">${escapeHtml(LEDE)}</p>`,
    `<p class="date-line">Date prepared: <strong>${escapeHtml(printDate(record.date))}</strong></p>`,
    heading('Patient & Insurance Information'),
    printPatientInsurance(record.patient, record.insurance),
    heading('Treating Dentist'),
    printProvider(context.dentist),
    heading('Claim Summary'),
    '<div class="kv-grid two">' +
      printField('Predetermination Reference', claim.pred_reference) +
      printField('Predetermination Date', printDate(claim.pred_date, true)) +
      printField('Treatment Period — Start', printDate(claim.treatment_period_start, true)) +
      printField('Treatment Period — End', printDate(claim.treatment_period_end, true)) +
      printField('Total Treatment Visits', claim.total_treatment_visits) +
      '</div>',
    heading('Procedures Rendered'),
    procedureTable(recordsOf(record.procedures_rendered), totals),
    heading('Payment Summary'),
    '<div class="kv-grid two">' +
      printField('Total Charges', printMoney(totals.totalCombined)) +
      printField('Patient Payment Received', paymentText(payment.patient_payment)) +
      printField('Insurance Payment Received', paymentText(payment.insurance_payment)) +
      printField('Outstanding Balance', printMoney(totals.outstanding)) +
      '</div>',
    notes === '' ? '' : `<div class="narrative-box" style="margin-top:4pt">${escapeHtml(notes)}</div>`,
    heading('Treatment Summary / Narrative'),
    printNarrative(record.narrative),
    heading('Documentation Submitted'),
    printChoiceList('', CLAIM_DOCUMENTS, record.supporting_documents),
    heading('Patient Authorization'),
    `<p>${escapeHtml(PATIENT_AUTHORIZATION)}</p>`,
    printSignatureBlock(`${patientName} — Patient (or Authorized Representative)${BULLET_SEPARATOR}Date (YYYY-MM-DD)`),
    printDeclaration(DENTIST_DECLARATION, context.dentist),
  ].join('');
}

export const treatmentClaim: FormDefinition = {
  ...catalogueCard('treatment_claim'),
  html: markup(),
  emptyRows: ['procedures_rendered'],
  collect,
  prefill,
  print,
};
