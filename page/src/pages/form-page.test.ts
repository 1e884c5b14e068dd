// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Dentist, Settings } from '../api/settings';
import type { SubmissionSummary } from '../api/submissions';
import { recordOf, recordsOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printDocument } from '../print/print-document';
import type { FormActionContext, FormDefinition } from '../toolkit/form-definition';
import { recordPatientName } from '../toolkit/record-patient-name';
import { registerForm } from '../toolkit/registry';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField } from '../toolkit/sections';
import { collectMissingTeeth, prefillToothChart, toothChartEditor } from '../toolkit/tooth-chart';
import { renderFormPage } from './form-page';

// The frame's printing opens the web view's print dialog; here it only records what it was given.
vi.mock('../print/print-document', () => ({ printDocument: vi.fn() }));
const printed = vi.mocked(printDocument);

// A small form made only for these tests: an optional patient name, one required field, a tooth
// chart and one repeatable table that a new form opens with one empty row of.
let prefillFailure: Error | null = null;
const initSaw: { chart: string; rows: number }[] = [];
const testForm: FormDefinition = {
  key: 'test_form',
  title: 'Test <Form>',
  subtitle: 'Checks & "balances"',
  icon: '🧪',
  html:
    '<fieldset class="section" data-section="patient"><legend>Patient</legend>' +
    '<label class="field"><span class="lbl">Patient Name</span><input type="text" name="name"></label></fieldset>' +
    '<label class="field"><span class="lbl">Reason *</span><input type="text" name="reason" required></label>' +
    `<fieldset class="section" data-section="_tooth_chart">${toothChartEditor()}</fieldset>` +
    '<div class="row-editor" data-repeat="items"><table><tbody></tbody></table>' +
    '<button type="button" class="add-row-btn" data-repeat-target="items">+ Add item</button></div>' +
    '<template id="items-row-tmpl"><tr><td class="row-num"></td><td><input type="text" name="what"></td>' +
    '<td class="row-del"><button type="button" class="btn-del">×</button></td></tr></template>',
  emptyRows: ['items'],
  init: (form) => {
    initSaw.push({
      chart: form.querySelector<HTMLInputElement>('input[name="missing_teeth"]')!.value,
      rows: form.querySelectorAll('tbody tr').length,
    });
  },
  collect: (form) => ({
    patient: collectSection(form, 'patient'),
    ...collectLooseFields(form, ['reason']),
    missing_teeth: collectMissingTeeth(form),
    items: collectRepeatRows(form, 'items'),
  }),
  prefill: (form, record) => {
    prefillSection(form, 'patient', recordOf(record.patient));
    if (prefillFailure) throw prefillFailure;
    setLooseField(form, 'reason', record.reason);
    prefillToothChart(form, record.missing_teeth);
    for (const row of recordsOf(record.items)) addRepeatRow(form, 'items', row);
  },
  print: (record, context) =>
    `<p class="who">${escapeHtml(recordPatientName(record))}</p><p class="signer">${escapeHtml(context.dentist?.name)}</p>`,
};
registerForm(testForm);
// The same form with an action of its own beside "Generate".
const runAction = vi.fn(async (_context: FormActionContext) => undefined);
registerForm({ ...testForm, key: 'action_form', actions: [{ id: 'list-btn', label: 'For <all>…', run: runAction }] });

const dentists: Dentist[] = [
  { id: 1, name: 'Dr. Ana Ruiz', cda_provider_no: '12345' },
  { id: 2, name: 'Dr. Ben <Ode>', cda_provider_no: '  ' },
];
const settings: Settings = { practice: { name: 'Maple Dental', address_lines: [] }, dentists, default_dentist_id: 2 };
const patientFiles: SubmissionSummary[] = [
  { name: 'test_form_ann-lee_2024-03-06.json', template: 'test_form', patient_name: 'Ann Lee', mtime: 3 },
  { name: 'crown_pred_ann-lee_2024-03-06.json', template: 'crown_pred', patient_name: 'Ann Lee', mtime: 2 },
  { name: 'test_form_bo-&-co_2024-03-05.json', template: 'test_form', patient_name: 'Bo & Co', mtime: 1 },
];
const storedRecord = {
  patient: { name: 'Ann Lee' },
  reason: 'Fractured cusp',
  missing_teeth: ['18'],
  items: [{ what: 'crown' }, { what: 'post' }],
};
const odtBytes = new Uint8Array([0x50, 0x4b, 3, 4, 9]);
const documentPath = '/home/ann/Documents/Ann Lee & co.odt';

// The program behind the bridge: every route answers from `answers`; a `failure` answers
// {"error": text} with a failing status, as the host does.
interface Failure {
  failure: string;
  status: number;
}
function failure(text: string, status = 500): Failure {
  return { failure: text, status };
}
interface Call {
  route: string;
  query: string;
  body: unknown;
}
let calls: Call[];
let answers: Record<string, unknown>;

function stubHost(): void {
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const [route, query = ''] = url.replace(/^\/api\//, '').split('?');
      const body = init.body instanceof Uint8Array ? init.body : JSON.parse(String(init.body));
      calls.push({ route, query, body });
      const answer = answers[route];
      if (answer !== null && typeof answer === 'object' && 'failure' in answer) {
        const { failure: text, status } = answer as Failure;
        return new Response(JSON.stringify({ error: text }), { status });
      }
      return new Response(
        answer instanceof Uint8Array ? (answer as Uint8Array<ArrayBuffer>) : JSON.stringify(answer ?? {}),
      );
    }),
  );
}

function routes(): string[] {
  return calls.map((call) => call.route);
}

function bodyOf(route: string): unknown {
  return calls.find((call) => call.route === route)?.body;
}

const scrollIntoView = vi.fn();
let main: HTMLElement;

async function renderPage(loadName: string | null = null, key = 'test_form'): Promise<void> {
  main = document.createElement('main');
  document.body.replaceChildren(main);
  await renderFormPage(main, key, loadName);
}

function element<T extends HTMLElement = HTMLElement>(selector: string): T {
  const found = main.querySelector<T>(selector);
  if (found === null) throw new Error(`no ${selector}`);
  return found;
}

function fill(name: string, value: string): void {
  element<HTMLInputElement>(`[name="${name}"]`).value = value;
}

function status(): { kind: string; text: string } {
  const line = element('#status');
  return { kind: line.className.replace('status-msg', '').trim(), text: line.textContent ?? '' };
}

function optionTexts(selector: string): string[] {
  return Array.from(element<HTMLSelectElement>(selector).options).map((option) => option.text);
}

// Submits as the Generate button does and waits until the generation has finished.
async function generateNow(): Promise<void> {
  element<HTMLFormElement>('#main-form').requestSubmit(element('#submit-btn'));
  await vi.waitFor(() => expect(element<HTMLButtonElement>('#submit-btn').disabled).toBe(false));
}

async function click(selector: string, until: () => void): Promise<void> {
  element(selector).click();
  await vi.waitFor(until);
}

beforeEach(() => {
  calls = [];
  answers = {
    'settings/load': { settings, default_dentist: dentists[1] },
    'submissions/list': patientFiles,
    'submissions/load': { name: patientFiles[0].name, template: 'test_form', mtime: 41, data: storedRecord },
    'submissions/save': { name: 'test_form_ann-lee_2024-03-06-2.json', mtime: 50, kept_both: false },
    'documents/generate': odtBytes,
    'dialog/save': { path: documentPath },
    'files/write': {},
    'opener/open': {},
    'print/pdf': {},
  };
  stubHost();
  prefillFailure = null;
  initSaw.length = 0;
  printed.mockReset();
  printed.mockResolvedValue(undefined);
  scrollIntoView.mockReset();
  HTMLElement.prototype.scrollIntoView = scrollIntoView;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  window.location.hash = '#/form/test_form';
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('rendering', () => {
  it('shows an unknown form key, escaped, and nothing else', async () => {
    await renderPage(null, 'no<such>_form');
    expect(main.children).toHaveLength(1);
    expect(element('.empty-state').textContent).toBe('Unknown form: no<such>_form');
    expect(calls).toEqual([]);
  });

  it('builds the header, the form, the submit bar and the result panel with every value escaped', async () => {
    await renderPage();
    expect(element('.form-header h1').textContent).toBe('Test <Form>');
    expect(element('.form-header .form-sub').textContent).toBe('Checks & "balances"');
    expect(element('#main-form').dataset.template).toBe('test_form');
    expect(element('#main-form > fieldset[data-section="patient"]')).toBeTruthy();

    const bar = element('#main-form > .submit-bar');
    expect(Array.from(bar.children).map((child) => [child.id, child.className, child.textContent])).toEqual([
      ['status', 'status-msg', ''],
      ['', 'btn-secondary', 'Back'],
      ['print-btn', 'btn-secondary', 'Print / PDF'],
      ['pdf-btn', 'btn-secondary', 'Save PDF'],
      ['submit-btn', 'btn-primary', 'Generate ODT'],
    ]);
    expect(bar.querySelector('a')!.getAttribute('href')).toBe('#/');
    expect(element<HTMLButtonElement>('#submit-btn').type).toBe('submit');

    const result = element('#main-form > #result.result-panel');
    expect(result.classList.contains('active')).toBe(false);
    expect(result.querySelector('strong')!.textContent).toBe('Document generated.');
    expect(
      Array.from(result.querySelectorAll('.result-actions button')).map((button) => [
        button.id,
        button.className,
        button.textContent,
      ]),
    ).toEqual([
      ['open-odt-btn', 'btn-primary', 'Open document'],
      ['result-print-btn', 'btn-secondary', 'Print / PDF'],
    ]);
    expect(element('.yaml-ref').textContent).toBe('Saved as ');
    expect(element('.yaml-ref #saved-name')).toBeTruthy();
  });

  it('puts a form\'s own action before "Generate" and hands it the record, the dentist and its panel', async () => {
    await renderPage(null, 'action_form');
    const bar = element('#main-form > .submit-bar');
    expect(Array.from(bar.querySelectorAll('button')).map((button) => button.textContent)).toEqual([
      'Print / PDF',
      'Save PDF',
      'For <all>…',
      'Generate ODT',
    ]);
    const panel = element('#main-form > #list-btn-panel');
    expect(panel.hidden).toBe(true);

    fill('name', 'Ann Lee');
    await click('#list-btn', () => expect(runAction).toHaveBeenCalledTimes(1));
    const context = runAction.mock.calls[0][0];
    expect(context.panel).toBe(panel);
    expect(context.dentistId()).toBe(2);
    expect(context.record()).toMatchObject({ patient: { name: 'Ann Lee' }, dentist_id: 2 });
    expect(calls.map((call) => call.route)).not.toContain('submissions/save');
  });

  it('offers the dentists, with the CDA number only when there is one, the default one selected', async () => {
    await renderPage();
    const picker = element<HTMLSelectElement>('.header-pickers .load-picker #dentist-picker');
    expect(element('label[for="dentist-picker"]').textContent).toBe('Signing dentist:');
    expect(optionTexts('#dentist-picker')).toEqual(['Dr. Ana Ruiz — CDA 12345', 'Dr. Ben <Ode>']);
    expect(Array.from(picker.options).map((option) => option.value)).toEqual(['1', '2']);
    expect(picker.value).toBe('2');
  });

  it('offers this form\'s patient files newest first after "— new —", the loaded one selected', async () => {
    await renderPage(patientFiles[2].name);
    const picker = element<HTMLSelectElement>('.header-pickers .load-picker #load-existing');
    expect(element('label[for="load-existing"]').textContent).toBe('Load existing:');
    expect(optionTexts('#load-existing')).toEqual([
      '— new —',
      'test_form_ann-lee_2024-03-06',
      'test_form_bo-&-co_2024-03-05',
    ]);
    expect(Array.from(picker.options).map((option) => option.value)).toEqual([
      '',
      patientFiles[0].name,
      patientFiles[2].name,
    ]);
    expect(picker.value).toBe(patientFiles[2].name);
  });

  it.each([
    {
      case: 'no dentists and no files of this form',
      settingsAnswer: { ...settings, dentists: [] },
      list: [patientFiles[1]],
    },
    { case: 'a failed listing', settingsAnswer: { ...settings, dentists: [] }, list: failure('permission denied') },
  ])('leaves both pickers out with $case, and the form opens with its empty rows', async ({ settingsAnswer, list }) => {
    answers['settings/load'] = { settings: settingsAnswer, default_dentist: null };
    answers['submissions/list'] = list;
    await renderPage();
    expect(main.querySelector('#dentist-picker')).toBeNull();
    expect(main.querySelector('#load-existing')).toBeNull();
    expect(main.querySelectorAll('[data-repeat="items"] tbody tr')).toHaveLength(1);
    expect(status()).toEqual({ kind: '', text: '' });
  });

  it('wires the chart and the add-row buttons before init, and adds empty rows after it', async () => {
    await renderPage();
    expect(initSaw).toEqual([{ chart: '[]', rows: 0 }]);
    element('.add-row-btn').click();
    expect(Array.from(main.querySelectorAll('tbody .row-num')).map((cell) => cell.textContent)).toEqual(['1', '2']);
    element('.tooth-btn[data-tooth="36"]').click();
    expect(element<HTMLInputElement>('[name="missing_teeth"]').value).toBe('["36"]');
  });

  it('prefills from the named patient file, without extra empty rows', async () => {
    await renderPage(patientFiles[0].name);
    expect(bodyOf('submissions/load')).toEqual({ name: patientFiles[0].name });
    expect(testForm.collect(element('#main-form'))).toEqual(storedRecord);
    expect(initSaw).toEqual([{ chart: '[]', rows: 0 }]);
    expect(status()).toEqual({ kind: '', text: '' });
  });

  it.each([
    {
      case: 'a missing file',
      load: failure('no patient file named gone.json', 404),
      prefill: null,
      text: 'Could not load gone.json: no patient file named gone.json',
      name: null,
    },
    {
      case: 'a failing prefill',
      load: { name: 'gone.json', data: storedRecord },
      prefill: new Error('bad record'),
      text: 'Could not load gone.json: bad record',
      name: 'Ann Lee',
    },
  ])(
    'reports $case and opens the form with what was filled plus its empty rows',
    async ({ load, prefill, text, name }) => {
      answers['submissions/load'] = load;
      prefillFailure = prefill;
      await renderPage('gone.json');
      expect(status()).toEqual({ kind: 'error', text });
      const record = testForm.collect(element('#main-form'));
      expect(recordOf(record.patient).name).toBe(name);
      expect(record.items).toEqual([{ what: '' }]);
    },
  );

  it('turns a "Load existing:" choice into the route of that file, and "— new —" into the bare form', async () => {
    await renderPage(patientFiles[0].name);
    const picker = element<HTMLSelectElement>('#load-existing');
    picker.value = patientFiles[2].name;
    picker.dispatchEvent(new Event('change'));
    expect(window.location.hash).toBe('#/form/test_form?load=test_form_bo-%26-co_2024-03-05.json');
    picker.value = '';
    picker.dispatchEvent(new Event('change'));
    expect(window.location.hash).toBe('#/form/test_form');
  });
});

describe('generate', () => {
  async function filledPage(): Promise<void> {
    await renderPage();
    fill('name', 'Ann Lee');
    fill('reason', 'Fractured cusp');
    calls = [];
  }

  it('saves the patient file, generates, asks where to save and writes the document, in that order', async () => {
    await filledPage();
    const form = element<HTMLFormElement>('#main-form');
    form.requestSubmit(element('#submit-btn'));
    expect(status()).toEqual({ kind: 'working', text: 'Generating document…' });
    expect(element<HTMLButtonElement>('#submit-btn').disabled).toBe(true);
    await vi.waitFor(() => expect(element<HTMLButtonElement>('#submit-btn').disabled).toBe(false));

    expect(routes()).toEqual(['submissions/save', 'documents/generate', 'dialog/save', 'files/write']);
    const record = {
      patient: { name: 'Ann Lee' },
      reason: 'Fractured cusp',
      missing_teeth: [],
      items: [{ what: '' }],
      dentist_id: 2,
    };
    expect(bodyOf('submissions/save')).toEqual({
      template: 'test_form',
      patient_name: 'Ann Lee',
      data: record,
      base: null,
    });
    expect(bodyOf('documents/generate')).toEqual({ template: 'test_form', data: record, dentist_id: 2 });
    expect(bodyOf('dialog/save')).toEqual({
      default_name: 'test_form_ann-lee_2024-03-06-2.odt',
      filters: [{ name: 'OpenDocument Text', extensions: ['odt'] }],
    });
    const write = calls[3];
    expect(decodeURIComponent(write.query)).toBe(`path=${documentPath}`);
    expect([...(write.body as Uint8Array)]).toEqual([...odtBytes]);

    expect(status()).toEqual({ kind: 'success', text: 'Document ready.' });
    expect(element('#result').classList.contains('active')).toBe(true);
    expect(element('#saved-name').textContent).toBe('test_form_ann-lee_2024-03-06-2.json');
    expect(scrollIntoView).toHaveBeenCalledWith({ behavior: 'smooth', block: 'nearest' });
    expect(scrollIntoView.mock.contexts[0]).toBe(element('#result'));
    expect(console.error).not.toHaveBeenCalled();
  });

  // Each save names the version the form started from: the file it was loaded from, then the one it
  // saved last. A version another computer saved meanwhile is kept, and the status line says so.
  it('saves over the version it started from and says when both versions were kept', async () => {
    await renderPage(patientFiles[0].name);
    calls = [];
    await generateNow();
    expect(bodyOf('submissions/save')).toMatchObject({ base: { name: patientFiles[0].name, mtime: 41 } });
    answers['submissions/save'] = { name: 'test_form_ann-lee_2024-03-06-3.json', mtime: 60, kept_both: true };
    calls = [];
    await generateNow();
    expect(bodyOf('submissions/save')).toMatchObject({
      base: { name: 'test_form_ann-lee_2024-03-06-2.json', mtime: 50 },
    });
    expect(status().text).toBe(
      'Document ready. Another version of this patient’s file was saved on another computer meanwhile: ' +
        'both are kept, this one as test_form_ann-lee_2024-03-06-3.json.',
    );
  });

  it('signs with the picked dentist', async () => {
    await filledPage();
    element<HTMLSelectElement>('#dentist-picker').value = '1';
    await generateNow();
    expect(bodyOf('documents/generate')).toMatchObject({ data: { dentist_id: 1 }, dentist_id: 1 });
  });

  it('does nothing while a required field is empty', async () => {
    await renderPage();
    fill('name', 'Ann Lee');
    calls = [];
    element<HTMLFormElement>('#main-form').requestSubmit(element('#submit-btn'));
    element('#submit-btn').click();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(calls).toEqual([]);
    expect(status()).toEqual({ kind: '', text: '' });
  });

  it('without dentists leaves dentist_id out, and without a name saves under "patient"', async () => {
    answers['settings/load'] = { settings: { ...settings, dentists: [] }, default_dentist: null };
    answers['submissions/save'] = { name: 'test_form_patient_2024-03-06.json', mtime: 50, kept_both: false };
    await renderPage();
    fill('reason', 'Check-up');
    await generateNow();
    const saved = bodyOf('submissions/save') as { patient_name: string; data: Record<string, unknown> };
    expect(saved.patient_name).toBe('patient');
    expect(saved.data).not.toHaveProperty('dentist_id');
    expect(bodyOf('documents/generate')).toMatchObject({ dentist_id: null });
    expect(bodyOf('dialog/save')).toMatchObject({ default_name: 'test_form_patient_2024-03-06.odt' });
  });

  // Each case follows a successful generation, so the panel it hides and the path it keeps are real.
  it.each([
    {
      case: 'a missing template',
      change: { 'documents/generate': failure('template test_form.ott not found (404)', 404) },
      routes: ['submissions/save', 'documents/generate'],
      status: { kind: 'error', text: 'Failed: template test_form.ott not found (404)' },
    },
    {
      case: 'an engine error',
      change: { 'documents/generate': failure('table not found: PatientInfo') },
      routes: ['submissions/save', 'documents/generate'],
      status: { kind: 'error', text: 'Failed: table not found: PatientInfo' },
    },
    {
      case: 'a patient file that cannot be written',
      change: { 'submissions/save': failure('No space left on device') },
      routes: ['submissions/save'],
      status: { kind: 'error', text: 'Failed: No space left on device' },
    },
    {
      case: 'a cancelled save dialog',
      change: { 'dialog/save': { path: null } },
      routes: ['submissions/save', 'documents/generate', 'dialog/save'],
      status: { kind: 'success', text: 'Data saved as test_form_ann-lee_2024-03-06-2.json (document not exported).' },
    },
    {
      case: 'a document that cannot be written',
      change: { 'files/write': failure('Permission denied') },
      routes: ['submissions/save', 'documents/generate', 'dialog/save', 'files/write'],
      status: { kind: 'error', text: 'Failed: Permission denied' },
    },
  ])(
    'after $case shows its status and keeps the result hidden',
    async ({ change, routes: expected, status: shown }) => {
      await filledPage();
      await generateNow();
      Object.assign(answers, { 'dialog/save': { path: '/elsewhere/second.odt' } }, change);
      calls = [];
      await generateNow();

      expect(routes()).toEqual(expected);
      expect(status()).toEqual(shown);
      expect(element('#result').classList.contains('active')).toBe(false);
      expect(console.error).toHaveBeenCalledTimes(shown.kind === 'error' ? 1 : 0);

      calls = [];
      await click('#open-odt-btn', () => expect(routes()).toEqual(['opener/open']));
      expect(bodyOf('opener/open')).toEqual({ path: documentPath });
    },
  );
});

describe('open document', () => {
  it('does nothing before a document was written', async () => {
    await renderPage();
    calls = [];
    element('#open-odt-btn').click();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(calls).toEqual([]);
  });

  it('shows the opener failure text alone', async () => {
    await renderPage();
    fill('reason', 'Check-up');
    await generateNow();
    answers['opener/open'] = failure('No application is registered for this file');
    await click('#open-odt-btn', () => expect(status().kind).toBe('error'));
    expect(status().text).toBe('No application is registered for this file');
  });
});

describe('print', () => {
  it.each(['#print-btn', '#result-print-btn'])(
    '%s prints the form as it stands, unchecked and unsaved',
    async (button) => {
      await renderPage();
      element<HTMLSelectElement>('#dentist-picker').value = '1';
      calls = [];
      await click(button, () => expect(printed).toHaveBeenCalledTimes(1));
      const html = printed.mock.calls[0][0];
      expect(html).toContain('<title>Test &lt;Form&gt; — Untitled</title>');
      expect(html).toContain('<p class="who"></p><p class="signer">Dr. Ana Ruiz</p>');
      expect(routes()).toEqual(['settings/load']);
    },
  );

  it('titles the printout with the patient name', async () => {
    await renderPage();
    fill('name', 'Ann Lee');
    await click('#print-btn', () => expect(printed).toHaveBeenCalledTimes(1));
    expect(printed.mock.calls[0][0]).toContain('<title>Test &lt;Form&gt; — Ann Lee</title>');
  });

  it.each([
    {
      case: 'the settings cannot be read',
      settingsAnswer: failure('settings.json is unreadable'),
      text: 'settings.json is unreadable',
    },
    { case: 'printing fails', settingsAnswer: null, text: 'the print frame could not be opened' },
  ])('reports when $case', async ({ settingsAnswer, text }) => {
    await renderPage();
    if (settingsAnswer) answers['settings/load'] = settingsAnswer;
    printed.mockRejectedValue(new Error('the print frame could not be opened'));
    await click('#print-btn', () => expect(status().kind).toBe('error'));
    expect(status().text).toBe(`Print failed: ${text}`);
  });
});

describe('save PDF', () => {
  const pdfPath = '/home/ann/Documents/Ann Lee.pdf';

  async function savePdfNow(): Promise<void> {
    element('#pdf-btn').click();
    await vi.waitFor(() => expect(status().kind).not.toBe('working'));
  }

  it('saves the patient file, proposes its name and writes the print document there', async () => {
    await renderPage();
    fill('name', 'Ann Lee');
    fill('reason', 'Check-up');
    answers['dialog/save'] = { path: pdfPath };
    calls = [];
    await savePdfNow();

    expect(routes()).toEqual(['submissions/save', 'dialog/save', 'settings/load', 'print/pdf']);
    expect(bodyOf('dialog/save')).toEqual({
      default_name: 'test_form_ann-lee_2024-03-06-2.pdf',
      filters: [{ name: 'PDF document', extensions: ['pdf'] }],
    });
    const { path, html } = bodyOf('print/pdf') as { path: string; html: string };
    expect(path).toBe(pdfPath);
    expect(html).toContain('<title>Test &lt;Form&gt; — Ann Lee</title>');
    expect(printed).not.toHaveBeenCalled();
    expect(status()).toEqual({ kind: 'success', text: 'PDF ready.' });
    expect(element('#result').classList.contains('active')).toBe(true);
    expect(element('#result-title').textContent).toBe('PDF saved.');

    calls = [];
    await click('#open-odt-btn', () => expect(routes()).toEqual(['opener/open']));
    expect(bodyOf('opener/open')).toEqual({ path: pdfPath });
  });

  it('does nothing while a required field is empty', async () => {
    await renderPage();
    calls = [];
    element('#pdf-btn').click();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(calls).toEqual([]);
  });

  it.each([
    {
      case: 'a cancelled save dialog',
      change: { 'dialog/save': { path: null } },
      routes: ['submissions/save', 'dialog/save'],
      status: { kind: 'success', text: 'Data saved as test_form_ann-lee_2024-03-06-2.json (PDF not saved).' },
    },
    {
      case: 'a PDF the host cannot make',
      change: { 'dialog/save': { path: pdfPath }, 'print/pdf': failure('The PDF could not be made: no printer') },
      routes: ['submissions/save', 'dialog/save', 'settings/load', 'print/pdf'],
      status: { kind: 'error', text: 'PDF not saved: The PDF could not be made: no printer' },
    },
    {
      case: 'a patient file that cannot be written',
      change: { 'submissions/save': failure('No space left on device') },
      routes: ['submissions/save'],
      status: { kind: 'error', text: 'PDF not saved: No space left on device' },
    },
  ])('after $case shows its status and no result', async ({ change, routes: expected, status: shown }) => {
    await renderPage();
    fill('reason', 'Check-up');
    Object.assign(answers, change);
    calls = [];
    await savePdfNow();
    expect(routes()).toEqual(expected);
    expect(status()).toEqual(shown);
    expect(element('#result').classList.contains('active')).toBe(false);
  });
});

// A form with a loose date and a table of dates: the page mirrors each date into data-date, which
// the stylesheet shows as YYYY-MM-DD, or as the hint when empty, instead of the engine's today.
const datedForm: FormDefinition = {
  key: 'dated_form',
  title: 'Dated',
  subtitle: '',
  icon: '📅',
  html:
    '<input type="date" name="seen">' +
    '<div class="row-editor" data-repeat="visits"><table><tbody></tbody></table>' +
    '<button type="button" class="add-row-btn" data-repeat-target="visits">+ Add visit</button></div>' +
    '<template id="visits-row-tmpl"><tr><td class="row-num"></td><td><input type="date" name="on"></td></tr></template>',
  emptyRows: ['visits'],
  collect: (form) => ({ ...collectLooseFields(form, ['seen']), visits: collectRepeatRows(form, 'visits') }),
  prefill: (form, record) => {
    setLooseField(form, 'seen', record.seen);
    for (const row of recordsOf(record.visits)) addRepeatRow(form, 'visits', row);
  },
  print: () => '',
};
registerForm(datedForm);

describe('date inputs', () => {
  function shownDates(): (string | undefined)[] {
    return Array.from(main.querySelectorAll<HTMLInputElement>('input[type="date"]')).map((input) => input.dataset.date);
  }

  it.each([
    { case: 'a new form', data: null, shown: ['', ''], record: { seen: null, visits: [{ on: '' }] } },
    {
      case: 'a loaded file',
      data: { seen: '2024-03-06', visits: [{ on: '2024-01-02' }, { on: '' }] },
      shown: ['2024-03-06', '2024-01-02', ''],
      record: { seen: '2024-03-06', visits: [{ on: '2024-01-02' }, { on: '' }] },
    },
  ])('shows the dates of $case as they are and collects them unchanged', async ({ data, shown, record }) => {
    answers['submissions/load'] = { name: 'dated.json', template: 'dated_form', data };
    await renderPage(data === null ? null : 'dated.json', 'dated_form');
    expect(shownDates()).toEqual(shown);
    expect(datedForm.collect(element('#main-form'))).toEqual(record);
  });

  it('follows what is entered, cleared and added', async () => {
    await renderPage(null, 'dated_form');
    const seen = element<HTMLInputElement>('[name="seen"]');
    for (const [type, value] of [
      ['input', '2025-12-31'],
      ['change', ''],
      ['focusout', '2026-01-15'],
    ]) {
      seen.value = value;
      seen.dispatchEvent(new Event(type, { bubbles: true }));
      expect(seen.dataset.date).toBe(value);
    }
    element('.add-row-btn').click();
    expect(shownDates()).toEqual(['2026-01-15', '', '']);
  });
});
