// @vitest-environment jsdom
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { deleteSubmission, listSubmissions, patientFileChanges, type SubmissionSummary } from '../api/submissions';
import type { FormDefinition } from '../toolkit/form-definition';
import { registerForm } from '../toolkit/registry';
import { renderHomePage } from './home-page';

vi.mock('../api/submissions', () => ({
  listSubmissions: vi.fn(),
  deleteSubmission: vi.fn(),
  patientFileChanges: vi.fn(),
}));

const listing = vi.mocked(listSubmissions);
const changes = vi.mocked(patientFileChanges);
const deletion = vi.mocked(deleteSubmission);

function form(key: string, title: string, icon = '🦷', subtitle = `${title} form`): FormDefinition {
  return { key, title, subtitle, icon, html: '', collect: () => ({}), prefill: () => {}, print: () => '' };
}

// Newest first, as the listing answers.
const fourFiles: SubmissionSummary[] = [
  {
    name: 'crown_pred_ann-lee_2024-03-05.json',
    template: 'crown_pred',
    patient_name: 'Ann Lee',
    mtime: 1_709_650_000_000,
  },
  {
    name: 'bridge_pred_bo-chen_2024-03-04.json',
    template: 'bridge_pred',
    patient_name: 'Bo Chen',
    mtime: 1_709_560_000_000,
  },
  { name: 'crown_pred_patient_2024-03-03.json', template: 'crown_pred', patient_name: '', mtime: 1_709_470_000_000 },
  { name: 'notes.json', template: '', patient_name: 'Cy Doe', mtime: 0 },
];

beforeAll(() => {
  // Registration order, not alphabetical: the cards and the filter follow it.
  registerForm(form('crown_pred', 'Crown Predetermination', '👑', 'Single crowns'));
  registerForm(form('cdcp_pred', 'CDCP Preauthorization'));
  registerForm(form('bridge_pred', 'Bridge Predetermination'));
});

let main: HTMLElement;
beforeEach(() => {
  vi.resetAllMocks();
  changes.mockResolvedValue(0);
  main = document.createElement('main');
  document.body.replaceChildren(main);
});
afterEach(() => {
  vi.restoreAllMocks();
});

async function render(files: SubmissionSummary[] = fourFiles): Promise<void> {
  listing.mockResolvedValue(structuredClone(files));
  await renderHomePage(main);
}

const query = <Found extends Element = HTMLElement>(selector: string) => main.querySelector<Found>(selector)!;
const rows = () => [...main.querySelectorAll<HTMLElement>('#file-list > li')];
// Only matching rows are in the list.
const shownNames = () => rows().map((row) => row.querySelector('.file-name')!.textContent);
const count = () => query('#file-count').textContent;
const emptyState = () => ({ shown: !query('#file-empty').hidden, text: query('#file-empty').textContent });

function search(text: string): void {
  const field = query<HTMLInputElement>('#file-search');
  field.value = text;
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

function choose(selector: string, value: string): void {
  const list = query<HTMLSelectElement>(selector);
  list.value = value;
  list.dispatchEvent(new Event('change', { bubbles: true }));
}

const settle = () => new Promise((done) => setTimeout(done, 0));

describe('page markup', () => {
  it('shows the heading, one card per form in registration order, and the controls', async () => {
    await render();
    expect(query('h1.page-title').textContent).toBe('Forms generator');
    expect(query('.page-lede').textContent).toBe(
      'Fill a form, save an editable .odt document, print or export a PDF. Each submission also saves a data file you can re-open and tweak.',
    );
    const cards = [...main.querySelectorAll('.form-cards > a.form-card')].map((card) => [
      card.getAttribute('href'),
      card.querySelector('.icon')!.textContent,
      card.querySelector('.card-title')!.textContent,
      card.querySelector('.card-sub')!.textContent,
    ]);
    expect(cards).toEqual([
      ['#/form/crown_pred', '👑', 'Crown Predetermination', 'Single crowns'],
      ['#/form/cdcp_pred', '🦷', 'CDCP Preauthorization', 'CDCP Preauthorization form'],
      ['#/form/bridge_pred', '🦷', 'Bridge Predetermination', 'Bridge Predetermination form'],
    ]);
    expect(query('.recent-files h2').textContent).toBe('Patient files (4)');
    expect(query('#file-count').className).toBe('file-count');

    const search = query<HTMLInputElement>('#file-search');
    expect([
      search.type,
      search.placeholder,
      search.getAttribute('autocomplete'),
      search.getAttribute('spellcheck'),
    ]).toEqual(['search', 'Search by patient or filename…', 'off', 'false']);
    const options = (selector: string) =>
      [...query<HTMLSelectElement>(selector).options].map((option) => `${option.value}=${option.text}`);
    expect(options('#file-sort')).toEqual([
      'mtime-desc=Newest first',
      'mtime-asc=Oldest first',
      'patient-asc=Patient A–Z',
      'patient-desc=Patient Z–A',
      'template=By form type',
    ]);
    expect(query<HTMLSelectElement>('#file-sort').value).toBe('mtime-desc');
    expect(query('#file-sort').getAttribute('aria-label')).toBe('Sort files');
    expect(options('#file-template')).toEqual([
      '=All form types',
      'crown_pred=Crown Predetermination',
      'cdcp_pred=CDCP Preauthorization',
      'bridge_pred=Bridge Predetermination',
    ]);
    expect(query('#file-template').getAttribute('aria-label')).toBe('Filter by template');
    expect(query('.recent-controls').hidden).toBe(false);
    expect(query('#file-list').hidden).toBe(false);
    expect(emptyState()).toEqual({ shown: false, text: 'No files match the current filter.' });
  });

  it('lists the files in the listing order with their data and cells', async () => {
    await render();
    expect(shownNames()).toEqual(fourFiles.map((file) => file.name));
    const described = rows().map((row) => ({
      data: { ...row.dataset },
      patient: row.querySelector('.file-patient')!.textContent,
      time: row.querySelector('.file-meta:not(.file-template)')!.textContent,
      form: row.querySelector('.file-meta.file-template')!.textContent,
      edit: row.querySelector('.file-actions a')?.getAttribute('href') ?? null,
      delete: { ...row.querySelector<HTMLButtonElement>('.file-actions button.row-delete')!.dataset },
    }));
    expect(described[0]).toMatchObject({
      data: {
        patient: 'ann lee',
        filename: 'crown_pred_ann-lee_2024-03-05.json',
        template: 'crown_pred',
        mtime: '1709650000000',
      },
      patient: 'Ann Lee',
      form: 'Crown Predetermination',
      edit: '#/form/crown_pred?load=crown_pred_ann-lee_2024-03-05.json',
      delete: { name: 'crown_pred_ann-lee_2024-03-05.json', label: 'Ann Lee' },
    });
    expect(described[0].time).toMatch(/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}\s[ap]\.m\.$/);
    // No patient name: a dash in the cell, the file name as the label.
    expect(described[2]).toMatchObject({
      patient: '—',
      delete: { name: 'crown_pred_patient_2024-03-03.json', label: 'crown_pred_patient_2024-03-03.json' },
    });
    // No form key: no "Edit" link, no form type, no time.
    expect(described[3]).toMatchObject({ data: { template: '', mtime: '0' }, form: '—', time: '—', edit: null });
  });

  it('links a file of an unknown form to its key and percent-encodes the link', async () => {
    await render([{ name: 'a b&c#?é.json', template: 'old form/x?', patient_name: 'Ann', mtime: 1 }]);
    const row = rows()[0];
    expect(row.querySelector('.file-template')!.textContent).toBe('—');
    expect(row.querySelector('a')!.getAttribute('href')).toBe(
      '#/form/old%20form%2Fx%3F?load=a%20b%26c%23%3F%C3%A9.json',
    );
  });

  it('without files shows no controls and no list, "(0)" and the first-run text', async () => {
    await render([]);
    expect(count()).toBe('(0)');
    expect(query('.recent-controls').hidden).toBe(true);
    expect(query('#file-list').hidden).toBe(true);
    expect(emptyState()).toEqual({ shown: true, text: 'No patient files yet — pick a form above to create one.' });
  });

  it('reports a failed listing above an empty section', async () => {
    listing.mockRejectedValue(new Error('permission denied: <submissions>'));
    await renderHomePage(main);
    const flash = query('.recent-files .flash.error');
    expect(flash.textContent).toBe('Could not read saved files: permission denied: <submissions> Try again');
    expect(query('.recent-controls').hidden).toBe(true);
    expect(count()).toBe('(0)');
    expect(emptyState()).toEqual({ shown: true, text: 'No patient files yet — pick a form above to create one.' });

    listing.mockResolvedValue(structuredClone(fourFiles));
    query('#file-retry').click();
    await vi.waitFor(() => expect(count()).toBe('(4)'));
    expect(main.querySelector('.flash.error')).toBeNull();
  });

  it('shows hostile names as text and runs nothing', async () => {
    const hostile = '<img src=x onerror="window.ran=1">&"\'';
    registerForm(form('hostile_form', '<b>Bold</b> & "quoted"', '<i>'));
    await render([
      { name: `"><img src=y onerror=alert(1)>.json`, template: 'hostile_form', patient_name: hostile, mtime: 1 },
    ]);
    expect(main.querySelectorAll('img, b, i')).toHaveLength(0);
    const row = rows()[0];
    expect(row.querySelector('.file-patient')!.textContent).toBe(hostile);
    expect(row.dataset.patient).toBe(hostile.toLowerCase());
    expect(row.querySelector('.file-name')!.textContent).toBe('"><img src=y onerror=alert(1)>.json');
    expect(row.querySelector('.file-template')!.textContent).toBe('<b>Bold</b> & "quoted"');
    expect(row.querySelector<HTMLButtonElement>('.row-delete')!.dataset.label).toBe(hostile);
    expect(query('.form-card:last-child .card-title').textContent).toBe('<b>Bold</b> & "quoted"');
    expect(query('#file-template option:last-child').textContent).toBe('<b>Bold</b> & "quoted"');
  });
});

describe('view update', () => {
  it.each([
    { text: 'crown_pred', names: [fourFiles[0].name, fourFiles[2].name], count: '(2 of 4)' },
    { text: '  CROWN_Pred  ', names: [fourFiles[0].name, fourFiles[2].name], count: '(2 of 4)' },
    { text: 'bo c', names: [fourFiles[1].name], count: '(1 of 4)' },
    { text: 'ANN', names: [fourFiles[0].name], count: '(1 of 4)' },
    { text: '2024-03', names: fourFiles.slice(0, 3).map((file) => file.name), count: '(3 of 4)' },
    { text: '   ', names: fourFiles.map((file) => file.name), count: '(4)' },
    { text: 'nobody', names: [], count: '(0 of 4)' },
  ])('searching "$text" shows $count', async ({ text, names, count: shown }) => {
    await render();
    search(text);
    expect(shownNames()).toEqual(names);
    expect(count()).toBe(shown);
    expect(emptyState().shown).toBe(names.length === 0);
  });

  it('filters by form key, together with the search', async () => {
    await render();
    choose('#file-template', 'crown_pred');
    expect(shownNames()).toEqual([fourFiles[0].name, fourFiles[2].name]);
    search('ann');
    expect(shownNames()).toEqual([fourFiles[0].name]);
    expect(count()).toBe('(1 of 4)');
    choose('#file-template', '');
    search('');
    expect(count()).toBe('(4)');
  });

  it('a form without files hides every row and shows the filter text', async () => {
    await render();
    choose('#file-template', 'cdcp_pred');
    expect(shownNames()).toEqual([]);
    expect(count()).toBe('(0 of 4)');
    expect(emptyState()).toEqual({ shown: true, text: 'No files match the current filter.' });
    choose('#file-template', '');
    expect(emptyState().shown).toBe(false);
  });

  it('sorts every file, matching or not, and back to newest first', async () => {
    await render();
    search('crown');
    choose('#file-sort', 'template');
    expect(shownNames()).toEqual([fourFiles[0].name, fourFiles[2].name]);
    search('');
    expect(shownNames()).toEqual([fourFiles[3].name, fourFiles[1].name, fourFiles[0].name, fourFiles[2].name]);
    choose('#file-sort', 'patient-asc');
    expect(shownNames()).toEqual([fourFiles[2].name, fourFiles[0].name, fourFiles[1].name, fourFiles[3].name]);
    choose('#file-sort', 'mtime-desc');
    expect(shownNames()).toEqual(fourFiles.map((file) => file.name));
  });

  it('keeps the listing order as the first view even when the times disagree', async () => {
    const unsorted = [fourFiles[2], fourFiles[0]];
    await render(unsorted);
    expect(shownNames()).toEqual(unsorted.map((file) => file.name));
    search('');
    expect(shownNames()).toEqual([fourFiles[0].name, fourFiles[2].name]);
  });
});

describe('deletion', () => {
  function deleteButton(name: string): HTMLButtonElement {
    return rows()
      .find((row) => row.dataset.filename === name.toLowerCase())!
      .querySelector<HTMLButtonElement>('.row-delete')!;
  }

  it('asks with the exact text and does nothing when declined', async () => {
    await render();
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    deleteButton(fourFiles[2].name).click();
    deleteButton(fourFiles[1].name).click();
    await settle();
    expect(confirm.mock.calls).toEqual([
      ['Delete "crown_pred_patient_2024-03-03.json"? This cannot be undone.'],
      ['Delete "Bo Chen"? This cannot be undone.'],
    ]);
    expect(deletion).not.toHaveBeenCalled();
    expect(shownNames()).toHaveLength(4);
    expect(count()).toBe('(4)');
    expect(deleteButton(fourFiles[1].name).disabled).toBe(false);
  });

  it('disables the button while deleting, then removes the row and counts again', async () => {
    await render();
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    let finish!: () => void;
    deletion.mockReturnValue(new Promise<void>((done) => (finish = done)));
    const button = deleteButton(fourFiles[1].name);
    button.click();
    expect(button.disabled).toBe(true);
    button.click();
    expect(deletion).toHaveBeenCalledTimes(1);
    expect(deletion).toHaveBeenCalledWith('bridge_pred_bo-chen_2024-03-04.json');
    finish();
    await settle();
    expect(shownNames()).toEqual([fourFiles[0].name, fourFiles[2].name, fourFiles[3].name]);
    expect(count()).toBe('(3)');
  });

  it('keeps a sorted, filtered view consistent after a deletion', async () => {
    await render();
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    deletion.mockResolvedValue();
    choose('#file-sort', 'patient-asc');
    choose('#file-template', 'crown_pred');
    deleteButton(fourFiles[2].name).click();
    await settle();
    expect(shownNames()).toEqual([fourFiles[0].name]);
    expect(count()).toBe('(1 of 3)');
    choose('#file-template', '');
    expect(shownNames()).toEqual([fourFiles[0].name, fourFiles[1].name, fourFiles[3].name]);
  });

  it('reports a failure in the message box and enables the button again', async () => {
    await render();
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    deletion.mockRejectedValue(new Error('file is locked'));
    const button = deleteButton(fourFiles[0].name);
    button.click();
    await settle();
    expect(alert).toHaveBeenCalledWith('Delete failed: file is locked');
    expect(button.disabled).toBe(false);
    expect(shownNames()).toHaveLength(4);
    expect(count()).toBe('(4)');
  });

  it('deleting the last file shows the text chosen at render time and "(0)"', async () => {
    await render([fourFiles[0]]);
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    deletion.mockResolvedValue();
    deleteButton(fourFiles[0].name).click();
    await settle();
    expect(rows()).toHaveLength(0);
    expect(count()).toBe('(0)');
    expect(emptyState()).toEqual({ shown: true, text: 'No files match the current filter.' });
  });
});

describe('a long list', () => {
  // Rows are 44px high until one is laid out (jsdom lays nothing out); the viewport is 768px.
  const ROW = 44;
  const many: SubmissionSummary[] = Array.from({ length: 1000 }, (_, index) => ({
    name: `crown_pred_p${index}_2024-03-05.json`,
    template: index % 2 ? 'crown_pred' : 'bridge_pred',
    patient_name: `Patient ${index}`,
    mtime: 2_000_000 - index,
  }));
  const list = () => query('#file-list');
  const scrollListTo = (rowIndex: number) => {
    vi.spyOn(list(), 'getBoundingClientRect').mockReturnValue(new DOMRect(0, -rowIndex * ROW, 800, 0));
    window.dispatchEvent(new Event('scroll'));
  };

  it('holds the rows around the viewport and pads for the others', async () => {
    await render(many);
    expect(shownNames()).toEqual(many.slice(0, 30).map((file) => file.name));
    expect([list().style.paddingTop, list().style.paddingBottom]).toEqual(['0px', `${970 * ROW}px`]);
    expect(count()).toBe('(1000)');

    scrollListTo(505);
    // Rows 505 to 523 are in view; the range moves by blocks of ten with ten to spare.
    expect(shownNames()).toEqual(many.slice(490, 540).map((file) => file.name));
    expect([list().style.paddingTop, list().style.paddingBottom]).toEqual([`${490 * ROW}px`, `${460 * ROW}px`]);
  });

  it('places the matching files, in order, from the top', async () => {
    await render(many);
    scrollListTo(505);
    choose('#file-sort', 'mtime-asc');
    search('p99');
    // Scrolled past the end of eleven matches: the list holds none of them until the page
    // scrolls back, as it does when the list gets shorter.
    expect(count()).toBe('(11 of 1000)');
    scrollListTo(0);
    expect(shownNames()).toEqual(
      ['p999', 'p998', 'p997', 'p996', 'p995', 'p994', 'p993', 'p992', 'p991', 'p990', 'p99'].map(
        (id) => `crown_pred_${id}_2024-03-05.json`,
      ),
    );
    expect([list().style.paddingTop, list().style.paddingBottom]).toEqual(['0px', '0px']);
  });

  it('keeps a deleting row disabled when it scrolls away and back', async () => {
    await render(many);
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    let finish!: () => void;
    deletion.mockReturnValue(new Promise<void>((done) => (finish = done)));
    query<HTMLButtonElement>('#file-list > li:first-child .row-delete').click();
    scrollListTo(600);
    expect(shownNames()).not.toContain(many[0].name);
    scrollListTo(0);
    expect(query<HTMLButtonElement>('#file-list > li:first-child .row-delete').disabled).toBe(true);
    finish();
    await settle();
    expect(shownNames()[0]).toBe(many[1].name);
    expect(count()).toBe('(999)');
  });

  it('stops following the viewport once another page replaced it', async () => {
    window.dispatchEvent(new Event('scroll'));
    await render(many);
    const removed = vi.spyOn(window, 'removeEventListener');
    main.remove();
    window.dispatchEvent(new Event('scroll'));
    expect(removed.mock.calls.map(([type]) => type)).toEqual(['scroll', 'resize']);
  });
});

// Another computer's saves and deletes show without a reload; the search, sort and scroll stay.
describe('live refresh', () => {
  it('lists again when the change count moves, keeping the search and the sort', async () => {
    await render();
    search('a');
    choose('#file-sort', 'patient-asc');
    const before = shownNames();
    const kept = rows()[0];
    listing.mockResolvedValue([
      { name: 'consent_ada-ng_2024-03-06.json', template: 'consent', patient_name: 'Ada Ng', mtime: 1_709_700_000_000 },
      ...structuredClone(fourFiles.slice(0, 3)),
    ]);
    changes.mockResolvedValue(1);
    await vi.waitFor(() => expect(shownNames()).toContain('consent_ada-ng_2024-03-06.json'), { timeout: 2000 });
    expect(before).toEqual(['crown_pred_patient_2024-03-03.json', 'crown_pred_ann-lee_2024-03-05.json']);
    expect(shownNames()).toEqual([
      'crown_pred_patient_2024-03-03.json',
      'consent_ada-ng_2024-03-06.json',
      'crown_pred_ann-lee_2024-03-05.json',
    ]);
    expect(count()).toBe('(3 of 4)');
    expect(query<HTMLInputElement>('#file-search').value).toBe('a');
    expect(query<HTMLSelectElement>('#file-sort').value).toBe('patient-asc');
    expect(rows()).toContain(kept);
  });

  it('draws the page again once files appear in an empty list', async () => {
    await render([]);
    listing.mockResolvedValue(structuredClone(fourFiles));
    changes.mockResolvedValue(3);
    await vi.waitFor(() => expect(count()).toBe('(4)'), { timeout: 2000 });
    expect(query('.recent-controls').hidden).toBe(false);
  });
});
