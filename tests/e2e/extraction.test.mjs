// Extraction predetermination on the real program: fill it as a user would, generate the document
// and read back its case overview, chart, fees and narrative, print it, and bring the saved
// patient file back into the form.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { By, clickChoice, expectPatientFile, field, printAndRead } from './harness.mjs';
import {
  CARRIER_ONLY,
  chartMarks,
  clickInView,
  describeOnProgram,
  fillRepeatRows,
  generateAndRead,
  repeatRows,
  reopenPatientFile,
  setValue,
} from './predetermination.mjs';

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `extraction_pred_ada-lovelace_${TODAY}.json`;

const TYPED = { name: 'Ada Lovelace', carrier: CARRIER_ONLY.carrier };
const NARRATIVE = 'Lower third molars impacted.';
const MISSING = ['18', '38'];
// Two teeth to extract and the blank row a user leaves behind.
const EXTRACTIONS = [
  {
    tooth: '38',
    classification: 'Impacted — partial bony',
    angulation: 'Mesioangular',
    proximity: 'Close to IAN',
    notes: 'roots near canal',
  },
  { tooth: '48', classification: 'Simple (forceps)', angulation: '', proximity: '', notes: '' },
  { tooth: '', classification: '', angulation: '', proximity: '', notes: '' },
];
const FEES = [
  { tooth: '38', code: '71239', description: 'Partial bony', units: '1', fee: '412.50', lab_fee: '' },
  { tooth: 'N/A', code: '92211', description: 'Ridge preservation', units: '1', fee: '', lab_fee: '185' },
];
const TICKS = {
  case_indication: ['Third-molar removal (impaction)'],
  adjunctive_procedures: [
    'IV / oral conscious sedation',
    'Local anaesthesia only',
    'Ridge preservation / socket graft',
  ],
  indications: ['Pericoronitis (recurrent or acute)'],
  supporting_documents: ['Panoramic radiograph', 'Periodontal charting'],
};

const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: CARRIER_ONLY,
  missing_teeth: MISSING,
  date: '2026-02-01',
  narrative: NARRATIVE,
  case_indication: 'Third-molar removal (impaction)',
  extractions: EXTRACTIONS,
  adjunctive_procedures: TICKS.adjunctive_procedures,
  indications: TICKS.indications,
  fees: [
    { tooth: '38', code: '71239', description: 'Partial bony', units: 1, fee: 412.5, lab_fee: null },
    { tooth: 'N/A', code: '92211', description: 'Ridge preservation', units: 1, fee: null, lab_fee: 185 },
  ],
  supporting_documents: TICKS.supporting_documents,
  dentist_id: 7,
};

async function fillExtraction(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  await setValue(driver, await field(driver, 'date'), '2026-02-01');
  for (const tooth of MISSING) {
    await clickInView(driver, await driver.findElement(By.css(`#main-form .tooth-btn[data-tooth="${tooth}"]`)));
  }
  await fillRepeatRows(driver, 'extractions', EXTRACTIONS);
  for (const [group, values] of Object.entries(TICKS)) {
    for (const value of values) await clickChoice(driver, group, value);
  }
  await fillRepeatRows(driver, 'fees', FEES);
  await setValue(driver, await field(driver, 'narrative'), NARRATIVE);
}

describeOnProgram('extraction predetermination, from filling to reopening', (program) => {
  test('generating writes a document that reads back right, and the patient file', async () => {
    const app = program();
    await app.goTo('#/form/extraction_pred');
    await fillExtraction(app.driver);
    const { tables, ticked, narrative } = await generateAndRead(app, 'extraction.odt', PATIENT_FILE);
    assert.deepEqual(tables.PatientInfo[0], ['Patient Name', 'Ada Lovelace', 'Date of Birth', '']);
    assert.deepEqual(tables.ClinicalFindings, [
      ['Number of Teeth to Extract', '2', 'Primary Reason', 'Third-molar removal (impaction)'],
      ['Anesthesia', 'Local + IV / oral sedation', 'Sedation Planned', 'Yes'],
      ['Socket Preservation?', 'Yes', 'Bone Graft Planned?', 'No'],
    ]);
    assert.deepEqual(chartMarks(tables), [
      ['18', '✗'],
      ['48', '◆'],
      ['38', '◆'],
    ]);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['38', '71239', 'Partial bony', '$412.50', '', '1'],
      ['N/A', '92211', 'Ridge preservation', '', '$185.00', '1'],
      ['TOTAL ESTIMATED FEE', '$412.50', '$185.00', ''],
    ]);
    assert.deepEqual(narrative, [
      'Lower third molars impacted.\n' +
        'Planned extractions — 38: Impacted — partial bony, Mesioangular, Close to IAN (roots near canal); ' +
        '48: Simple (forceps).\n' +
        'Surgical / adjunctive procedures planned: IV / oral conscious sedation; Local anaesthesia only; ' +
        'Ridge preservation / socket graft.\n' +
        'Clinical indications: Pericoronitis (recurrent or acute).',
    ]);
    // The secondary coverage answer comes first: the carrier alone has none.
    assert.deepEqual(ticked, ['No', ...TICKS.supporting_documents]);
    await expectPatientFile(app, PATIENT_FILE, 'extraction_pred', RECORD);
  });

  test('"Print / PDF" prints the chart, the teeth to extract and the fees', async () => {
    const view = await printAndRead(
      program(),
      `const rows = (table) => Array.from(table.querySelectorAll('tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent));
       const tables = printed.querySelectorAll('table.pred-fees');
       return {
         title: printed.title,
         primary: texts('.choice-row .choice-label')[1],
         target: texts('table.tooth-chart td.target'),
         missing: texts('table.tooth-chart td.missing'),
         extractions: rows(tables[0]),
         fees: rows(tables[1]),
       };`,
    );
    assert.deepEqual(view, {
      title: 'Extraction Predetermination — Ada Lovelace',
      primary: 'Primary Indication',
      target: ['48', '38'],
      missing: ['18', '38'],
      extractions: [
        ['38', 'Impacted — partial bony', 'Mesioangular', 'Close to IAN', 'roots near canal'],
        ['48', 'Simple (forceps)', '—', '—', ''],
        ['', '', '—', '—', ''],
      ],
      fees: [
        ['38', '71239', 'Partial bony', '1', '$412.50', ''],
        ['N/A', '92211', 'Ridge preservation', '1', '', '$185.00'],
        ['TOTAL ESTIMATED FEE', '$412.50', '$185.00'],
      ],
    });
  });

  test('"Load existing:" brings back every field, tick, tooth and row', async () => {
    const app = program();
    const state = await reopenPatientFile(app, 'extraction_pred', PATIENT_FILE, 'Ada Lovelace');
    assert.deepEqual(state.ticks, TICKS);
    assert.equal(state.values.carrier, CARRIER_ONLY.carrier);
    assert.equal(state.values.date, '2026-02-01');
    assert.equal(state.values.narrative, NARRATIVE);
    assert.equal(state.values.missing_teeth, JSON.stringify(MISSING));
    assert.deepEqual(await repeatRows(app.driver, 'extractions'), EXTRACTIONS);
    assert.deepEqual(await repeatRows(app.driver, 'fees'), [
      { ...FEES[0], fee: '412.5' },
      { ...FEES[1], fee: '' },
    ]);
  });
});
