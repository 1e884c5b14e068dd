// What the form page's buttons do: generate a document, print or save a PDF, open the file just written.
import { showSaveDialog } from '../../api/dialogs';
import { generateDocument } from '../../api/documents';
import { writeFile } from '../../api/files';
import { openWithDefaultApplication } from '../../api/opener';
import { savePrintAsPdf } from '../../api/print';
import { loadSettings } from '../../api/settings';
import { saveSubmission, type FileVersion, type SavedFile } from '../../api/submissions';
import type { FormRecord } from '../../base/coercions';
import { errorText } from '../../base/error-text';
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
  // The patient file this form was loaded from or last saved as: a later save replaces only that version.
  savedVersion: FileVersion | null;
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

// What Generate and Save PDF share: one run at a time per button, the result panel hidden while it
// runs, and a failure reported once with its text.
interface ExportSteps {
  buttonId: string;
  working: string;
  failure: string;
  run: () => Promise<void>;
}

async function runExport(page: FormPage, steps: ExportSteps): Promise<void> {
  const button = pageElement<HTMLButtonElement>(page.main, steps.buttonId);
  if (button.disabled) return;
  showStatus(page, 'working', steps.working);
  pageElement(page.main, 'result').classList.remove('active');
  button.disabled = true;
  try {
    await steps.run();
  } catch (error) {
    console.error(steps.failure, error);
    showStatus(page, 'error', `${steps.failure}: ${errorText(error)}`);
  } finally {
    button.disabled = false;
  }
}

// The patient file is written first, so the data survives whatever fails after it; the export's
// proposed name follows the patient file's, which the store keeps apart for patients sharing a slug.
async function savePatientFile(page: FormPage, record: FormRecord): Promise<SavedFile> {
  const saved = await saveSubmission(
    page.definition.key,
    recordPatientName(record) || 'patient',
    record,
    page.savedVersion,
  );
  page.savedVersion = { name: saved.name, mtime: saved.mtime };
  return saved;
}

// Said in the status line after the save's outcome, so nobody misses that two versions now exist.
function keptBothNote(saved: SavedFile): string {
  return saved.kept_both
    ? ` Another version of this patient’s file was saved on another computer meanwhile: both are kept, this one as ${saved.name}.`
    : '';
}

export async function generate(page: FormPage): Promise<void> {
  await runExport(page, {
    buttonId: 'submit-btn',
    working: 'Generating document…',
    failure: 'Failed',
    run: async () => {
      const record = collectRecord(page);
      const saved = await savePatientFile(page, record);
      const savedName = saved.name;
      const bytes = await generateDocument(page.definition.key, record, chosenDentistId(page));
      const path = await showSaveDialog(`${patientFileStem(savedName)}.odt`, odtFilters);
      if (path === null) {
        showStatus(page, 'success', `Data saved as ${savedName} (document not exported).${keptBothNote(saved)}`);
        return;
      }
      await writeFile(path, bytes);
      showResult(page, 'Document generated.', path, savedName);
      showStatus(page, 'success', `Document ready.${keptBothNote(saved)}`);
    },
  });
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

// Like Generate, but the print document goes to a PDF file; the form's constraints hold here too.
export async function savePdf(page: FormPage): Promise<void> {
  if (!page.form.reportValidity()) return;
  await runExport(page, {
    buttonId: 'pdf-btn',
    working: 'Saving PDF…',
    failure: 'PDF not saved',
    run: async () => {
      const record = collectRecord(page);
      const saved = await savePatientFile(page, record);
      const savedName = saved.name;
      const path = await showSaveDialog(`${patientFileStem(savedName)}.pdf`, pdfFilters);
      if (path === null) {
        showStatus(page, 'success', `Data saved as ${savedName} (PDF not saved).${keptBothNote(saved)}`);
        return;
      }
      await savePrintAsPdf(path, await printHtml(page, record));
      showResult(page, 'PDF saved.', path, savedName);
      showStatus(page, 'success', `PDF ready.${keptBothNote(saved)}`);
    },
  });
}

export async function openDocument(page: FormPage): Promise<void> {
  if (page.lastDocumentPath === null) return;
  try {
    await openWithDefaultApplication(page.lastDocumentPath);
  } catch (error) {
    showStatus(page, 'error', errorText(error));
  }
}
