// Every form of the catalogue with each of its sample patient files, on the real program: the form
// opened from the home page, the sample typed in through the controls its description names (or
// reopened where it has none to type into), the document generated, checked and read back for every
// value the description sends there, the print read for every value it prints, and the saved
// patient file reopened and stored again unchanged. One program per form.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  By,
  checkPackage,
  documentParagraphs,
  eventually,
  generateAndWait,
  launchTessaline,
  startDisplay,
  statusText,
} from './harness.mjs';
import {
  MISSING_WORDS,
  UNWRITTEN,
  arrival,
  blankRequired,
  catalogueForms,
  documentExpectations,
  enterSample,
  printExpectations,
  unmetInDocument,
  unmetInPrint,
} from './described-form.mjs';
import { PRACTICE, chartMarks, readDocument } from './predetermination.mjs';

// The samples are signed by dentist 1.
const SETTINGS = {
  practice: PRACTICE,
  dentists: [{ id: 1, name: 'Dr. Jane Roe', cda_provider_no: '123456789', rcdso_no: '54321', office_no: '042A' }],
  default_dentist_id: 1,
};

// Where a description says a value goes and the program does not put it there yet.
const KNOWN_GAPS = {
  'treatment_plan full':
    "the letter's head lacks the chart number and date of birth its description sends there; the fees read in the money form the description does not name",
  'post_op_instructions full': 'the handout does not print the chart number its description prints',
  'referral_letter full': "the letter does not print the specialist's phone, fax and email its description prints",
};

const CHART_ORDER = [
  ...['18', '17', '16', '15', '14', '13', '12', '11', '21', '22', '23', '24', '25', '26', '27', '28'],
  ...['48', '47', '46', '45', '44', '43', '42', '41', '31', '32', '33', '34', '35', '36', '37', '38'],
];

// A row stored with blank units, wherever it stands, takes its editor's one unit.
function oneUnit(value) {
  if (Array.isArray(value)) return value.map(oneUnit);
  if (typeof value !== 'object' || value === null) return value;
  const record = Object.fromEntries(Object.entries(value).map(([key, member]) => [key, oneUnit(member)]));
  return record.units === null ? { ...record, units: 1 } : record;
}

// The patient file a sample comes back as: blank units become one, the chart keeps the missing
// teeth in its own order, and the dentist who signs is the office's one dentist.
function storedAs(sample) {
  const record = oneUnit(sample);
  if (Array.isArray(record.missing_teeth))
    record.missing_teeth = [...record.missing_teeth].sort((a, b) => CHART_ORDER.indexOf(a) - CHART_ORDER.indexOf(b));
  return { ...record, dentist_id: 1 };
}

async function openFromHome(app, key) {
  await app.goTo('#/');
  await app.driver.findElement(By.css(`#app a.form-card[href="#/form/${key}"]`)).click();
  await eventually(
    () =>
      app.driver.executeScript(
        `return document.querySelector('#main-form[data-template="' + arguments[0] + '"] [name="name"]') !== null;`,
        key,
      ),
    (ready) => ready,
  );
}

// Picks the patient file under "Load existing:" and waits for the form to be built again from it.
async function reopen(app, key, fileName) {
  await openFromHome(app, key);
  await app.driver.findElement(By.css(`#load-existing option[value="${fileName}"]`)).click();
  await eventually(
    () => app.driver.executeScript(`return location.hash;`),
    (hash) => hash.includes('?load='),
  );
  await app.waitForRoutedPage();
  await eventually(
    () => app.driver.executeScript(`return document.querySelector('#load-existing')?.value ?? '';`),
    (value) => value === fileName,
  );
}

// The names of the controls whose constraints keep the form from being sent.
async function refusedFields(app) {
  return app.driver.executeScript(
    `return Array.from(document.querySelectorAll('#main-form :invalid'), (field) => field.name).filter((name) => name !== '');`,
  );
}

// Generates into the scratch folder; answers the patient file's name and the document's path.
async function generate(app, documentName) {
  const documentPath = join(app.scratch, documentName);
  assert.deepEqual(await refusedFields(app), [], 'the form refuses these fields');
  await app.queueSaveDialog(documentPath);
  assert.equal(await generateAndWait(app.driver), 'Document ready.');
  const savedName = await app.driver.executeScript(`return document.getElementById('saved-name').textContent;`);
  await checkPackage(documentPath);
  return { documentPath, savedName };
}

async function storedRecord(app, fileName, key) {
  const stored = JSON.parse(await readFile(join(app.dataFolder, 'submissions', fileName), 'utf8'));
  assert.equal(stored.template, key);
  return stored.data;
}

// Presses "Print / PDF" and answers the text of the document it printed.
async function printedText(app) {
  const before = (await app.printed()).length;
  await app.driver.findElement(By.id('print-btn')).click();
  const printed = await eventually(app.printed, (documents) => documents.length > before);
  assert.equal(printed.length, before + 1);
  return app.driver.executeScript(
    `const printed = new DOMParser().parseFromString(arguments[0], 'text/html');
     return printed.title + '\\n' + printed.body.textContent;`,
    printed.at(-1),
  );
}

async function readBack(app, documentPath) {
  const document = await readDocument(app.driver, documentPath);
  const marks = document.tables.UpperArch && document.tables.LowerArch ? chartMarks(document.tables) : [];
  return { document: { ...document, marks }, paragraphs: await documentParagraphs(documentPath) };
}

// TESSALINE_FORMS=crown_pred,consent_form runs the road of those forms only.
const chosen = process.env.TESSALINE_FORMS?.split(',');
const forms = (await catalogueForms()).filter(({ key }) => chosen === undefined || chosen.includes(key));

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

for (const form of forms) {
  describe(form.title, () => {
    let app;
    before(async () => {
      app = await launchTessaline(display, { settings: SETTINGS });
    });
    after(() => app?.close());

    for (const [name, sample] of Object.entries(form.samples)) {
      const how = arrival(form.description, name, sample);
      const todo = KNOWN_GAPS[`${form.key} ${name}`];
      test(`the ${name} sample, ${how}, reaches the document, the print and the patient file`, { todo }, async () => {
        const plainSample = !UNWRITTEN.has(name);
        if (how === 'typed') {
          await openFromHome(app, form.key);
          await enterSample(app.driver, form.description, sample);
        } else {
          // The program's own save route stands in for a page that wrote the file earlier.
          const answer = await app.callApi('/api/submissions/save', {
            body: { template: form.key, patient_name: `${form.key} ${name}`, data: sample },
          });
          assert.equal(answer.status, 200, answer.text);
          await reopen(app, form.key, answer.json.name);
          // What the form's constraints refuse of a file no page wrote, the user clears, and gives
          // what it requires where the file had nothing usable.
          if (!plainSample)
            await app.driver.executeScript(
              `for (const field of document.querySelectorAll('#main-form :invalid'))
                 field.value = ({ name: 'Ann Lee', tooth: '16' })[field.name] ?? '';`,
            );
        }

        // The form keeps a file missing what it requires from reaching a document; a form without
        // a description names its own required fields.
        const refused = await refusedFields(app);
        const blankRequiredFields = form.description === null ? refused : blankRequired(form.description, sample);
        if (plainSample && blankRequiredFields.length > 0) {
          await app.driver.findElement(By.id('submit-btn')).click();
          assert.deepEqual(refused, blankRequiredFields);
          assert.equal(await statusText(app.driver), '');
          return;
        }
        const generated = await generate(app, `${form.key}-${name}.odt`);
        const record = await storedRecord(app, generated.savedName, form.key);
        const { document, paragraphs } = await readBack(app, generated.documentPath);
        const printed = await printedText(app);
        if (plainSample) {
          assert.deepEqual(record, storedAs(sample));
          assert.deepEqual(Object.keys(record), Object.keys(storedAs(sample)));
        } else {
          assert.deepEqual(Object.keys(record), Object.keys(storedAs(form.samples.full)));
        }
        if (!MISSING_WORDS.test(JSON.stringify(sample))) {
          assert.doesNotMatch(paragraphs.join('\n'), MISSING_WORDS);
          assert.doesNotMatch(printed, MISSING_WORDS);
        }
        if (form.description === null || !plainSample) return;

        assert.deepEqual(unmetInDocument(documentExpectations(form.description, record), document, paragraphs), []);
        assert.deepEqual(unmetInPrint(printExpectations(form.description, record), printed), []);
        assert.ok(printed.startsWith(`${form.title} — ${sample.patient.name}`), printed.slice(0, 120));
        if (typeof form.description.print?.title === 'string')
          assert.ok(printed.includes(form.description.print.title));
        // The signing dentist's numbers, where the layout has their grid.
        if (document.tables.ProviderInfo)
          assert.deepEqual(document.tables.ProviderInfo, [
            ['Dentist Name', 'Dr. Jane Roe', 'CDA Provider No.', '123456789'],
            ['RCDSO No.', '54321', 'Office No.', '042A'],
          ]);

        if (how === 'typed') {
          // Reopened and generated again, the patient file is stored unchanged.
          await reopen(app, form.key, generated.savedName);
          const again = await generate(app, `${form.key}-${name}-again.odt`);
          assert.equal(again.savedName, generated.savedName);
          const storedAgain = await storedRecord(app, again.savedName, form.key);
          assert.deepEqual(storedAgain, record);
          assert.deepEqual(Object.keys(storedAgain), Object.keys(record));
        }
      });
    }
  });
}
