// Post-operative instructions on the real program: fill the handout as a user would, generate the
// document, print it, and bring the saved patient file back into the form.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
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
} from './harness.mjs';
const catalogue = JSON.parse(await readFile(join(repositoryRoot, 'forms/data/post_op_instructions.json'), 'utf8'));

const SETTINGS = officeSettings();

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `post_op_instructions_ada-lovelace_${TODAY}.json`;

const TYPED = {
  name: 'Ada Lovelace',
  chart_number: 'A-1001',
  tooth_or_site: '36',
  procedure_summary: 'Surgical removal of 36 in two sections.',
  custom_instructions: 'No contact sports for a week.',
  after_hours_number: '416-555-0199',
  next_appointment_purpose: 'Suture removal',
};
const DATES = { date: '2024-03-05', next_appointment_date: '2024-03-15' };
const PRESCRIPTIONS = [
  {
    medication: 'Amoxicillin',
    dose: '500 mg',
    frequency: 'TID (every 8h)',
    duration: '7 days',
    notes: 'Take with food',
  },
  { medication: 'Ibuprofen', dose: '400 mg', frequency: '', duration: '', notes: '' },
];
const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: 'A-1001' },
  emergency_contact: { after_hours_number: '416-555-0199' },
  follow_up: { next_appointment_date: '2024-03-15', next_appointment_purpose: 'Suture removal' },
  date: '2024-03-05',
  procedure_type: 'Extraction',
  tooth_or_site: '36',
  procedure_summary: 'Surgical removal of 36 in two sections.',
  custom_instructions: 'No contact sports for a week.',
  prescriptions: PRESCRIPTIONS,
  dentist_id: 7,
};
const EXTRACTION = catalogue.instruction_blocks.Extraction;
const BODY = [
  'Post-Operative Instructions',
  'Extraction — 36',
  'Patient',
  'Patient Name: Ada Lovelace; Tooth / Site: 36.',
  'What Was Done',
  'Surgical removal of 36 in two sections.',
  'What to Expect',
  ...EXTRACTION.expect.map(({ lead, text }) => `• ${lead} — ${text}`),
  ...EXTRACTION.sections.flatMap(({ heading, items }) => [heading, ...items.map((item) => `• ${item}`)]),
  'Prescriptions',
  '• Amoxicillin, 500 mg, TID (every 8h), 7 days, Take with food',
  '• Ibuprofen, 400 mg',
  'Additional Instructions',
  'No contact sports for a week.',
  'When to Call Us',
  'Contact the office immediately if you experience any of the following:',
  ...catalogue.when_to_call.map((item) => `• ${item}`),
  'Contact Information',
  'After-Hours Number: 416-555-0199.',
  'Next Appointment',
  'Date: 2024-03-15; Purpose: Suture removal.',
  'Issued on March 5, 2024.',
];

// The prescription rows as the form shows them.
async function prescriptionRows(driver) {
  return driver.executeScript(
    `return Array.from(document.querySelectorAll('#main-form [data-repeat="prescriptions"] tbody tr'), (row) =>
       Object.fromEntries(Array.from(row.querySelectorAll('input[name]'), (input) => [input.name, input.value])));`,
  );
}

async function fillPostOp(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  for (const [name, value] of Object.entries(DATES)) await setValue(driver, `#main-form [name="${name}"]`, value);
  await (await field(driver, 'procedure_type')).sendKeys('Extraction');
  await driver.findElement(By.css('[data-repeat-target="prescriptions"]')).click();
  const rows = await driver.findElements(By.css('#main-form [data-repeat="prescriptions"] tbody tr'));
  assert.equal(rows.length, PRESCRIPTIONS.length);
  for (const [index, prescription] of PRESCRIPTIONS.entries()) {
    for (const [name, text] of Object.entries(prescription)) {
      if (text !== '') await rows[index].findElement(By.css(`[name="${name}"]`)).sendKeys(text);
    }
  }
}

async function openPostOpFromNavigation(driver) {
  await driver.findElement(By.linkText('Post-Op')).click();
  await eventually(
    () =>
      driver.executeScript(
        `return document.querySelector('#main-form[data-template="post_op_instructions"] [name="name"]') !== null;`,
      ),
    (ready) => ready,
  );
}

const session = programSession({ settings: SETTINGS });

describe('post-operative instructions, from filling to reopening', () => {
  let app;
  let documentPath;
  before(() => {
    app = session.app;
    documentPath = join(app.scratch, 'post-op.odt');
  });

  test('"Post-Op" opens a new form with one empty prescription row', async () => {
    await openPostOpFromNavigation(app.driver);
    assert.deepEqual(await prescriptionRows(app.driver), [
      { medication: '', dose: '', frequency: '', duration: '', notes: '' },
    ]);
  });

  test('generating writes the handout and the patient file', async () => {
    const { driver } = app;
    await fillPostOp(driver);
    const paragraphs = await generateDocument(app, documentPath, PATIENT_FILE);
    const dateLine = paragraphs.indexOf('Procedure date: March 5, 2024');
    assert.ok(dateLine > 0, paragraphs.join('\n'));
    assert.deepEqual(paragraphs.slice(dateLine + 1, dateLine + 1 + BODY.length), BODY);
    // The handout has no address block, subject, salutation or closing; the dentist signs.
    assert.equal(paragraphs[dateLine + 1 + BODY.length], '');
    for (const letterLine of ['RE: ', 'Dear ', 'Sincerely,'])
      assert.ok(!paragraphs.some((text) => text.startsWith(letterLine)), letterLine);
    assert.ok(paragraphs.includes('Dr. Jane Roe — Dentist'), paragraphs.join('\n'));
    assert.ok(paragraphs.includes('Maple Dental'));

    await expectPatientFile(app, PATIENT_FILE, 'post_op_instructions', RECORD);
  });

  test('"Print / PDF" prints the handout under the letterhead', async () => {
    const view = await printAndRead(
      app,
      `return {
         title: printed.title,
         practice: texts('.letterhead .practice-name'),
         heading: texts('main h1.form-title'),
         lede: texts('.form-lede'),
         date: texts('.date-line'),
         headings: texts('main h2'),
         prescriptions: Array.from(printed.querySelectorAll('table.pred-fees tbody tr'), (row) =>
           Array.from(row.cells, (cell) => cell.textContent)),
         issued: texts('.issued-by'),
         styled: Array.from(printed.querySelectorAll('style'), (style) => style.textContent).join('').includes('.issued-by'),
       };`,
    );
    assert.deepEqual(view, {
      title: 'Post-Operative Instructions — Ada Lovelace',
      practice: ['Maple Dental'],
      heading: ['Post-Operative Instructions'],
      lede: ['Extraction — 36'],
      date: ['Procedure date: March 5, 2024'],
      headings: [
        'Patient',
        'What Was Done',
        'What to Expect',
        ...catalogue.instruction_blocks.Extraction.sections.map((section) => section.heading),
        'Prescriptions',
        'Additional Instructions',
        'When to Call Us',
        'Contact Information',
        'Next Appointment',
      ],
      prescriptions: PRESCRIPTIONS.map((row) => Object.values(row)),
      issued: ['Issued by Dr. Jane Roe on March 5, 2024.'],
      styled: true,
    });
  });

  test('the load route brings back every field and prescription row', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo(`#/form/post_op_instructions?load=${encodeURIComponent(PATIENT_FILE)}`);
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Ada Lovelace',
    );
    const { medication, dose, frequency, duration, notes, ...values } = state.values;
    assert.deepEqual(values, { ...TYPED, ...DATES, procedure_type: 'Extraction' });
    assert.deepEqual(await prescriptionRows(driver), PRESCRIPTIONS);
  });
});
