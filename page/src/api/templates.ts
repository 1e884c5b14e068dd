// The office's own templates: which forms use one, and exporting, bringing in (checked by the
// program first) and restoring the built-in one.
import { callHost } from './bridge';

export interface TemplateRow {
  key: string;
  title: string;
  /** When the office's own template was brought in (ms since 1970); null while the built-in one serves. */
  modified: number | null;
}

export async function listTemplates(): Promise<TemplateRow[]> {
  return callHost<TemplateRow[]>('templates/list', {});
}

/** Writes the form's current template to a path named in a save dialog. */
export async function exportTemplate(key: string, path: string): Promise<void> {
  await callHost('templates/export', { key, path });
}

/** The check's findings; empty once the template picked in an open dialog is the form's. */
export async function useTemplate(key: string, path: string): Promise<string[]> {
  const answer = await callHost<{ findings: string[] }>('templates/use', { key, path });
  return answer.findings;
}

export async function restoreTemplate(key: string): Promise<void> {
  await callHost('templates/restore', { key });
}
