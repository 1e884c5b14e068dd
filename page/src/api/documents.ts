// Document generation runs in the program; the page gets the finished .odt bytes.
import { callHostBytes } from './bridge';

export async function generateDocument(
  template: string,
  data: Record<string, unknown>,
  dentistId: number | null,
): Promise<Uint8Array> {
  return callHostBytes('documents/generate', { template, data, dentist_id: dentistId });
}
