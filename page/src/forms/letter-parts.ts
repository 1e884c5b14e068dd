// Small pieces of the consent form's and the treatment plan's prints: reading record texts and
// catalogue entries, headings, paragraphs and the letter's date line.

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

/** The letter's date and, when there is one, its chart reference. */
export function letterMeta(date: unknown, chartNumber: string): string {
  const chart = chartNumber === '' ? '' : `<span class="chart-ref">Chart\u00a0# ${escapeHtml(chartNumber)}</span>`;
  return `<div class="doc-meta"><span class="date-line">${escapeHtml(printDate(date))}</span>${chart}</div>`;
}
