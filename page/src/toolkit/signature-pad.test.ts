// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  collectSignatures,
  initSignaturePads,
  prefillSignatures,
  signaturePads,
  signatureProblem,
} from './signature-pad';

// A 1 × 1 PNG.
const PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

function openPads(): HTMLFormElement {
  const form = document.createElement('form');
  form.innerHTML =
    '<input name="tooth_or_site"><select name="witness_required"><option>false</option><option>true</option></select>' +
    signaturePads([
      { signer: 'patient', caption: 'Patient Signature' },
      { signer: 'witness', caption: 'Witness Signature' },
    ]);
  document.body.append(form);
  initSignaturePads(form);
  return form;
}

function canvas(form: ParentNode, signer: string): HTMLCanvasElement {
  return form.querySelector<HTMLCanvasElement>(`[data-signer="${signer}"] canvas`)!;
}

function stroke(form: ParentNode, signer: string): void {
  const target = canvas(form, signer);
  target.dispatchEvent(new PointerEvent('pointerdown', { isPrimary: true, clientX: 10, clientY: 20, bubbles: true }));
  target.dispatchEvent(new PointerEvent('pointermove', { isPrimary: true, clientX: 80, clientY: 40, bubbles: true }));
  target.dispatchEvent(new PointerEvent('pointerup', { isPrimary: true, clientX: 80, clientY: 40, bubbles: true }));
}

function timeBeside(form: ParentNode, signer: string): string {
  return form.querySelector(`[data-signer="${signer}"] .signature-time`)!.textContent ?? '';
}

function status(form: ParentNode): string {
  return form.querySelector('.signature-status')!.textContent ?? '';
}

const UNSIGNED = { patient_signature: null, patient_signed_at: null, witness_signature: null, witness_signed_at: null };

beforeEach(() => {
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  vi.spyOn(HTMLCanvasElement.prototype, 'toDataURL').mockReturnValue(`data:image/png;base64,${PNG}`);
  vi.useFakeTimers({ now: new Date(2026, 11, 15, 9, 41, 7), toFake: ['Date'] });
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

describe('signature pads', () => {
  it('are labelled canvases that take pen and touch, each with a Clear button and its signing time', () => {
    const form = openPads();
    const patient = canvas(form, 'patient');
    expect(patient.getAttribute('role')).toBe('img');
    expect(document.getElementById(patient.getAttribute('aria-labelledby')!)?.textContent).toBe('Patient Signature');
    expect(form.querySelector('[data-signer="patient"] button')?.textContent).toBe('Clear');
    expect(form.querySelector('[data-signer="patient"] button')?.getAttribute('type')).toBe('button');
    expect(timeBeside(form, 'patient')).toBe('Not signed');
    expect(form.querySelector('.signature-status')?.getAttribute('role')).toBe('status');
  });

  it('keep a stroke as the PNG with the local time of signing, until Clear', () => {
    const form = openPads();
    stroke(form, 'patient');
    const offset = -new Date().getTimezoneOffset();
    const zone = `${offset < 0 ? '-' : '+'}${String(Math.floor(Math.abs(offset) / 60)).padStart(2, '0')}:${String(Math.abs(offset) % 60).padStart(2, '0')}`;
    expect(collectSignatures(form)).toEqual({
      ...UNSIGNED,
      patient_signature: PNG,
      patient_signed_at: `2026-12-15T09:41:07${zone}`,
    });
    expect(timeBeside(form, 'patient')).toBe('Signed 2026-12-15 09:41');

    form.querySelector<HTMLButtonElement>('[data-signer="patient"] .signature-clear')!.click();
    expect(collectSignatures(form)).toEqual(UNSIGNED);
    expect(timeBeside(form, 'patient')).toBe('Not signed');
  });

  it('are all cleared by a later edit of a field, which the status says', () => {
    const form = openPads();
    const site = form.querySelector<HTMLInputElement>('[name="tooth_or_site"]')!;
    site.dispatchEvent(new Event('input', { bubbles: true }));
    expect(status(form)).toBe('');

    stroke(form, 'patient');
    stroke(form, 'witness');
    site.value = '36';
    site.dispatchEvent(new Event('input', { bubbles: true }));
    expect(collectSignatures(form)).toEqual(UNSIGNED);
    expect(status(form)).toBe('The form was changed after signing, so the signatures were cleared. Please sign again.');

    stroke(form, 'patient');
    form.querySelector('select')!.dispatchEvent(new Event('change', { bubbles: true }));
    expect(collectSignatures(form)).toEqual(UNSIGNED);
  });

  it('refuse a drawing that is no PNG within 256 KB', () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'toDataURL').mockReturnValue(`data:image/png;base64,${'A'.repeat(360000)}`);
    const form = openPads();
    stroke(form, 'patient');
    expect(collectSignatures(form)).toEqual(UNSIGNED);
    expect(status(form)).toBe(
      'The signature was not kept: the picture is 264 KB, more than the 256 KB allowed. Please sign again.',
    );
  });

  it('show a saved signature again and keep it as it was; one that is no PNG is left out and named', () => {
    const form = openPads();
    const saved = { ...UNSIGNED, patient_signature: PNG, patient_signed_at: '2026-12-15T09:41:07-05:00' };
    prefillSignatures(form, saved);
    expect(collectSignatures(form)).toEqual(saved);
    expect(timeBeside(form, 'patient')).toBe('Signed 2026-12-15 09:41');

    prefillSignatures(form, { witness_signature: 'R0lGODlh', witness_signed_at: '2026-12-15T09:42:00-05:00' });
    expect(collectSignatures(form)).toEqual(UNSIGNED);
    expect(status(form)).toBe('The saved witness signature was left out: the picture is not a PNG image.');
  });
});

// A PNG signature and header chunk, then the picture's width and height.
function pngHeader(width: number, height: number): string {
  const side = (value: number) => [24, 16, 8, 0].map((shift) => (value >>> shift) & 0xff);
  const bytes = [0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52];
  return String.fromCharCode(...bytes, ...side(width), ...side(height), 8, 6, 0, 0, 0);
}

describe('signatureProblem', () => {
  it.each([
    ['a PNG', PNG, null],
    ['a data URL', `data:image/png;base64,${PNG}`, 'it is not valid Base64'],
    ['cut Base64', PNG.slice(1), 'it is not valid Base64'],
    ['a GIF', 'R0lGODlhAQABAAAAACw=', 'the picture is not a PNG image'],
    ['a PNG header', btoa(pngHeader(600, 160)), null],
    ['a PNG without width', btoa(pngHeader(0, 160)), "the PNG image's dimensions are out of range"],
    [
      'over 256 KB',
      btoa(pngHeader(600, 160) + '\0'.repeat(270000)),
      'the picture is 264 KB, more than the 256 KB allowed',
    ],
  ])('%s', (_name, base64, problem) => {
    expect(signatureProblem(base64)).toBe(problem);
  });
});
