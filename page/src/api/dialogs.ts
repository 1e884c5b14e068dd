// Native open and save dialogs; a cancelled dialog answers null, never an error.
import { callHost } from './bridge';

export interface FileFilter {
  name: string;
  extensions: string[];
}

export async function showOpenDialog(filters: FileFilter[]): Promise<string | null> {
  const answer = await callHost<{ path: string | null }>('dialog/open', { filters });
  return answer.path ?? null;
}

export async function showSaveDialog(defaultName: string, filters: FileFilter[]): Promise<string | null> {
  const answer = await callHost<{ path: string | null }>('dialog/save', { default_name: defaultName, filters });
  return answer.path ?? null;
}
