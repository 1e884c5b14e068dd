// The parts every insurance request prints the same way: its opening under the letterhead, its
// headed sections, its row tables and the dentist's declaration.

import { type FormRecord, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printPatientInsurance, printProvider, printSignature } from './print-blocks';
import type { PrintContext } from './print-context';
import { printDate } from './print-date';

/** A level-2 heading of a print body. */
export function printHeading(text: string): string {
  return `<h2>${escapeHtml(text)}</h2>`;
}

/** A muted note of a print body. */
export function printNote(text: string): string {
  return `<p class="muted">${escapeHtml(text)}</p>`;
}

/** A section of a print body: its level-2 heading and the markup under it. */
export type PrintSection = readonly [heading: string, content: string];

/** Each section's heading followed by its content, in order. */
export function printSections(sections: readonly PrintSection[]): string {
  return sections.map(([heading, content]) => printHeading(heading) + content).join('');
}

/** The title, the lede and the date line under its caption. */
export function printFormHead(title: string, lede: string, dateCaption: string, date: unknown): string {
  return (
    `<h1 class="form-title">${escapeHtml(title)}</h1>` +
    `<p class="form-lede">${escapeHtml(lede)}</p>` +
    `<p class="date-line">${escapeHtml(dateCaption)}: <strong>${escapeHtml(printDate(date))}</strong></p>`
  );
}

/** The title, the lede, the date prepared, the patient and insurance grid and the treating dentist. */
export function printRequestOpening(
  title: string,
  lede: string,
  record: FormRecord,
  context: PrintContext,
  providerHeading = 'Treating Dentist',
): string {
  return (
    printFormHead(title, lede, 'Date prepared', record.date) +
    printSections([
      ['Patient & Insurance Information', printPatientInsurance(record.patient, record.insurance)],
      [providerHeading, printProvider(context.dentist)],
    ])
  );
}

/** The declaration under its heading, then the signing dentist's line. */
export function printDeclaration(text: string, context: PrintContext, heading = 'Dentist Declaration'): string {
  return printSections([[heading, `<p>${escapeHtml(text)}</p>${printSignature(context.dentist)}`]]);
}

/** The value escaped, or "—" when it is empty. */
export function dashIfEmpty(value: unknown): string {
  const text = textOf(value);
  return text === '' ? '—' : escapeHtml(text);
}

/** A column of a printed row table; a `num` column is right-aligned. */
export type RowTableHeader = string | { text: string; num?: boolean };

function numClass(header: RowTableHeader | undefined): string {
  return typeof header === 'object' && header.num === true ? ' class="num"' : '';
}

/** A table (`pred-fees` unless named) of the given header cells over rows of ready markup cells. */
export function printRowTable(
  headers: readonly RowTableHeader[],
  rows: readonly string[][],
  className = 'pred-fees',
): string {
  const head = headers
    .map((header) => `<th${numClass(header)}>${escapeHtml(typeof header === 'string' ? header : header.text)}</th>`)
    .join('');
  const body = rows
    .map((cells) => `<tr>${cells.map((cell, index) => `<td${numClass(headers[index])}>${cell}</td>`).join('')}</tr>`)
    .join('');
  return `<table class="${escapeHtml(className)}"><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
}
