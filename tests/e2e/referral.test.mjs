// Referral letter on the real program: fill it as a user would, generate the letter to the
// specialist, print it, and bring the saved patient file back into the form.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import {
  By,
  eventually,
  expectPatientFile,
  formState,
  generateDocument,
  officeSettings,
  printAndRead,
  programSession,
  repositoryRoot,
  setValue,
  clickChoice,
} from './harness.mjs';
const catalogue = JSON.parse(await readFile(join(repositoryRoot, 'forms/data/referral_letter.json'), 'utf8'));

const SETTINGS = officeSettings();

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `referral_letter_ada-lovelace_${TODAY}.json`;
const RECORDS = [catalogue.records[2], catalogue.records[8]];

// Field values by section ('' for the loose fields); the patient and specialist both have `name` and `phone`.
const TYPED = {
  patient: { name: 'Ada Lovelace', phone: '416-555-0142', chart_number: 'A-1001' },
  specialist: {
    name: 'Dr. Alex Morgan, DDS, MSc',
    practice_name: 'Bay Street Oral Surgery',
    phone: '416-555-0180',
    fax: '416-555-0181',
    email: 'referrals@bay.example',
  },
  referral: { reason: 'assessment and surgical removal of impacted 38', tooth_or_region: '38' },
  '': {
    clinical_summary: 'Recurrent pericoronitis around 38.',
    treatment_requested: 'Assessment and removal if indicated.',
    referrer_notes: 'Patient is anxious.',
    closing: 'With thanks,',
  },
};
const ADDRESS = ['200 Bay Street, Suite 1200', 'Toronto, ON M5J 2J2'];
const PICKED = {
  specialty: 'Oral & Maxillofacial Surgeon',
  urgency: 'Soon (within 4 weeks)',
};
const RECORD = {
  patient: { name: 'Ada Lovelace', date_of_birth: '1985-12-10', phone: '416-555-0142', chart_number: 'A-1001' },
  specialist: {
    name: 'Dr. Alex Morgan, DDS, MSc',
    specialty: PICKED.specialty,
    practice_name: 'Bay Street Oral Surgery',
    phone: '416-555-0180',
    fax: '416-555-0181',
    email: 'referrals@bay.example',
    address: ADDRESS,
  },
  referral: { ...TYPED.referral, urgency: PICKED.urgency },
  date: '2024-03-05',
  ...TYPED[''],
  attached_records: RECORDS,
  patient_notified: false,
  dentist_id: 7,
};
const LETTER = [
  'Date: March 5, 2024',
  'Dr. Alex Morgan, DDS, MSc',
  'Oral & Maxillofacial Surgeon',
  'Bay Street Oral Surgery, 200 Bay Street, Suite 1200, Toronto, ON M5J 2J2',
  'RE: Ada Lovelace (DOB 1985-12-10) — 38',
  'Dear Dr. Alex Morgan,',
  'I am referring my patient Ada Lovelace for assessment and surgical removal of impacted 38. This referral is Soon (within 4 weeks).',
  'Patient Summary',
  'Patient Name: Ada Lovelace; Date of Birth: 1985-12-10; Phone: 416-555-0142; Chart No.: A-1001; Tooth / Region: 38; Urgency: Soon (within 4 weeks).',
  'Clinical Summary',
  'Recurrent pericoronitis around 38.',
  'Treatment Requested',
  'Assessment and removal if indicated.',
  'Records Attached',
  `${RECORDS.join('; ')}.`,
  'Additional Notes',
  'Patient is anxious.',
  'Please contact the patient directly at 416-555-0142 to arrange the consultation.',
  'If you have any questions or would like to discuss this case, please do not hesitate to contact me. I would appreciate a copy of your consultation report and treatment summary for our records.',
  'Thank you for your assistance with this patient.',
  'With thanks,',
];

function selector(section, name) {
  return section === '' ? `#main-form [name="${name}"]` : `#main-form [data-section="${section}"] [name="${name}"]`;
}

async function fillReferral(driver) {
  for (const [section, values] of Object.entries(TYPED)) {
    for (const [name, text] of Object.entries(values))
      await driver.findElement(By.css(selector(section, name))).sendKeys(text);
  }
  // Typed line feeds do not reach a text area through the driver; set the lines as pasted.
  await setValue(driver, selector('specialist', 'address'), ADDRESS.join('\n'));
  await setValue(driver, selector('', 'date'), '2024-03-05');
  await setValue(driver, selector('patient', 'date_of_birth'), '1985-12-10');
  // A closed selection list picks the option whose text is typed into it.
  for (const [name, text] of Object.entries(PICKED))
    await driver.findElement(By.css(selector('', name))).sendKeys(text);
  for (const value of RECORDS) await clickChoice(driver, 'attached_records', value);
}

// Every field's value by section, as the form shows it now.
async function sectionValues(driver) {
  return driver.executeScript(`
    const values = {};
    for (const field of document.querySelectorAll('#main-form [name]:not([type="checkbox"])')) {
      const section = field.closest('[data-section]')?.dataset.section ?? '';
      (values[section] ??= {})[field.name] = field.value;
    }
    return values;`);
}

const session = programSession({ settings: SETTINGS });

describe('referral letter, from filling to reopening', () => {
  let app;
  let documentPath;
  let filled;
  before(() => {
    app = session.app;
    documentPath = join(app.scratch, 'referral.odt');
  });

  test('generating writes the letter to the specialist and the patient file', async () => {
    const { driver } = app;
    await app.goTo('#/form/referral_letter');
    await fillReferral(driver);
    filled = await sectionValues(driver);
    const paragraphs = await generateDocument(app, documentPath, PATIENT_FILE);
    const dateLine = paragraphs.indexOf(LETTER[0]);
    assert.ok(dateLine > 0, paragraphs.join('\n'));
    assert.deepEqual(paragraphs.slice(dateLine, dateLine + LETTER.length), LETTER);
    assert.ok(paragraphs.includes('Dr. Jane Roe — Dentist'), paragraphs.join('\n'));

    await expectPatientFile(app, PATIENT_FILE, 'referral_letter', RECORD);
  });

  test('"Print / PDF" prints the letter under the letterhead', async () => {
    const view = await printAndRead(
      app,
      `return {
         title: printed.title,
         addressee: printed.querySelector('main .patient-address').innerHTML,
         subject: texts('main .re-line'),
         paragraphs: texts('main > p'),
         headings: texts('main h2'),
         records: texts('main .choice.selected'),
         signer: texts('main .letter-signer .signature-label'),
       };`,
    );
    assert.equal(view.title, 'Referral Letter — Ada Lovelace');
    assert.equal(
      view.addressee,
      '<strong>Dr. Alex Morgan, DDS, MSc</strong><br>Oral &amp; Maxillofacial Surgeon<br>Bay Street Oral Surgery<br>200 Bay Street, Suite 1200<br>Toronto, ON M5J 2J2',
    );
    assert.deepEqual(view.subject, ['RE: Ada Lovelace (DOB 1985-12-10) — 38']);
    for (const expected of [
      'Dear Dr. Alex Morgan,',
      'Thank you for your assistance with this patient.',
      'With thanks,',
    ])
      assert.ok(view.paragraphs.includes(expected), `${expected}\n${view.paragraphs.join('\n')}`);
    assert.deepEqual(view.headings, [
      'Patient Summary',
      'Clinical Summary',
      'Treatment Requested',
      'Records Attached',
      'Additional Notes',
    ]);
    assert.deepEqual(view.records, RECORDS);
    assert.match(view.signer[0], /^Dr\. Jane Roe — Dentist/);
  });

  test('the load route brings back every field and tick', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo(`#/form/referral_letter?load=${encodeURIComponent(PATIENT_FILE)}`);
    await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.chart_number === 'A-1001',
    );
    assert.deepEqual(await sectionValues(driver), filled);
    assert.deepEqual((await formState(driver)).ticks, { attached_records: RECORDS });
  });
});
