// Crown predetermination on the real program: fill it as a user would, generate the document and
// read it back table by table, print it, and bring the saved patient file back into the form.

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
import {
  CARRIER_ONLY,
  chartMarks,
  clickInView,
  fillRepeatRows,
  readDocument,
  repeatRows,
  setValue,
  PRACTICE,
} from './predetermination.mjs';

const SETTINGS = {
  practice: PRACTICE,
  dentists: [
    { id: 3, name: 'Dr. Sam Other', cda_provider_no: '999999999', rcdso_no: '99999', office_no: '999Z' },
    { id: 7, name: 'Dr. Jane Roe', cda_provider_no: '123456789', rcdso_no: '54321', office_no: '042A' },
  ],
  default_dentist_id: 7,
};

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `crown_pred_ada-lovelace_${TODAY}.json`;

const TYPED = { name: 'Ada Lovelace', chart_number: 'A-1001', carrier: CARRIER_ONLY.carrier, number: '16' };
const DATES = { date: '2026-02-01', date_of_birth: '1985-12-10', date_of_service: '2026-03-05' };
const NARRATIVE = 'Large failing MOD amalgam on 16.\n\nMesial cusp fractured.';
const TICKS = {
  previous_restoration: ['Amalgam'],
  pulpal: ['RCT planned'],
  periodontal: [],
  indications: ['Fractured cusp or tooth', 'Large failing restoration'],
  supporting_documents: ['Periapical radiograph', 'Study model / digital scan'],
};
const SURFACES = ['M', 'O', 'D'];
const MISSING = ['18', '28'];
// Two fee rows: the first left without a tooth, the second for tooth 17.
const FEES = [
  { tooth: '', code: '27211', description: 'Crown, porcelain/ceramic', units: '1', fee: '1000', lab_fee: '250' },
  { tooth: '17', code: '02111', description: 'Periapical', units: '1', fee: '30.50', lab_fee: '' },
];

const RECORD = {
  patient: {
    name: 'Ada Lovelace',
    chart_number: 'A-1001',
    date_of_birth: '1985-12-10',
    phone: null,
    address: [],
  },
  insurance: CARRIER_ONLY,
  tooth: {
    number: '16',
    date_of_service: '2026-03-05',
    surfaces: SURFACES,
    previous_restoration: 'Amalgam',
    pulpal: 'RCT planned',
    periodontal: null,
    indications: TICKS.indications,
  },
  missing_teeth: MISSING,
  date: '2026-02-01',
  narrative: NARRATIVE,
  fees: [
    { tooth: '', code: '27211', description: 'Crown, porcelain/ceramic', units: 1, fee: 1000, lab_fee: 250 },
    { tooth: '17', code: '02111', description: 'Periapical', units: 1, fee: 30.5, lab_fee: null },
  ],
  supporting_documents: TICKS.supporting_documents,
  dentist_id: 7,
};

async function fillCrown(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  // Date inputs take keys in the locale's own order; set them as the picker would.
  for (const [name, value] of Object.entries(DATES)) await setValue(driver, await field(driver, name), value);
  for (const surface of SURFACES) await clickChoice(driver, 'surfaces', surface);
  for (const tooth of MISSING) {
    await clickInView(driver, await driver.findElement(By.css(`#main-form .tooth-btn[data-tooth="${tooth}"]`)));
  }
  for (const [group, values] of Object.entries(TICKS)) {
    for (const value of values) await clickChoice(driver, group, value);
  }
  await fillRepeatRows(driver, 'fees', FEES);
  // Line feeds typed through the driver do not reach a text area; paste the paragraphs instead.
  await setValue(driver, await field(driver, 'narrative'), NARRATIVE);
}

async function surfacesTicked(driver) {
  return driver.executeScript(
    `return Array.from(document.querySelectorAll('#main-form input[name="surfaces"]:checked'), (box) => box.value);`,
  );
}

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('crown predetermination, from filling to reopening', () => {
  let app;
  let documentPath;
  before(async () => {
    app = await launchTessaline(display, { settings: SETTINGS });
    documentPath = join(app.scratch, 'crown.odt');
  });
  after(() => app?.close());

  test('generating writes a document that reads back right, and the patient file', async () => {
    const { driver } = app;
    await app.goTo('#/form/crown_pred');
    await fillCrown(driver);
    await app.queueSaveDialog(documentPath);
    assert.equal(await generateAndWait(driver), 'Document ready.');
    assert.deepEqual(await resultPanel(driver), { active: true, savedAs: `Saved as ${PATIENT_FILE}` });
    await checkPackage(documentPath);

    const document = await readDocument(driver, documentPath);
    const { tables } = document;
    assert.deepEqual(tables.PatientInfo[0], ['Patient Name', 'Ada Lovelace', 'Date of Birth', 'December 10, 1985']);
    assert.deepEqual(tables.PatientInfo[2], ['Phone', '', 'Chart / File No.', 'A-1001']);
    assert.deepEqual(tables.PatientInfo[3], ['Insurance Carrier', 'Acme Life', 'Carrier ID / EDI', '']);
    assert.deepEqual(tables.ProviderInfo, [
      ['Dentist Name', 'Dr. Jane Roe', 'CDA Provider No.', '123456789'],
      ['RCDSO No.', '54321', 'Office No.', '042A'],
    ]);
    assert.deepEqual(tables.ClinicalFindings[0], [
      'Tooth Number (FDI)',
      '16',
      'Date of Service (est.)',
      'March 5, 2026',
    ]);
    assert.deepEqual(document.bold.ClinicalFindings[1][1], SURFACES);
    assert.deepEqual(chartMarks(tables), [
      ['18', '✗'],
      ['16', '◆'],
      ['28', '✗'],
    ]);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['', '27211', 'Crown, porcelain/ceramic', '$1,000.00', '$250.00', '1'],
      ['17', '02111', 'Periapical', '$30.50', '', '1'],
      ['TOTAL ESTIMATED FEE', '$1,030.50', '$250.00', ''],
    ]);
    assert.deepEqual(document.narrative, ['Large failing MOD amalgam on 16.', 'Mesial cusp fractured.']);
    // No secondary coverage, then the indications and documents.
    assert.deepEqual(document.ticked, ['No', ...TICKS.indications, ...TICKS.supporting_documents]);

    const stored = JSON.parse(await readFile(join(app.dataFolder, 'submissions', PATIENT_FILE), 'utf8'));
    assert.equal(stored.template, 'crown_pred');
    assert.equal(stored.patient_name, 'Ada Lovelace');
    assert.deepEqual(stored.data, RECORD);
    assert.deepEqual(Object.keys(stored.data), Object.keys(RECORD));
    assert.deepEqual(Object.keys(stored.data.tooth), Object.keys(RECORD.tooth));
  });

  test('"Print / PDF" prints the chart and the fee table under the letterhead', async () => {
    await app.driver.findElement(By.id('print-btn')).click();
    const printed = await eventually(app.printed, (documents) => documents.length > 0);
    assert.equal(printed.length, 1);
    const view = await app.driver.executeScript(
      `const printed = new DOMParser().parseFromString(arguments[0], 'text/html');
       const texts = (selector) => Array.from(printed.querySelectorAll(selector), (element) => element.textContent);
       return {
         title: printed.title,
         heading: texts('main h1.form-title'),
         target: texts('table.tooth-chart td.target'),
         missing: texts('table.tooth-chart td.missing'),
         fees: Array.from(printed.querySelectorAll('table.pred-fees tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent)),
         provider: texts('.kv-grid .value').slice(12, 16),
       };`,
      printed[0],
    );
    assert.deepEqual(view, {
      title: 'Crown Predetermination — Ada Lovelace',
      heading: ['Crown Predetermination Request'],
      target: ['16'],
      missing: ['18', '28'],
      fees: [
        ['', '27211', 'Crown, porcelain/ceramic', '1', '$1,000.00', '$250.00'],
        ['17', '02111', 'Periapical', '1', '$30.50', ''],
        ['TOTAL ESTIMATED FEE', '$1,030.50', '$250.00'],
      ],
      provider: ['Dr. Jane Roe', '123456789', '54321', '042A'],
    });
  });

  test('"Load existing:" brings back every field, tick, tooth and fee row', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo('#/form/crown_pred');
    await driver.findElement(By.css(`#load-existing option[value="${PATIENT_FILE}"]`)).click();
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Ada Lovelace',
    );
    assert.deepEqual(state.ticks, TICKS);
    assert.equal(state.values.number, '16');
    assert.equal(state.values.date_of_service, '2026-03-05');
    assert.equal(state.values.date, '2026-02-01');
    assert.equal(state.values.narrative, NARRATIVE);
    assert.equal(state.values.missing_teeth, JSON.stringify(MISSING));
    assert.deepEqual(await surfacesTicked(driver), SURFACES);
    assert.deepEqual(await repeatRows(driver, 'fees'), [{ ...FEES[0] }, { ...FEES[1], fee: '30.5' }]);
    assert.deepEqual(
      await driver.executeScript(
        `return Array.from(document.querySelectorAll('#main-form .tooth-btn.missing'), (button) => button.dataset.tooth);`,
      ),
      MISSING,
    );
  });
});
