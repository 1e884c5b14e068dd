// The claim's own arithmetic: the procedures print with their subtotal and total charges, and the
// payments between the total charges and the balance still owed. Everything else comes from its
// description.

import { type FormRecord, isBlank, recordOf, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printField } from '../print/print-blocks';
import { printDate } from '../print/print-date';
import { amountOf, printMoney } from '../print/print-money';
import type { FormOwnParts } from '../toolkit/description/described-form';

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

function procedureTable(record: FormRecord): string {
  const rows = recordsOf(record.procedures_rendered);
  const totals = claimTotals(record);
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

// The total charges and the balance around the payments received, then the payment notes.
function paymentSummary(record: FormRecord): string {
  const payment = recordOf(record.payment);
  const totals = claimTotals(record);
  const notes = textOf(payment.notes);
  return (
    '<div class="kv-grid two">' +
    printField('Total Charges', printMoney(totals.totalCombined)) +
    printField('Patient Payment Received', paymentText(payment.patient_payment)) +
    printField('Insurance Payment Received', paymentText(payment.insurance_payment)) +
    printField('Outstanding Balance', printMoney(totals.outstanding)) +
    '</div>' +
    (notes === '' ? '' : `<div class="narrative-box" style="margin-top:4pt">${escapeHtml(notes)}</div>`)
  );
}

export const claimParts: FormOwnParts = { prints: { procedures: procedureTable, payment: paymentSummary } };
