// Signatures drawn on screen with a mouse, a finger or a pen: one canvas per signer, fed by pointer
// events and kept as a PNG whose Base64 the record holds under `<signer>_signature`, with the moment
// of signing under `<signer>_signed_at`. A signature attests what the form held when it was drawn,
// so any later edit of a field clears every signature and says so.

import type { FormRecord } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { attributeEquals } from './query';

/** A signature is a few KB; the program refuses anything larger than this. */
export const MAX_SIGNATURE_BYTES = 256 * 1024;

export interface Signer {
  /** Record key prefix: `patient` keeps `patient_signature` and `patient_signed_at`. */
  signer: string;
  caption: string;
}

const CANVAS_WIDTH = 600;
const CANVAS_HEIGHT = 160;
const PNG_START = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52];
const CLEARED_BY_EDIT = 'The form was changed after signing, so the signatures were cleared. Please sign again.';

function padMarkup({ signer, caption }: Signer): string {
  const captionId = `${signer}-signature-caption`;
  return (
    `<div class="signature-pad" data-signer="${escapeHtml(signer)}">` +
    `<span class="lbl" id="${escapeHtml(captionId)}">${escapeHtml(caption)}</span>` +
    `<canvas class="signature-canvas" width="${CANVAS_WIDTH}" height="${CANVAS_HEIGHT}" role="img"` +
    ` aria-labelledby="${escapeHtml(captionId)}" aria-describedby="signature-help"></canvas>` +
    '<div class="signature-bar">' +
    `<button type="button" class="signature-clear" aria-label="Clear ${escapeHtml(caption)}">Clear</button>` +
    '<span class="signature-time">Not signed</span>' +
    '</div></div>'
  );
}

/** The pads of the signers with the note on edits and the status line that announces clearing. */
export function signaturePads(signers: readonly Signer[]): string {
  return (
    '<div class="signature-pads">' +
    '<p class="field-note" id="signature-help">Sign with a mouse, a finger or a pen. ' +
    'Changing any field of the form after signing clears the signatures.</p>' +
    signers.map(padMarkup).join('') +
    '<p class="signature-status" role="status" aria-live="polite"></p>' +
    '</div>'
  );
}

/** Why the Base64 text is no signature the program keeps; null when it is one. */
export function signatureProblem(base64: string): string | null {
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(base64) || base64.length % 4 !== 0) return 'it is not valid Base64';
  const size = (base64.length / 4) * 3 - (base64.endsWith('==') ? 2 : base64.endsWith('=') ? 1 : 0);
  if (size > MAX_SIGNATURE_BYTES) {
    return `the picture is ${Math.ceil(size / 1024)} KB, more than the ${MAX_SIGNATURE_BYTES / 1024} KB allowed`;
  }
  const header = atob(base64.slice(0, 32));
  if (PNG_START.some((byte, index) => header.charCodeAt(index) !== byte)) return 'the picture is not a PNG image';
  const side = (offset: number) =>
    [0, 1, 2, 3].reduce((value, index) => value * 256 + header.charCodeAt(offset + index), 0);
  if (header.length < 24 || side(16) === 0 || side(20) === 0) return "the PNG image's dimensions are out of range";
  return null;
}

/** The record's signature of `signer` when it is one the program keeps, else null. */
export function storedSignature(record: FormRecord, signer: string): string | null {
  const value = record[`${signer}_signature`];
  return typeof value === 'string' && value !== '' && signatureProblem(value) === null ? value : null;
}

/** The date of signing (YYYY-MM-DD) from the stored time; empty when it has none. */
export function signedDate(value: unknown): string {
  return typeof value === 'string' && /^\d{4}-\d{2}-\d{2}/.test(value) ? value.slice(0, 10) : '';
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/** Local time as ISO text with its offset, so the stored date is the day the patient signed on. */
export function signingTime(moment: Date): string {
  const offset = -moment.getTimezoneOffset();
  const sign = offset < 0 ? '-' : '+';
  const date = `${moment.getFullYear()}-${twoDigits(moment.getMonth() + 1)}-${twoDigits(moment.getDate())}`;
  const time = `${twoDigits(moment.getHours())}:${twoDigits(moment.getMinutes())}:${twoDigits(moment.getSeconds())}`;
  const zone = `${sign}${twoDigits(Math.floor(Math.abs(offset) / 60))}:${twoDigits(Math.abs(offset) % 60)}`;
  return `${date}T${time}${zone}`;
}

function pads(form: ParentNode): HTMLElement[] {
  return Array.from(form.querySelectorAll<HTMLElement>('.signature-pad[data-signer]'));
}

function canvasOf(pad: HTMLElement): HTMLCanvasElement | null {
  return pad.querySelector<HTMLCanvasElement>('canvas');
}

function announce(form: ParentNode, text: string): void {
  const status = form.querySelector('.signature-status');
  if (status !== null) status.textContent = text;
}

function showTime(pad: HTMLElement): void {
  const time = pad.querySelector('.signature-time');
  if (time === null) return;
  const signedAt = pad.dataset.signedAt ?? '';
  const when = `${signedDate(signedAt)} ${signedAt.slice(11, 16)}`.trim();
  time.textContent = pad.dataset.png === undefined ? 'Not signed' : `Signed ${when}`.trim();
}

function clearPad(pad: HTMLElement): void {
  const canvas = canvasOf(pad);
  canvas?.getContext('2d')?.clearRect(0, 0, canvas.width, canvas.height);
  delete pad.dataset.png;
  delete pad.dataset.signedAt;
  showTime(pad);
}

function keep(pad: HTMLElement, png: string, signedAt: unknown): void {
  pad.dataset.png = png;
  if (typeof signedAt === 'string' && signedAt !== '') pad.dataset.signedAt = signedAt;
  showTime(pad);
}

// A stroke ended: the whole drawing so far becomes the signature, signed now.
function finishStroke(form: HTMLElement, pad: HTMLElement, canvas: HTMLCanvasElement): void {
  const png = canvas.toDataURL('image/png').replace(/^data:image\/png;base64,/, '');
  const problem = signatureProblem(png);
  if (problem !== null) {
    clearPad(pad);
    announce(form, `The signature was not kept: ${problem}. Please sign again.`);
    return;
  }
  keep(pad, png, signingTime(new Date()));
  announce(form, '');
}

function canvasPoint(canvas: HTMLCanvasElement, event: PointerEvent): { x: number; y: number } {
  const box = canvas.getBoundingClientRect();
  const scaleX = box.width > 0 ? canvas.width / box.width : 1;
  const scaleY = box.height > 0 ? canvas.height / box.height : 1;
  return { x: (event.clientX - box.left) * scaleX, y: (event.clientY - box.top) * scaleY };
}

function wireCanvas(form: HTMLElement, pad: HTMLElement, canvas: HTMLCanvasElement): void {
  let last: { x: number; y: number } | null = null;
  const drawTo = (event: PointerEvent) => {
    const context = canvas.getContext('2d');
    const point = canvasPoint(canvas, event);
    if (context !== null && last !== null) {
      context.lineWidth = 3;
      context.lineCap = 'round';
      context.lineJoin = 'round';
      context.strokeStyle = '#111';
      context.beginPath();
      context.moveTo(last.x, last.y);
      context.lineTo(point.x + (point.x === last.x && point.y === last.y ? 0.5 : 0), point.y);
      context.stroke();
    }
    last = point;
  };
  canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary) return;
    event.preventDefault();
    canvas.setPointerCapture?.(event.pointerId);
    last = canvasPoint(canvas, event);
    drawTo(event);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (last !== null) drawTo(event);
  });
  const end = () => {
    if (last === null) return;
    last = null;
    finishStroke(form, pad, canvas);
  };
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);
}

/** Wires every pad of the form, and the clearing of every signature when a field changes after signing. */
export function initSignaturePads(form: HTMLElement): void {
  for (const pad of pads(form)) {
    const canvas = canvasOf(pad);
    if (canvas !== null) wireCanvas(form, pad, canvas);
    pad.querySelector('.signature-clear')?.addEventListener('click', () => clearPad(pad));
  }
  const clearOnEdit = (event: Event) => {
    if (event.target instanceof Element && event.target.closest('.signature-pads') !== null) return;
    const signed = pads(form).filter((pad) => pad.dataset.png !== undefined);
    if (signed.length === 0) return;
    for (const pad of signed) clearPad(pad);
    announce(form, CLEARED_BY_EDIT);
  };
  form.addEventListener('input', clearOnEdit);
  form.addEventListener('change', clearOnEdit);
}

/** `<signer>_signature` and `<signer>_signed_at` of every pad; null for an unsigned one. */
export function collectSignatures(form: ParentNode): FormRecord {
  const record: FormRecord = {};
  for (const pad of pads(form)) {
    const signer = pad.dataset.signer ?? '';
    record[`${signer}_signature`] = pad.dataset.png ?? null;
    record[`${signer}_signed_at`] = pad.dataset.signedAt ?? null;
  }
  return record;
}

/** Shows the record's signatures in their pads; one that is no usable picture is left out and named. */
export function prefillSignatures(form: HTMLElement, record: FormRecord): void {
  for (const pad of pads(form)) {
    const signer = pad.dataset.signer ?? '';
    clearPad(pad);
    const value = record[`${signer}_signature`];
    if (typeof value !== 'string' || value === '') continue;
    const problem = signatureProblem(value);
    if (problem !== null) {
      announce(form, `The saved ${signer} signature was left out: ${problem}.`);
      continue;
    }
    keep(pad, value, record[`${signer}_signed_at`]);
    const canvas = canvasOf(pad);
    const image = new Image();
    image.addEventListener('load', () => canvas?.getContext('2d')?.drawImage(image, 0, 0));
    image.src = `data:image/png;base64,${value}`;
  }
}

/** The pad of a signer, for forms that show or hide it. */
export function signaturePad(form: ParentNode, signer: string): HTMLElement | null {
  return form.querySelector<HTMLElement>(`.signature-pad${attributeEquals('data-signer', signer)}`);
}
