// Standard dental claim on the real program: reach it from the navigation, fill it as a user
// would, generate the document and read it back table by table, print it, and bring the saved
// patient file back into the form.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  clickChoice,
  By,
  checkPackage,
  eventually,
  field,
  formState,
  generateAndWait,
  launchTessaline,
  resultPanel,
  startDisplay,
} from './harness.mjs';
import { CARRIER_ONLY, PRACTICE, fillRepeatRows, readDocument, repeatRows, setValue } from './predetermination.mjs';

const SETTINGS = {
  practice: PRACTICE,
  dentists: [{ id: 7, name: 'Dr. Jane Roe', cda_provider_no: '123456789', rcdso_no: '54321', office_no: '' }],
  default_dentist_id: 7,
};

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `treatment_claim_ada-lovelace_${TODAY}.json`;

const TYPED = { name: 'Ada Lovelace', carrier: CARRIER_ONLY.carrier, pred_reference: 'PRED-2025-0432' };
const VALUES = {
  date: '2026-03-06',
  pred_date: '2025-11-02',
  treatment_period_start: '2026-01-10',
  treatment_period_end: '2026-03-05',
  total_treatment_visits: '2',
  patient_payment: '100.10',
  insurance_payment: '200.20',
  narrative: 'Crown seated on 36.',
  notes: 'Deposit at consultation.',
};
// Paid in full: 100.10 + 200.20 of fees against the same two payments.
const PROCEDURES = [
  {
    date_of_service: '2026-01-10',
    tooth: '36',
    surfaces: 'MOD',
    code: '25111',
    description: 'Build-up',
    units: '1',
    fee: '100.10',
    lab_fee: '',
  },
  {
    date_of_service: '2026-03-05',
    tooth: '36',
    surfaces: '',
    code: '27211',
    description: 'Crown',
    units: '1',
    fee: '200.20',
    lab_fee: '',
  },
];
const DOCUMENTS = ['Periodontal charting', 'Original predetermination response'];

const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: CARRIER_ONLY,
  claim: {
    pred_reference: 'PRED-2025-0432',
    pred_date: '2025-11-02',
    treatment_period_start: '2026-01-10',
    treatment_period_end: '2026-03-05',
    total_treatment_visits: 2,
  },
  payment: { patient_payment: 100.1, insurance_payment: 200.2, notes: 'Deposit at consultation.' },
  date: '2026-03-06',
  narrative: 'Crown seated on 36.',
  procedures_rendered: PROCEDURES.map((row) => ({
    ...row,
    units: 1,
    fee: Number(row.fee),
    lab_fee: null,
  })),
  supporting_documents: DOCUMENTS,
  dentist_id: 7,
};

async function fillClaim(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  // Dates and amounts set as the pickers would; text areas pasted, as typed line feeds are lost.
  for (const [name, value] of Object.entries(VALUES)) await setValue(driver, await field(driver, name), value);
  await fillRepeatRows(driver, 'procedures_rendered', PROCEDURES);
  for (const value of DOCUMENTS) await clickChoice(driver, 'supporting_documents', value);
}

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('standard dental claim, from filling to reopening', () => {
  let app;
  let documentPath;
  before(async () => {
    app = await launchTessaline(display, { settings: SETTINGS });
    documentPath = join(app.scratch, 'claim.odt');
  });
  after(() => app?.close());

  test('generating writes a document that reads back right, and the patient file', async () => {
    const { driver } = app;
    await driver.findElement(By.linkText('Claim')).click();
    await eventually(
      () =>
        driver.executeScript(
          `return document.querySelector('#main-form[data-template="treatment_claim"] [name="name"]') !== null;`,
        ),
      (ready) => ready,
    );
    await fillClaim(driver);
    await app.queueSaveDialog(documentPath);
    assert.equal(await generateAndWait(driver), 'Document ready.');
    assert.deepEqual(await resultPanel(driver), { active: true, savedAs: `Saved as ${PATIENT_FILE}` });
    await checkPackage(documentPath);

    const { tables, ticked, narrative } = await readDocument(driver, documentPath);
    assert.deepEqual(tables.PatientInfo[0], ['Patient Name', 'Ada Lovelace', 'Date of Birth', '']);
    assert.deepEqual(tables.ProviderInfo, [
      ['Dentist Name', 'Dr. Jane Roe', 'CDA Provider No.', '123456789'],
      ['RCDSO No.', '54321', 'Office No.', ''],
    ]);
    assert.deepEqual(tables.ClinicalFindings, [
      ['Predetermination Reference', 'PRED-2025-0432', 'Predetermination Date', 'November 2, 2025'],
      ['Treatment Period — Start', 'January 10, 2026', 'Treatment Period — End', 'March 5, 2026'],
      ['Total Treatment Visits', '2', '', ''],
    ]);
    assert.deepEqual(tables.ClinicalFindings2, [
      ['Total Charges', '$300.30', 'Patient Payment Received', '$100.10'],
      ['Insurance Payment Received', '$200.20', 'Outstanding Balance', '$0.00'],
      ['', '', '', ''],
    ]);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['36 (MOD)', '25111', 'Build-up (rendered January 10, 2026)', '$100.10', '$0.00', '1'],
      ['36', '27211', 'Crown (rendered March 5, 2026)', '$200.20', '$0.00', '1'],
      ['TOTAL FEES CHARGED', '$300.30', '$0.00', ''],
    ]);
    assert.equal(tables.UpperArch, undefined);
    assert.deepEqual(narrative, ['Crown seated on 36.\nDeposit at consultation.']);
    // No secondary coverage, then the documents.
    assert.deepEqual(ticked, ['No', ...DOCUMENTS]);

    const stored = JSON.parse(await readFile(join(app.dataFolder, 'submissions', PATIENT_FILE), 'utf8'));
    assert.equal(stored.template, 'treatment_claim');
    assert.deepEqual(stored.data, RECORD);
    assert.deepEqual(Object.keys(stored.data), Object.keys(RECORD));
  });

  test('"Print / PDF" prints the procedures, the totals and a claim owing nothing', async () => {
    await app.driver.findElement(By.id('print-btn')).click();
    const printed = await eventually(app.printed, (documents) => documents.length > 0);
    assert.equal(printed.length, 1);
    const view = await app.driver.executeScript(
      `const printed = new DOMParser().parseFromString(arguments[0], 'text/html');
       const payment = Array.from(printed.querySelectorAll('h2')).find((h) => h.textContent === 'Payment Summary').nextElementSibling;
       return {
         title: printed.title,
         procedures: Array.from(printed.querySelectorAll('table.pred-fees tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent)),
         payment: Array.from(payment.querySelectorAll('.value'), (value) => value.textContent),
         selected: Array.from(printed.querySelectorAll('.choice.selected'), (choice) => choice.textContent),
       };`,
      printed[0],
    );
    assert.deepEqual(view, {
      title: 'Standard Dental Claim (Post-Treatment) — Ada Lovelace',
      procedures: [
        ['2026-01-10', '36 (MOD)', '25111', 'Build-up', '1', '$100.10', ''],
        ['2026-03-05', '36', '27211', 'Crown', '1', '$200.20', ''],
        ['SUBTOTAL — Professional Fees', '$300.30', ''],
        ['TOTAL CHARGES', '$300.30'],
      ],
      payment: ['$300.30', '$100.10', '$200.20', '$0.00'],
      selected: ['No', ...DOCUMENTS],
    });
  });

  test('"Load existing:" brings back every field, row and tick', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo('#/form/treatment_claim');
    await driver.findElement(By.css(`#load-existing option[value="${PATIENT_FILE}"]`)).click();
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Ada Lovelace',
    );
    assert.deepEqual(state.ticks, { supporting_documents: DOCUMENTS });
    for (const [name, value] of Object.entries({
      ...TYPED,
      ...VALUES,
      patient_payment: '100.1',
      insurance_payment: '200.2',
    }))
      assert.equal(state.values[name], value, name);
    assert.deepEqual(
      await repeatRows(driver, 'procedures_rendered'),
      PROCEDURES.map((row) => ({ ...row, fee: String(Number(row.fee)) })),
    );
  });
});
