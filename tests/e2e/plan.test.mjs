// The treatment plan letter on the real program: fill it from the navigation, generate the
// document and read its totals and ticks back, reopen the patient file, and print it.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import { Key } from 'selenium-webdriver';

import {
  By,
  checkPackage,
  clickChoice,
  documentParagraphs,
  eventually,
  field,
  formState,
  generateAndWait,
  launchTessaline,
  openFormFromNavigation,
  PRACTICE_SETTINGS,
  resultPanel,
  setFieldValue,
  startDisplay,
  statusText,
} from './harness.mjs';

const run = promisify(execFile);

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `treatment_plan_ann-lee_${TODAY}.json`;

const TYPED = { name: 'Ann Lee', chart_number: 'A-7', duration: 'About 10 weeks', appointment_count: '2' };
const TEXT_AREAS = {
  address: '45 Rue Saint-Paul\nApt 3\nOttawa ON K1N 5T4',
  findings: 'Decay on tooth 46\nCracked cusp on tooth 26',
};
const DATES = { date: '2024-03-05', date_of_birth: '1990-04-02' };
// The first row's patient portion is left blank: fee less insurance.
const ROWS = [
  { appt: '1', tooth: '46', code: '23112', description: 'Composite filling', fee: '245.50', insurance: '196.40' },
  { appt: '1', tooth: '26', code: '27201', description: 'Crown', fee: '1250', insurance: '625', patient: '650' },
  { appt: '2', code: '11112', description: 'Scaling', fee: '180', insurance: '144', patient: '0' },
];
const APPROACH = 'Phased over multiple appointments';
const METHODS = ['Debit', 'Cheque'];

const RECORD = {
  patient: {
    name: 'Ann Lee',
    chart_number: 'A-7',
    date_of_birth: '1990-04-02',
    address: ['45 Rue Saint-Paul', 'Apt 3', 'Ottawa ON K1N 5T4'],
  },
  date: '2024-03-05',
  subject: 'Your Personalized Treatment Plan',
  salutation: null,
  duration: 'About 10 weeks',
  appointment_count: 2,
  payment_arrangement: null,
  closing: null,
  findings: ['Decay on tooth 46', 'Cracked cusp on tooth 26'],
  treatment: [
    {
      appt: 1,
      tooth: '46',
      code: '23112',
      description: 'Composite filling',
      fee: 245.5,
      insurance: 196.4,
      patient: null,
    },
    { appt: 1, tooth: '26', code: '27201', description: 'Crown', fee: 1250, insurance: 625, patient: 650 },
    { appt: 2, tooth: '', code: '11112', description: 'Scaling', fee: 180, insurance: 144, patient: 0 },
  ],
  approach: APPROACH,
  payment_methods: METHODS,
  dentist_id: 7,
};
const TOTALS = ['$1,675.50', '$965.40', '$699.10'];
// The crown's and the scaling's portions were typed over (not fee less insurance): the summary
// takes as insurance what the patient does not pay, so that it adds up.
const SUMMARY = ['$1,675.50', '($976.40)', '$699.10'];

function rowSelector(index) {
  return `#main-form [data-repeat="treatment"] tbody tr:nth-child(${index + 1})`;
}

async function fillPlan(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  // A line feed is typed as the Enter key.
  for (const [name, text] of Object.entries(TEXT_AREAS))
    await (
      await field(driver, name)
    ).sendKeys(
      ...text
        .split('\n')
        .flatMap((line) => [Key.ENTER, line])
        .slice(1),
    );
  for (const [name, value] of Object.entries(DATES)) await setFieldValue(driver, name, value);
  const addRow = await driver.findElement(By.css('#main-form [data-repeat-target="treatment"]'));
  for (let index = 0; index < ROWS.length; index += 1) {
    if (index > 0) {
      await addRow.click();
    }
    for (const [name, text] of Object.entries(ROWS[index])) {
      const input = await driver.findElement(By.css(`${rowSelector(index)} [name="${name}"]`));
      await driver.executeScript('arguments[0].scrollIntoView({ block: "center" });', input);
      await input.sendKeys(text);
    }
  }
  await clickChoice(driver, 'approach', APPROACH);
  for (const method of METHODS) await clickChoice(driver, 'payment_methods', method);
}

// Each treatment row's fields as the form shows them.
async function treatmentRows(driver) {
  return driver.executeScript(`
    return Array.from(document.querySelectorAll('#main-form [data-repeat="treatment"] tbody tr'), (row) =>
      Object.fromEntries(Array.from(row.querySelectorAll('input[name]'), (input) => [input.name, input.value])));`);
}

async function shownTotals(driver) {
  return driver.executeScript(
    `return Array.from(document.querySelectorAll('#main-form [data-total]'), (cell) => cell.textContent);`,
  );
}

async function openPlanFromNavigation(driver) {
  await openFormFromNavigation(driver, 'Plan', 'treatment_plan');
}

// The names of the boxes the document ticks, in document order.
async function tickedBoxes(path) {
  const { stdout } = await run('unzip', ['-p', path, 'content.xml'], { maxBuffer: 16 * 1024 * 1024 });
  return Array.from(stdout.matchAll(/<form:checkbox\b[^>]*>/g), ([element]) => element)
    .filter((element) => element.includes('form:current-state="checked"'))
    .map((element) => /form:name="([^"]*)"/.exec(element)[1]);
}

// The `count` items that follow `item` in `list`; none when it is missing.
function followingItems(list, item, count) {
  const at = list.indexOf(item);
  return at < 0 ? [] : list.slice(at + 1, at + 1 + count);
}

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('treatment plan letter, from filling to reopening', () => {
  let app;
  let documentPath;
  before(async () => {
    app = await launchTessaline(display, { settings: PRACTICE_SETTINGS });
    documentPath = join(app.scratch, 'plan.odt');
  });
  after(() => app?.close());

  test('the fee table totals itself as the rows are typed', async () => {
    const { driver } = app;
    await openPlanFromNavigation(driver);
    await fillPlan(driver);
    assert.deepEqual(await shownTotals(driver), TOTALS);
    const warnings = await driver.executeScript(
      `return Array.from(document.querySelectorAll('#main-form [data-row-warnings] li'), (item) => item.textContent);`,
    );
    assert.deepEqual(warnings, [
      'Row 2 (27201 Crown): the patient portion ($650.00) is not the fee less the insurance estimate ($625.00).',
      'Row 3 (11112 Scaling): the patient portion ($0.00) is not the fee less the insurance estimate ($36.00).',
    ]);
  });

  test('generating writes the document with its totals and ticks, and the patient file', async () => {
    const { driver } = app;
    await app.queueSaveDialog(documentPath);
    assert.equal(await generateAndWait(driver), 'Document ready.');
    assert.deepEqual(await resultPanel(driver), { active: true, savedAs: `Saved as ${PATIENT_FILE}` });

    await checkPackage(documentPath);
    const paragraphs = await documentParagraphs(documentPath);
    const text = paragraphs.join('\n');
    assert.ok(paragraphs.includes('Date: March 5, 2024'), text);
    assert.deepEqual(followingItems(paragraphs, 'Date: March 5, 2024', 4), [
      'Ann Lee',
      '45 Rue Saint-Paul',
      'Apt 3, Ottawa ON K1N 5T4',
      'RE: Your Personalized Treatment Plan',
    ]);
    assert.ok(paragraphs.includes('Dear Ann Lee,'), text);
    assert.deepEqual(followingItems(paragraphs, 'Summary of Findings', 6), [
      // Each finding's row keeps the box's two blank lines under it.
      ...['Decay on tooth 46', '', ''],
      ...['Cracked cusp on tooth 26', '', ''],
    ]);
    assert.deepEqual(followingItems(paragraphs, 'Patient Portion', 1 + 7 * 4), [
      'Phase',
      ...['46', '23112', 'Composite filling', '$245.50', '$196.40', '$49.10', '1'],
      ...['26', '27201', 'Crown', '$1,250.00', '$625.00', '$650.00', '1'],
      ...['', '11112', 'Scaling', '$180.00', '$144.00', '$0.00', '2'],
      ...['', '', 'TOTAL', ...TOTALS, ''],
    ]);
    assert.deepEqual(followingItems(paragraphs, 'Financial Summary', 6), [
      'Total Treatment Cost',
      SUMMARY[0],
      'Less: Estimated Insurance Coverage',
      SUMMARY[1],
      'Estimated Patient Portion',
      SUMMARY[2],
    ]);
    assert.ok(paragraphs.includes('Estimated treatment duration: About 10 weeks'), text);
    assert.ok(paragraphs.includes('Estimated number of appointments: 2'), text);
    assert.ok(paragraphs.includes('Dr. Jane Roe — Dentist'), text);
    assert.deepEqual(await tickedBoxes(documentPath), ['cb2', 'cb6', 'cb9']);

    const stored = JSON.parse(await readFile(join(app.dataFolder, 'submissions', PATIENT_FILE), 'utf8'));
    assert.equal(stored.template, 'treatment_plan');
    assert.equal(stored.patient_name, 'Ann Lee');
    assert.deepEqual(stored.data, RECORD);
    assert.deepEqual(Object.keys(stored.data), Object.keys(RECORD));
  });

  test('"Print / PDF" prints the plan with its totals', async () => {
    await app.driver.findElement(By.id('print-btn')).click();
    const printed = await eventually(app.printed, (documents) => documents.length > 0);
    assert.equal(printed.length, 1);
    const view = await app.driver.executeScript(
      `const printed = new DOMParser().parseFromString(arguments[0], 'text/html');
       const texts = (selector) => Array.from(printed.querySelectorAll(selector), (element) => element.textContent);
       return {
         title: printed.title,
         salutation: printed.querySelector('.re-line + p')?.textContent,
         appointments: texts('table.fees tbody tr td:first-child'),
         groups: Array.from(printed.querySelectorAll('table.fees tbody tr'), (row) => row.className),
         total: texts('table.fees tr.total td'),
         summary: texts('.financial-summary .amt'),
         approach: texts('.checklist li.selected'),
         methods: texts('.choice.selected'),
         styled: printed.querySelector('style').textContent.includes('.financial-summary'),
       };`,
      printed[0],
    );
    assert.deepEqual(view, {
      title: 'Treatment Plan Letter — Ann Lee',
      salutation: 'Dear Ann Lee,',
      appointments: ['1', '', '2', 'TOTAL'],
      groups: ['', '', 'appt-start', 'total'],
      total: ['TOTAL', ...TOTALS],
      summary: SUMMARY,
      approach: [APPROACH],
      methods: METHODS,
      styled: true,
    });
  });

  test('the load route brings back every field, row and choice', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo(`#/form/treatment_plan?load=${encodeURIComponent(PATIENT_FILE)}`);
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Ann Lee',
    );
    assert.deepEqual(
      {
        name: state.values.name,
        chart_number: state.values.chart_number,
        date_of_birth: state.values.date_of_birth,
        address: state.values.address,
        date: state.values.date,
        subject: state.values.subject,
        salutation: state.values.salutation,
        findings: state.values.findings,
        duration: state.values.duration,
        appointment_count: state.values.appointment_count,
        payment_arrangement: state.values.payment_arrangement,
        closing: state.values.closing,
      },
      {
        ...TYPED,
        ...TEXT_AREAS,
        ...DATES,
        subject: 'Your Personalized Treatment Plan',
        salutation: '',
        payment_arrangement: '',
        closing: '',
      },
    );
    assert.deepEqual(state.ticks, { approach: [APPROACH], payment_methods: METHODS });
    assert.deepEqual(await treatmentRows(driver), [
      { ...ROWS[0], fee: '245.5', insurance: '196.4', patient: '' },
      { ...ROWS[1] },
      { ...ROWS[2], tooth: '' },
    ]);
    assert.deepEqual(await shownTotals(driver), TOTALS);
    assert.equal(await statusText(driver), '');
  });
});
