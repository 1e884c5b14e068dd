// What a printout needs from the settings: the practice for the letterhead and
// footer, the signing dentist, and the logo as a data URL.

import type { Dentist, Practice, Settings } from '../api/settings';

export interface PrintContext {
  practice: Practice;
  dentist: Dentist | null;
  /** "data:<mime>;base64,<data>", absent without a complete logo. */
  logoDataUrl?: string;
}

/** The print context for a dentist id; without an id the first dentist signs. */
export function printContext(settings: Settings, dentistId: number | null): PrintContext {
  const dentists = settings.dentists ?? [];
  const dentist =
    dentistId === null ? (dentists[0] ?? null) : (dentists.find((entry) => entry.id === dentistId) ?? null);
  const { logo_mime: mime, logo_b64: data } = settings.practice;
  const context: PrintContext = { practice: settings.practice, dentist };
  if (mime && data) context.logoDataUrl = `data:${mime};base64,${data}`;
  return context;
}
