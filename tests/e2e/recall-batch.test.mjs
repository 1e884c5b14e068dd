// Recall letters for a patient list on the real program, through the recall form's "Letters for a
// list…": pick the list, see its columns, name the combined document, and find every letter written.

import assert from 'node:assert/strict';
import { readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import {
  By,
  checkPackage,
  documentParagraphs,
  eventually,
  field,
  officeSettings,
  programSession,
  seriousAccessibilityViolations,
  setValue,
} from './harness.mjs';

// Quoted commas and line breaks, a byte-order mark, CRLF, and one row without a name.
const LIST =
  '\ufeffPatient Name,Chart,Address 1,Address 2,Last Visit,Interval (months),E-mail\r\n' +
  '"Tremblay, Amélie",T-1,45 Rue Saint-Paul,"Montréal, QC\r\nH2Y 1Z8",2026-06-10,9,a@example.ca\r\n' +
  ',T-2,,,2026-06-11,,\r\n' +
  'Ann <b>Lee</b>,T-3,"12 ""The Oaks"" Rd",,2026-06-12,,\r\n' +
  'Bo Chan,T-4,,,,,\r\n';

const session = programSession({ settings: officeSettings() });

async function panelText(driver) {
  return driver.executeScript(`return document.getElementById('list-letters-btn-panel').innerText;`);
}

// The panel's heading once it is none of `passing` (the panel still as it was, or the run going on).
async function headingOnceNot(driver, passing) {
  return eventually(
    () => driver.executeScript(`return document.querySelector('#list-letters-btn-panel h2')?.textContent ?? '';`),
    (text) => text !== '' && !passing.includes(text),
  );
}

describe('letters for a patient list, from the recall form', () => {
  let app;
  let listPath;
  let documentPath;
  before(async () => {
    app = session.app;
    listPath = join(app.scratch, 'patients.csv');
    documentPath = join(app.scratch, 'recall-2026-12.odt');
    await writeFile(listPath, LIST);
  });

  test('the list is previewed before anything is written', async () => {
    const { driver } = app;
    await app.goTo('#/form/recall_letter');
    await setValue(driver, '#main-form [name="date"]', '2026-12-01');
    await (await field(driver, 'custom_message')).sendKeys('We look forward to seeing you.');
    await app.queueOpenDialog(listPath);
    await driver.findElement(By.id('list-letters-btn')).click();
    assert.equal(await headingOnceNot(driver, []), 'Letters for a list');

    const preview = await driver.executeScript(`
      const panel = document.getElementById('list-letters-btn-panel');
      const cells = (selector) => Array.from(panel.querySelectorAll(selector), (cell) => cell.textContent);
      return {
        columns: cells('.batch-columns tbody td'),
        rows: cells('.batch-rows tbody tr').length,
        firstRow: cells('.batch-rows tbody tr:first-child td'),
        markup: panel.querySelectorAll('b').length,
        skipped: cells('.batch-skipped li'),
      };`);
    assert.deepEqual(preview.columns, [
      'Patient name',
      'Patient Name',
      'Chart number',
      'Chart',
      'Address line 1',
      'Address 1',
      'Address line 2',
      'Address 2',
      'Last visit',
      'Last Visit',
      'Interval (months)',
      'Interval (months)',
    ]);
    assert.equal(preview.rows, 4);
    assert.deepEqual(preview.firstRow, [
      '2',
      'Tremblay, Amélie',
      'T-1',
      '45 Rue Saint-Paul',
      'Montréal, QC\nH2Y 1Z8',
      '2026-06-10',
      '9',
    ]);
    assert.equal(preview.markup, 0, 'a cell of the list became markup');
    assert.deepEqual(preview.skipped, ['Line 4: no patient name']);
    const text = await panelText(driver);
    assert.match(text, /4 rows: 3 letters to write, 1 row skipped\./);
    assert.match(text, /Not used: E-mail\./);
    assert.deepEqual(await app.callApi('/api/batch/progress').then((answer) => answer.json.state), 'idle');
    assert.deepEqual(await seriousAccessibilityViolations(driver), []);
  });

  test('writing makes every letter and the combined document, and reports what it skipped', async () => {
    const { driver } = app;
    await app.queueSaveDialog(documentPath);
    await driver.findElement(By.css('#list-letters-btn-panel [data-action="save"]')).click();
    assert.equal(await headingOnceNot(driver, ['Letters for a list', 'Writing letters']), 'Letters written');
    assert.deepEqual(await app.callApi('/api/batch/progress').then(({ json }) => [json.state, json.made, json.total]), [
      'done',
      3,
      3,
    ]);
    const text = await panelText(driver);
    assert.match(text, /Written 3 letters, skipped 1 row\./);
    assert.match(text, /Line 4: no patient name/);

    const folder = join(app.scratch, 'recall-2026-12');
    assert.deepEqual((await readdir(folder)).sort(), ['ann-b-lee-b.odt', 'bo-chan.odt', 'tremblay-amelie.odt']);
    await checkPackage(documentPath);
    for (const letter of await readdir(folder)) await checkPackage(join(folder, letter));
    const paragraphs = await documentParagraphs(documentPath);
    for (const expected of ['Tremblay, Amélie', 'Ann <b>Lee</b>', 'Bo Chan', 'We look forward to seeing you.'])
      assert.ok(paragraphs.includes(expected), `${expected} is not in:\n${paragraphs.join('\n')}`);

    assert.deepEqual(await seriousAccessibilityViolations(driver), []);
    await driver.findElement(By.css('#list-letters-btn-panel [data-action="open"]')).click();
    await eventually(app.opened, (opened) => opened.length === 1);
    assert.deepEqual(await app.opened(), [documentPath]);
  });
});
