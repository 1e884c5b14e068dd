// What the form page's buttons do: generate a document, print or save a PDF, open the file just written.
import { showSaveDialog } from '../../api/dialogs';
import { generateDocument } from '../../api/documents';
import { writeFile } from '../../api/files';
import { openWithDefaultApplication } from '../../api/opener';
import { savePrintAsPdf } from '../../api/print';
import { loadSettings } from '../../api/settings';
import { saveSubmission } from '../../api/submissions';
import type { FormRecord } from '../../base/coercions';
import { buildPrintDocument } from '../../print/build-print-document';
import { printContext } from '../../print/print-context';
import { printDocument } from '../../print/print-document';
import type { FormDefinition } from '../../toolkit/form-definition';
import { recordPatientName } from '../../toolkit/record-patient-name';
import { patientFileStem } from './markup';

// Lives until the next route, like the markup it belongs to.
export interface FormPage {
  definition: FormDefinition;
  main: HTMLElement;
  form: HTMLFormElement;
  // The document the latest successful generation on this page wrote; the only one "Open document" opens.
  lastDocumentPath: string | null;
}

export type StatusKind = 'working' | 'success' | 'error';

const odtFilters = [{ name: 'OpenDocument Text', extensions: ['odt'] }];
const pdfFilters = [{ name: 'PDF document', extensions: ['pdf'] }];

// Elements are looked up in this page's own main area: after a route change it is no longer in the document.
export function pageElement<T extends HTMLElement>(main: HTMLElement, id: string): T {
  const element = main.querySelector<T>(`#${id}`);
  if (element === null) {
    throw new Error(`the form page has no #${id}`);
  }
  return element;
}

export function showStatus(page: FormPage, kind: StatusKind, text: string): void {
  const status = pageElement(page.main, 'status');
  status.className = `status-msg ${kind}`;
  status.textContent = text;
}

export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

// The signing dentist picked in the header; none when no dentist is configured.
export function chosenDentistId(page: FormPage): number | null {
  const picker = page.main.querySelector<HTMLSelectElement>('#dentist-picker');
  if (picker === null) return null;
  const id = Number.parseInt(picker.value, 10);
  return Number.isInteger(id) ? id : null;
}

// The definition's record plus the signing dentist, which the patient file keeps as well.
export function collectRecord(page: FormPage): FormRecord {
  const record = page.definition.collect(page.form);
  const dentistId = chosenDentistId(page);
  return dentistId === null ? record : { ...record, dentist_id: dentistId };
}

// The patient file is written first, so the data survives whatever fails after it. The document's
// proposed name follows the patient file's, which the store keeps apart for patients sharing a slug.
export async function generate(page: FormPage): Promise<void> {
  const button = pageElement<HTMLButtonElement>(page.main, 'submit-btn');
  if (button.disabled) return;
  const result = pageElement(page.main, 'result');
  showStatus(page, 'working', 'Generating document…');
  result.classList.remove('active');
  button.disabled = true;
  try {
    const key = page.definition.key;
    const record = collectRecord(page);
    const patientName = recordPatientName(record) || 'patient';
    const savedName = await saveSubmission(key, patientName, record);
    const bytes = await generateDocument(key, record, chosenDentistId(page));
    const path = await showSaveDialog(`${patientFileStem(savedName)}.odt`, odtFilters);
    if (path === null) {
      showStatus(page, 'success', `Data saved as ${savedName} (document not exported).`);
      return;
    }
    await writeFile(path, bytes);
    showResult(page, 'Document generated.', path, savedName);
    showStatus(page, 'success', 'Document ready.');
  } catch (error) {
    console.error('Document generation failed:', error);
    showStatus(page, 'error', `Failed: ${errorText(error)}`);
  } finally {
    button.disabled = false;
  }
}

function showResult(page: FormPage, title: string, path: string, savedName: string): void {
  const result = pageElement(page.main, 'result');
  page.lastDocumentPath = path;
  pageElement(page.main, 'result-title').textContent = title;
  pageElement(page.main, 'saved-name').textContent = savedName;
  result.classList.add('active');
  result.scrollIntoView({ behavior: 'smooth', block: 'nearest' });
}

// The print document of `record` under the practice letterhead, as Print and Save PDF show it.
async function printHtml(page: FormPage, record: FormRecord): Promise<string> {
  const context = printContext(await loadSettings(), chosenDentistId(page));
  const body = page.definition.print(record, context);
  const title = `${page.definition.title} — ${recordPatientName(record) || 'Untitled'}`;
  return buildPrintDocument(title, body, context, page.definition.printCss);
}

// Prints what the form holds now: no constraint check, no patient file.
export async function print(page: FormPage): Promise<void> {
  try {
    await printDocument(await printHtml(page, collectRecord(page)));
  } catch (error) {
    showStatus(page, 'error', `Print failed: ${errorText(error)}`);
  }
}

// Like Generate, but the print document goes to a PDF file: the form's constraints hold and the
// patient file is written first, so its name proposes the PDF's.
export async function savePdf(page: FormPage): Promise<void> {
  const button = pageElement<HTMLButtonElement>(page.main, 'pdf-btn');
  if (button.disabled || !page.form.reportValidity()) return;
  const result = pageElement(page.main, 'result');
  showStatus(page, 'working', 'Saving PDF…');
  result.classList.remove('active');
  button.disabled = true;
  try {
    const record = collectRecord(page);
    const savedName = await saveSubmission(page.definition.key, recordPatientName(record) || 'patient', record);
    const path = await showSaveDialog(`${patientFileStem(savedName)}.pdf`, pdfFilters);
    if (path === null) {
      showStatus(page, 'success', `Data saved as ${savedName} (PDF not saved).`);
      return;
    }
    await savePrintAsPdf(path, await printHtml(page, record));
    showResult(page, 'PDF saved.', path, savedName);
    showStatus(page, 'success', 'PDF ready.');
  } catch (error) {
    console.error('Saving the PDF failed:', error);
    showStatus(page, 'error', `PDF not saved: ${errorText(error)}`);
  } finally {
    button.disabled = false;
  }
}

export async function openDocument(page: FormPage): Promise<void> {
  if (page.lastDocumentPath === null) return;
  try {
    await openWithDefaultApplication(page.lastDocumentPath);
  } catch (error) {
    showStatus(page, 'error', errorText(error));
  }
}
