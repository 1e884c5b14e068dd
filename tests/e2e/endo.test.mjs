// Root canal predetermination on the real program: fill it as a user would, generate the document
// and read its findings, chart, fees and narrative back, print it, and bring the saved patient file
// back into the form.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  clickChoice,
  By,
  expectPatientFile,
  field,
  generateDocument,
  launchTessaline,
  PRACTICE_SETTINGS,
  printAndRead,
  setFieldValue,
  startDisplay,
} from './harness.mjs';
import {
  CARRIER_ONLY,
  chartMarks,
  clickInView,
  fillRepeatRows,
  readDocument,
  repeatRows,
  reopenPatientFile,
} from './predetermination.mjs';

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `endo_pred_ada-lovelace_${TODAY}.json`;

const VALUES = {
  name: 'Ada Lovelace',
  carrier: CARRIER_ONLY.carrier,
  number: '26',
  canals: '3',
  date: '2026-02-01',
  date_of_service: '2026-03-05',
  calcification: 'Mild',
  narrative: 'See attached.',
};
const TICKS = {
  procedure_type: ['Initial root canal treatment'],
  pulpal_dx: ['Irreversible pulpitis'],
  periapical_dx: ['Symptomatic apical periodontitis'],
  restorability: ['Restorable — core + crown planned'],
  indications: ['Spontaneous or lingering pain', 'Deep caries near or into pulp'],
  supporting_documents: ['Periapical radiograph (pre-op)', 'CBCT'],
};
const FEES = [
  { tooth: '', code: '33131', description: 'Root canal, three canals', units: '1', fee: '1185', lab_fee: '' },
  { tooth: '26', code: '02111', description: 'Periapical', units: '1', fee: '32.50', lab_fee: '' },
];

const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: CARRIER_ONLY,
  tooth: {
    number: '26',
    canals: 3,
    date_of_service: '2026-03-05',
    calcification: 'Mild',
    curvature: null,
    cbct_indicated: true,
    procedure_type: 'Initial root canal treatment',
    pulpal_dx: 'Irreversible pulpitis',
    periapical_dx: 'Symptomatic apical periodontitis',
    restorability: 'Restorable — core + crown planned',
    indications: TICKS.indications,
  },
  missing_teeth: ['27'],
  date: '2026-02-01',
  narrative: 'See attached.',
  fees: [
    { tooth: '', code: '33131', description: 'Root canal, three canals', units: 1, fee: 1185, lab_fee: null },
    { tooth: '26', code: '02111', description: 'Periapical', units: 1, fee: 32.5, lab_fee: null },
  ],
  supporting_documents: TICKS.supporting_documents,
  dentist_id: 7,
};

async function fillEndo(driver) {
  for (const [name, value] of Object.entries(VALUES)) await setFieldValue(driver, name, value);
  await clickInView(driver, await field(driver, 'cbct_indicated'));
  await clickInView(driver, await driver.findElement(By.css('#main-form .tooth-btn[data-tooth="27"]')));
  for (const [group, values] of Object.entries(TICKS)) {
    for (const value of values) await clickChoice(driver, group, value);
  }
  await fillRepeatRows(driver, 'fees', FEES);
}

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('root canal predetermination, from filling to reopening', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display, { settings: PRACTICE_SETTINGS });
  });
  after(() => app?.close());

  test('generating writes the findings, chart, fees and narrative, and the patient file', async () => {
    const documentPath = join(app.scratch, 'endo.odt');
    await app.goTo('#/form/endo_pred');
    await fillEndo(app.driver);
    await generateDocument(app, documentPath, PATIENT_FILE);

    const { tables, narrative, ticked } = await readDocument(app.driver, documentPath);
    assert.deepEqual(tables.PatientInfo[0], ['Patient Name', 'Ada Lovelace', 'Date of Birth', '']);
    assert.deepEqual(tables.ClinicalFindings, [
      ['Tooth Number (FDI)', '26', 'Canals', '3'],
      ['Procedure Type', 'Initial root canal treatment', 'Restorability', 'Restorable — core + crown planned'],
      ['Pulpal Diagnosis', 'Irreversible pulpitis', 'Periapical Diagnosis', 'Symptomatic apical periodontitis'],
    ]);
    assert.deepEqual(chartMarks(tables), [
      ['26', '◆'],
      ['27', '✗'],
    ]);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['', '33131', 'Root canal, three canals', '$1,185.00', '', '1'],
      ['26', '02111', 'Periapical', '$32.50', '', '1'],
      ['TOTAL ESTIMATED FEE', '$1,217.50', '$0.00', ''],
    ]);
    assert.deepEqual(narrative, [
      'See attached.\nCanal anatomy: calcification Mild, curvature —. CBCT indicated for this case. ' +
        'Indications: Spontaneous or lingering pain; Deep caries near or into pulp.',
    ]);
    // The template has no box for the pre-operative periapical radiograph.
    // No secondary coverage, then the documents.
    assert.deepEqual(ticked, ['No', 'CBCT']);
    await expectPatientFile(app, PATIENT_FILE, 'endo_pred', RECORD);
    const stored = JSON.parse(await readFile(join(app.dataFolder, 'submissions', PATIENT_FILE), 'utf8'));
    assert.deepEqual(Object.keys(stored.data.tooth), Object.keys(RECORD.tooth));
  });

  test('"Print / PDF" prints the assessment, the chart and the fees', async () => {
    const view = await printAndRead(
      app,
      `return {
         heading: texts('h1.form-title'),
         target: texts('table.tooth-chart td.target'),
         missing: texts('table.tooth-chart td.missing'),
         assessment: texts('.kv-grid.three .value'),
         fees: Array.from(printed.querySelectorAll('table.pred-fees tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent)),
       };`,
    );
    assert.deepEqual(view, {
      heading: ['Root Canal (Endodontic) Predetermination Request'],
      target: ['26'],
      missing: ['27'],
      assessment: ['26', '3', '2026-03-05', 'Mild', '', 'Yes'],
      fees: [
        ['', '33131', 'Root canal, three canals', '1', '$1,185.00', ''],
        ['26', '02111', 'Periapical', '1', '$32.50', ''],
        ['TOTAL ESTIMATED FEE', '$1,217.50', ''],
      ],
    });
  });

  test('"Load existing:" brings back every field, tick, tooth and fee row', async () => {
    const { driver } = app;
    const state = await reopenPatientFile(app, 'endo_pred', PATIENT_FILE, 'Ada Lovelace');
    for (const [name, value] of Object.entries(VALUES)) assert.equal(state.values[name], value, name);
    assert.equal(state.values.curvature, '');
    assert.equal(state.values.missing_teeth, JSON.stringify(['27']));
    assert.deepEqual(state.ticks, TICKS);
    assert.equal(await (await field(driver, 'cbct_indicated')).isSelected(), true);
    assert.deepEqual(await repeatRows(driver, 'fees'), [FEES[0], { ...FEES[1], fee: '32.5' }]);
  });
});
