// One listed patient file as the home page uses it: the summary's values made safe to rely on,
// plus the lower-cased texts that searching and sorting compare.
import type { SubmissionSummary } from '../../api/submissions';
import type { SortableFile } from './sort-orders';

export interface FileFacts extends SortableFile {
  /** The file name as listed. */
  name: string;
  /** The patient name as saved; may be empty. */
  patientName: string;
  /** The file name lower-cased, for searching. */
  fileName: string;
}

export function describeFile(summary: SubmissionSummary, position: number): FileFacts {
  const name = textOf(summary.name);
  const patientName = textOf(summary.patient_name);
  const mtime = typeof summary.mtime === 'number' && Number.isFinite(summary.mtime) ? summary.mtime : 0;
  return {
    name,
    patientName,
    template: textOf(summary.template),
    mtime,
    position,
    patient: patientName.toLowerCase(),
    fileName: name.toLowerCase(),
  };
}

function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}
