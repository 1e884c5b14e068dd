// One form with its pickers, generation and printing; loadName names a patient file to prefill from.
import { readSettings } from '../api/settings';
import { listSubmissions, loadSubmission, type SubmissionSummary } from '../api/submissions';
import { recordOf } from '../base/coercions';
import { errorText } from '../base/error-text';
import { escapeHtml } from '../base/escape-html';
import { findForm } from '../toolkit/registry';
import { wireDateInputs } from '../toolkit/date-inputs';
import { addRepeatRow, wireRepeatButtons } from '../toolkit/repeat-tables';
import { wireToothCharts } from '../toolkit/tooth-chart';
import {
  chosenDentistId,
  collectRecord,
  type FormPage,
  generate,
  openDocument,
  pageElement,
  print,
  savePdf,
  showStatus,
} from './form-page/actions';
import { formPageMarkup } from './form-page/markup';

export async function renderFormPage(main: HTMLElement, formKey: string, loadName: string | null): Promise<void> {
  const definition = findForm(formKey);
  if (definition === undefined) {
    main.innerHTML = `<div class="empty-state">Unknown form: ${escapeHtml(formKey)}</div>`;
    return;
  }

  const { settings, defaultDentist } = await readSettings();
  const patientFiles = (await patientFilesOrNone()).filter((file) => file.template === formKey);
  main.innerHTML = formPageMarkup({
    definition,
    dentists: settings.dentists ?? [],
    defaultDentist,
    patientFiles,
    loadName,
  });
  const page: FormPage = {
    definition,
    main,
    form: pageElement<HTMLFormElement>(main, 'main-form'),
    lastDocumentPath: null,
    savedVersion: null,
  };

  wireRepeatButtons(page.form);
  wireToothCharts(page.form);
  definition.init?.(page.form);

  const prefilled = loadName !== null && (await prefillFromPatientFile(page, loadName));
  if (!prefilled) {
    for (const table of definition.emptyRows ?? []) {
      addRepeatRow(page.form, table);
    }
  }
  wireDateInputs(page.form);
  wireControls(page);
}

// Without a listing the page still works; it only lacks the "Load existing:" picker.
async function patientFilesOrNone(): Promise<SubmissionSummary[]> {
  try {
    return await listSubmissions();
  } catch {
    return [];
  }
}

async function prefillFromPatientFile(page: FormPage, name: string): Promise<boolean> {
  try {
    const file = await loadSubmission(name);
    page.definition.prefill(page.form, recordOf(file.data));
    page.savedVersion = { name, mtime: file.mtime };
    return true;
  } catch (error) {
    showStatus(page, 'error', `Could not load ${name}: ${errorText(error)}`);
    return false;
  }
}

function wireControls(page: FormPage): void {
  const key = page.definition.key;
  // The submit event runs only once the form's own constraints pass, for the button and for Enter alike.
  page.form.addEventListener('submit', (event) => {
    event.preventDefault();
    void generate(page);
  });
  for (const id of ['print-btn', 'result-print-btn']) {
    pageElement(page.main, id).addEventListener('click', () => void print(page));
  }
  pageElement(page.main, 'pdf-btn').addEventListener('click', () => void savePdf(page));
  pageElement(page.main, 'open-odt-btn').addEventListener('click', () => void openDocument(page));
  for (const action of page.definition.actions ?? []) {
    const context = {
      record: () => collectRecord(page),
      dentistId: () => chosenDentistId(page),
      panel: pageElement(page.main, `${action.id}-panel`),
    };
    pageElement(page.main, action.id).addEventListener('click', () => void action.run(context));
  }
  page.main.querySelector<HTMLSelectElement>('#load-existing')?.addEventListener('change', (event) => {
    const name = (event.currentTarget as HTMLSelectElement).value;
    window.location.hash = name === '' ? `#/form/${key}` : `#/form/${key}?load=${encodeURIComponent(name)}`;
  });
}
