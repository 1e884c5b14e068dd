// Recall letters for a patient list: preview the list, then start, follow and cancel the run that
// writes every letter and the combined document.
import type { FormRecord } from '../base/coercions';
import { callHost } from './bridge';

export interface MatchedColumn {
  /** What the letter takes from it: "Patient name", "Last visit", ... */
  field: string;
  /** The column's name as the list spells it. */
  header: string;
}

export interface SkippedRow {
  line: number;
  reason: string;
}

export interface ListPreview {
  columns: MatchedColumn[];
  /** Columns of the list no letter uses. */
  unused: string[];
  /** Fields the list does not give; the form's values stand in. */
  missing: string[];
  row_count: number;
  letter_count: number;
  skipped: SkippedRow[];
  /** The first rows: their line and the cells of `columns`, in that order. */
  first_rows: { line: number; cells: string[] }[];
  read_as_windows_1252: boolean;
}

export type RunState = 'idle' | 'running' | 'done' | 'cancelled' | 'failed';

export interface RunProgress {
  state: RunState;
  made: number;
  total: number;
  /** Once done or cancelled. */
  written?: number;
  skipped?: SkippedRow[];
  combined?: boolean;
  /** Once failed. */
  error?: string;
}

export interface RunRequest {
  /** The list picked in an open dialog. */
  csv: string;
  /** The combined document, named in a save dialog; the letters go in the folder of the same name. */
  path: string;
  base: FormRecord;
  dentistId: number | null;
}

export async function previewList(path: string): Promise<ListPreview> {
  return callHost<ListPreview>('batch/preview', { path });
}

/** Answers the folder the letters go to. */
export async function startLetters(request: RunRequest): Promise<string> {
  const answer = await callHost<{ folder: string }>('batch/start', {
    csv: request.csv,
    path: request.path,
    data: request.base,
    dentist_id: request.dentistId,
  });
  return answer.folder;
}

export async function lettersProgress(): Promise<RunProgress> {
  return callHost<RunProgress>('batch/progress', {});
}

export async function cancelLetters(): Promise<void> {
  await callHost('batch/cancel', {});
}
