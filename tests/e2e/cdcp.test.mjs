// CDCP preauthorization on the real program: scaling codes and two crown cards with their own fee
// rows, generated and read back table by table, printed with a block per crown, and reopened with
// every card, tick and fee row in place.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  By,
  checkPackage,
  clickChoice,
  eventually,
  expectPatientFile,
  field,
  generateAndWait,
  launchTessaline,
  printAndRead,
  resultPanel,
  startDisplay,
} from './harness.mjs';
import {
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
  dentists: [{ id: 7, name: 'Dr. Jane Roe', cda_provider_no: '123456789', rcdso_no: '54321', office_no: '042A' }],
  default_dentist_id: 7,
};

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `cdcp_pred_ada-lovelace_${TODAY}.json`;

const PSR = 'Periodontal Screening & Recording (PSR) — per sextant';
const DOCUMENTS = [PSR, 'Intraoral photograph(s)', 'Endodontic report'];
const RESTORABILITY = ['No active periodontal disease on this tooth', 'Adequate ferrule (≥ 1.5 mm)'];
const ELIGIBILITY = ['Not an implant-supported crown'];
const PFM = 'Porcelain-fused-to-metal';

// What the user types into each crown card, then ticks, then its fee rows.
const CARDS = [
  {
    values: { tooth: '46', crown_type: PFM, endo_completion_date: '2024-03-05', current_restoration: 'MOD amalgam' },
    boxes: ['endo_treated', 'endo_healed'],
    restorability: RESTORABILITY,
    eligibility: ELIGIBILITY,
    fees: [
      { code: '27211', description: 'Crown, PFM', units: '1', fee: '1150', lab_fee: '420' },
      { code: '23601', description: 'Core build-up', units: '1', fee: '185.50', lab_fee: '' },
    ],
  },
  {
    values: { tooth: '36' },
    boxes: ['prior_crown_on_tooth'],
    restorability: [],
    eligibility: [],
    fees: [{ code: '27301', description: 'Crown, full cast', units: '1', fee: '1080', lab_fee: '' }],
  },
];

function crownRecord(overrides) {
  return {
    tooth: null,
    crown_type: null,
    endo_treated: false,
    endo_completion_date: null,
    endo_healed: false,
    prior_crown_on_tooth: false,
    extent_category: null,
    current_restoration: null,
    clinical_notes: null,
    restorability_met: [],
    eligibility_met: [],
    fees: [],
    ...overrides,
  };
}

const RECORD = {
  patient: {
    name: 'Ada Lovelace',
    date_of_birth: null,
    cdcp_client_number: 'CDCP-1234-5678',
    chart_number: null,
    phone: null,
    address: [],
  },
  missing_teeth: ['37'],
  date: '2026-02-01',
  client_age: 12,
  additional_rationale: null,
  scaling: {
    units_already_received: 4,
    additional_units_requested: 2,
    additional_root_planing_units: null,
    perio_diagnosis: 'Generalized Stage III, Grade B periodontitis',
    medical_factors: [],
    rationale: null,
    perio_chart_date: null,
    perio_chart_complete: false,
    severity: {
      generalized_cal_range: '4–6 mm',
      worst_pd_mm: null,
      bop_percent: null,
      furcation_grade_ii_teeth: [],
      mobility_teeth: [],
    },
    codes: [{ code: '11113', description: 'Scaling — 3 units', units: 1, fee: 186.9 }],
  },
  crowns: [
    crownRecord({
      tooth: '46',
      crown_type: PFM,
      endo_treated: true,
      endo_completion_date: '2024-03-05',
      endo_healed: true,
      current_restoration: 'MOD amalgam',
      restorability_met: RESTORABILITY,
      eligibility_met: ELIGIBILITY,
      fees: [
        { code: '27211', description: 'Crown, PFM', units: 1, fee: 1150, lab_fee: 420 },
        { code: '23601', description: 'Core build-up', units: 1, fee: 185.5, lab_fee: null },
      ],
    }),
    crownRecord({
      tooth: '36',
      prior_crown_on_tooth: true,
      fees: [{ code: '27301', description: 'Crown, full cast', units: 1, fee: 1080, lab_fee: null }],
    }),
  ],
  client_crowns_history: { crowns_in_last_10_years: 0 },
  radiographs: { periapical_date: '2026-01-05', bitewing_date: null, panoramic_date: null },
  documents_attached: DOCUMENTS,
  dentist_id: 7,
};

async function crownCards(driver) {
  return driver.findElements(By.css('#main-form #crown-cards [data-crown-card]'));
}

async function fillCard(driver, card, { values, boxes, restorability, eligibility, fees }) {
  // The tooth is typed, so the card's title follows it as the user types.
  await card.findElement(By.css('[name="tooth"]')).sendKeys(values.tooth);
  for (const [name, value] of Object.entries(values)) {
    if (name !== 'tooth') await setValue(driver, await card.findElement(By.css(`[name="${name}"]`)), value);
  }
  for (const name of boxes) await clickInView(driver, await card.findElement(By.css(`[name="${name}"]`)));
  for (const [name, ticks] of [
    ['restorability_met', restorability],
    ['eligibility_met', eligibility],
  ]) {
    for (const tick of ticks) {
      const box = await card.findElement(By.css(`[data-crown-choice="${name}"] input[value="${tick}"]`));
      await clickInView(driver, box);
    }
  }
  const addFee = await card.findElement(By.css('[data-add-crown-fee]'));
  for (const _ of fees) await clickInView(driver, addFee);
  const rows = await card.findElements(By.css('[data-crown-fees] tbody tr'));
  for (const [index, row] of fees.entries()) {
    for (const [name, value] of Object.entries(row)) {
      await setValue(driver, await rows[index].findElement(By.css(`[name="${name}"]`)), value);
    }
  }
}

async function fillCdcp(driver) {
  await (await field(driver, 'name')).sendKeys('Ada Lovelace');
  const values = {
    date: '2026-02-01',
    client_age: '12',
    cdcp_client_number: 'CDCP-1234-5678',
    units_already_received: '4',
    additional_units_requested: '2',
    perio_diagnosis: 'Generalized Stage III, Grade B periodontitis',
    generalized_cal_range: '4–6 mm',
    periapical_date: '2026-01-05',
  };
  for (const [name, value] of Object.entries(values)) await setValue(driver, await field(driver, name), value);
  await clickInView(driver, await driver.findElement(By.css('#main-form .tooth-btn[data-tooth="37"]')));
  await fillRepeatRows(driver, 'scaling_codes', [
    { code: '11113', description: 'Scaling — 3 units', units: '1', fee: '186.90' },
  ]);
  const addCrown = await driver.findElement(By.id('add-crown-btn'));
  await clickInView(driver, addCrown);
  await clickInView(driver, addCrown);
  const cards = await crownCards(driver);
  for (const [index, card] of cards.entries()) await fillCard(driver, card, CARDS[index]);
  for (const document of DOCUMENTS) await clickChoice(driver, 'documents_attached', document);
}

// Each card as the page shows it: title, named values, ticked boxes and fee rows.
async function shownCards(driver) {
  return driver.executeScript(`
    return Array.from(document.querySelectorAll('#main-form [data-crown-card]'), (card) => ({
      title: card.querySelector('.crown-tooth-label').textContent,
      tooth: card.querySelector('[name="tooth"]').value,
      crownType: card.querySelector('[name="crown_type"]').value,
      ticked: Array.from(card.querySelectorAll('input[type="checkbox"]:checked'), (box) => (box.closest('[data-crown-choice]') ? box.value : box.name)),
      fees: Array.from(card.querySelectorAll('[data-crown-fees] tbody tr'), (row) =>
        Array.from(row.querySelectorAll('input[name]'), (input) => input.value)),
    }));`);
}

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('CDCP preauthorization, from filling to reopening', () => {
  let app;
  let documentPath;
  before(async () => {
    app = await launchTessaline(display, { settings: SETTINGS });
    documentPath = join(app.scratch, 'cdcp.odt');
  });
  after(() => app?.close());

  test('generating writes a document whose crown rows, chart and rationale read back right', async () => {
    const { driver } = app;
    await app.goTo('#/form/cdcp_pred');
    await fillCdcp(driver);
    assert.deepEqual(
      (await shownCards(driver)).map((card) => card.title),
      ['46', '36'],
    );
    await app.queueSaveDialog(documentPath);
    assert.equal(await generateAndWait(driver), 'Document ready.');
    assert.deepEqual(await resultPanel(driver), { active: true, savedAs: `Saved as ${PATIENT_FILE}` });
    await checkPackage(documentPath);

    const { tables, narrative, ticked } = await readDocument(driver, documentPath);
    assert.deepEqual(tables.PatientInfo[0], ['Client Name', 'Ada Lovelace', 'Date of Birth', '']);
    assert.deepEqual(tables.PatientInfo[3], ['Insurance Carrier', '', 'CDCP Client Number', 'CDCP-1234-5678']);
    assert.deepEqual(tables.ProcedureCodes, [
      ['Tooth', 'Code', 'Procedure Description', 'Fee', 'Lab Fee', 'Units'],
      ['(scaling)', '11113', 'Scaling — 3 units', '$186.90', '$0.00', '1'],
      ['46', '27211', 'Crown, PFM', '$1,150.00', '$420.00', '1'],
      ['46', '23601', 'Core build-up', '$185.50', '$0.00', '1'],
      ['36', '27301', 'Crown, full cast', '$1,080.00', '$0.00', '1'],
      ['TOTAL ESTIMATED FEE', '$2,602.40', '$420.00', ''],
    ]);
    assert.deepEqual(chartMarks(tables), [
      ['46', '◆'],
      ['36', '◆'],
      ['37', '✗'],
    ]);
    assert.deepEqual(narrative, [
      [
        'ADDITIONAL SCALING & ROOT PLANING — Units already received (12 mo): 4; additional scaling units requested: 2; root planing units: —.',
        'Periodontal diagnosis: Generalized Stage III, Grade B periodontitis',
        'Severity findings — generalized CAL 4–6 mm.',
        `CROWN — Tooth 46 (${PFM}). Endodontically treated (RCT completed March 5, 2024, healed).`,
        'Existing restoration: MOD amalgam',
        `Restorability criteria met: ${RESTORABILITY.join('; ')}.`,
        `Tooth eligibility: ${ELIGIBILITY[0]}.`,
        'CROWN — Tooth 36 (crown).',
      ].join('\n'),
    ]);
    // Every document chosen ticks its box, the PSR among them.
    assert.deepEqual(ticked, DOCUMENTS);
    await expectPatientFile(app, PATIENT_FILE, 'cdcp_pred', RECORD);
  });

  test('"Print / PDF" prints a block per crown, the age as the record says and the PSR in lieu', async () => {
    const view = await printAndRead(
      app,
      `return {
         lede: texts('.form-lede'),
         crownsHeading: texts('h2').filter((text) => text.startsWith('Crown')),
         crownGrid: texts('.kv-grid.three')[1],
         heads: texts('.per-crown-block .crown-head'),
         subs: texts('.per-crown-block .crown-sub'),
         attested: texts('.per-crown-block .attestation-list li'),
         crownFees: Array.from(printed.querySelectorAll('.per-crown-block'), (block) =>
           Array.from(block.querySelectorAll('table.pred-fees tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent))),
         charting: Array.from(printed.querySelectorAll('.field'))
           .filter((field) => field.querySelector('.label').textContent === 'Complete chart (6 sites per tooth)')
           .map((field) => field.querySelector('.value').textContent),
       };`,
    );
    assert.deepEqual(view, {
      lede: ['Additional Scaling & Crown Preauthorization — submitted under the Canadian Dental Care Plan'],
      crownsHeading: ['Crown Preauthorization Requests'],
      crownGrid: 'Number of crowns requested2Client crowns in last 10 years0Client age 18+No (age 12)',
      heads: [`Tooth 46 — ${PFM}`, 'Tooth 36'],
      subs: [
        'Endodontically treated (RCT completed 2024-03-05, healed)',
        'Non-endodontically treated • Prior crown on this tooth (date unknown)',
      ],
      attested: [...RESTORABILITY, ...ELIGIBILITY],
      crownFees: [
        [
          ['46', '27211', 'Crown, PFM', '1', '$1,150.00', '$420.00'],
          ['46', '23601', 'Core build-up', '1', '$185.50', ''],
          ['TOTAL ESTIMATED FEE', '$1,335.50', '$420.00'],
        ],
        [
          ['36', '27301', 'Crown, full cast', '1', '$1,080.00', ''],
          ['TOTAL ESTIMATED FEE', '$1,080.00', ''],
        ],
      ],
      charting: ['No — PSR provided in lieu'],
    });
  });

  test('"Load existing:" brings back every card, tick and fee row', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo('#/form/cdcp_pred');
    await driver.findElement(By.css(`#load-existing option[value="${PATIENT_FILE}"]`)).click();
    const cards = await eventually(
      () => shownCards(driver).catch(() => []),
      (shown) => shown.length === 2,
    );
    assert.deepEqual(cards, [
      {
        title: '46',
        tooth: '46',
        crownType: PFM,
        ticked: ['endo_treated', 'endo_healed', ...RESTORABILITY, ...ELIGIBILITY],
        fees: [
          ['27211', 'Crown, PFM', '1', '1150', '420'],
          ['23601', 'Core build-up', '1', '185.5', ''],
        ],
      },
      {
        title: '36',
        tooth: '36',
        crownType: '',
        ticked: ['prior_crown_on_tooth'],
        fees: [['27301', 'Crown, full cast', '1', '1080', '']],
      },
    ]);
    assert.deepEqual(await repeatRows(driver, 'scaling_codes'), [
      { code: '11113', description: 'Scaling — 3 units', units: '1', fee: '186.9' },
    ]);
    assert.equal(await (await field(driver, 'client_age')).getAttribute('value'), '12');
    assert.deepEqual(
      await driver.executeScript(
        `return Array.from(document.querySelectorAll('#main-form [data-choice-group="documents_attached"] input:checked'), (box) => box.value);`,
      ),
      DOCUMENTS,
    );

    // "Remove crown" takes its own card away and leaves the other.
    const [first] = await crownCards(driver);
    await clickInView(driver, await first.findElement(By.css('[data-remove-card]')));
    assert.deepEqual(
      (await shownCards(driver)).map((card) => card.title),
      ['36'],
    );
  });
});
