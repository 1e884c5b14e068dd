// Implant predetermination on the real program: two implant sites and two applicable phases, the
// document read back table by table and box by box, the print, and the patient file reopened.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  By,
  clickChoice,
  eventually,
  expectPatientFile,
  field,
  formState,
  generateDocument,
  launchTessaline,
  printAndRead,
  setFieldValue,
  setValue,
  startDisplay,
} from './harness.mjs';
import { CARRIER_ONLY, clickInView, fillRepeatRows, PRACTICE, readDocument } from './predetermination.mjs';

const run = promisify(execFile);

const SETTINGS = {
  practice: PRACTICE,
  dentists: [{ id: 7, name: 'Dr. Jane Roe', cda_provider_no: '123456789', rcdso_no: '54321', office_no: '042A' }],
  default_dentist_id: 7,
};

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `implant_pred_ada-lovelace_${TODAY}.json`;

const MISSING = ['46', '36'];
const SITES = [
  { tooth: '36', diameter: '4.1', length: '10', ridge_w: '7.2', ridge_h: '12.5', bone_quality: 'D2', notes: '' },
  { tooth: '46', diameter: '4.8', length: '8', ridge_w: '8', ridge_h: '11', bone_quality: 'D3', notes: 'Near canal' },
];
const PHASES = {
  1: { planned_date: '2025-01-06', actual_date: '2025-01-08', status: 'Complete' },
  5: { planned_date: '2025-01-15', actual_date: '', status: 'In progress' },
};
const TICKS = {
  case_type: ['Other'],
  surgical_approach: ['Guided (static)'],
  loading_protocol: ['Conventional loading'],
  cbct_findings: ['Adequate keratinized tissue'],
  adjunctive_procedures: ['Particulate bone graft'],
  supporting_documents: ['CBCT / 3D imaging', 'Informed consent (signed)'],
};

const RECORD = {
  patient: { name: 'Ada Lovelace', chart_number: null, date_of_birth: null, phone: null, address: [] },
  insurance: { ...CARRIER_ONLY, secondary: true },
  case_timeline: { start_date: '2025-01-06', estimated_completion: null, total_duration: null, number_of_visits: 6 },
  date: '2025-01-02',
  number_of_implants: 2,
  implant_system: 'Straumann BLT',
  edentulous_duration: null,
  arch: 'Both',
  narrative: null,
  missing_teeth: MISSING,
  implant_sites: [
    { tooth: '36', diameter: 4.1, length: 10, ridge_w: 7.2, ridge_h: 12.5, bone_quality: 'D2', notes: '' },
    { tooth: '46', diameter: 4.8, length: 8, ridge_w: 8, ridge_h: 11, bone_quality: 'D3', notes: 'Near canal' },
  ],
  timeline: {
    1: { applicable: true, planned_date: '2025-01-06', actual_date: '2025-01-08', status: 'Complete' },
    5: { applicable: true, planned_date: '2025-01-15', actual_date: null, status: 'In progress' },
  },
  fees: [{ tooth: '36', code: '79701', description: 'Implant placement', units: 1, fee: 2350, lab_fee: null }],
  case_type: 'Other',
  surgical_approach: TICKS.surgical_approach,
  loading_protocol: 'Conventional loading',
  cbct_findings: TICKS.cbct_findings,
  adjunctive_procedures: TICKS.adjunctive_procedures,
  supporting_documents: TICKS.supporting_documents,
  dentist_id: 7,
};

function phaseSelector(phase, name) {
  return `#main-form tr[data-phase="${phase}"] [name="${name}"]`;
}

async function fillImplant(driver) {
  await (await field(driver, 'name')).sendKeys('Ada Lovelace');
  await (await field(driver, 'carrier')).sendKeys(CARRIER_ONLY.carrier);
  await setFieldValue(driver, 'secondary', 'true');
  await setFieldValue(driver, 'date', '2025-01-02');
  for (const tooth of MISSING) {
    await clickInView(driver, await driver.findElement(By.css(`#main-form .tooth-btn[data-tooth="${tooth}"]`)));
  }
  for (const [group, values] of Object.entries(TICKS)) {
    for (const value of values) await clickChoice(driver, group, value);
  }
  await setFieldValue(driver, 'number_of_implants', '2');
  await setFieldValue(driver, 'arch', 'Both');
  await (await field(driver, 'implant_system')).sendKeys('Straumann BLT');
  await fillRepeatRows(driver, 'implant_sites', SITES);
  for (const [phase, values] of Object.entries(PHASES)) {
    await clickInView(driver, await driver.findElement(By.css(phaseSelector(phase, 'applicable'))));
    for (const [name, value] of Object.entries(values)) await setValue(driver, phaseSelector(phase, name), value);
  }
  await setFieldValue(driver, 'start_date', '2025-01-06');
  await setFieldValue(driver, 'number_of_visits', '6');
  await fillRepeatRows(driver, 'fees', [
    { tooth: '36', code: '79701', description: 'Implant placement', units: '1', fee: '2350' },
  ]);
}

// The names of the ticked boxes, in document order.
async function tickedNames(path) {
  const { stdout } = await run('unzip', ['-p', path, 'content.xml'], { maxBuffer: 16 * 1024 * 1024 });
  return Array.from(stdout.matchAll(/<form:checkbox\b[^>]*>/g), ([tag]) => tag)
    .filter((tag) => tag.includes('form:current-state="checked"'))
    .map((tag) => /form:name="([^"]*)"/.exec(tag)[1]);
}

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('implant predetermination, from filling to reopening', () => {
  let app;
  let documentPath;
  before(async () => {
    app = await launchTessaline(display, { settings: SETTINGS });
    documentPath = join(app.scratch, 'implant.odt');
  });
  after(() => app?.close());

  test('generating writes a document whose sites, phases and boxes read back right', async () => {
    const { driver } = app;
    await app.goTo('#/form/implant_pred');
    await fillImplant(driver);
    await generateDocument(app, documentPath, PATIENT_FILE);

    const { tables, ticked } = await readDocument(driver, documentPath);
    assert.deepEqual(tables.ImplantSites, [
      ['Tooth / Site', 'Diameter (mm)', 'Length (mm)', 'Ridge W (mm)', 'Ridge H (mm)', 'Bone Quality (D1–D4)', 'Notes'],
      ['36', '4.1', '10', '7.2', '12.5', 'D2', ''],
      ['46', '4.8', '8', '8', '11', 'D3', 'Near canal'],
    ]);
    assert.deepEqual(tables.TreatmentTimeline[1].slice(1, 6), [
      '1',
      'Initial consultation / CBCT',
      'January 6, 2025',
      '2–4 weeks',
      'January 8, 2025',
    ]);
    assert.deepEqual(tables.TreatmentTimeline[5].slice(1, 6), [
      '5',
      'Implant placement surgery',
      'January 15, 2025',
      '1–2 hours',
      '',
    ]);
    assert.deepEqual(tables.CaseDetails[0].slice(0, 2), ['Number of Implants', '2']);
    assert.deepEqual(tables.CaseDetails[1].slice(0, 2), ['Implant System / Brand', 'Straumann BLT']);
    assert.deepEqual(tables.TimelineSummary[1], ['Total Case Duration', '', 'Number of Visits', '6']);
    assert.deepEqual(tables.ProviderInfo[0], ['Dentist Name', 'Dr. Jane Roe', 'CDA Provider No.', '123456789']);
    assert.deepEqual(tables.ProcedureCodes.at(-1), ['TOTAL ESTIMATED FEE', '$2,350.00', '$0.00', '']);
    // Secondary coverage, the 46 and 36 chart boxes, case type, arch, approach, loading, finding,
    // adjunct, phase 1 with Complete, phase 5 with In progress, and the documents.
    assert.deepEqual(await tickedNames(documentPath), [
      'cb2',
      'cb21',
      'cb32',
      'cb40',
      'cb43',
      'cb46',
      'cb52',
      'cb59',
      'cb66',
      'cb75',
      'cb78',
      'cb91',
      'cb93',
      'cb127',
      'cb137',
    ]);
    assert.ok(!ticked.includes('No'));
    await expectPatientFile(app, PATIENT_FILE, 'implant_pred', RECORD);
  });

  test('"Print / PDF" prints the sites and all thirteen phases', async () => {
    const view = await printAndRead(
      app,
      `return {
         title: printed.title,
         target: texts('table.tooth-chart td.target'),
         sites: Array.from(printed.querySelectorAll('table.sites tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent)),
         phases: Array.from(printed.querySelectorAll('table.timeline tbody tr'), (row) => row.className),
       };`,
    );
    assert.deepEqual(view, {
      title: 'Implant Predetermination — Ada Lovelace',
      target: ['46', '36'],
      sites: [
        ['36', '4.1', '10', '7.2', '12.5', 'D2', ''],
        ['46', '4.8', '8', '8', '11', 'D3', 'Near canal'],
      ],
      phases: ['complete', ...Array(3).fill('not-applicable'), 'in-progress', ...Array(8).fill('not-applicable')],
    });
  });

  test('"Load existing:" brings back every site, phase and tick', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo('#/form/implant_pred');
    await driver.findElement(By.css(`#load-existing option[value="${PATIENT_FILE}"]`)).click();
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Ada Lovelace',
    );
    assert.deepEqual(state.ticks, TICKS);
    assert.equal(state.values.arch, 'Both');
    assert.equal(state.values.secondary, 'true');
    assert.equal(state.values.missing_teeth, JSON.stringify(MISSING));
    assert.equal(state.values.start_date, '2025-01-06');
    const shown = await driver.executeScript(`
      const rows = (selector) => Array.from(document.querySelectorAll(selector));
      const values = (row) => Object.fromEntries(Array.from(row.querySelectorAll('[name]'), (input) => [input.name, input.type === 'checkbox' ? input.checked : input.value]));
      return {
        sites: rows('#main-form [data-repeat="implant_sites"] tbody tr').map(values),
        phases: Object.fromEntries(rows('#main-form [data-timeline] tr[data-phase]').map((row) => [row.dataset.phase, values(row)]).filter(([, entry]) => entry.applicable)),
      };`);
    assert.deepEqual(shown, {
      sites: SITES,
      phases: {
        1: { applicable: true, ...PHASES[1] },
        5: { applicable: true, ...PHASES[5] },
      },
    });
  });
});
