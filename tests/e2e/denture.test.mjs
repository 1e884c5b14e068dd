// Denture predetermination on the real program: fill it as a user would, generate the document and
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
const PATIENT_FILE = `denture_pred_ada-lovelace_${TODAY}.json`;

// The tooth lists are typed as a user would, stray spaces and an empty piece included.
const TYPED = {
  name: 'Ada Lovelace',
  carrier: CARRIER_ONLY.carrier,
  retained_teeth: '13,14 , ,23',
  extractions_at_fitting: '11, 21',
};
const CASE = {
  denture_type: 'Immediate denture (upper)',
  material: 'Acrylic',
  immediate: 'Yes',
  prior_denture_status: 'First-time denture',
  prior_denture_age_years: '0',
  kennedy_class: 'Class IV (anterior bounded crossing midline)',
  edentulous_arch_summary: 'Upper anterior teeth to be replaced.',
};
const NARRATIVE = 'Upper incisors are hopeless.';
const MISSING = ['16', '26'];
// The second clasp row has only a rest seat: it is kept in the record but left out of the narrative.
const CLASPS = [
  { tooth: '14', clasp_type: 'RPI', rest_seat: 'Mesial occlusal', notes: 'Guide plane' },
  { tooth: '', clasp_type: '', rest_seat: 'Cingulum', notes: '' },
];
// The new fee row's tooth reads "N/A"; the lab fee is left blank.
const FEES = [{ code: '51121', description: 'Immediate complete, upper', units: '1', fee: '1500', lab_fee: '' }];
const TICKS = {
  indications: ['Recent extractions — immediate denture for healing period'],
  adjunctive_procedures: ['Pre-prosthetic extractions', 'Soft reline at insertion'],
  supporting_documents: ['Panoramic radiograph', 'Treatment plan with sequencing'],
};

const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: CARRIER_ONLY,
  case: { ...CASE, prior_denture_age_years: 0 },
  missing_teeth: MISSING,
  retained_teeth: ['13', '14', '23'],
  extractions_at_fitting: ['11', '21'],
  date: '2026-03-06',
  narrative: NARRATIVE,
  clasps: CLASPS,
  indications: TICKS.indications,
  adjunctive_procedures: TICKS.adjunctive_procedures,
  fees: [{ tooth: 'N/A', ...FEES[0], units: 1, fee: 1500, lab_fee: null }],
  supporting_documents: TICKS.supporting_documents,
  dentist_id: 7,
};

async function fillDenture(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  // Dates, selects and text areas set as the pickers would; typed line feeds do not reach a text area.
  for (const [name, value] of Object.entries({ date: '2026-03-06', ...CASE, narrative: NARRATIVE }))
    await setValue(driver, await field(driver, name), value);
  for (const tooth of MISSING) {
    await clickInView(driver, await driver.findElement(By.css(`#main-form .tooth-btn[data-tooth="${tooth}"]`)));
  }
  await fillRepeatRows(driver, 'clasps', CLASPS);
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

describe('denture predetermination, from filling to reopening', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display, { settings: SETTINGS });
  });
  after(() => app?.close());

  test('generating writes a document that reads back right, and the patient file', async () => {
    const { driver } = app;
    await app.goTo('#/form/denture_pred');
    await fillDenture(driver);
    const documentPath = join(app.scratch, 'denture.odt');
    await generateDocument(app, documentPath, PATIENT_FILE);

    const { tables, ticked, narrative } = await readDocument(driver, documentPath);
    assert.deepEqual(tables.PatientInfo[0], ['Patient Name', 'Ada Lovelace', 'Date of Birth', '']);
    assert.deepEqual(tables.ClinicalFindings, [
      ['Denture Type', CASE.denture_type, 'Material', 'Acrylic'],
      ['Immediate Insertion?', 'Yes', 'Kennedy Classification', CASE.kennedy_class],
      ['Prior Denture Status', CASE.prior_denture_status, 'Prior Denture Age', '0 years'],
    ]);
    // The retained teeth take "◆"; the teeth to be extracted at fitting are not marked.
    assert.deepEqual(chartMarks(tables), [
      ['16', '✗'],
      ['14', '◆'],
      ['13', '◆'],
      ['23', '◆'],
      ['26', '✗'],
    ]);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['N/A', '51121', 'Immediate complete, upper', '$1,500.00', '', '1'],
      ['TOTAL ESTIMATED FEE', '$1,500.00', '$0.00', ''],
    ]);
    assert.deepEqual(narrative, [
      'Upper incisors are hopeless.\nUpper anterior teeth to be replaced.\n' +
        'Teeth to be extracted at fitting: 11, 21.\nClasps / attachments: 14 (RPI, rest: Mesial occlusal).\n' +
        'Planned adjunctive procedures: Pre-prosthetic extractions; Soft reline at insertion.\n' +
        'Clinical indications: Recent extractions — immediate denture for healing period.',
    ]);
    // The secondary coverage answer comes first: the carrier alone has none.
    assert.deepEqual(ticked, ['No', ...TICKS.supporting_documents]);

    await expectPatientFile(app, PATIENT_FILE, 'denture_pred', RECORD);
  });

  test('"Print / PDF" highlights the retained teeth and prints the extractions, clasps and fees', async () => {
    const view = await printAndRead(
      app,
      `const cells = (table) => Array.from(table.querySelectorAll('tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent));
       const after = (heading) => Array.from(printed.querySelectorAll('h2')).find((h) => h.textContent === heading).nextElementSibling;
       return {
         title: printed.title,
         target: texts('table.tooth-chart td.target'),
         missing: texts('table.tooth-chart td.missing'),
         extractions: after('Teeth to Be Extracted at Time of Fitting (Immediate Denture)').textContent,
         clasps: cells(after('Clasps & Attachments (Partial Denture)')),
         fees: cells(after('Proposed Treatment & Fees').nextElementSibling),
       };`,
    );
    assert.deepEqual(view, {
      title: 'Denture Predetermination — Ada Lovelace',
      target: ['14', '13', '23'],
      missing: MISSING,
      extractions: '11, 21',
      clasps: [
        ['14', 'RPI', 'Mesial occlusal', 'Guide plane'],
        ['', '—', 'Cingulum', ''],
      ],
      fees: [
        ['N/A', '51121', 'Immediate complete, upper', '1', '$1,500.00', ''],
        ['TOTAL ESTIMATED FEE', '$1,500.00', ''],
      ],
    });
  });

  test('"Load existing:" brings back every field, list, row, tooth and tick', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo('#/form/denture_pred');
    await driver.findElement(By.css(`#load-existing option[value="${PATIENT_FILE}"]`)).click();
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Ada Lovelace',
    );
    assert.deepEqual(state.ticks, TICKS);
    for (const [name, value] of Object.entries({
      ...TYPED,
      ...CASE,
      retained_teeth: '13, 14, 23',
      narrative: NARRATIVE,
    }))
      assert.equal(state.values[name], value, name);
    assert.equal(state.values.missing_teeth, JSON.stringify(MISSING));
    assert.deepEqual(await repeatRows(driver, 'clasps'), CLASPS);
    assert.deepEqual(await repeatRows(driver, 'fees'), [{ tooth: 'N/A', ...FEES[0] }]);
  });
});
