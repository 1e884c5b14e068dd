// The home page on the real program: form cards, the patient files written into the data folder,
// searching, sorting, filtering, "Edit" links and deleting through the native confirmation.

import assert from 'node:assert/strict';
import { access, mkdir, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { answerConfirmation, By, launchTessaline, startDisplay, until } from './harness.mjs';

// Every form in the order the registry holds them once all are registered.
const FORM_ORDER = [
  'treatment_plan',
  'crown_pred',
  'implant_pred',
  'cdcp_pred',
  'endo_pred',
  'scaling_pred',
  'perio_pred',
  'bridge_pred',
  'denture_pred',
  'extraction_pred',
  'nightguard_pred',
  'ortho_pred',
  'treatment_claim',
  'consent_form',
  'post_op_instructions',
  'recall_letter',
  'referral_letter',
];

const DAY = 24 * 3_600_000;
const NOW = Date.UTC(2024, 2, 5, 15, 30);

// Four files, newest first: two crown files, a bridge file and a CDCP file without a patient name.
const FOUR_FILES = [
  { name: 'crown_pred_ann-lee_2024-03-05.json', template: 'crown_pred', patient_name: 'Ann Lee', mtime: NOW },
  { name: 'bridge_pred_zoe-park_2024-03-04.json', template: 'bridge_pred', patient_name: 'Zoe Park', mtime: NOW - DAY },
  { name: 'cdcp_pred_patient_2024-03-03.json', template: 'cdcp_pred', patient_name: '', mtime: NOW - 2 * DAY },
  { name: 'crown_pred_bo-chen_2024-03-02.json', template: 'crown_pred', patient_name: 'Bo Chen', mtime: NOW - 3 * DAY },
];

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

function submissionsFolder(app) {
  return join(app.dataFolder, 'submissions');
}

// Patient files as the program writes them: two-space JSON with the data record last.
async function writePatientFiles(app, files) {
  await mkdir(submissionsFolder(app), { recursive: true });
  for (const file of files) {
    const content = {
      name: file.name,
      template: file.template,
      patient_name: file.patient_name,
      mtime: file.mtime,
      data: {},
    };
    await writeFile(join(submissionsFolder(app), file.name), JSON.stringify(content, null, 2));
  }
}

async function exists(path) {
  return access(path).then(
    () => true,
    () => false,
  );
}

// The home page drawn afresh: every visit lists the folder again.
async function showHome(app) {
  await app.goTo('#/settings');
  await app.goTo('#/');
}

async function homeState(driver) {
  return driver.executeScript(`
    const main = document.getElementById('app');
    const shown = (selector) => { const element = main.querySelector(selector); return element !== null && element.offsetParent !== null; };
    return {
      count: main.querySelector('#file-count').textContent,
      controlsShown: shown('.recent-controls'),
      listShown: shown('#file-list'),
      empty: shown('#file-empty') ? main.querySelector('#file-empty').textContent : null,
      rows: Array.from(main.querySelectorAll('#file-list > li'), (row) => row.querySelector('.file-name').textContent),
    };`);
}

async function typeSearch(driver, text) {
  const search = await driver.findElement(By.css('#file-search'));
  await search.clear();
  if (text !== '') await search.sendKeys(text);
}

async function pick(driver, selectId, value) {
  await driver.findElement(By.css(`#${selectId} option[value="${value}"]`)).click();
}

// File names may hold quotes and markup, so the row is found by its data rather than a selector.
async function deleteButton(driver, fileName) {
  return driver.executeScript(
    `return Array.from(document.querySelectorAll('#file-list > li'))
       .find((row) => row.dataset.filename === arguments[0]).querySelector('.row-delete');`,
    fileName.toLowerCase(),
  );
}

async function clickDelete(driver, fileName) {
  await (await deleteButton(driver, fileName)).click();
}

test('first run: the heading, a card per form, no files and no controls', async (t) => {
  const app = await launchTessaline(display);
  t.after(() => app.close());
  const page = await app.driver.executeScript(`
    const main = document.getElementById('app');
    return {
      title: main.querySelector('h1.page-title').textContent,
      lede: main.querySelector('.page-lede').textContent,
      cards: Array.from(main.querySelectorAll('.form-cards a.form-card'), (card) => [card.getAttribute('href'), card.querySelector('.card-title').textContent]),
      filter: Array.from(main.querySelectorAll('#file-template option'), (option) => [option.value, option.textContent]),
      brand: document.getElementById('brand-title').textContent,
    };`);
  assert.equal(page.title, 'Forms generator');
  assert.equal(
    page.lede,
    'Fill a form, save an editable .odt document, print or export a PDF. Each submission also saves a data file you can re-open and tweak.',
  );
  assert.equal(page.brand, 'tessaline');
  assert.ok(page.cards.length > 0, 'at least one form is registered');
  const keys = page.cards.map(([href]) => href.replace('#/form/', ''));
  assert.deepEqual(
    keys,
    FORM_ORDER.filter((key) => keys.includes(key)),
    'cards follow the registration order',
  );
  assert.deepEqual(page.filter, [
    ['', 'All form types'],
    ...page.cards.map(([href, title]) => [href.replace('#/form/', ''), title]),
  ]);

  assert.deepEqual(await homeState(app.driver), {
    count: '(0)',
    controlsShown: false,
    listShown: false,
    empty: 'No patient files yet — pick a form above to create one.',
    rows: [],
  });
  assert.equal(await exists(submissionsFolder(app)), true, 'listing creates the submissions folder');
});

describe('four patient files', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display);
    await writePatientFiles(app, FOUR_FILES);
  });
  after(async () => {
    await app?.close();
  });

  test('listed newest first with their cells', async () => {
    await showHome(app);
    const state = await homeState(app.driver);
    assert.deepEqual(state, {
      count: '(4)',
      controlsShown: true,
      listShown: true,
      empty: null,
      rows: FOUR_FILES.map((file) => file.name),
    });
    const cells = await app.driver.executeScript(`
      const row = document.querySelector('#file-list > li:nth-child(3)');
      return {
        patient: row.querySelector('.file-patient').textContent,
        time: row.querySelector('.file-meta').textContent,
        edit: row.querySelector('.file-actions a').getAttribute('href'),
        data: Object.assign({}, row.dataset),
      };`);
    assert.equal(cells.patient, '—');
    assert.match(cells.time, /^2024-03-0[23] \d{2}:\d{2}\s[ap]\.m\.$/);
    assert.equal(cells.edit, '#/form/cdcp_pred?load=cdcp_pred_patient_2024-03-03.json');
    assert.deepEqual(cells.data, {
      patient: '',
      filename: 'cdcp_pred_patient_2024-03-03.json',
      template: 'cdcp_pred',
      mtime: String(NOW - 2 * DAY),
    });
  });

  for (const { typed, rows, count } of [
    { typed: 'crown_pred', rows: [FOUR_FILES[0].name, FOUR_FILES[3].name], count: '(2 of 4)' },
    { typed: '  CROWN_Pred  ', rows: [FOUR_FILES[0].name, FOUR_FILES[3].name], count: '(2 of 4)' },
    { typed: 'Zoe P', rows: [FOUR_FILES[1].name], count: '(1 of 4)' },
    { typed: 'nobody', rows: [], count: '(0 of 4)' },
  ]) {
    test(`searching "${typed}" shows ${count}`, async () => {
      await showHome(app);
      await typeSearch(app.driver, typed);
      const state = await homeState(app.driver);
      assert.deepEqual(state.rows, rows);
      assert.equal(state.count, count);
      assert.equal(state.empty, rows.length === 0 ? 'No files match the current filter.' : null);
    });
  }

  test('on a 1200×860 window the search, the sorts, the filter and every row show without scrolling', async () => {
    await app.driver.manage().window().setRect({ width: 1200, height: 860 });
    await showHome(app);
    const reach = await app.driver.executeScript(`
      const bottom = (element) => element.getBoundingClientRect().bottom;
      const parts = ['#file-search', '#file-sort', '#file-template', '#file-list > li:last-child'];
      return { height: window.innerHeight, bottoms: parts.map((selector) => [selector, bottom(document.querySelector(selector))]) };`);
    for (const [selector, bottom] of reach.bottoms)
      assert.ok(bottom <= reach.height, `${selector} ends at ${bottom} px of ${reach.height}`);
  });

  test('a form filter with no files hides every row', async () => {
    await showHome(app);
    const filterKeys = await app.driver.executeScript(
      `return Array.from(document.querySelectorAll('#file-template option'), (option) => option.value).filter(Boolean);`,
    );
    const unused = filterKeys.find((key) => !FOUR_FILES.some((file) => file.template === key));
    assert.ok(unused, 'a registered form without files');
    await pick(app.driver, 'file-template', unused);
    const state = await homeState(app.driver);
    assert.deepEqual(state.rows, []);
    assert.equal(state.count, '(0 of 4)');
    assert.equal(state.empty, 'No files match the current filter.');
  });

  test('"By form type" orders by key, newest first within a key', async () => {
    await showHome(app);
    await pick(app.driver, 'file-sort', 'template');
    const state = await homeState(app.driver);
    assert.deepEqual(state.rows, [FOUR_FILES[1].name, FOUR_FILES[2].name, FOUR_FILES[0].name, FOUR_FILES[3].name]);
    assert.equal(state.count, '(4)');
  });

  test('"Patient A–Z" puts the file without a patient name first', async () => {
    await showHome(app);
    await pick(app.driver, 'file-sort', 'patient-asc');
    assert.deepEqual((await homeState(app.driver)).rows, [
      FOUR_FILES[2].name,
      FOUR_FILES[0].name,
      FOUR_FILES[3].name,
      FOUR_FILES[1].name,
    ]);
    await pick(app.driver, 'file-sort', 'patient-desc');
    assert.deepEqual((await homeState(app.driver)).rows, [
      FOUR_FILES[1].name,
      FOUR_FILES[3].name,
      FOUR_FILES[0].name,
      FOUR_FILES[2].name,
    ]);
  });

  test('declining the confirmation leaves the file and its row', async () => {
    await showHome(app);
    await clickDelete(app.driver, FOUR_FILES[0].name);
    assert.equal(await answerConfirmation(app.driver, false), 'Delete "Ann Lee"? This cannot be undone.');
    assert.deepEqual(
      (await homeState(app.driver)).rows,
      FOUR_FILES.map((file) => file.name),
    );
    assert.equal(await exists(join(submissionsFolder(app), FOUR_FILES[0].name)), true);
  });

  test('confirming deletes the file; the count drops to three', async () => {
    await showHome(app);
    await clickDelete(app.driver, FOUR_FILES[2].name);
    assert.equal(await answerConfirmation(app.driver, true), `Delete "${FOUR_FILES[2].name}"? This cannot be undone.`);
    await app.driver.wait(async () => (await homeState(app.driver)).count === '(3)', 5000);
    assert.deepEqual((await homeState(app.driver)).rows, [FOUR_FILES[0].name, FOUR_FILES[1].name, FOUR_FILES[3].name]);
    assert.equal(await exists(join(submissionsFolder(app), FOUR_FILES[2].name)), false);
    await writePatientFiles(app, [FOUR_FILES[2]]);
  });

  test('a file removed behind the page fails to delete and its button works again', async () => {
    await showHome(app);
    await rm(join(submissionsFolder(app), FOUR_FILES[3].name));
    await clickDelete(app.driver, FOUR_FILES[3].name);
    await answerConfirmation(app.driver, true);
    const failure = await answerConfirmation(app.driver, true);
    assert.match(failure, /^Delete failed: \S/);
    const state = await homeState(app.driver);
    assert.equal(state.count, '(4)');
    assert.equal(await (await deleteButton(app.driver, FOUR_FILES[3].name)).isEnabled(), true);
    await writePatientFiles(app, [FOUR_FILES[3]]);
  });
});

test('deleting the last file empties the list and shows the filter text', async (t) => {
  const app = await launchTessaline(display);
  t.after(() => app.close());
  await writePatientFiles(app, [FOUR_FILES[0]]);
  await showHome(app);
  await clickDelete(app.driver, FOUR_FILES[0].name);
  await answerConfirmation(app.driver, true);
  await app.driver.wait(async () => (await homeState(app.driver)).count === '(0)', 5000);
  const state = await homeState(app.driver);
  assert.deepEqual(state.rows, []);
  assert.equal(state.empty, 'No files match the current filter.');
});

test('files with an empty or an unknown form key', async (t) => {
  const app = await launchTessaline(display);
  t.after(() => app.close());
  await writePatientFiles(app, [
    { name: 'notes.json', template: '', patient_name: 'Ann Lee', mtime: NOW },
    {
      name: 'retired_form_bo-chen_2024-03-04.json',
      template: 'retired_form',
      patient_name: 'Bo Chen',
      mtime: NOW - DAY,
    },
  ]);
  await showHome(app);
  const rows = await app.driver.executeScript(`
    return Array.from(document.querySelectorAll('#file-list > li'), (row) => ({
      form: row.querySelector('.file-template').textContent,
      edit: row.querySelector('.file-actions a') ? row.querySelector('.file-actions a').getAttribute('href') : null,
    }));`);
  assert.deepEqual(rows, [
    { form: '—', edit: null },
    { form: '—', edit: '#/form/retired_form?load=retired_form_bo-chen_2024-03-04.json' },
  ]);
  await app.driver.findElement(By.css('#file-list > li:nth-child(2) .file-actions a')).click();
  await app.driver.wait(until.elementLocated(By.css('#app .empty-state')), 5000);
  assert.equal(await app.driver.findElement(By.css('#app .empty-state')).getText(), 'Unknown form: retired_form');
});

test('hostile names on the home page and in the header are shown as text', async (t) => {
  const practiceName = `<img src=x onerror="document.title='ran'">Smile & "Co"`;
  const app = await launchTessaline(display, {
    settings: {
      practice: { name: practiceName, address_lines: ['<b>1 Main</b>'] },
      dentists: [],
      default_dentist_id: null,
    },
  });
  t.after(() => app.close());
  const patient = `<img src=y onerror="document.title='ran'">Ann & "Lee"`;
  const fileName = `crown_pred_<img src=z>&"q".json`;
  await writePatientFiles(app, [{ name: fileName, template: 'crown_pred', patient_name: patient, mtime: NOW }]);
  await showHome(app);
  const page = await app.driver.executeScript(`
    const row = document.querySelector('#file-list > li');
    return {
      images: document.querySelectorAll('img, i, b').length,
      title: document.title,
      brand: document.getElementById('brand-title').textContent,
      footer: document.getElementById('site-footer').textContent,
      patient: row.querySelector('.file-patient').textContent,
      file: row.querySelector('.file-name').textContent,
      edit: row.querySelector('.file-actions a').getAttribute('href'),
    };`);
  assert.equal(page.images, 0);
  assert.equal(page.title, 'Tessaline');
  assert.equal(page.brand, practiceName.toLowerCase());
  assert.equal(page.footer, '<b>1 Main</b>');
  assert.equal(page.patient, patient);
  assert.equal(page.file, fileName);
  assert.equal(decodeURIComponent(page.edit.split('?load=')[1]), fileName);

  await clickDelete(app.driver, fileName);
  assert.equal(await answerConfirmation(app.driver, false), `Delete "${patient}"? This cannot be undone.`);
});
