// Orthodontic predetermination on the real program: fill it as a user would, generate the document
// and read back its classification, measurements, fees and narrative, print it, and bring the
// saved patient file back into the form.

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
const PATIENT_FILE = `ortho_pred_ada-lovelace_${TODAY}.json`;

const TYPED = { name: 'Ada Lovelace', carrier: CARRIER_ONLY.carrier, arch_length_discrepancy: '-4mm upper' };
// The narrative stays blank: the document's narrative is then the indications sentence alone.
const NUMBERS = { date: '2026-02-01', duration_months: '24', overjet_mm: '6.5', overbite_pct: '40', crowding_mm: '-3' };
const CHOICES = {
  angle_class: ['Class II Division 1'],
  skeletal_pattern: ['Skeletal Class II'],
  phase: [],
  treatment_type: ['Clear aligner therapy'],
  findings: ['Deep bite', 'Rotations'],
  indications: ['Functional — speech'],
  records_attached: ['Panoramic radiograph', 'Alginate impressions'],
};
const FEES = [
  { tooth: 'N/A', code: '81101', description: 'Comprehensive treatment', units: '1', fee: '6450', lab_fee: '' },
  { tooth: 'N/A', code: '81501', description: 'Retainers', units: '2', fee: '', lab_fee: '320' },
];

const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: CARRIER_ONLY,
  case: {
    duration_months: 24,
    angle_class: 'Class II Division 1',
    skeletal_pattern: 'Skeletal Class II',
    phase: null,
    treatment_type: 'Clear aligner therapy',
  },
  cephalometric: {
    overjet_mm: 6.5,
    overbite_pct: 40,
    midline_deviation_mm: null,
    crowding_mm: -3,
    arch_length_discrepancy: '-4mm upper',
    findings: CHOICES.findings,
  },
  date: '2026-02-01',
  narrative: null,
  indications: CHOICES.indications,
  records_attached: CHOICES.records_attached,
  fees: [
    { tooth: 'N/A', code: '81101', description: 'Comprehensive treatment', units: 1, fee: 6450, lab_fee: null },
    { tooth: 'N/A', code: '81501', description: 'Retainers', units: 2, fee: null, lab_fee: 320 },
  ],
  dentist_id: 7,
};

async function fillOrtho(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  for (const [name, value] of Object.entries(NUMBERS)) await setValue(driver, await field(driver, name), value);
  for (const [group, values] of Object.entries(CHOICES)) {
    for (const value of values) await clickChoice(driver, group, value);
  }
  await fillRepeatRows(driver, 'fees', FEES);
}

describeOnProgram('orthodontic predetermination, from filling to reopening', (program) => {
  test('generating writes a document that reads back right, and the patient file', async () => {
    const app = program();
    await app.goTo('#/form/ortho_pred');
    await fillOrtho(app.driver);
    const { tables, ticked, narrative } = await generateAndRead(app, 'ortho.odt', PATIENT_FILE);
    assert.deepEqual(tables.ProviderInfo[0], ['Dentist Name', 'Dr. Jane Roe', 'CDA Provider No.', '123456789']);
    assert.deepEqual(tables.ClinicalFindings, [
      ['Angle Classification', 'Class II Division 1', 'Skeletal Pattern', 'Skeletal Class II'],
      ['Treatment Phase', '', 'Appliance / Treatment Type', 'Clear aligner therapy'],
      ['Estimated Duration', '24 months', '', ''],
    ]);
    assert.deepEqual(tables.ClinicalFindings2, [
      ['Overjet', '6.5 mm', 'Overbite', '40%'],
      ['Midline Deviation', '', 'Crowding / Spacing', '-3 mm'],
      ['Arch Length Discrepancy', '-4mm upper', '', ''],
    ]);
    assert.equal(tables.UpperArch, undefined);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['N/A', '81101', 'Comprehensive treatment', '$6,450.00', '', '1'],
      ['N/A', '81501', 'Retainers', '', '$320.00', '2'],
      ['TOTAL ESTIMATED FEE', '$6,450.00', '$320.00', ''],
    ]);
    assert.deepEqual(narrative, ['Clinical indications: Functional — speech; Deep bite, Rotations.']);
    // No secondary coverage, then the records.
    assert.deepEqual(ticked, ['No', ...CHOICES.records_attached]);
    await expectPatientFile(app, PATIENT_FILE, 'ortho_pred', RECORD);
  });

  test('"Print / PDF" prints the measurements with their units and the fees', async () => {
    const view = await printAndRead(
      program(),
      `const grid = Array.from(printed.querySelectorAll('h2')).find((h) => h.textContent === 'Cephalometric & Clinical Measurements').nextElementSibling;
       return {
         title: printed.title,
         measurements: Array.from(grid.querySelectorAll('.value'), (value) => value.textContent),
         selected: texts('.choice.selected'),
         fees: Array.from(printed.querySelectorAll('table.pred-fees tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent)),
       };`,
    );
    assert.deepEqual(view, {
      title: 'Orthodontic Predetermination — Ada Lovelace',
      measurements: ['6.5 mm', '40%', '', '-3 mm', '-4mm upper'],
      selected: [
        'No',
        'Class II Division 1',
        'Skeletal Class II',
        'Clear aligner therapy',
        ...CHOICES.findings,
        ...CHOICES.indications,
        ...CHOICES.records_attached,
      ],
      fees: [
        ['N/A', '81101', 'Comprehensive treatment', '1', '$6,450.00', ''],
        ['N/A', '81501', 'Retainers', '2', '', '$320.00'],
        ['TOTAL ESTIMATED FEE', '$6,450.00', '$320.00'],
      ],
    });
  });

  test('"Load existing:" brings back every field, choice and fee row, and leaves the phase unchosen', async () => {
    const app = program();
    const state = await reopenPatientFile(app, 'ortho_pred', PATIENT_FILE, 'Ada Lovelace');
    assert.deepEqual(state.ticks, CHOICES);
    for (const [name, value] of Object.entries({ ...TYPED, ...NUMBERS, narrative: '' })) {
      assert.equal(state.values[name], value, name);
    }
    assert.deepEqual(await repeatRows(app.driver, 'fees'), FEES);
  });
});
