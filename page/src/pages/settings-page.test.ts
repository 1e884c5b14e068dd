// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showOpenDialog } from '../api/dialogs';
import { readFile } from '../api/files';
import { loadSettings, saveSettings, type Settings } from '../api/settings';
import { listTemplates } from '../api/templates';
import { renderSettingsPage } from './settings-page';

vi.mock('../api/settings', () => ({ loadSettings: vi.fn(), saveSettings: vi.fn() }));
vi.mock('../api/dialogs', () => ({ showOpenDialog: vi.fn() }));
vi.mock('../api/files', () => ({ readFile: vi.fn() }));
vi.mock('../api/templates', () => ({ listTemplates: vi.fn() }));

const load = vi.mocked(loadSettings);
const store = vi.mocked(saveSettings);
const openDialog = vi.mocked(showOpenDialog);
const read = vi.mocked(readFile);

const stored: Settings = {
  practice: {
    name: 'Maple Dental',
    address_lines: ['12 King St W', 'Toronto ON'],
    phone: '416-555-0100',
    fax: '',
    email: 'desk@maple.example',
    website: 'maple.example',
  },
  dentists: [
    { id: 1, name: 'Dr. Ana Ruiz', cda_provider_no: '111' },
    { id: 2, name: 'Dr. Bo Chen', rcdso_no: '222', office_no: '7' },
  ],
  default_dentist_id: 2,
};

let main: HTMLElement;
let refreshBranding: ReturnType<typeof vi.fn<() => Promise<void>>>;
let scrollTo: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  vi.resetAllMocks();
  main = document.createElement('main');
  document.body.replaceChildren(main);
  refreshBranding = vi.fn(async () => undefined);
  scrollTo = vi.spyOn(window, 'scrollTo').mockImplementation(() => undefined);
  store.mockResolvedValue();
  vi.mocked(listTemplates).mockResolvedValue([]);
});
afterEach(() => {
  vi.restoreAllMocks();
});

async function render(settings: Settings = stored): Promise<void> {
  load.mockResolvedValue(structuredClone(settings));
  await renderSettingsPage(main, refreshBranding);
}

const query = <Found extends Element = HTMLElement>(selector: string) => main.querySelector<Found>(selector)!;
const field = (name: string) => query<HTMLInputElement>(`#practice-form [name="${name}"]`);
const dentistRows = () => [...query<HTMLTableElement>('#dentist-table').tBodies[0].rows];
const radios = () => dentistRows().map((row) => row.querySelector<HTMLInputElement>('input[type="radio"]')!.checked);
const settle = () => new Promise((done) => setTimeout(done, 0));

function type(input: HTMLInputElement | HTMLTextAreaElement, text: string): void {
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

function dentistInput(row: number, name: string): HTMLInputElement {
  return dentistRows()[row].querySelector<HTMLInputElement>(`input[data-field="${name}"]`)!;
}

function removeRow(row: number): void {
  dentistRows()[row].querySelector<HTMLButtonElement>('td.actions button.danger')!.click();
}

async function saveAndRead(): Promise<Settings> {
  query<HTMLFormElement>('#practice-form').requestSubmit();
  await settle();
  expect(store).toHaveBeenCalled();
  return store.mock.calls.at(-1)![0];
}

describe('layout', () => {
  it('shows the stored settings in the fields, the logo section and the dentist table', async () => {
    await render();
    expect(query('h1.page-title').textContent).toBe('Settings');
    expect(query('.page-lede').textContent).toBe(
      'Office identity used on every generated document and printed letterhead.',
    );
    expect(query('#settings-flash').innerHTML).toBe('');
    expect(
      [...main.querySelectorAll('#practice-form > fieldset.section > legend')].map((legend) => legend.textContent),
    ).toEqual(['Practice', 'Logo', 'Dentists']);
    const captions = [...main.querySelectorAll('#practice-form .field .lbl')].map((caption) => caption.textContent);
    expect(captions).toEqual(['Practice Name', 'Phone', 'Fax', 'Email', 'Website', 'Address (one line per row)']);
    expect(['name', 'phone', 'fax', 'email', 'website'].map((name) => [field(name).type, field(name).value])).toEqual([
      ['text', 'Maple Dental'],
      ['tel', '416-555-0100'],
      ['tel', ''],
      ['text', 'desk@maple.example'],
      ['text', 'maple.example'],
    ]);
    expect(field('name').placeholder).toBe('Your Dental Office');
    expect(query<HTMLTextAreaElement>('textarea[name="address_lines"]').value).toBe('12 King St W\nToronto ON');
    expect(query<HTMLTextAreaElement>('textarea[name="address_lines"]').rows).toBe(2);
    expect(query('#pick-logo-btn').textContent).toBe('Choose logo (PNG/JPEG)…');
    expect(query('#clear-logo-btn').hidden).toBe(true);
    expect(query('#logo-preview .field-note').textContent).toBe(
      'No logo — documents show the practice name as a text heading instead.',
    );
    expect([...main.querySelectorAll('#dentist-table th')].map((heading) => heading.textContent)).toEqual([
      'Default',
      'Name',
      'CDA Provider No.',
      'RCDSO No.',
      'Office No.',
      // Named for screen readers only.
      'Remove',
    ]);
    expect(
      dentistRows().map((row) =>
        [...row.querySelectorAll<HTMLInputElement>('input[type="text"]')].map((input) => input.value),
      ),
    ).toEqual([
      ['Dr. Ana Ruiz', '111', '', ''],
      ['Dr. Bo Chen', '', '222', '7'],
    ]);
    expect(radios()).toEqual([false, true]);
    expect(query('#add-dentist-btn').textContent).toBe('+ Add dentist');
    expect(query('#practice-form button[type="submit"]').textContent).toBe('Save settings');
  });

  it('shows a stored logo and offers to remove it', async () => {
    await render({ ...stored, practice: { ...stored.practice, logo_b64: 'iVBORw0K', logo_mime: 'image/png' } });
    expect(query('#logo-preview img.logo-preview').getAttribute('src')).toBe('data:image/png;base64,iVBORw0K');
    expect(query('#clear-logo-btn').hidden).toBe(false);
  });

  it('puts hostile stored text into the fields as text', async () => {
    const hostile = '"><img src=x onerror="window.ran=1">&\'';
    await render({
      practice: { name: hostile, address_lines: [hostile, '<b>2</b>'] },
      dentists: [{ id: 1, name: hostile, cda_provider_no: '<script>x</script>' }],
      default_dentist_id: 1,
    });
    expect(main.querySelectorAll('img, b, script')).toHaveLength(0);
    expect(field('name').value).toBe(hostile);
    expect(query<HTMLTextAreaElement>('textarea[name="address_lines"]').value).toBe(`${hostile}\n<b>2</b>`);
    expect(dentistInput(0, 'name').value).toBe(hostile);
    expect(dentistInput(0, 'cda_provider_no').value).toBe('<script>x</script>');
  });

  it('gives the first dentist the radio when the stored default names nobody', async () => {
    await render({ ...stored, default_dentist_id: 9 });
    expect(radios()).toEqual([true, false]);
  });
});

describe('dentists', () => {
  it('copies keystrokes untrimmed and moves the default with the radio', async () => {
    await render();
    type(dentistInput(0, 'name'), '  Dr. Ana Ruiz-Lee ');
    type(dentistInput(1, 'office_no'), ' 12 ');
    const radio = dentistRows()[0].querySelector<HTMLInputElement>('input[type="radio"]')!;
    radio.click();
    const saved = await saveAndRead();
    expect(saved.dentists).toEqual([
      { id: 1, name: '  Dr. Ana Ruiz-Lee ', cda_provider_no: '111' },
      { id: 2, name: 'Dr. Bo Chen', rcdso_no: '222', office_no: ' 12 ' },
    ]);
    expect(saved.default_dentist_id).toBe(1);
  });

  it('removing the default gives the radio to the first remaining; the last leaves none', async () => {
    await render();
    removeRow(1);
    expect(dentistRows()).toHaveLength(1);
    expect(radios()).toEqual([true]);
    removeRow(0);
    expect(dentistRows()).toHaveLength(0);
    expect(await saveAndRead()).toMatchObject({ dentists: [], default_dentist_id: null });
  });

  it('adds a dentist with the next id, reusing a removed highest id', async () => {
    await render();
    removeRow(1);
    query('#add-dentist-btn').click();
    expect(dentistRows()).toHaveLength(2);
    expect(radios()).toEqual([true, false]);
    type(dentistInput(1, 'name'), 'Dr. Cy Doe');
    const saved = await saveAndRead();
    expect(saved.dentists.map((dentist) => [dentist.id, dentist.name])).toEqual([
      [1, 'Dr. Ana Ruiz'],
      [2, 'Dr. Cy Doe'],
    ]);
  });

  it('the first dentist added to an empty table becomes the default', async () => {
    await render({ ...stored, dentists: [], default_dentist_id: null });
    query('#add-dentist-btn').click();
    query('#add-dentist-btn').click();
    expect(radios()).toEqual([true, false]);
    type(dentistInput(1, 'name'), 'Dr. Two');
    type(dentistInput(0, 'name'), 'Dr. One');
    expect(await saveAndRead()).toMatchObject({ dentists: [{ id: 1 }, { id: 2 }], default_dentist_id: 1 });
  });

  it('drops a nameless dentist on save; its row stays but edits nothing', async () => {
    await render();
    query('#add-dentist-btn').click();
    type(dentistInput(2, 'cda_provider_no'), '999');
    type(dentistInput(2, 'name'), '   ');
    const saved = await saveAndRead();
    expect(saved.dentists.map((dentist) => dentist.id)).toEqual([1, 2]);
    expect(dentistRows()).toHaveLength(3);
    expect(dentistInput(2, 'name').disabled).toBe(true);

    // A new dentist takes id 3 again; the leftover row cannot change it.
    query('#add-dentist-btn').click();
    type(dentistInput(3, 'name'), 'Dr. New');
    type(dentistInput(2, 'name'), 'Ghost');
    const again = await saveAndRead();
    expect(again.dentists.map((dentist) => [dentist.id, dentist.name])).toEqual([
      [1, 'Dr. Ana Ruiz'],
      [2, 'Dr. Bo Chen'],
      [3, 'Dr. New'],
    ]);
  });
});

describe('logo', () => {
  const pngBytes = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

  it.each([
    { path: '/home/ann/Pictures/LOGO.PNG', mime: 'image/png' },
    { path: '/home/ann/Pictures/logo.jpeg', mime: 'image/jpeg' },
    { path: '/home/ann/Pictures/logo.JPG', mime: 'image/jpeg' },
  ])('$path is read, previewed and saved as $mime', async ({ path, mime }) => {
    await render();
    openDialog.mockResolvedValue(path);
    read.mockResolvedValue(pngBytes);
    query('#pick-logo-btn').click();
    await settle();
    expect(openDialog).toHaveBeenCalledWith([{ name: 'Images', extensions: ['png', 'jpg', 'jpeg'] }]);
    expect(read).toHaveBeenCalledWith(path);
    expect(query('#logo-preview img').getAttribute('src')).toBe(`data:${mime};base64,iVBORw0KGgo=`);
    expect(query('#clear-logo-btn').hidden).toBe(false);
    expect((await saveAndRead()).practice).toMatchObject({ logo_b64: 'iVBORw0KGgo=', logo_mime: mime });
  });

  it('a cancelled dialog changes nothing', async () => {
    await render();
    openDialog.mockResolvedValue(null);
    query('#pick-logo-btn').click();
    await settle();
    expect(read).not.toHaveBeenCalled();
    expect(query('#logo-preview .field-note')).not.toBeNull();
    expect(query('#settings-flash').textContent).toBe('');
  });

  it.each([
    {
      label: 'a file that cannot be read',
      answer: () => Promise.reject(new Error('permission denied <x>')),
      reason: 'permission denied <x>',
    },
    { label: 'an empty file', answer: () => Promise.resolve(new Uint8Array()), reason: 'the file is empty' },
  ])('$label keeps the logo there was and says why', async ({ answer, reason }) => {
    await render({ ...stored, practice: { ...stored.practice, logo_b64: 'OLD=', logo_mime: 'image/jpeg' } });
    openDialog.mockResolvedValue('/home/ann/new.png');
    read.mockImplementation(answer);
    query('#pick-logo-btn').click();
    await settle();
    expect(query('#settings-flash .flash.error').textContent).toBe(`Could not read the logo: ${reason}`);
    expect(query('#pick-logo-btn').hasAttribute('disabled')).toBe(false);
    expect(query('#logo-preview img').getAttribute('src')).toBe('data:image/jpeg;base64,OLD=');
    expect((await saveAndRead()).practice).toMatchObject({ logo_b64: 'OLD=', logo_mime: 'image/jpeg' });
  });

  it('"Remove logo" drops both logo fields and shows the note', async () => {
    await render({ ...stored, practice: { ...stored.practice, logo_b64: 'OLD=', logo_mime: 'image/png' } });
    query('#clear-logo-btn').click();
    expect(query('#clear-logo-btn').hidden).toBe(true);
    expect(query('#logo-preview img')).toBeNull();
    const { practice } = await saveAndRead();
    expect('logo_b64' in practice || 'logo_mime' in practice).toBe(false);
  });
});

describe('save', () => {
  it('stores trimmed fields and address lines, then refreshes the brand and says so', async () => {
    await render();
    type(field('name'), '  ');
    type(field('phone'), ' 905-555-0101 ');
    type(query<HTMLTextAreaElement>('textarea[name="address_lines"]'), ' 1 Main St \n\n  Guelph ON  \n');
    let finish!: () => void;
    store.mockReturnValue(new Promise<void>((done) => (finish = done)));
    query<HTMLFormElement>('#practice-form').requestSubmit();
    await settle();
    expect(refreshBranding).not.toHaveBeenCalled();
    expect(query<HTMLButtonElement>('button[type="submit"]').disabled).toBe(true);
    finish();
    await settle();

    expect(store.mock.calls[0][0].practice).toEqual({
      name: '',
      address_lines: ['1 Main St', 'Guelph ON'],
      phone: '905-555-0101',
      fax: '',
      email: 'desk@maple.example',
      website: 'maple.example',
    });
    expect(refreshBranding).toHaveBeenCalledTimes(1);
    const flash = query('#settings-flash .flash');
    expect([flash.className, flash.textContent]).toEqual(['flash success', 'Settings saved.']);
    expect(scrollTo).toHaveBeenCalledWith({ top: 0, behavior: 'smooth' });
    expect(query<HTMLButtonElement>('button[type="submit"]').disabled).toBe(false);
  });

  it('a failed save shows the escaped error, keeps the page and does not refresh the brand', async () => {
    await render();
    store.mockRejectedValue(new Error('disk full <b>now</b>'));
    type(field('website'), 'new.example');
    query<HTMLFormElement>('#practice-form').requestSubmit();
    await settle();
    const flash = query('#settings-flash .flash');
    expect([flash.className, flash.textContent]).toEqual(['flash error', 'Save failed: disk full <b>now</b>']);
    expect(flash.querySelector('b')).toBeNull();
    expect(refreshBranding).not.toHaveBeenCalled();
    expect(field('website').value).toBe('new.example');

    store.mockResolvedValue();
    expect((await saveAndRead()).practice.website).toBe('new.example');
    expect(query('#settings-flash').textContent).toBe('Settings saved.');
  });

  it('a stored save whose brand refresh fails still says it was saved', async () => {
    await render();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    refreshBranding.mockRejectedValue(new Error('settings store closed'));
    await saveAndRead();
    expect(query('#settings-flash').textContent).toBe('Settings saved.');
  });

  it('leaves the stored record alone until saved', async () => {
    const original = structuredClone(stored);
    load.mockResolvedValue(original);
    await renderSettingsPage(main, refreshBranding);
    type(field('name'), 'Changed');
    query('#add-dentist-btn').click();
    removeRow(0);
    expect(original).toEqual(stored);
    expect(store).not.toHaveBeenCalled();
  });
});
