// Bridge predetermination on the real program: fill it as a user would, generate the document and
// read it back table by table, print it, and bring the saved patient file back into the form.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  clickChoice,
  By,
  eventually,
  expectPatientFile,
  field,
  formState,
  generateDocument,
  launchTessaline,
  printAndRead,
  startDisplay,
} from './harness.mjs';
import {
  CARRIER_ONLY,
  chartMarks,
  clickInView,
  fillRepeatRows,
  PRACTICE,
  readDocument,
  repeatRows,
  setValue,
} from './predetermination.mjs';

const SETTINGS = {
  practice: PRACTICE,
  dentists: [{ id: 7, name: 'Dr. Jane Roe', cda_provider_no: '123456789', rcdso_no: '54321', office_no: '042A' }],
  default_dentist_id: 7,
};

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `bridge_pred_ada-lovelace_${TODAY}.json`;

const TYPED = { name: 'Ada Lovelace', carrier: CARRIER_ONLY.carrier };
const CASE = {
  bridge_type: 'Traditional fixed (full-coverage abutments)',
  material: 'Full porcelain (zirconia)',
  arch: 'Maxillary',
  primary_reason: 'Single edentulous span',
  edentulous_duration_months: '0',
  implant_alternative_discussed: 'Yes — patient declined',
};
const SPAN = '3-unit bridge spanning 24–25–26.';
const NARRATIVE = 'Tooth 25 lost to a root fracture.\n\nBoth abutments carry large restorations.';
const MISSING = ['25', '28'];
const ABUTMENTS = [
  {
    tooth: '24',
    role: 'Abutment (mesial)',
    vitality: 'Vital (responds to testing)',
    existing_restoration: 'MOD amalgam',
    periodontal_status: 'Stable / healthy',
    planned_material: 'Zirconia',
  },
  {
    tooth: '26',
    role: 'Abutment (distal)',
    vitality: '',
    existing_restoration: '',
    periodontal_status: '',
    planned_material: '',
  },
];
const PONTICS = [
  { tooth: '25', edentulous_duration_months: '6', ridge_condition: 'Class I (favourable, no defect)', notes: 'Ovate' },
];
// The pontic's fee is left blank: its money cell stays empty and the totals count only the rest.
const FEES = [
  { tooth: '24', code: '27201', description: 'Crown — abutment', units: '1', fee: '1085.50', lab_fee: '420' },
  { tooth: '25', code: '27301', description: 'Pontic', units: '1', fee: '', lab_fee: '' },
  { tooth: '26', code: '27201', description: 'Crown — abutment', units: '1', fee: '1085.50', lab_fee: '' },
];
const TICKS = {
  indications: ['Failed previous fixed bridge', 'Adequate crown-to-root ratio on abutments'],
  adjunctive_procedures: ['Core build-up on abutment(s)'],
  supporting_documents: ['Periapical radiographs of abutments', 'Periodontal charting'],
};

const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: CARRIER_ONLY,
  case: { ...CASE, edentulous_duration_months: 0, span_summary: SPAN },
  missing_teeth: MISSING,
  date: '2026-03-06',
  narrative: NARRATIVE,
  abutments: ABUTMENTS,
  pontics: [{ ...PONTICS[0], edentulous_duration_months: 6 }],
  indications: TICKS.indications,
  adjunctive_procedures: TICKS.adjunctive_procedures,
  fees: [
    { ...FEES[0], units: 1, fee: 1085.5, lab_fee: 420 },
    { ...FEES[1], units: 1, fee: null, lab_fee: null },
    { ...FEES[2], units: 1, fee: 1085.5, lab_fee: null },
  ],
  supporting_documents: TICKS.supporting_documents,
  dentist_id: 7,
};

async function fillBridge(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  // Dates, selects and text areas set as the pickers would; typed line feeds do not reach a text area.
  for (const [name, value] of Object.entries({ date: '2026-03-06', ...CASE, span_summary: SPAN, narrative: NARRATIVE }))
    await setValue(driver, await field(driver, name), value);
  for (const tooth of MISSING) {
    await clickInView(driver, await driver.findElement(By.css(`#main-form .tooth-btn[data-tooth="${tooth}"]`)));
  }
  await fillRepeatRows(driver, 'abutments', ABUTMENTS);
  await fillRepeatRows(driver, 'pontics', PONTICS);
  await fillRepeatRows(driver, 'fees', FEES);
  for (const [group, values] of Object.entries(TICKS)) {
    for (const value of values) await clickChoice(driver, group, value);
  }
}

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('bridge predetermination, from filling to reopening', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display, { settings: SETTINGS });
  });
  after(() => app?.close());

  test('generating writes a document that reads back right, and the patient file', async () => {
    const { driver } = app;
    await app.goTo('#/form/bridge_pred');
    await fillBridge(driver);
    const documentPath = join(app.scratch, 'bridge.odt');
    await generateDocument(app, documentPath, PATIENT_FILE);

    const { tables, ticked, narrative } = await readDocument(driver, documentPath);
    assert.deepEqual(tables.PatientInfo[0], ['Patient Name', 'Ada Lovelace', 'Date of Birth', '']);
    assert.deepEqual(tables.ProviderInfo[0], ['Dentist Name', 'Dr. Jane Roe', 'CDA Provider No.', '123456789']);
    assert.deepEqual(tables.ClinicalFindings, [
      ['Bridge Type', CASE.bridge_type, 'Material', CASE.material],
      ['Arch', 'Maxillary', 'Primary Reason', CASE.primary_reason],
      ['Edentulous Duration', '0 months', 'Implant Alternative Discussed?', CASE.implant_alternative_discussed],
    ]);
    // The document marks the abutments; the pontic site 25 is only missing.
    assert.deepEqual(chartMarks(tables), [
      ['24', '◆'],
      ['25', '✗'],
      ['26', '◆'],
      ['28', '✗'],
    ]);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['24', '27201', 'Crown — abutment', '$1,085.50', '$420.00', '1'],
      ['25', '27301', 'Pontic', '', '', '1'],
      ['26', '27201', 'Crown — abutment', '$1,085.50', '', '1'],
      ['TOTAL ESTIMATED FEE', '$2,171.00', '$420.00', ''],
    ]);
    assert.deepEqual(narrative, [
      'Tooth 25 lost to a root fracture.',
      'Both abutments carry large restorations.\n3-unit bridge spanning 24–25–26.\n' +
        'Abutment teeth: 24, 26. Pontic sites: 25.\nPlanned adjunctive procedures: Core build-up on abutment(s).\n' +
        'Clinical indications: Failed previous fixed bridge; Adequate crown-to-root ratio on abutments.',
    ]);
    // The secondary coverage answer comes first: the carrier alone has none.
    assert.deepEqual(ticked, ['No', ...TICKS.supporting_documents]);

    await expectPatientFile(app, PATIENT_FILE, 'bridge_pred', RECORD);
  });

  test('"Print / PDF" highlights the pontics and prints the abutment, pontic and fee tables', async () => {
    const view = await printAndRead(
      app,
      `const cells = (table) => Array.from(table.querySelectorAll('tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent));
       const after = (heading) => Array.from(printed.querySelectorAll('h2')).find((h) => h.textContent === heading).nextElementSibling;
       return {
         title: printed.title,
         target: texts('table.tooth-chart td.target'),
         missing: texts('table.tooth-chart td.missing'),
         abutments: cells(after('Abutment Teeth')),
         pontics: cells(after('Pontics (Replacement Teeth)')),
         fees: cells(after('Proposed Treatment & Fees').nextElementSibling),
       };`,
    );
    assert.deepEqual(view, {
      title: 'Bridge Predetermination — Ada Lovelace',
      target: ['25'],
      missing: ['25', '28'],
      abutments: [
        ['24', 'Abutment (mesial)', 'Vital (responds to testing)', 'MOD amalgam', 'Stable / healthy', 'Zirconia'],
        ['26', 'Abutment (distal)', '—', '—', '—', '—'],
      ],
      pontics: [['25', '6 months', 'Class I (favourable, no defect)', 'Ovate']],
      fees: [
        ['24', '27201', 'Crown — abutment', '1', '$1,085.50', '$420.00'],
        ['25', '27301', 'Pontic', '1', '', ''],
        ['26', '27201', 'Crown — abutment', '1', '$1,085.50', ''],
        ['TOTAL ESTIMATED FEE', '$2,171.00', '$420.00'],
      ],
    });
  });

  test('"Load existing:" brings back every field, row, tooth and tick', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo('#/form/bridge_pred');
    await driver.findElement(By.css(`#load-existing option[value="${PATIENT_FILE}"]`)).click();
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Ada Lovelace',
    );
    assert.deepEqual(state.ticks, TICKS);
    // The pontic rows carry a duration of that name too; the case's is read from its own block.
    const { edentulous_duration_months: duration, ...caseSelects } = CASE;
    for (const [name, value] of Object.entries({ ...TYPED, ...caseSelects, span_summary: SPAN, narrative: NARRATIVE }))
      assert.equal(state.values[name], value, name);
    assert.equal(
      await driver.executeScript(
        `return document.querySelector('#main-form [data-section="case"] [name="edentulous_duration_months"]').value;`,
      ),
      duration,
    );
    assert.equal(state.values.missing_teeth, JSON.stringify(MISSING));
    assert.deepEqual(await repeatRows(driver, 'abutments'), ABUTMENTS);
    assert.deepEqual(await repeatRows(driver, 'pontics'), PONTICS);
    assert.deepEqual(
      await repeatRows(driver, 'fees'),
      FEES.map((row) => ({ ...row, fee: row.fee === '' ? '' : String(Number(row.fee)) })),
    );
  });
});
