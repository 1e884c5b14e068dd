// Periodontal surgery predetermination on the real program: fill it as a user would, generate the
// document and read back the diagnosis grid, the chart, the fees and the narrative, print it, and
// bring the saved patient file back into the form.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  clickChoice,
  By,
  expectPatientFile,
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
const PATIENT_FILE = `perio_pred_ada-lovelace_${TODAY}.json`;

// No bleeding is a finding: 0 must reach the document as 0%.
const VALUES = {
  name: 'Ada Lovelace',
  carrier: CARRIER_ONLY.carrier,
  date: '2026-02-01',
  stage: 'III',
  grade: 'B',
  extent: 'Localised',
  bleeding_on_probing_pct: '0',
  max_pocket_depth_mm: '7',
  furcation_grade: 'II',
  mobility_grade: '0 (none)',
  affected_teeth: '16, 26',
  sextant_summary: 'Vertical defects on 16 distal.',
  narrative: 'Pocketing persists after root planing.',
};
const TICKS = {
  procedures_requested: ['Osseous (pocket reduction) surgery', 'Bone graft / regenerative therapy'],
  indications: [
    'Persistent pocket depths ≥ 5 mm following non-surgical therapy',
    'Vertical / angular bony defect on radiograph',
  ],
  supporting_documents: ['Full periodontal charting (6-point pocket depth)', 'CBCT / 3-D imaging'],
};
const MISSING = ['18', '28'];
const FEES = [
  { tooth: '16', code: '73221', description: 'Osseous surgery', units: '1', fee: '980', lab_fee: '' },
  { tooth: '26', code: '73711', description: 'Bone graft', units: '1', fee: '1250.75', lab_fee: '180' },
];

const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: CARRIER_ONLY,
  periodontal: {
    stage: 'III',
    grade: 'B',
    extent: 'Localised',
    bleeding_on_probing_pct: 0,
    max_pocket_depth_mm: 7,
    recession_mm: null,
    furcation_grade: 'II',
    mobility_grade: '0 (none)',
    affected_teeth: '16, 26',
    sextant_summary: 'Vertical defects on 16 distal.',
  },
  missing_teeth: MISSING,
  date: '2026-02-01',
  narrative: 'Pocketing persists after root planing.',
  procedures_requested: TICKS.procedures_requested,
  indications: TICKS.indications,
  fees: [
    { tooth: '16', code: '73221', description: 'Osseous surgery', units: 1, fee: 980, lab_fee: null },
    { tooth: '26', code: '73711', description: 'Bone graft', units: 1, fee: 1250.75, lab_fee: 180 },
  ],
  supporting_documents: TICKS.supporting_documents,
  dentist_id: 7,
};

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('periodontal surgery predetermination, from filling to reopening', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display, { settings: PRACTICE_SETTINGS });
  });
  after(() => app?.close());

  test('generating writes the diagnosis, chart, fees and narrative, and the patient file', async () => {
    const { driver } = app;
    const documentPath = join(app.scratch, 'perio.odt');
    await app.goTo('#/form/perio_pred');
    for (const [name, value] of Object.entries(VALUES)) await setFieldValue(driver, name, value);
    for (const tooth of MISSING) {
      await clickInView(driver, await driver.findElement(By.css(`#main-form .tooth-btn[data-tooth="${tooth}"]`)));
    }
    for (const [group, values] of Object.entries(TICKS)) {
      for (const value of values) await clickChoice(driver, group, value);
    }
    await fillRepeatRows(driver, 'fees', FEES);
    await generateDocument(app, documentPath, PATIENT_FILE);

    const { tables, narrative, ticked } = await readDocument(driver, documentPath);
    assert.deepEqual(tables.PerioDiagnosis, [
      ['Stage', 'III', 'Grade', 'B'],
      ['Extent', 'Localised', 'Bleeding on Probing', '0%'],
      ['Max Pocket Depth', '7 mm', 'Max Recession', ''],
      ['Furcation Grade', 'II', 'Mobility Grade', '0 (none)'],
      ['Affected Teeth', '16, 26', '', ''],
    ]);
    assert.deepEqual(chartMarks(tables), [
      ['18', '✗'],
      ['28', '✗'],
    ]);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['16', '73221', 'Osseous surgery', '$980.00', '', '1'],
      ['26', '73711', 'Bone graft', '$1,250.75', '$180.00', '1'],
      ['TOTAL ESTIMATED FEE', '$2,230.75', '$180.00', ''],
    ]);
    assert.deepEqual(narrative, [
      'Pocketing persists after root planing.\nIndications for surgery: Persistent pocket depths ≥ 5 mm following ' +
        'non-surgical therapy; Vertical / angular bony defect on radiograph.\nSextant summary: Vertical defects on 16 distal.',
    ]);
    // No secondary coverage; none of this form's documents has a box of its label in the template.
    assert.deepEqual(ticked, ['No']);
    await expectPatientFile(app, PATIENT_FILE, 'perio_pred', RECORD);
  });

  test('"Print / PDF" prints the diagnosis with its units and the missing teeth', async () => {
    const view = await printAndRead(
      app,
      `return {
         heading: texts('h1.form-title'),
         diagnosis: texts('.kv-grid.three .value'),
         missing: texts('table.tooth-chart td.missing'),
         target: texts('table.tooth-chart td.target'),
         selected: texts('.choice.selected'),
       };`,
    );
    assert.deepEqual(view, {
      heading: ['Periodontal Surgery Predetermination'],
      diagnosis: ['III', 'B', 'Localised', '0%', '7 mm', '', 'II', '0 (none)', '16, 26'],
      missing: MISSING,
      target: [],
      selected: ['No', ...TICKS.procedures_requested, ...TICKS.indications, ...TICKS.supporting_documents],
    });
  });

  test('"Load existing:" brings back every field, tick, tooth and fee row', async () => {
    const { driver } = app;
    const state = await reopenPatientFile(app, 'perio_pred', PATIENT_FILE, 'Ada Lovelace');
    for (const [name, value] of Object.entries(VALUES)) assert.equal(state.values[name], value, name);
    assert.equal(state.values.recession_mm, '');
    assert.equal(state.values.missing_teeth, JSON.stringify(MISSING));
    assert.deepEqual(state.ticks, TICKS);
    assert.deepEqual(await repeatRows(driver, 'fees'), FEES);
  });
});
