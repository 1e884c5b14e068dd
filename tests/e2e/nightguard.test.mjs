// Night guard predetermination on the real program: fill it as a user would, generate the document
// and read back its appliance summary, fees and narrative, print it, and bring the saved patient
// file back into the form.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { clickChoice, expectPatientFile, field, printAndRead } from './harness.mjs';
import {
  CARRIER_ONLY,
  describeOnProgram,
  fillRepeatRows,
  generateAndRead,
  repeatRows,
  reopenPatientFile,
  setValue,
} from './predetermination.mjs';

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `nightguard_pred_ada-lovelace_${TODAY}.json`;

const TYPED = { name: 'Ada Lovelace', carrier: CARRIER_ONLY.carrier, wear_schedule: 'Nightly during sleep' };
const PICKED = {
  appliance_type: 'Hard occlusal splint (Michigan / stabilization)',
  arch: 'Maxillary',
  primary_indication: 'Bruxism (sleep)',
  bruxism_severity: 'Severe',
  fabrication_method: 'Chairside',
  clicking: 'Right side',
  deviation: 'To the right on opening',
  limited_opening: 'Yes (< 35 mm)',
};
const PASTED = { date: '2026-02-01', narrative: 'Partner reports grinding.', notes: 'Click at 22mm.' };
const FEES = [
  { tooth: 'N/A', code: '14611', description: 'Occlusal guard', units: '1', fee: '685', lab_fee: '210.50' },
  { tooth: 'N/A', code: '14721', description: 'Insertion adjustment', units: '1', fee: '', lab_fee: '' },
];
const TICKS = {
  indications: ['Documented bruxism / parafunctional clenching'],
  adjunctive_procedures: ['Post-insertion review at 1 week'],
  supporting_documents: ['TMJ examination notes'],
};

const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: CARRIER_ONLY,
  case: {
    appliance_type: PICKED.appliance_type,
    arch: 'Maxillary',
    primary_indication: 'Bruxism (sleep)',
    bruxism_severity: 'Severe',
    fabrication_method: 'Chairside',
    wear_schedule: 'Nightly during sleep',
  },
  findings: {
    clicking: 'Right side',
    crepitus: null,
    deviation: 'To the right on opening',
    limited_opening: 'Yes (< 35 mm)',
    muscle_pain: null,
    tooth_wear: null,
    notes: 'Click at 22mm.',
  },
  date: '2026-02-01',
  narrative: 'Partner reports grinding.',
  indications: TICKS.indications,
  adjunctive_procedures: TICKS.adjunctive_procedures,
  fees: [
    { tooth: 'N/A', code: '14611', description: 'Occlusal guard', units: 1, fee: 685, lab_fee: 210.5 },
    { tooth: 'N/A', code: '14721', description: 'Insertion adjustment', units: 1, fee: null, lab_fee: null },
  ],
  supporting_documents: TICKS.supporting_documents,
  dentist_id: 7,
};

async function fillNightguard(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  for (const [name, value] of Object.entries({ ...PICKED, ...PASTED })) {
    await setValue(driver, await field(driver, name), value);
  }
  for (const [group, values] of Object.entries(TICKS)) {
    for (const value of values) await clickChoice(driver, group, value);
  }
  await fillRepeatRows(driver, 'fees', FEES);
}

describeOnProgram('night guard predetermination, from filling to reopening', (program) => {
  test('generating writes a document that reads back right, and the patient file', async () => {
    const app = program();
    await app.goTo('#/form/nightguard_pred');
    await fillNightguard(app.driver);
    const { tables, ticked, narrative } = await generateAndRead(app, 'nightguard.odt', PATIENT_FILE);
    assert.deepEqual(tables.ClinicalFindings, [
      ['Appliance Type', PICKED.appliance_type, 'Arch', 'Maxillary'],
      ['Primary Indication', 'Bruxism (sleep)', 'Bruxism Severity', 'Severe'],
      ['Fabrication Method', 'Chairside', 'Patient Wear Schedule', 'Nightly during sleep'],
    ]);
    assert.equal(tables.ClinicalFindings2, undefined);
    assert.equal(tables.UpperArch, undefined);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['N/A', '14611', 'Occlusal guard', '$685.00', '$210.50', '1'],
      ['N/A', '14721', 'Insertion adjustment', '', '', '1'],
      ['TOTAL ESTIMATED FEE', '$685.00', '$210.50', ''],
    ]);
    assert.deepEqual(narrative, [
      'Partner reports grinding.\n' +
        'Clinical findings — TMJ clicking: Right side; mandibular deviation: To the right on opening; ' +
        'limited opening: Yes (< 35 mm).\n' +
        'Click at 22mm.\n' +
        'Adjunctive / follow-up procedures: Post-insertion review at 1 week.\n' +
        'Clinical indications: Documented bruxism / parafunctional clenching.',
    ]);
    // The secondary coverage answer comes first: the carrier alone has none.
    assert.deepEqual(ticked, ['No', ...TICKS.supporting_documents]);
    await expectPatientFile(app, PATIENT_FILE, 'nightguard_pred', RECORD);
  });

  test('"Print / PDF" prints the summary, the findings with a literal "<" and the fees', async () => {
    const view = await printAndRead(
      program(),
      `const grid = (heading) => Array.from(
         Array.from(printed.querySelectorAll('h2')).find((h) => h.textContent === heading).nextElementSibling.querySelectorAll('.field'),
         (item) => [item.querySelector('.label').textContent, item.querySelector('.value').textContent]);
       return {
         title: printed.title,
         findings: grid('Clinical Findings'),
         notes: texts('.narrative-box'),
         fees: Array.from(printed.querySelectorAll('table.pred-fees tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent)),
       };`,
    );
    assert.deepEqual(view, {
      title: 'Night Guard / Occlusal Appliance — Ada Lovelace',
      findings: [
        ['TMJ Clicking', 'Right side'],
        ['TMJ Crepitus', ''],
        ['Mandibular Deviation', 'To the right on opening'],
        ['Limited Opening (< 40 mm)', 'Yes (< 35 mm)'],
        ['Pain on Palpation (muscles)', ''],
        ['Wear Facets / Tooth Wear', ''],
      ],
      notes: ['Click at 22mm.', 'Partner reports grinding.'],
      fees: [
        ['N/A', '14611', 'Occlusal guard', '1', '$685.00', '$210.50'],
        ['N/A', '14721', 'Insertion adjustment', '1', '', ''],
        ['TOTAL ESTIMATED FEE', '$685.00', '$210.50'],
      ],
    });
  });

  test('"Load existing:" brings back every field, choice, tick and fee row', async () => {
    const app = program();
    const state = await reopenPatientFile(app, 'nightguard_pred', PATIENT_FILE, 'Ada Lovelace');
    assert.deepEqual(state.ticks, TICKS);
    for (const [name, value] of Object.entries({ ...TYPED, ...PICKED, ...PASTED, crepitus: '' })) {
      assert.equal(state.values[name], value, name);
    }
    assert.deepEqual(await repeatRows(app.driver, 'fees'), [{ ...FEES[0], lab_fee: '210.5' }, FEES[1]]);
  });
});
