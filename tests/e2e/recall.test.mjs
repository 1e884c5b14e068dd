// Recall letter on the real program: fill it as a user would, generate the letter, print it, and
// bring the saved patient file back into the form.

import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import {
  By,
  eventually,
  expectPatientFile,
  field,
  formState,
  generateDocument,
  printAndRead,
  programSession,
  officeSettings,
  repositoryRoot,
  setValue,
  clickChoice,
} from './harness.mjs';
const catalogue = JSON.parse(await readFile(join(repositoryRoot, 'forms/data/recall_letter.json'), 'utf8'));

const SETTINGS = officeSettings({ website: 'maple.example' });

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `recall_letter_ada-lovelace_${TODAY}.json`;
const ITEMS = [catalogue.next_visit_items[0], catalogue.next_visit_items[3]];

const TYPED = {
  name: 'Ada Lovelace',
  chart_number: 'A-1001',
  custom_message: 'Please bring your night guard.',
  salutation: 'Dear Ada',
  closing: 'Warm regards,',
};
const DATES = { date: '2024-03-05', last_visit_date: '2023-09-01' };
const ADDRESS = ['1 Elm St', 'Toronto ON', 'M5V 2T6'];
const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: 'A-1001', address: ADDRESS },
  date: '2024-03-05',
  last_visit_date: '2023-09-01',
  recommended_recall_interval_months: 12,
  custom_message: 'Please bring your night guard.',
  salutation: 'Dear Ada',
  closing: 'Warm regards,',
  next_visit_includes: ITEMS,
  dentist_id: 7,
};
const LETTER = [
  'Date: March 5, 2024',
  'Ada Lovelace',
  '1 Elm St',
  'Toronto ON, M5V 2T6',
  'RE: Recall Reminder — Time for Your Next Dental Visit',
  'Dear Ada,',
  'It has been some time since your last visit on September 1, 2023 and our records show you are due for your next 12-month recall examination.',
  'Your next recommended visit will include:',
  ...ITEMS.map((item) => `• ${item}`),
  'Please bring your night guard.',
  'Regular visits help us catch small problems before they become big ones, keep your gums healthy and maintain your smile. Appointments are available throughout the week, including some evenings and Saturdays.',
  'Please call us at the office to schedule your appointment, or book online.',
  'Warm regards,',
];

async function fillRecall(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  // Typed line feeds do not reach a text area through the driver; set the lines as pasted.
  await setValue(driver, '#main-form [name="address"]', ADDRESS.join('\n'));
  for (const [name, value] of Object.entries(DATES)) await setValue(driver, `#main-form [name="${name}"]`, value);
  const interval = await field(driver, 'recommended_recall_interval_months');
  await interval.clear();
  await interval.sendKeys('12');
  for (const item of ITEMS) await clickChoice(driver, 'next_visit_includes', item);
}

const session = programSession({ settings: SETTINGS });

describe('recall letter, from filling to reopening', () => {
  let app;
  let documentPath;
  before(() => {
    app = session.app;
    documentPath = join(app.scratch, 'recall.odt');
  });

  test('generating writes the letter and the patient file', async () => {
    const { driver } = app;
    await app.goTo('#/form/recall_letter');
    assert.equal((await formState(driver)).values.recommended_recall_interval_months, '6');
    await fillRecall(driver);
    const paragraphs = await generateDocument(app, documentPath, PATIENT_FILE);
    const dateLine = paragraphs.indexOf(LETTER[0]);
    assert.ok(dateLine > 0, paragraphs.join('\n'));
    assert.deepEqual(paragraphs.slice(dateLine, dateLine + LETTER.length), LETTER);
    assert.ok(paragraphs.includes('Dr. Jane Roe — Dentist'), paragraphs.join('\n'));

    await expectPatientFile(app, PATIENT_FILE, 'recall_letter', RECORD);
  });

  test('"Print / PDF" prints the letter under the letterhead', async () => {
    const view = await printAndRead(
      app,
      `return {
         title: printed.title,
         practice: texts('.letterhead .practice-name'),
         date: texts('main .doc-meta .date-line'),
         chart: texts('main .chart-ref'),
         addressee: printed.querySelector('main .patient-address').innerHTML,
         paragraphs: texts('main > p, main > * > p').filter((text) => text !== ''),
         items: texts('main ul li'),
         signer: printed.querySelector('main .letter-signer').innerHTML,
       };`,
    );
    assert.equal(view.title, 'Recall Letter — Ada Lovelace');
    assert.deepEqual(view.practice, ['Maple Dental']);
    assert.deepEqual(view.date, ['March 5, 2024']);
    assert.deepEqual(view.chart, ['Chart\u00a0# A-1001']);
    assert.equal(view.addressee, '<strong>Ada Lovelace</strong><br>1 Elm St<br>Toronto ON<br>M5V 2T6');
    assert.deepEqual(view.items, ITEMS);
    for (const expected of [
      'RE: Recall Reminder — Time for Your Next Dental Visit',
      'Dear Ada,',
      'It has been some time since your last visit on September 1, 2023 and our records show you are due for your next 12-month recall examination.',
      'Please call us at 416-555-0100 or email info@maple.example to schedule your appointment, or book online at maple.example.',
      'Warm regards,',
    ])
      assert.ok(view.paragraphs.includes(expected), `${expected}\n${view.paragraphs.join('\n')}`);
    assert.equal(view.signer, '<strong>Dr. Jane Roe</strong><br>Maple Dental');
  });

  test('the load route brings back every field and tick', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo(`#/form/recall_letter?load=${encodeURIComponent(PATIENT_FILE)}`);
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Ada Lovelace',
    );
    assert.deepEqual(state, {
      values: { ...TYPED, ...DATES, address: ADDRESS.join('\n'), recommended_recall_interval_months: '12' },
      ticks: { next_visit_includes: ITEMS },
    });
  });

  test('a stored null interval shows 6 again', async () => {
    const { driver } = app;
    const name = 'recall_letter_bo-chen_2024-03-01.json';
    const file = {
      name,
      template: 'recall_letter',
      patient_name: 'Bo Chen',
      mtime: Date.UTC(2024, 2, 1),
      data: { ...RECORD, patient: { name: 'Bo Chen' }, recommended_recall_interval_months: null },
    };
    await writeFile(join(app.dataFolder, 'submissions', name), JSON.stringify(file, null, 2));
    await app.goTo('#/');
    await app.goTo(`#/form/recall_letter?load=${encodeURIComponent(name)}`);
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Bo Chen',
    );
    assert.equal(state.values.recommended_recall_interval_months, '6');
  });
});
