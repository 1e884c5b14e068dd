// The settings page edits a deep copy of the stored record; these are the rules for its dentists
// and for what a save stores.
import type { Dentist, Practice, Settings } from '../../api/settings';

/** The texts of the practice fields as typed. */
export interface PracticeFields {
  name: string;
  phone: string;
  fax: string;
  email: string;
  website: string;
  /** The address box, one line per row. */
  address: string;
}

/** A deep copy to edit. A stored record a person edited by hand may lack lists or carry other
 *  types; the copy always has them, and its default is the dentist documents are signed by. */
export function workingCopyOf(settings: Settings): Settings {
  const copy = structuredClone(settings) as Partial<Settings>;
  const practice: Practice = isRecord(copy.practice) ? (copy.practice as Practice) : { name: '', address_lines: [] };
  practice.name = typeof practice.name === 'string' ? practice.name : '';
  practice.address_lines = Array.isArray(practice.address_lines) ? practice.address_lines.map(String) : [];
  const dentists = (Array.isArray(copy.dentists) ? copy.dentists : []).filter(isRecord) as Dentist[];
  for (const dentist of dentists) {
    dentist.name = typeof dentist.name === 'string' ? dentist.name : '';
  }
  return { practice, dentists, default_dentist_id: defaultDentistId(dentists, copy.default_dentist_id ?? null) };
}

/** The id of the dentist named by `id`, else of the first dentist, else null. */
function defaultDentistId(dentists: readonly Dentist[], id: number | null): number | null {
  if (dentists.some((dentist) => dentist.id === id)) {
    return id;
  }
  return dentists[0]?.id ?? null;
}

/** One more than the highest current id, so a removed dentist's id can be given again. */
export function nextDentistId(dentists: readonly Dentist[]): number {
  return dentists.reduce((highest, dentist) => Math.max(highest, Number(dentist.id) || 0), 0) + 1;
}

/** Appends a nameless dentist; it becomes the default when there is none. */
export function addDentist(copy: Settings): Dentist {
  const dentist: Dentist = { id: nextDentistId(copy.dentists), name: '' };
  copy.dentists.push(dentist);
  if (copy.default_dentist_id === null) {
    copy.default_dentist_id = dentist.id;
  }
  return dentist;
}

/** Removing the default makes the first remaining dentist the default, or none. */
export function removeDentist(copy: Settings, dentist: Dentist): void {
  const index = copy.dentists.indexOf(dentist);
  if (index < 0) {
    return;
  }
  copy.dentists.splice(index, 1);
  copy.default_dentist_id = defaultDentistId(copy.dentists, copy.default_dentist_id);
}

/** One entry per non-blank line, each trimmed. */
export function addressLines(text: string): string[] {
  return text
    .split(/\r\n|\r|\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

/** What a save stores: trimmed practice fields, the address lines, no nameless dentists and a
 *  default that names a remaining dentist. Kept dentists are the copy's own records. */
export function settingsToSave(copy: Settings, fields: PracticeFields): Settings {
  const practice: Practice = {
    ...copy.practice,
    name: fields.name.trim(),
    address_lines: addressLines(fields.address),
    phone: fields.phone.trim(),
    fax: fields.fax.trim(),
    email: fields.email.trim(),
    website: fields.website.trim(),
  };
  const dentists = copy.dentists.filter((dentist) => dentist.name.trim() !== '');
  return { practice, dentists, default_dentist_id: defaultDentistId(dentists, copy.default_dentist_id) };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
