// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderFormPage } from '../pages/form-page';
import { renderHomePage } from '../pages/home-page';
import { renderSettingsPage } from '../pages/settings-page';
import { refreshBranding } from './branding';
import { route } from './router';
import { activeLinks, loadFrame, mainArea } from './test-frame';

vi.mock('../pages/home-page', () => ({ renderHomePage: vi.fn() }));
vi.mock('../pages/form-page', () => ({ renderFormPage: vi.fn() }));
vi.mock('../pages/settings-page', () => ({ renderSettingsPage: vi.fn() }));

const home = vi.mocked(renderHomePage);
const form = vi.mocked(renderFormPage);
const settings = vi.mocked(renderSettingsPage);

function navigate(hash: string): Promise<void> {
  window.location.hash = hash;
  return route();
}

// A render the test finishes by hand, writing `text` into the main area it was given.
function heldRender() {
  let finish!: (text: string) => void;
  let fail!: (error: Error) => void;
  const render = (main: HTMLElement) =>
    new Promise<void>((resolve, reject) => {
      finish = (text) => {
        main.textContent = text;
        resolve();
      };
      fail = reject;
    });
  return { render, finish: (text: string) => finish(text), fail: (error: Error) => fail(error) };
}

beforeEach(() => {
  loadFrame();
  vi.resetAllMocks();
  vi.spyOn(window, 'scrollTo').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  window.location.hash = '#/nowhere';
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('route table', () => {
  it.each([
    { hash: '', page: 'home', active: ['Home'] },
    { hash: '#', page: 'home', active: ['Home'] },
    { hash: '#/', page: 'home', active: ['Home'] },
    { hash: '#//', page: 'home', active: [] },
    { hash: '#/form', page: 'not found', active: [] },
    { hash: '#/form/', page: 'not found', active: [] },
    { hash: '#/form/crown_pred', page: 'form crown_pred', active: [] },
    { hash: '#/form/crown_pred/extra', page: 'form crown_pred', active: [] },
    { hash: '#/form/treatment_claim', page: 'form treatment_claim', active: ['Claim'] },
    { hash: '#/form/consent_form', page: 'form consent_form', active: ['Consent'] },
    { hash: '#/form/post_op_instructions', page: 'form post_op_instructions', active: ['Post-Op'] },
    { hash: '#/form/treatment_plan', page: 'form treatment_plan', active: ['Plan'] },
    { hash: '#/form/treatment_plan?load=a%20b.json', page: 'form treatment_plan load a b.json', active: ['Plan'] },
    { hash: '#/form/treatment_plan?load=', page: 'form treatment_plan', active: ['Plan'] },
    {
      hash: '#/form/recall_letter?x=1&load=recall_letter_ann_2024-03-05.json',
      page: 'form recall_letter load recall_letter_ann_2024-03-05.json',
      active: [],
    },
    { hash: '#/settings', page: 'settings', active: ['Settings'] },
    { hash: '#/settings/x', page: 'settings', active: [] },
    { hash: '#/settings?tab=logo', page: 'settings', active: ['Settings'] },
    { hash: '#/unknown', page: 'not found', active: [] },
    { hash: '#/home', page: 'not found', active: [] },
  ])('"$hash" shows $page and marks $active', async ({ hash, page, active }) => {
    await navigate(hash);
    const shown = [
      ...home.mock.calls.map(() => 'home'),
      ...form.mock.calls.map(([, key, load]) => (load === null ? `form ${key}` : `form ${key} load ${load}`)),
      ...settings.mock.calls.map(() => 'settings'),
      ...(mainArea().querySelector('.empty-state')?.textContent === 'Page not found.' ? ['not found'] : []),
    ];
    expect(shown).toEqual([page]);
    expect(activeLinks()).toEqual(active);
  });

  it('gives each renderer the main area and the settings page the brand refresh', async () => {
    await navigate('#/settings');
    expect(settings).toHaveBeenCalledWith(mainArea(), refreshBranding);
    await navigate('#/form/crown_pred');
    expect(form).toHaveBeenCalledWith(mainArea(), 'crown_pred', null);
    await navigate('#/');
    expect(home).toHaveBeenCalledWith(mainArea());
  });
});

describe('main area', () => {
  it('is emptied before every render and keeps its id and class', async () => {
    mainArea().innerHTML = '<p class="old">previous page</p>';
    let seen = '';
    home.mockImplementation(async (main) => {
      seen = main.innerHTML;
      main.innerHTML = '<h1 class="page-title">Forms generator</h1>';
    });
    await navigate('#/');
    expect(seen).toBe('');
    expect(mainArea().className).toBe('site-main');
    expect(mainArea().innerHTML).toBe('<h1 class="page-title">Forms generator</h1>');
  });

  it('drops what a previous page left listening on it', async () => {
    const clicks = vi.fn();
    home.mockImplementation(async (main) => {
      main.addEventListener('click', clicks);
    });
    await navigate('#/');
    await navigate('#/settings');
    mainArea().click();
    expect(clicks).not.toHaveBeenCalled();
  });
});

describe('failures', () => {
  it('shows the error text as plain text and leaves header and footer alone', async () => {
    document.getElementById('site-footer')!.textContent = '416-555-0100';
    form.mockImplementation(async (main) => {
      main.innerHTML = '<p>half a page</p>';
      throw new Error('unknown form <b>x</b>');
    });
    await navigate('#/form/x');
    const flash = mainArea().querySelector('.flash.error');
    expect(mainArea().children).toHaveLength(1);
    expect(flash?.textContent).toBe('Failed to load page: unknown form <b>x</b>');
    expect(flash?.querySelector('b')).toBeNull();
    expect(document.getElementById('brand-title')!.textContent).toBe('tessaline');
    expect(document.getElementById('site-footer')!.textContent).toBe('416-555-0100');
  });

  it('shows a thrown value that is not an Error', async () => {
    home.mockRejectedValue('settings store closed');
    await navigate('#/');
    expect(mainArea().textContent).toBe('Failed to load page: settings store closed');
  });
});

describe('stale renders', () => {
  it('a render that finishes after a newer route never fills the main area', async () => {
    const slowHome = heldRender();
    home.mockImplementation(slowHome.render);
    settings.mockImplementation(async (main) => {
      main.textContent = 'settings page';
    });
    const first = navigate('#/');
    await navigate('#/settings');
    slowHome.finish('home page');
    await first;
    expect(mainArea().textContent).toBe('settings page');
    expect(activeLinks()).toEqual(['Settings']);
  });

  it('a stale render that fails shows nothing', async () => {
    const slowForm = heldRender();
    form.mockImplementation(slowForm.render);
    settings.mockImplementation(async (main) => {
      main.textContent = 'settings page';
    });
    const first = navigate('#/form/crown_pred');
    await navigate('#/settings');
    slowForm.fail(new Error('template missing'));
    await first;
    expect(mainArea().textContent).toBe('settings page');
  });

  it('a newer route shows its page even while it is still rendering', async () => {
    const slowSettings = heldRender();
    settings.mockImplementation(slowSettings.render);
    home.mockImplementation(async (main) => {
      main.textContent = 'home page';
    });
    const first = navigate('#/');
    const second = navigate('#/settings');
    await first;
    expect(mainArea().textContent).toBe('');
    slowSettings.finish('settings page');
    await second;
    expect(mainArea().textContent).toBe('settings page');
  });
});
