// Patient files in the data folder's "submissions" folder; naming, listing order and skipping of
// broken files are the host's.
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

// Answers the file name the record was saved under.
export async function saveSubmission(
  template: string,
  patientName: string,
  data: Record<string, unknown>,
): Promise<string> {
  const answer = await callHost<{ name: string }>('submissions/save', { template, patient_name: patientName, data });
  return answer.name;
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
