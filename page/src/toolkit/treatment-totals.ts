// The treatment plan's fee table: each row's fee, insurance estimate and patient portion, totalled
// under the rows as the user types, with the rows whose amounts disagree pointed out; in the print
// the rows grouped by appointment with their total, and the financial summary.

import { type FormRecord, isBlank, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printMoney } from '../print/print-money';
import { collectRepeatRows, repeatTableBody } from './repeat-tables';

const MONEY_COLUMNS = ['fee', 'insurance', 'patient'] as const;

/** One treatment row's amounts (or their sums). */
export interface TreatmentAmounts {
  fee: number;
  insurance: number;
  patient: number;
}

// Anything that does not read as a number counts as nothing owed.
function amount(value: unknown): number {
  const number = Number(value ?? 0);
  return Number.isNaN(number) ? 0 : number;
}

/** Fee and insurance as given; the patient portion as given, or else fee less insurance, never
 *  below zero. An entered portion of 0 stays 0. */
export function treatmentAmounts(row: FormRecord): TreatmentAmounts {
  const fee = amount(row.fee);
  const insurance = amount(row.insurance);
  const patient = isBlank(row.patient) ? Math.max(fee - insurance, 0) : amount(row.patient);
  return { fee, insurance, patient };
}

/** The sums of every row's amounts. */
export function treatmentTotals(rows: readonly FormRecord[]): TreatmentAmounts {
  const totals = { fee: 0, insurance: 0, patient: 0 };
  for (const row of rows) {
    const amounts = treatmentAmounts(row);
    for (const column of MONEY_COLUMNS) totals[column] += amounts[column];
  }
  return totals;
}

/** The financial summary's amounts: the fees, the patient's portions, and as insurance whatever of
 *  the fees the patient does not pay, so that the three always add up. */
export function summaryAmounts(rows: readonly FormRecord[]): TreatmentAmounts {
  const totals = treatmentTotals(rows);
  return { fee: totals.fee, insurance: totals.fee - totals.patient, patient: totals.patient };
}

function rowName(row: FormRecord, index: number): string {
  const what = [textOf(row.code).trim(), textOf(row.description).trim()].filter((part) => part !== '').join(' ');
  return what === '' ? `Row ${index + 1}` : `Row ${index + 1} (${what})`;
}

// Half a cent apart or less is the same amount.
const CENT = 0.005;

/** One sentence per row whose amounts disagree: an insurance estimate above the fee, or a typed
 *  patient portion that is not the fee less the insurance estimate. */
export function treatmentRowWarnings(rows: readonly FormRecord[]): string[] {
  const warnings: string[] = [];
  rows.forEach((row, index) => {
    const { fee, insurance, patient } = treatmentAmounts(row);
    if (insurance > fee + CENT) {
      warnings.push(
        `${rowName(row, index)}: the insurance estimate (${printMoney(insurance)}) is more than the fee (${printMoney(fee)}).`,
      );
    } else if (!isBlank(row.patient) && Math.abs(patient - (fee - insurance)) > CENT) {
      warnings.push(
        `${rowName(row, index)}: the patient portion (${printMoney(patient)}) is not the fee less the insurance estimate (${printMoney(fee - insurance)}).`,
      );
    }
  });
  return warnings;
}

function totalCell(column: string): string {
  return `<td class="total-amount" data-total="${column}">$0.00</td>`;
}

/** The totals row under the rows; `span` is the number of columns before the amounts. */
export function treatmentTotalsFooter(span: number): string {
  return (
    `<tr class="row-total"><td class="narrow"></td><td colspan="${span}" class="total-label">Total</td>` +
    MONEY_COLUMNS.map(totalCell).join('') +
    '<td class="row-del"></td></tr>'
  );
}

/** Where the rows whose amounts disagree are named. */
export const ROW_WARNINGS = '<div class="status-msg" data-row-warnings role="status"></div>';

function moneyInput(value: number): string {
  return Number.isFinite(value) ? value.toFixed(2) : '';
}

function showRowWarnings(form: HTMLElement, warnings: readonly string[]): void {
  const box = form.querySelector<HTMLElement>('[data-row-warnings]');
  if (box === null) return;
  box.className = warnings.length === 0 ? 'status-msg' : 'status-msg error';
  box.innerHTML =
    warnings.length === 0 ? '' : `<ul>${warnings.map((warning) => `<li>${escapeHtml(warning)}</li>`).join('')}</ul>`;
}

/** Rewrites the totals under the rows, and shows each blank patient portion as the amount it will
 *  be worked out to. */
export function refreshTreatmentTotals(form: HTMLElement, table: string): void {
  const body = repeatTableBody(form, table);
  if (body === null) return;
  for (const row of body.querySelectorAll('tr')) {
    const patient = row.querySelector<HTMLInputElement>('input[name="patient"]');
    if (patient === null) continue;
    const fee = row.querySelector<HTMLInputElement>('input[name="fee"]')?.value;
    const insurance = row.querySelector<HTMLInputElement>('input[name="insurance"]')?.value;
    patient.placeholder = moneyInput(treatmentAmounts({ fee, insurance, patient: null }).patient);
  }
  const rows = collectRepeatRows(form, table);
  const totals = treatmentTotals(rows);
  for (const column of MONEY_COLUMNS) {
    const cell = form.querySelector(`[data-total="${column}"]`);
    if (cell !== null) cell.textContent = printMoney(totals[column]);
  }
  showRowWarnings(form, treatmentRowWarnings(rows));
}

/** Typing, adding and removing rows all change the totals; the row's own handlers run first. */
export function wireTreatmentTotals(form: HTMLElement, table: string): void {
  const editor = form.querySelector(`[data-repeat="${table}"]`);
  const refresh = (): void => refreshTreatmentTotals(form, table);
  editor?.addEventListener('input', refresh);
  editor?.addEventListener('click', refresh);
}

function money(value: number): string {
  return escapeHtml(printMoney(value));
}

/** The printed rows: the appointment shows on the first row of each run of the same appointment,
 *  which starts a group; then the totals. */
export function printTreatmentTable(rows: readonly FormRecord[]): string {
  const head =
    '<thead><tr><th>Appt\u00a0#</th><th>Tooth</th><th>Code</th><th>Procedure</th>' +
    '<th class="num">Fee</th><th class="num">Insurance Est.</th><th class="num">Patient Portion</th></tr></thead>';
  const body = rows.map((row, index) => {
    const appointment = textOf(row.appt);
    const startsGroup = index === 0 || appointment !== textOf(rows[index - 1]!.appt);
    const amounts = treatmentAmounts(row);
    const className = index > 0 && startsGroup ? ' class="appt-start"' : '';
    return (
      `<tr${className}><td>${startsGroup ? escapeHtml(appointment) : ''}</td>` +
      `<td>${escapeHtml(textOf(row.tooth))}</td><td>${escapeHtml(textOf(row.code))}</td>` +
      `<td>${escapeHtml(textOf(row.description))}</td>` +
      MONEY_COLUMNS.map((column) => `<td class="num">${money(amounts[column])}</td>`).join('') +
      '</tr>'
    );
  });
  const totals = treatmentTotals(rows);
  const total =
    '<tr class="total"><td colspan="4">TOTAL</td>' +
    MONEY_COLUMNS.map((column) => `<td class="num">${money(totals[column])}</td>`).join('') +
    '</tr>';
  return `<table class="fees">${head}<tbody>${body.join('')}${total}</tbody></table>`;
}

/** The cost, the insurance share and the patient's share, which always add up. */
export function printFinancialSummary(rows: readonly FormRecord[]): string {
  const totals = summaryAmounts(rows);
  return (
    '<div class="financial-summary avoid-break"><table>' +
    `<tr><td>Total Treatment Cost</td><td class="amt">${money(totals.fee)}</td></tr>` +
    `<tr><td>Less: Estimated Insurance Coverage</td><td class="amt">(${money(totals.insurance)})</td></tr>` +
    `<tr class="total"><td>Estimated Patient Portion</td><td class="amt">${money(totals.patient)}</td></tr>` +
    '</table></div>'
  );
}

/** The print styles of the appointment groups and the financial summary. */
export const TREATMENT_TOTALS_PRINT_CSS = `
table.fees tr.appt-start td { border-top: 1.5pt solid var(--primary-medium); }
.financial-summary {
  padding: 10pt 14pt;
  background: var(--primary-lighter);
  border-left: 4pt solid var(--primary);
  margin: 10pt 0;
}
.financial-summary table { width: 100%; border-spacing: 3pt; }
.financial-summary .amt { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.financial-summary tr.total td {
  font-size: 12pt;
  font-weight: bold;
  color: var(--primary);
  border-top: 1pt solid var(--primary);
  padding-top: 6pt;
}
`;
