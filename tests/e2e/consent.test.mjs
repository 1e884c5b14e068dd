// Informed consent on the real program: fill it as a user would, generate the document, print it,
// open it, and bring a saved patient file back into the form; sign it on screen with the pointer.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import {
  By,
  checkPackage,
  clickChoice,
  documentParagraphs,
  eventually,
  field,
  formState,
  generateAndWait,
  launchTessaline,
  openFormFromNavigation,
  PRACTICE_SETTINGS,
  repositoryRoot,
  resultPanel,
  setFieldValue,
  startDisplay,
  statusText,
} from './harness.mjs';
const catalogue = JSON.parse(await readFile(join(repositoryRoot, 'forms/data/consent_form.json'), 'utf8'));

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `consent_form_ada-lovelace_${TODAY}.json`;

const EXTRACTION_RISK = catalogue.procedure_risks.Extraction.risks[0];
const IMPLANT_RISK = catalogue.procedure_risks['Implant placement'].risks[2];

// What the user types and picks; the record the form should store from it.
const TYPED = {
  name: 'Ada Lovelace',
  chart_number: 'A-1001',
  tooth_or_site: '36',
  witness_name: 'Sam Witness',
  procedure_description: 'Surgical removal of 36 in two sections.',
  specific_risks: 'Bruxism may delay healing.',
};
const DATES = { date: '2024-03-05', date_of_birth: '1985-12-10' };
const PICKED = { procedure_type: 'Extraction', witness_required: 'Yes' };
const TICKS = {
  risks_acknowledged: [catalogue.common_risks[0], catalogue.common_risks[2]],
  specific_risks_checked: [EXTRACTION_RISK, IMPLANT_RISK],
  alternatives_discussed: [catalogue.alternatives[6]],
};
const RECORD = {
  patient: { name: 'Ada Lovelace', date_of_birth: '1985-12-10', chart_number: 'A-1001' },
  date: '2024-03-05',
  procedure_type: 'Extraction',
  tooth_or_site: '36',
  procedure_description: 'Surgical removal of 36 in two sections.',
  specific_risks: 'Bruxism may delay healing.',
  alternatives_notes: null,
  post_op_expectations: null,
  witness_name: 'Sam Witness',
  ...TICKS,
  witness_required: true,
  patient_signature: null,
  patient_signed_at: null,
  witness_signature: null,
  witness_signed_at: null,
  dentist_id: 7,
};
const BODY = [
  'INFORMED CONSENT FOR DENTAL TREATMENT',
  'Procedure: Extraction — 36. Date: March 5, 2024.',
  'Patient: Ada Lovelace (DOB December 10, 1985, Chart A-1001).',
  `Description of the procedure: ${catalogue.procedure_descriptions.Extraction} Surgical removal of 36 in two sections.`,
  `Common risks I understand and accept: ${TICKS.risks_acknowledged.join('; ')}.`,
  `Procedure-specific risks (extraction): ${EXTRACTION_RISK}; ${IMPLANT_RISK}.`,
  'Additional risks discussed: Bruxism may delay healing.',
  `Alternatives discussed: ${catalogue.alternatives[6]}. I have had the opportunity to ask questions and they have been answered to my satisfaction.`,
  'This consent will be witnessed by Sam Witness.',
  `Patient acknowledgement: ${catalogue.texts.patient_acknowledgement}`,
  `Dentist declaration: ${catalogue.texts.dentist_declaration}`,
];

async function fillConsent(driver) {
  for (const [name, text] of Object.entries(TYPED)) await (await field(driver, name)).sendKeys(text);
  for (const [name, value] of Object.entries(DATES)) await setFieldValue(driver, name, value);
  // A closed selection list picks the option whose text is typed into it.
  for (const [name, text] of Object.entries(PICKED)) await (await field(driver, name)).sendKeys(text);
  for (const [group, values] of Object.entries(TICKS)) {
    for (const value of values) await clickChoice(driver, group, value);
  }
}

const FILLED_STATE = {
  values: {
    date: '2024-03-05',
    name: 'Ada Lovelace',
    date_of_birth: '1985-12-10',
    chart_number: 'A-1001',
    procedure_type: 'Extraction',
    tooth_or_site: '36',
    procedure_description: 'Surgical removal of 36 in two sections.',
    specific_risks: 'Bruxism may delay healing.',
    alternatives_notes: '',
    post_op_expectations: '',
    witness_required: 'true',
    witness_name: 'Sam Witness',
  },
  ticks: TICKS,
};

async function openConsentFromNavigation(driver) {
  await openFormFromNavigation(driver, 'Consent', 'consent_form');
}

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

describe('informed consent, from filling to reopening', () => {
  let app;
  let documentPath;
  before(async () => {
    app = await launchTessaline(display, { settings: PRACTICE_SETTINGS });
    documentPath = join(app.scratch, 'consent.odt');
  });
  after(() => app?.close());

  test('generating writes the document and the patient file', async () => {
    const { driver } = app;
    await openConsentFromNavigation(driver);
    await fillConsent(driver);
    await app.queueSaveDialog(documentPath);
    assert.equal(await generateAndWait(driver), 'Document ready.');
    assert.deepEqual(await resultPanel(driver), { active: true, savedAs: `Saved as ${PATIENT_FILE}` });

    await checkPackage(documentPath);
    const paragraphs = await documentParagraphs(documentPath);
    const dateLine = paragraphs.indexOf('Date: March 5, 2024');
    assert.ok(dateLine > 0, paragraphs.join('\n'));
    assert.deepEqual(paragraphs.slice(dateLine + 1, dateLine + 1 + BODY.length), BODY);
    assert.ok(paragraphs.includes('Dr. Jane Roe — Dentist'), paragraphs.join('\n'));
    assert.ok(paragraphs.includes('Maple Dental'));

    const text = await readFile(join(app.dataFolder, 'submissions', PATIENT_FILE), 'utf8');
    const stored = JSON.parse(text);
    assert.equal(text, JSON.stringify(stored, null, 2));
    assert.deepEqual(Object.keys(stored), ['name', 'template', 'patient_name', 'mtime', 'data']);
    assert.equal(stored.name, PATIENT_FILE);
    assert.equal(stored.template, 'consent_form');
    assert.equal(stored.patient_name, 'Ada Lovelace');
    assert.equal(typeof stored.mtime, 'number');
    assert.deepEqual(stored.data, RECORD);
    assert.deepEqual(Object.keys(stored.data), Object.keys(RECORD));
  });

  test('"Open document" hands the written file to the opener', async () => {
    await app.driver.findElement(By.id('open-odt-btn')).click();
    assert.deepEqual(await eventually(app.opened, (paths) => paths.length > 0), [documentPath]);
  });

  test('"Print / PDF" prints the consent under the letterhead', async () => {
    await app.driver.findElement(By.id('print-btn')).click();
    const printed = await eventually(app.printed, (documents) => documents.length > 0);
    assert.equal(printed.length, 1);
    const view = await app.driver.executeScript(
      `const printed = new DOMParser().parseFromString(arguments[0], 'text/html');
       const texts = (selector) => Array.from(printed.querySelectorAll(selector), (element) => element.textContent);
       const after = (heading) => Array.from(printed.querySelectorAll('h2')).find((h) => h.textContent === heading)?.nextElementSibling;
       const specific = after('Procedure-Specific Risks (Extraction)');
       return {
         title: printed.title,
         practice: texts('.letterhead .practice-name'),
         heading: texts('main h1.form-title'),
         lede: texts('.form-lede'),
         date: texts('.date-line'),
         headings: texts('main h2'),
         description: after('Description of the Procedure')?.textContent,
         specificChoices: specific ? Array.from(specific.querySelectorAll('.choice'), (c) => c.textContent) : null,
         specificSelected: specific ? Array.from(specific.querySelectorAll('.choice.selected'), (c) => c.textContent) : null,
         commonSelected: Array.from(after('Common Risks & Possible Complications')?.querySelectorAll('.choice.selected') ?? [], (c) => c.textContent),
         signatures: texts('.signature-label'),
       };`,
      printed[0],
    );
    const separator = '\u00a0•\u00a0';
    assert.deepEqual(view, {
      title: 'Informed Consent — Ada Lovelace',
      practice: ['Maple Dental'],
      heading: ['Informed Consent for Dental Treatment'],
      lede: ['Extraction — 36'],
      date: ['Date: March 5, 2024'],
      headings: [
        'Patient Information',
        'Proposed Procedure',
        'Description of the Procedure',
        'Common Risks & Possible Complications',
        'Procedure-Specific Risks (Extraction)',
        'Additional Risks Discussed',
        'Alternatives Discussed',
        'Post-Operative Expectations',
        'Patient Acknowledgement',
        'Witness',
        'Dentist Declaration',
      ],
      description: catalogue.procedure_descriptions.Extraction,
      specificChoices: catalogue.procedure_risks.Extraction.risks,
      specificSelected: [EXTRACTION_RISK],
      commonSelected: TICKS.risks_acknowledged,
      signatures: [
        `Ada Lovelace — Patient (or Authorized Representative)${separator}Date (YYYY-MM-DD)`,
        `Sam Witness — Witness${separator}Date (YYYY-MM-DD)`,
        `Dr. Jane Roe — Dentist ${separator} Date (YYYY-MM-DD)`,
      ],
    });
  });

  test('cancelling the save dialog keeps the data and exports nothing', async () => {
    await app.queueSaveDialog(null);
    assert.equal(await generateAndWait(app.driver), `Data saved as ${PATIENT_FILE} (document not exported).`);
    assert.equal((await resultPanel(app.driver)).active, false);
    assert.deepEqual(await readdir(join(app.dataFolder, 'submissions')), [PATIENT_FILE]);
  });

  test('"Load existing:" brings back every field and tick', async () => {
    const { driver } = app;
    await driver.findElement(By.linkText('Home')).click();
    await openConsentFromNavigation(driver);
    assert.equal((await formState(driver)).values.name, '');
    await driver.findElement(By.css(`#load-existing option[value="${PATIENT_FILE}"]`)).click();
    const state = await eventually(
      () => formState(driver).catch(() => null),
      (current) => current?.values.name === 'Ada Lovelace',
    );
    assert.deepEqual(state, FILLED_STATE);
    assert.equal(
      await driver.executeScript('return location.hash;'),
      `#/form/consent_form?load=${encodeURIComponent(PATIENT_FILE)}`,
    );
  });

  test('the load route brings back every field and tick', async () => {
    await app.goTo('#/');
    await app.goTo(`#/form/consent_form?load=${encodeURIComponent(PATIENT_FILE)}`);
    const state = await eventually(
      () => formState(app.driver).catch(() => null),
      (current) => current?.values.name === 'Ada Lovelace',
    );
    assert.deepEqual(state, FILLED_STATE);
  });

  test('"Generate ODT" with an empty patient name saves nothing', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo('#/form/consent_form');
    await (await field(driver, 'tooth_or_site')).sendKeys('11');
    await driver.findElement(By.id('submit-btn')).click();
    await new Promise((done) => setTimeout(done, 1000));
    assert.equal(await statusText(driver), '');
    assert.equal(
      await driver.executeScript(`return document.querySelector('#main-form [name="name"]').validity.valueMissing;`),
      true,
    );
    assert.deepEqual(await readdir(join(app.dataFolder, 'submissions')), [PATIENT_FILE]);
  });
});

const run = promisify(execFile);

// One stroke across the signer's pad, as a mouse, pen or finger draws it, through WebDriver actions.
async function drawSignature(driver, signer) {
  const pad = await driver.findElement(By.css(`[data-signer="${signer}"] canvas`));
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" });', pad);
  const points = [
    [-150, 10],
    [-110, -25],
    [-60, 20],
    [0, -20],
    [60, 25],
    [120, -15],
  ];
  const [[startX, startY], ...rest] = points;
  let actions = driver.actions({ async: true }).move({ origin: pad, x: startX, y: startY }).press();
  for (const [x, y] of rest) actions = actions.move({ origin: pad, x, y, duration: 50 });
  await actions.release().perform();
}

// What the page shows of each pad: whether it is on screen, its time text, whether its canvas holds ink.
async function padsShown(driver) {
  return driver.executeScript(`
    return Object.fromEntries(Array.from(document.querySelectorAll('.signature-pad'), (pad) => {
      const canvas = pad.querySelector('canvas');
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const inked = pixels.some((value, index) => index % 4 === 3 && value > 0);
      return [pad.dataset.signer, { shown: !pad.hidden, time: pad.querySelector('.signature-time').textContent, inked }];
    }));`);
}

async function packageEntries(path) {
  const { stdout } = await run('unzip', ['-Z1', path]);
  return stdout.split('\n').filter((name) => name !== '');
}

async function packageEntry(path, name) {
  const { stdout } = await run('unzip', ['-p', path, name], { encoding: 'buffer', maxBuffer: 16 * 1024 * 1024 });
  return stdout;
}

describe('signing the consent on screen', () => {
  let app;
  let documentPath;
  let stored;
  before(async () => {
    app = await launchTessaline(display, { settings: PRACTICE_SETTINGS });
    documentPath = join(app.scratch, 'signed.odt');
  });
  after(() => app?.close());

  test('signatures drawn with the pointer go into the patient file, the document and the print', async () => {
    const { driver } = app;
    await openConsentFromNavigation(driver);
    await (await field(driver, 'name')).sendKeys('Ada Lovelace');
    await (await field(driver, 'witness_name')).sendKeys('Sam Witness');
    assert.equal((await padsShown(driver)).witness.shown, false);
    await (await field(driver, 'witness_required')).sendKeys('Yes');
    await drawSignature(driver, 'patient');
    await drawSignature(driver, 'witness');
    const pads = await padsShown(driver);
    for (const signer of ['patient', 'witness']) {
      assert.equal(pads[signer].shown, true, signer);
      assert.equal(pads[signer].inked, true, signer);
      assert.match(pads[signer].time, /^Signed \d{4}-\d{2}-\d{2} \d{2}:\d{2}$/, signer);
    }

    await app.queueSaveDialog(documentPath);
    assert.equal(await generateAndWait(driver), 'Document ready.');
    stored = JSON.parse(await readFile(join(app.dataFolder, 'submissions', PATIENT_FILE), 'utf8')).data;
    const signedDate = stored.patient_signed_at.slice(0, 10);
    for (const signer of ['patient', 'witness']) {
      const png = Buffer.from(stored[`${signer}_signature`], 'base64');
      assert.equal(png.subarray(1, 4).toString(), 'PNG', signer);
      assert.ok(png.length < 64 * 1024, `${signer}: ${png.length} bytes`);
      assert.match(stored[`${signer}_signed_at`], /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2}$/);
    }

    await checkPackage(documentPath);
    const entries = await packageEntries(documentPath);
    const manifest = (await packageEntry(documentPath, 'META-INF/manifest.xml')).toString();
    for (const signer of ['patient', 'witness']) {
      const picture = `Pictures/${signer}_signature.png`;
      assert.ok(entries.includes(picture), entries.join('\n'));
      assert.ok(manifest.includes(`manifest:full-path="${picture}"`), manifest);
      assert.equal((await packageEntry(documentPath, picture)).toString('base64'), stored[`${signer}_signature`]);
    }
    const content = (await packageEntry(documentPath, 'content.xml')).toString();
    assert.match(
      content,
      /<draw:frame [^>]*draw:name="PatientSignature"[^>]*>.*?xlink:href="Pictures\/patient_signature.png"/,
    );
    const paragraphs = await documentParagraphs(documentPath);
    const patientLabel = paragraphs.indexOf('Patient Signature');
    assert.equal(paragraphs[patientLabel + 1], signedDate, paragraphs.join('\n'));
    const witnessLabel = paragraphs.indexOf('Sam Witness — Witness');
    assert.equal(paragraphs[witnessLabel + 1], stored.witness_signed_at.slice(0, 10), paragraphs.join('\n'));

    await driver.findElement(By.id('print-btn')).click();
    const printed = await eventually(app.printed, (documents) => documents.length > 0);
    const view = await driver.executeScript(
      `const printed = new DOMParser().parseFromString(arguments[0], 'text/html');
       return Array.from(printed.querySelectorAll('.signature-block'), (block) => ({
         picture: block.querySelector('.signature-signed + .signature-line') ? block.querySelector('img').getAttribute('src') : null,
         date: block.querySelector('.signature-date')?.textContent ?? null,
       }));`,
      printed[0],
    );
    assert.deepEqual(view, [
      { picture: `data:image/png;base64,${stored.patient_signature}`, date: signedDate },
      { picture: `data:image/png;base64,${stored.witness_signature}`, date: stored.witness_signed_at.slice(0, 10) },
      { picture: null, date: null },
    ]);
  });

  test('reopening the patient file shows the signatures and keeps them', async () => {
    const { driver } = app;
    await app.goTo('#/');
    await app.goTo(`#/form/consent_form?load=${encodeURIComponent(PATIENT_FILE)}`);
    const pads = await eventually(
      () => padsShown(driver).catch(() => null),
      (current) => current?.patient.inked === true && current?.witness.inked === true,
    );
    assert.equal(
      pads.patient.time,
      `Signed ${stored.patient_signed_at.slice(0, 10)} ${stored.patient_signed_at.slice(11, 16)}`,
    );
    await app.queueSaveDialog(documentPath);
    assert.equal(await generateAndWait(driver), 'Document ready.');
    const again = JSON.parse(await readFile(join(app.dataFolder, 'submissions', PATIENT_FILE), 'utf8')).data;
    assert.deepEqual(again, stored);
    assert.ok((await packageEntries(documentPath)).includes('Pictures/patient_signature.png'));
  });

  test('an edit after signing clears the signatures and says so', async () => {
    const { driver } = app;
    await (await field(driver, 'tooth_or_site')).sendKeys('36');
    assert.equal(
      await driver.findElement(By.css('.signature-status')).getText(),
      'The form was changed after signing, so the signatures were cleared. Please sign again.',
    );
    const pads = await padsShown(driver);
    assert.deepEqual(pads.patient, { shown: true, time: 'Not signed', inked: false });
    assert.deepEqual(pads.witness, { shown: true, time: 'Not signed', inked: false });

    await app.queueSaveDialog(documentPath);
    assert.equal(await generateAndWait(driver), 'Document ready.');
    const cleared = JSON.parse(await readFile(join(app.dataFolder, 'submissions', PATIENT_FILE), 'utf8')).data;
    assert.equal(cleared.patient_signature, null);
    assert.equal(cleared.witness_signature, null);
    assert.deepEqual(
      (await packageEntries(documentPath)).filter(
        (name) => name.startsWith('Pictures/signature') || name.includes('_signature'),
      ),
      [],
    );
  });
});
