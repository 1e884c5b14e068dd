// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showOpenDialog, showSaveDialog } from '../../api/dialogs';
import { exportTemplate, listTemplates, restoreTemplate, useTemplate, type TemplateRow } from '../../api/templates';
import { renderTemplatesSection, templateSourceText, templatesSectionMarkup } from './templates-section';

vi.mock('../../api/dialogs', () => ({ showOpenDialog: vi.fn(), showSaveDialog: vi.fn() }));
vi.mock('../../api/templates', () => ({
  listTemplates: vi.fn(),
  exportTemplate: vi.fn(),
  useTemplate: vi.fn(),
  restoreTemplate: vi.fn(),
}));

const BROUGHT_IN = new Date(2026, 11, 16, 9, 30).getTime();
const builtIn: TemplateRow = { key: 'crown_pred', title: 'Crown <Pred>', modified: null };
const own: TemplateRow = { key: 'consent_form', title: 'Informed Consent', modified: BROUGHT_IN };

let section: HTMLElement;
const settle = () => new Promise((done) => setTimeout(done, 0));
const rowOf = (key: string) => section.querySelector<HTMLTableRowElement>(`tr[data-key="${key}"]`)!;
const button = (key: string, action: string) =>
  rowOf(key).querySelector<HTMLButtonElement>(`button[data-action="${action}"]`)!;
const flash = () => section.querySelector('#templates-flash')!;

beforeEach(async () => {
  vi.resetAllMocks();
  const holder = document.createElement('div');
  holder.innerHTML = templatesSectionMarkup();
  document.body.replaceChildren(holder);
  section = holder.querySelector('#templates-section')!;
  vi.mocked(listTemplates).mockResolvedValue([builtIn, own]);
  await renderTemplatesSection(section);
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('rows', () => {
  it('show each form built-in or the office’s own with its date, restore only for the own', () => {
    expect(rowOf('crown_pred').cells[0].textContent).toBe('Crown <Pred>');
    expect(rowOf('crown_pred').querySelector('.template-source')!.textContent).toBe('Built-in');
    expect(rowOf('consent_form').querySelector('.template-source')!.textContent).toBe('Your own, from 2026-12-16');
    expect(button('crown_pred', 'restore').hidden).toBe(true);
    expect(button('consent_form', 'restore').hidden).toBe(false);
  });

  it('name a failure to list them', async () => {
    vi.mocked(listTemplates).mockRejectedValue(new Error('no <access>'));
    await renderTemplatesSection(section);
    expect(flash().textContent).toBe('Could not list the templates: no <access>');
  });

  it.each([
    [null, 'Built-in'],
    [new Date(2025, 0, 5).getTime(), 'Your own, from 2025-01-05'],
  ])('source of %s reads %s', (modified, text) => {
    expect(templateSourceText(modified)).toBe(text);
  });
});

describe('Export…', () => {
  it('writes the current template where the save dialog says', async () => {
    vi.mocked(showSaveDialog).mockResolvedValue('/home/ann/crown.ott');
    button('crown_pred', 'export').click();
    await settle();
    expect(showSaveDialog).toHaveBeenCalledWith('crown_pred.ott', [{ name: 'Office templates', extensions: ['ott'] }]);
    expect(exportTemplate).toHaveBeenCalledWith('crown_pred', '/home/ann/crown.ott');
    expect(flash().textContent).toBe('The template for Crown <Pred> was exported.');
  });

  it('does nothing when the dialog is cancelled', async () => {
    vi.mocked(showSaveDialog).mockResolvedValue(null);
    button('crown_pred', 'export').click();
    await settle();
    expect(exportTemplate).not.toHaveBeenCalled();
    expect(flash().textContent).toBe('');
  });
});

describe('Use my template…', () => {
  it('brings a template in once it passes its check, and redraws the row', async () => {
    vi.mocked(showOpenDialog).mockResolvedValue('/home/ann/crown.ott');
    vi.mocked(useTemplate).mockResolvedValue([]);
    vi.mocked(listTemplates).mockResolvedValue([{ ...builtIn, modified: BROUGHT_IN }, own]);
    button('crown_pred', 'use').click();
    await settle();
    expect(useTemplate).toHaveBeenCalledWith('crown_pred', '/home/ann/crown.ott');
    expect(flash().textContent).toBe('Your template for Crown <Pred> is now used.');
    expect(rowOf('crown_pred').querySelector('.template-source')!.textContent).toBe('Your own, from 2026-12-16');
  });

  it('lists the findings of a refused template, each escaped', async () => {
    vi.mocked(showOpenDialog).mockResolvedValue('/home/ann/crown.ott');
    vi.mocked(useTemplate).mockResolvedValue(['table ProcedureCodes is missing', "the box labelled '<b>' is gone"]);
    button('crown_pred', 'use').click();
    await settle();
    expect(flash().querySelector('.flash.error')!.firstChild!.textContent).toBe(
      'Your template for Crown <Pred> was not used:',
    );
    expect([...flash().querySelectorAll('li')].map((item) => item.textContent)).toEqual([
      'table ProcedureCodes is missing',
      "the box labelled '<b>' is gone",
    ]);
    expect(flash().querySelector('b')).toBeNull();
  });

  it('reports a failure and gives the button back', async () => {
    vi.mocked(showOpenDialog).mockResolvedValue('/home/ann/crown.ott');
    vi.mocked(useTemplate).mockRejectedValue(new Error('Access refused'));
    button('crown_pred', 'use').click();
    await settle();
    expect(flash().textContent).toBe('Failed: Access refused');
    expect(button('crown_pred', 'use').disabled).toBe(false);
  });
});

describe('Restore built-in', () => {
  it.each([
    [true, 1],
    [false, 0],
  ])('confirmed %s removes the own template %i times', async (confirmed, calls) => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(confirmed);
    button('consent_form', 'restore').click();
    await settle();
    expect(confirm).toHaveBeenCalledWith(
      'Restore the built-in template for Informed Consent? Your own template for it is removed.',
    );
    expect(restoreTemplate).toHaveBeenCalledTimes(calls);
  });

  it('says so only once the row shows the built-in template', async () => {
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    let listed: (rows: TemplateRow[]) => void = () => {};
    vi.mocked(listTemplates).mockReturnValue(new Promise((done) => (listed = done)));
    button('consent_form', 'restore').click();
    await settle();
    expect(flash().textContent).toBe('');
    listed([builtIn, { ...own, modified: null }]);
    await settle();
    expect(flash().textContent).toBe('The built-in template for Informed Consent is used again.');
    expect(rowOf('consent_form').querySelector('.template-source')!.textContent).toBe('Built-in');
  });
});
