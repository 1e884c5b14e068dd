// The `signature` widget of a description: pads the patient and others sign on screen, and in the
// print each signer's line under its heading and text, the drawn signature and its date above it.

import { type FormRecord, textOf } from '../../base/coercions';
import { escapeHtml } from '../../base/escape-html';
import { BULLET_SEPARATOR, type SignedMark, printSignatureBlock } from '../../print/print-blocks';
import { printHeading } from '../../print/print-request';
import { section } from '../markup';
import { findField } from '../query';
import {
  initSignaturePads,
  prefillSignatures,
  signaturePad,
  signaturePads,
  signedDate,
  storedSignature,
} from '../signature-pad';
import { type Description, type DescribedPad, type DescribedSection, sharedText, valueAt } from './description';

/** A drawn signature sits on its line, its date at the right end of it. */
export const SIGNATURE_PRINT_CSS = `
.signature-signed { display: flex; align-items: flex-end; justify-content: space-between; }
.signature-image { display: block; height: 0.6in; width: auto; margin-bottom: -4pt; }
.signature-date { font-size: 10pt; }
`;

/** The description's signature widget, if it has one. */
export function signatureSection(description: Description): DescribedSection | undefined {
  return description.sections.find((entry) => entry.widget === 'signature');
}

export function signatureMarkup(entry: DescribedSection): string {
  return section(
    entry.title ?? '',
    signaturePads((entry.pads ?? []).map(({ signer, caption }) => ({ signer, caption }))),
  );
}

// A pad shown by a yes/no field shows only while that field says yes.
function showPads(form: HTMLElement, entry: DescribedSection): void {
  for (const pad of entry.pads ?? []) {
    const element = pad.shown_by === undefined ? null : signaturePad(form, pad.signer);
    if (element !== null) element.hidden = findField(form, pad.shown_by ?? '')?.value !== 'true';
  }
}

/** Wires the pads, and the fields that show or hide them. */
export function initSignatures(form: HTMLElement, entry: DescribedSection): void {
  initSignaturePads(form);
  showPads(form, entry);
  for (const pad of entry.pads ?? [])
    if (pad.shown_by !== undefined)
      findField(form, pad.shown_by)?.addEventListener('change', () => showPads(form, entry));
}

export function prefillSignatureSection(form: HTMLElement, entry: DescribedSection, record: FormRecord): void {
  showPads(form, entry);
  prefillSignatures(form, record);
}

function signedMark(record: FormRecord, pad: DescribedPad): SignedMark | undefined {
  const png = storedSignature(record, pad.signer);
  const alt = `${pad.signer.charAt(0).toUpperCase()}${pad.signer.slice(1)}'s signature`;
  return png === null ? undefined : { png, date: signedDate(record[`${pad.signer}_signed_at`]), alt };
}

function padPrint(description: Description, pad: DescribedPad, record: FormRecord): string {
  if (pad.shown_by !== undefined && record[pad.shown_by] !== true && storedSignature(record, pad.signer) === null)
    return '';
  const name = textOf(pad.name === undefined ? '' : valueAt(record, pad.name)).trim() || (pad.default ?? '');
  return (
    (pad.print === undefined ? '' : printHeading(pad.print)) +
    (pad.text === undefined ? '' : `<p>${escapeHtml(sharedText(description, pad.text))}</p>`) +
    printSignatureBlock(`${name} — ${pad.role}${BULLET_SEPARATOR}Date (YYYY-MM-DD)`, signedMark(record, pad))
  );
}

/** Each signer's line under its heading and text; a pad shown by a field prints when it is shown or signed. */
export function signaturePrint(description: Description, entry: DescribedSection, record: FormRecord): string {
  return (entry.pads ?? []).map((pad) => padPrint(description, pad, record)).join('');
}
