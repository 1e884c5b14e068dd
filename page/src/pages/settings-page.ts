// The practice identity and its dentists, edited on a working copy that is stored only by
// "Save settings"; refreshBranding runs after every successful save.
import { showOpenDialog } from '../api/dialogs';
import { readFile } from '../api/files';
import { loadSettings, saveSettings, type Dentist, type Settings } from '../api/settings';
import { errorText } from '../base/error-text';
import { escapeHtml } from '../base/escape-html';
import { bytesToBase64, hasLogo, LOGO_FILTERS, logoMime, logoPreviewMarkup } from './settings/logo';
import { dentistRowMarkup, settingsPageMarkup, type DentistField } from './settings/settings-markup';
import { renderSharedDataSection, sharedDataSectionMarkup } from './settings/shared-data-section';
import { renderTemplatesSection } from './settings/templates-section';
import { addDentist, removeDentist, settingsToSave, workingCopyOf, type PracticeFields } from './settings/working-copy';

interface SettingsPage {
  copy: Settings;
  form: HTMLFormElement;
  flash: HTMLElement;
  dentistRows: HTMLTableSectionElement;
  /** Each dentist row and the working-copy record it edits. */
  rows: Map<HTMLTableRowElement, Dentist>;
}

export async function renderSettingsPage(main: HTMLElement, refreshBranding: () => Promise<void>): Promise<void> {
  let copy: Settings;
  try {
    copy = workingCopyOf(await loadSettings());
  } catch (error) {
    // Where the settings live can still be changed: an office database that cannot be reached is
    // left from here.
    main.innerHTML =
      '<h1 class="page-title">Settings</h1>' +
      `<div class="flash error">Could not read the practice settings: ${escapeHtml(errorText(error))}</div>` +
      sharedDataSectionMarkup();
    await renderSharedDataSection(part(main, '#shared-data-section'));
    return;
  }
  main.innerHTML = settingsPageMarkup(copy);
  const form = part<HTMLFormElement>(main, '#practice-form');
  const page: SettingsPage = {
    copy,
    form,
    flash: part(main, '#settings-flash'),
    dentistRows: part<HTMLTableElement>(main, '#dentist-table').tBodies[0],
    rows: new Map(),
  };
  part<HTMLTextAreaElement>(form, 'textarea[name="address_lines"]').value = copy.practice.address_lines.join('\n');
  [...page.dentistRows.rows].forEach((row, index) => page.rows.set(row, copy.dentists[index]));

  wireDentistRows(page);
  part(main, '#add-dentist-btn').addEventListener('click', () => appendDentist(page));
  wireLogo(page, main);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    void save(page, refreshBranding);
  });
  await Promise.all([
    renderTemplatesSection(part(main, '#templates-section')),
    renderSharedDataSection(part(main, '#shared-data-section')),
  ]);
}

function wireDentistRows(page: SettingsPage): void {
  const { copy, dentistRows, rows } = page;
  // Rows of dentists a save dropped stay on screen; they no longer edit anything.
  const editedDentist = (target: EventTarget | null) => {
    const row = (target as Element).closest('tr');
    const dentist = row === null ? undefined : rows.get(row);
    return dentist !== undefined && copy.dentists.includes(dentist) ? dentist : undefined;
  };
  dentistRows.addEventListener('input', (event) => {
    const input = event.target as HTMLInputElement;
    const dentist = editedDentist(input);
    if (dentist !== undefined && input.dataset.field !== undefined) {
      dentist[input.dataset.field as DentistField] = input.value;
    }
  });
  dentistRows.addEventListener('change', (event) => {
    const input = event.target as HTMLInputElement;
    const dentist = editedDentist(input);
    if (dentist !== undefined && input.type === 'radio' && input.checked) {
      copy.default_dentist_id = dentist.id;
    }
  });
  dentistRows.addEventListener('click', (event) => {
    const button = (event.target as Element).closest('button.danger');
    const row = button?.closest('tr');
    const dentist = row ? rows.get(row) : undefined;
    if (!row || dentist === undefined) {
      return;
    }
    removeDentist(copy, dentist);
    rows.delete(row);
    row.remove();
    markDefaultRow(page);
  });
}

function appendDentist(page: SettingsPage): void {
  const dentist = addDentist(page.copy);
  page.dentistRows.insertAdjacentHTML(
    'beforeend',
    dentistRowMarkup(dentist, dentist.id === page.copy.default_dentist_id),
  );
  const row = page.dentistRows.rows[page.dentistRows.rows.length - 1];
  page.rows.set(row, dentist);
  row.querySelector<HTMLInputElement>('input[data-field="name"]')?.focus();
}

function markDefaultRow(page: SettingsPage): void {
  for (const [row, dentist] of page.rows) {
    const radio = row.querySelector<HTMLInputElement>('input[type="radio"]');
    if (radio !== null && page.copy.dentists.includes(dentist) && dentist.id === page.copy.default_dentist_id) {
      radio.checked = true;
    }
  }
}

function wireLogo(page: SettingsPage, main: HTMLElement): void {
  const preview = part(main, '#logo-preview');
  const pick = part<HTMLButtonElement>(main, '#pick-logo-btn');
  const clear = part<HTMLButtonElement>(main, '#clear-logo-btn');
  const showLogo = () => {
    preview.innerHTML = logoPreviewMarkup(page.copy.practice);
    clear.hidden = !hasLogo(page.copy.practice);
  };

  pick.addEventListener('click', async () => {
    page.flash.replaceChildren();
    pick.disabled = true;
    try {
      const path = await showOpenDialog(LOGO_FILTERS);
      if (path === null) {
        return;
      }
      const bytes = await readFile(path);
      if (bytes.length === 0) {
        throw new Error('the file is empty');
      }
      page.copy.practice.logo_b64 = bytesToBase64(bytes);
      page.copy.practice.logo_mime = logoMime(path);
      showLogo();
    } catch (error) {
      showFlash(page, 'error', `Could not read the logo: ${escapeHtml(errorText(error))}`);
    } finally {
      pick.disabled = false;
    }
  });

  clear.addEventListener('click', () => {
    delete page.copy.practice.logo_b64;
    delete page.copy.practice.logo_mime;
    showLogo();
  });
}

async function save(page: SettingsPage, refreshBranding: () => Promise<void>): Promise<void> {
  const { copy, form } = page;
  const submit = part<HTMLButtonElement>(form, 'button[type="submit"]');
  const saved = settingsToSave(copy, practiceFields(form));
  Object.assign(copy, saved);
  for (const [row, dentist] of page.rows) {
    if (!copy.dentists.includes(dentist)) {
      row.querySelectorAll('input').forEach((input) => (input.disabled = true));
    }
  }
  markDefaultRow(page);

  submit.disabled = true;
  try {
    await saveSettings(copy);
  } catch (error) {
    showFlash(page, 'error', `Save failed: ${escapeHtml(errorText(error))}`);
    scrollToTop();
    return;
  } finally {
    submit.disabled = false;
  }
  try {
    await refreshBranding();
  } catch (error) {
    // The settings are stored; only the header could not be redrawn.
    console.error('Could not refresh the header after saving:', error);
  }
  showFlash(page, 'success', 'Settings saved.');
  scrollToTop();
}

function practiceFields(form: HTMLFormElement): PracticeFields {
  const value = (name: string) => part<HTMLInputElement | HTMLTextAreaElement>(form, `[name="${name}"]`).value;
  return {
    name: value('name'),
    phone: value('phone'),
    fax: value('fax'),
    email: value('email'),
    website: value('website'),
    address: value('address_lines'),
  };
}

function showFlash(page: SettingsPage, kind: 'success' | 'error', markup: string): void {
  page.flash.innerHTML = `<div class="flash ${kind}">${markup}</div>`;
}

function scrollToTop(): void {
  window.scrollTo({ top: 0, behavior: 'smooth' });
}

// Parts are looked up under this page's own main area: a later route replaces the main element.
function part<Found extends HTMLElement = HTMLElement>(root: ParentNode, selector: string): Found {
  const element = root.querySelector<Found>(selector);
  if (element === null) {
    throw new Error(`the settings page has no ${selector}`);
  }
  return element;
}
