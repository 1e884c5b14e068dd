// The host renders a print document straight to a PDF file, with no print dialog.
import { callHost } from './bridge';

// `path` must have been named in a save dialog this run; the file is then openable like a document.
export async function savePrintAsPdf(path: string, html: string): Promise<void> {
  await callHost('print/pdf', { path, html });
}
