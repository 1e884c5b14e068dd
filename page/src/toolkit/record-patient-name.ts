// The name a patient file and a print title go by.

import { recordOf, textOf } from '../base/coercions';

/** The patient's name, else the letter recipient's name, else empty text. */
export function recordPatientName(record: unknown): string {
  const data = recordOf(record);
  const patientName = textOf(recordOf(data.patient).name);
  if (patientName !== '') return patientName;
  return textOf(recordOf(data.recipient).name);
}
