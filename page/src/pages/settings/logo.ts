// The practice logo: a PNG or JPEG picked in the native open dialog, kept in Base64 inside the
// settings.
import type { Practice } from '../../api/settings';
import { escapeHtml } from '../../base/escape-html';

export const LOGO_FILTERS = [{ name: 'Images', extensions: ['png', 'jpg', 'jpeg'] }];

const SLICE_BYTES = 32768;

/** "image/png" for a path ending in .png in any case; every other pick is taken as JPEG. */
export function logoMime(path: string): string {
  return /\.png$/i.test(path) ? 'image/png' : 'image/jpeg';
}

/** Standard Base64 with padding; the bytes become text a slice at a time so a large image
 *  never turns into one enormous argument list. */
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let start = 0; start < bytes.length; start += SLICE_BYTES) {
    binary += String.fromCharCode(...bytes.subarray(start, start + SLICE_BYTES));
  }
  return btoa(binary);
}

export function hasLogo(practice: Practice): boolean {
  return typeof practice.logo_b64 === 'string' && practice.logo_b64 !== '';
}

/** The picture, or the note that documents fall back to the name. */
export function logoPreviewMarkup(practice: Practice): string {
  if (!hasLogo(practice)) {
    return '<p class="field-note">No logo — documents show the practice name as a text heading instead.</p>';
  }
  const mime = typeof practice.logo_mime === 'string' && practice.logo_mime !== '' ? practice.logo_mime : 'image/png';
  return `<img class="logo-preview" src="data:${escapeHtml(mime)};base64,${escapeHtml(practice.logo_b64)}" alt="Practice logo">`;
}
