// Small pieces of the consent form's print: reading record texts and catalogue entries, headings
// and paragraphs.

import { textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';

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
