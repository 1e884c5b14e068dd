// The practice settings as the host stores them; the merge over defaults, the default-dentist rule
// and the document identity are the host's, so the page never keeps a second copy of those rules.
import { callHost } from './bridge';

export interface Dentist {
  id: number;
  name: string;
  cda_provider_no?: string;
  rcdso_no?: string;
  office_no?: string;
}

export interface Practice {
  name: string;
  address_lines: string[];
  phone?: string;
  fax?: string;
  email?: string;
  website?: string;
  logo_b64?: string;
  logo_mime?: string;
}

export interface Settings {
  practice: Practice;
  dentists: Dentist[];
  default_dentist_id: number | null;
}

export interface StoredSettings {
  settings: Settings;
  defaultDentist: Dentist | null;
}

// One request for both the record and its default signer (the form page needs the two together).
export async function readSettings(): Promise<StoredSettings> {
  const answer = await callHost<{ settings: Settings; default_dentist: Dentist | null }>('settings/load');
  return { settings: answer.settings, defaultDentist: answer.default_dentist ?? null };
}

export async function loadSettings(): Promise<Settings> {
  return (await readSettings()).settings;
}

// Completes once the settings file is written.
export async function saveSettings(settings: Settings): Promise<void> {
  await callHost('settings/save', { settings });
}
