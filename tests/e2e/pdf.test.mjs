// Save PDF on the real program: the print document goes straight to a PDF file at the path the
// save dialog names, with no print dialog; a cancelled dialog writes nothing.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  By,
  eventually,
  launchTessaline,
  PRACTICE_SETTINGS,
  setFieldValue,
  startDisplay,
  statusText,
} from './harness.mjs';

const TODAY = new Date().toISOString().slice(0, 10);
const PATIENT_FILE = `consent_form_ada-lovelace_${TODAY}.json`;
// Long enough for the consent to run over several pages.
const LONG_TEXT = Array.from({ length: 60 }, (_, line) => `Note ${line + 1}: the patient asked about healing.`).join(
  '\n',
);

const pdfText = (file, page) =>
  execFileSync('pdftotext', ['-layout', '-f', String(page), '-l', String(page), file, '-'], { encoding: 'utf8' });

describe('Save PDF', () => {
  let display;
  let app;

  before(async () => {
    display = await startDisplay();
    app = await launchTessaline(display, { settings: PRACTICE_SETTINGS, hash: '#/form/consent_form' });
    await setFieldValue(app.driver, 'name', 'Ada Lovelace');
    await setFieldValue(app.driver, 'procedure_type', 'Extraction');
    await setFieldValue(app.driver, 'procedure_description', LONG_TEXT);
    await setFieldValue(app.driver, 'specific_risks', LONG_TEXT);
  });

  after(async () => {
    await app?.close();
    await display?.stop();
  });

  test('a cancelled dialog keeps the patient file and writes no PDF', async () => {
    await app.queueSaveDialog(null);
    await app.driver.findElement(By.id('pdf-btn')).click();
    await eventually(
      () => statusText(app.driver),
      (text) => text === `Data saved as ${PATIENT_FILE} (PDF not saved).`,
    );
    assert.deepEqual(await app.printed(), []);
  });

  test('writes a US Letter PDF under the letterhead and opens it', async () => {
    const target = join(app.scratch, 'Ada Lovelace consent.pdf');
    await app.queueSaveDialog(target);
    await app.driver.findElement(By.id('pdf-btn')).click();
    await eventually(
      () => statusText(app.driver),
      (text) => text === 'PDF ready.' || text.startsWith('PDF not saved'),
      60_000,
    );
    assert.equal(await statusText(app.driver), 'PDF ready.');
    assert.equal(await app.driver.findElement(By.id('result-title')).getText(), 'PDF saved.');

    const info = execFileSync('pdfinfo', [target], { encoding: 'utf8' });
    assert.match(info, /Page size:\s+612 x 792 pts/);
    const pages = Number(/Pages:\s+(\d+)/.exec(info)[1]);
    assert.ok(pages >= 2, `a long consent fills more than one page, got ${pages}`);
    const first = pdfText(target, 1);
    assert.match(first, new RegExp(PRACTICE_SETTINGS.practice.name));
    assert.match(first, /Ada Lovelace/);
    const all = execFileSync('pdftotext', [target, '-'], { encoding: 'utf8' });
    assert.match(all, /Note 60:/);

    await app.driver.findElement(By.id('open-odt-btn')).click();
    await eventually(
      () => app.opened(),
      (opened) => opened.includes(target),
    );
    // Save PDF prints nothing through the print dialog.
    assert.deepEqual(await app.printed(), []);
  });
});
