// The complete print document: letterhead, the form's body, and a footer that
// repeats at the bottom of every printed page. The document lays itself out in pages
// (see paged-layout.ts) before it is printed.

import type { Practice } from '../api/settings';
import { escapeHtml } from '../base/escape-html';
import { PAGED_LAYOUT_PATH } from './paged-layout-path';
import { BULLET_SEPARATOR } from './print-blocks';
import { PRINT_CSS } from './print-css';
import type { PrintContext } from './print-context';

const ITEM_SEPARATOR = ` ${BULLET_SEPARATOR} `;

function nonEmpty(value: string | undefined): string {
  return (value ?? '').trim();
}

function joinItems(items: readonly string[]): string {
  return items
    .filter((item) => item !== '')
    .map((item) => escapeHtml(item))
    .join(ITEM_SEPARATOR);
}

function practiceName(practice: Practice): string {
  return nonEmpty(practice.name) || 'Your Dental Office';
}

function prefixed(prefix: string, value: string | undefined): string {
  const text = nonEmpty(value);
  return text === '' ? '' : prefix + text;
}

function letterhead(context: PrintContext): string {
  const { practice } = context;
  const name = practiceName(practice);
  const brand = context.logoDataUrl
    ? `<img class="logo" src="${escapeHtml(context.logoDataUrl)}" alt="${escapeHtml(name)}">`
    : `<div class="practice-name">${escapeHtml(name)}</div>`;
  const address = (practice.address_lines ?? []).map((line) => line.trim()).filter((line) => line !== '');
  const contact = joinItems([
    address.join(', '),
    prefixed('Tel ', practice.phone),
    prefixed('Fax ', practice.fax),
    nonEmpty(practice.email),
    nonEmpty(practice.website),
  ]);
  return `<div class="letterhead">${brand}<div class="contact-bar">${contact}</div></div>`;
}

function footer(practice: Practice): string {
  const items = joinItems([practiceName(practice), nonEmpty(practice.phone), nonEmpty(practice.website)]);
  return `<div class="print-footer">${items}</div>`;
}

/** The whole print document for a title and a body fragment (inserted unchanged), styled by the
 *  shared print stylesheet and then the form's own. */
export function buildPrintDocument(title: string, body: string, context: PrintContext, formCss = ''): string {
  return (
    '<!DOCTYPE html>\n' +
    '<html lang="en"><head><meta charset="utf-8">' +
    `<title>${escapeHtml(title)}</title>` +
    `<style>${PRINT_CSS}${formCss}</style>` +
    `<script type="module" src="${PAGED_LAYOUT_PATH}"></script>` +
    '</head><body>' +
    footer(context.practice) +
    letterhead(context) +
    `<main>${body}</main>` +
    '</body></html>'
  );
}
