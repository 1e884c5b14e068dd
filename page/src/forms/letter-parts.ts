// Small pieces the letters and handouts share: reading record texts and catalogue entries, and
// the headings, paragraphs and letter parts of their print bodies.

import type { Practice } from '../api/settings';
import { textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printDate } from '../print/print-date';

/** A record text with its surrounding white space removed; blank and missing give empty text. */
export function given(value: unknown): string {
  return textOf(value).trim();
}

/** The texts that are not empty, with `separator` between them. */
export function joinPresent(parts: readonly string[], separator: string): string {
  return parts.filter((part) => part !== '').join(separator);
}

/** A catalogue entry for a key read from a record; only the catalogue's own keys count. */
export function entryFor<T>(entries: Readonly<Record<string, T>>, key: string): T | undefined {
  return Object.hasOwn(entries, key) ? entries[key] : undefined;
}

export function heading(text: string): string {
  return `<h2>${escapeHtml(text)}</h2>`;
}

export function paragraph(text: string): string {
  return `<p>${escapeHtml(text)}</p>`;
}

export function strong(text: string): string {
  return `<strong>${escapeHtml(text)}</strong>`;
}

/** The text trimmed and ending in a comma: one is added only when it lacks one. */
export function withTrailingComma(text: string): string {
  const trimmed = text.trim();
  return trimmed.endsWith(',') ? trimmed : `${trimmed},`;
}

/** Print styles the addressed letters share: the signer block and the practice's address note. */
export const LETTER_PRINT_CSS =
  '.letter-signer { margin-top: 28pt; }\n' + '.practice-note { margin-top: 16pt; font-size: 9pt; color: #666; }';

/** The letter's date and, when there is one, its chart reference. */
export function letterMeta(date: unknown, chartNumber: string): string {
  const chart = chartNumber === '' ? '' : `<span class="chart-ref">Chart\u00a0# ${escapeHtml(chartNumber)}</span>`;
  return `<div class="doc-meta"><span class="date-line">${escapeHtml(printDate(date))}</span>${chart}</div>`;
}

/** A small note of the practice's details, only when the practice has an address. */
export function practiceNote(practice: Practice, details: readonly unknown[]): string {
  if (!(practice.address_lines ?? []).some((line) => given(line) !== '')) return '';
  const items = details.map(given).filter((item) => item !== '');
  return `<p class="practice-note">${items.map(escapeHtml).join(' • ')}</p>`;
}

/** The closing as entered, or "Sincerely,". */
export function closingLine(closing: unknown): string {
  return paragraph(given(closing) === '' ? 'Sincerely,' : textOf(closing));
}
