// The printed fee table of the predetermination forms, with its totals row.

import { isBlank, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { amountOf, printMoney } from './print-money';

/** One row per fee row and a TOTAL ESTIMATED FEE row. A row without any
 *  `tooth` shows the default tooth; units left empty show 1; a lab fee shows
 *  only when it is a non-zero amount. */
export function printFeeTable(rows: unknown, defaultTooth = ''): string {
  const fees = recordsOf(rows);
  let feeTotal = 0;
  let labTotal = 0;
  const body = fees.map((row) => {
    const tooth = row.tooth === undefined || row.tooth === null ? defaultTooth : row.tooth;
    const units = isBlank(row.units) ? 1 : row.units;
    const labFee = amountOf(row.lab_fee) ?? 0;
    feeTotal += amountOf(row.fee) ?? 0;
    labTotal += labFee;
    return (
      '<tr>' +
      `<td>${escapeHtml(tooth)}</td>` +
      `<td>${escapeHtml(textOf(row.code))}</td>` +
      `<td>${escapeHtml(textOf(row.description))}</td>` +
      `<td class="num">${escapeHtml(units)}</td>` +
      `<td class="num">${escapeHtml(printMoney(row.fee))}</td>` +
      `<td class="num">${labFee !== 0 ? escapeHtml(printMoney(row.lab_fee)) : ''}</td>` +
      '</tr>'
    );
  });
  const total =
    '<tr class="total"><td colspan="4">TOTAL ESTIMATED FEE</td>' +
    `<td class="num">${escapeHtml(printMoney(feeTotal))}</td>` +
    `<td class="num">${labTotal !== 0 ? escapeHtml(printMoney(labTotal)) : ''}</td></tr>`;
  return (
    '<table class="pred-fees"><thead><tr>' +
    '<th>Tooth / Site</th><th>Code</th><th>Procedure Description</th>' +
    '<th class="num">Units</th><th class="num">Fee</th><th class="num">Lab Fee</th>' +
    `</tr></thead><tbody>${body.join('')}${total}</tbody></table>`
  );
}
