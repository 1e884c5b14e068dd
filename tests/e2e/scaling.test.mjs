// Additional scaling units on the real program: fill it as a user would, generate the document and
// read back the client's entries, the units and diagnosis grid, the fees and the narrative, print
// it, and bring the saved patient file back into the form.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  clickChoice,
  expectPatientFile,
  generateDocument,
  launchTessaline,
  PRACTICE_SETTINGS,
  printAndRead,
  setFieldValue,
  startDisplay,
} from './harness.mjs';
import { chartMarks, fillRepeatRows, readDocument, repeatRows, reopenPatientFile } from './predetermination.mjs';

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `scaling_pred_ada-lovelace_${TODAY}.json`;

const VALUES = {
  name: 'Ada Lovelace',
  chart_number: 'A-1001',
  date_of_birth: '1985-12-10',
  phone: '416-555-0199',
  address: '1 Main St\nToronto ON',
  carrier: 'Acme Life',
  carrier_id: '000123',
  policy_number: 'P-77',
  date: '2026-02-01',
  stage: 'III',
  grade: 'B',
  extent: 'Generalised',
  bleeding_on_probing_pct: '30',
  max_pocket_depth_mm: '6',
  sextant_summary: 'Max PD 6mm in posteriors.',
  used_this_year: '4',
  additional_requested: '2',
  last_srp_date: '2024-11-02',
  frequency_note: '3-month recall',
  narrative: 'Generalised bleeding after four units.',
};
const DOCUMENTS = [
  'Full periodontal charting (6-point pocket depth)',
  'Full-mouth series (FMX) radiographs',
  'Bitewing radiographs',
  'Intraoral photographs',
  'Treatment plan printout',
  'Previous SRP records',
  'Hygienist assessment notes',
];
const TICKS = {
  indications: ['Heavy subgingival calculus present', 'Pre-surgical periodontal preparation'],
  supporting_documents: DOCUMENTS,
};
// The first row keeps the tooth the form starts it with.
const FEES = [
  { code: '11112', description: 'Scaling, 2 units', units: '2', fee: '236', lab_fee: '' },
  { tooth: '1st sextant', code: '11111', description: 'Scaling, 1 unit', units: '1', fee: '118.25', lab_fee: '' },
];

const RECORD = {
  patient: {
    name: 'Ada Lovelace',
    chart_number: 'A-1001',
    date_of_birth: '1985-12-10',
    phone: '416-555-0199',
    address: ['1 Main St', 'Toronto ON'],
  },
  insurance: {
    carrier: 'Acme Life',
    carrier_id: '000123',
    policy_number: 'P-77',
    certificate: null,
    subscriber: null,
    relationship: null,
    subscriber_dob: null,
    secondary: false,
  },
  periodontal: {
    stage: 'III',
    grade: 'B',
    extent: 'Generalised',
    bleeding_on_probing_pct: 30,
    max_pocket_depth_mm: 6,
    recession_mm: null,
    sextant_summary: 'Max PD 6mm in posteriors.',
  },
  units: { used_this_year: 4, additional_requested: 2, last_srp_date: '2024-11-02', frequency_note: '3-month recall' },
  date: '2026-02-01',
  narrative: 'Generalised bleeding after four units.',
  fees: [
    { tooth: 'N/A', code: '11112', description: 'Scaling, 2 units', units: 2, fee: 236, lab_fee: null },
    { tooth: '1st sextant', code: '11111', description: 'Scaling, 1 unit', units: 1, fee: 118.25, lab_fee: null },
  ],
  indications: TICKS.indications,
  supporting_documents: DOCUMENTS,
  dentist_id: 7,
};

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('additional scaling units, from filling to reopening', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display, { settings: PRACTICE_SETTINGS });
  });
  after(() => app?.close());

  test('generating writes the patient, units, diagnosis, fees and narrative, and the patient file', async () => {
    const { driver } = app;
    const documentPath = join(app.scratch, 'scaling.odt');
    await app.goTo('#/form/scaling_pred');
    for (const [name, value] of Object.entries(VALUES)) await setFieldValue(driver, name, value);
    for (const [group, values] of Object.entries(TICKS)) {
      for (const value of values) await clickChoice(driver, group, value);
    }
    await fillRepeatRows(driver, 'fees', FEES);
    await generateDocument(app, documentPath, PATIENT_FILE);

    const { tables, narrative, ticked } = await readDocument(driver, documentPath);
    // Every patient and insurance detail the form collects reaches the document.
    assert.deepEqual(tables.PatientInfo.slice(0, 6), [
      ['Patient Name', 'Ada Lovelace', 'Date of Birth', 'December 10, 1985'],
      ['Patient Address', '1 Main St, Toronto ON'],
      ['Phone', '416-555-0199', 'Chart / File No.', 'A-1001'],
      ['Insurance Carrier', 'Acme Life', 'Carrier ID / EDI', '000123'],
      ['Policy / Plan No.', 'P-77', 'Certificate / Division', ''],
      ['Subscriber / Policyholder', '', 'Relationship', ''],
    ]);
    assert.deepEqual(tables.ScalingDetails, [
      ['Scaling units used (12 mo)', '4', 'Additional units requested', '2'],
      ['Last SRP date', 'November 2, 2024', 'Perio stage / grade', 'III / B (Generalised)'],
    ]);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['N/A', '11112', 'Scaling, 2 units', '$236.00', '', '2'],
      ['1st sextant', '11111', 'Scaling, 1 unit', '$118.25', '', '1'],
      ['TOTAL ESTIMATED FEE', '$354.25', '$0.00', ''],
    ]);
    assert.deepEqual(narrative, ['Generalised bleeding after four units.\nSextant summary: Max PD 6mm in posteriors.']);
    // No secondary coverage, then the documents.
    assert.deepEqual(ticked, ['No', 'Treatment plan printout']);
    assert.deepEqual(chartMarks(tables), []);
    await expectPatientFile(app, PATIENT_FILE, 'scaling_pred', RECORD);
  });

  test('"Print / PDF" prints the diagnosis with its units and the units used over 12 months', async () => {
    const view = await printAndRead(
      app,
      `const values = Object.fromEntries(Array.from(printed.querySelectorAll('.kv-grid .field'), (item) =>
         [item.querySelector('.label').textContent, item.querySelector('.value').textContent]));
       return {
         heading: texts('h1.form-title'),
         values,
         fees: Array.from(printed.querySelectorAll('table.pred-fees tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent)),
       };`,
    );
    assert.deepEqual(view.heading, ['Additional Scaling Units Predetermination']);
    assert.deepEqual(
      [
        'Phone',
        'Stage (AAP 2018)',
        'Bleeding on Probing',
        'Max Pocket Depth',
        'Max Recession',
        'Units Used in the Last 12 Months',
        'Last SRP Date',
      ].map((label) => view.values[label]),
      ['416-555-0199', 'III', '30%', '6 mm', '', '4', '2024-11-02'],
    );
    assert.deepEqual(view.fees.at(-1), ['TOTAL ESTIMATED FEE', '$354.25', '']);
  });

  test('"Load existing:" brings back every field, tick and fee row', async () => {
    const { driver } = app;
    const state = await reopenPatientFile(app, 'scaling_pred', PATIENT_FILE, 'Ada Lovelace');
    for (const [name, value] of Object.entries(VALUES)) assert.equal(state.values[name], value, name);
    assert.equal(state.values.recession_mm, '');
    assert.deepEqual(state.ticks, TICKS);
    assert.deepEqual(await repeatRows(driver, 'fees'), [
      { tooth: 'N/A', ...FEES[0] },
      { ...FEES[1], fee: '118.25' },
    ]);
  });
});
