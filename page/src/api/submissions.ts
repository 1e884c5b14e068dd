// Patient files, in this computer's data folder or the office database; naming, listing order and
// skipping of broken files are the host's.
import { callHost } from './bridge';

export interface SubmissionSummary {
  name: string;
  template: string;
  patient_name: string;
  mtime: number;
}

export interface PatientFile extends SubmissionSummary {
  data: Record<string, unknown>;
}

/** The version of a patient file a form opened or last saved. */
export interface FileVersion {
  name: string;
  mtime: number;
}

export interface SavedFile extends FileVersion {
  /** Another computer changed the file since `base`: its version is kept and this one saved beside it. */
  kept_both: boolean;
}

// `base` is the version the form started from; null for a new form.
export async function saveSubmission(
  template: string,
  patientName: string,
  data: Record<string, unknown>,
  base: FileVersion | null = null,
): Promise<SavedFile> {
  return callHost<SavedFile>('submissions/save', { template, patient_name: patientName, data, base });
}

// Newest first.
export async function listSubmissions(): Promise<SubmissionSummary[]> {
  return callHost<SubmissionSummary[]>('submissions/list');
}

export async function loadSubmission(name: string): Promise<PatientFile> {
  return callHost<PatientFile>('submissions/load', { name });
}

export async function deleteSubmission(name: string): Promise<void> {
  await callHost('submissions/delete', { name });
}

/** Moves whenever another computer may have saved or deleted a patient file. */
export async function patientFileChanges(): Promise<number> {
  const answer = await callHost<{ count: number }>('submissions/changes');
  return answer.count;
}
