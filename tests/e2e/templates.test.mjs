// The office's own templates on the real program, through the settings page: export a form's
// template, bring back an edited copy (refused while it lacks a table the fill needs, used once it
// passes its check), generate from it, and restore the built-in one.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { access, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import {
  answerConfirmation,
  By,
  documentParagraphs,
  checkPackage,
  eventually,
  field,
  generateAndWait,
  officeSettings,
  programSession,
  repositoryRoot,
} from './harness.mjs';

const run = promisify(execFile);
const catalogue = JSON.parse(await readFile(join(repositoryRoot, 'forms/catalogue.json'), 'utf8')).forms;

const TITLE = 'CROWN PREDETERMINATION REQUEST';
const OWN_TITLE = 'CROWN REQUEST — MAPLE DENTAL';

// Copies a template with literal replacements in its content.xml, as an edit in an office suite would.
async function editTemplate(source, target, replacements) {
  const script = `
import json, sys, zipfile
source, target, replacements = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
with zipfile.ZipFile(source) as package:
    entries = [(info.filename, package.read(info.filename)) for info in package.infolist()]
with zipfile.ZipFile(target, "w") as package:
    for name, data in entries:
        if name == "content.xml":
            text = data.decode()
            for old, new in replacements:
                assert old in text, old
                text = text.replace(old, new)
            data = text.encode()
        package.writestr(name, data, zipfile.ZIP_STORED if name == "mimetype" else zipfile.ZIP_DEFLATED)
`;
  await run('python3', ['-c', script, source, target, JSON.stringify(replacements)]);
}

async function exists(path) {
  return access(path).then(
    () => true,
    () => false,
  );
}

async function rows(driver) {
  return driver.executeScript(`
    return Array.from(document.querySelectorAll('#template-table tbody tr'), (row) => ({
      key: row.dataset.key,
      title: row.cells[0].textContent,
      source: row.querySelector('.template-source').textContent,
      restore: !row.querySelector('[data-action="restore"]').hidden,
    }));`);
}

async function crownRow(driver) {
  return (await rows(driver)).find((row) => row.key === 'crown_pred');
}

// Clicks a row's button and answers the section's message once the button is back.
async function press(driver, action) {
  await driver.executeScript(`document.getElementById('templates-flash').replaceChildren();`);
  await driver.findElement(By.css(`#template-table tr[data-key="crown_pred"] [data-action="${action}"]`)).click();
}

async function flash(driver) {
  return eventually(
    () => driver.executeScript(`return document.getElementById('templates-flash').textContent;`),
    (text) => text !== '',
  );
}

const session = programSession({ settings: officeSettings(), hash: '#/settings' });

describe('the office’s own templates, from the settings page', () => {
  let app;
  let exported;
  let office;
  before(() => {
    app = session.app;
    exported = join(app.scratch, 'crown_pred.ott');
    office = join(app.dataFolder, 'templates', 'crown_pred.ott');
  });

  test('every form has a row, on its built-in template', async () => {
    const shown = await eventually(
      () => rows(app.driver),
      (found) => found.length === catalogue.length,
    );
    assert.deepEqual(
      shown,
      catalogue.map(({ key, title }) => ({ key, title, source: 'Built-in', restore: false })),
    );
  });

  test('"Export…" writes the built-in template where the save dialog says', async () => {
    await app.queueSaveDialog(exported);
    await press(app.driver, 'export');
    assert.equal(await flash(app.driver), 'The template for Crown Predetermination was exported.');
    const { stdout } = await run('unzip', ['-p', exported, 'mimetype']);
    assert.equal(stdout, 'application/vnd.oasis.opendocument.text-template');
  });

  test('a template without its fee table is refused with its findings, and nothing changes', async () => {
    const broken = join(app.scratch, 'broken.ott');
    await editTemplate(exported, broken, [['table:name="ProcedureCodes"', 'table:name="Fees"']]);
    await app.queueOpenDialog(broken);
    await press(app.driver, 'use');
    assert.equal(
      await flash(app.driver),
      'Your template for Crown Predetermination was not used:table ProcedureCodes is missing',
    );
    assert.equal(await exists(office), false);
    assert.equal((await crownRow(app.driver)).source, 'Built-in');
  });

  test('an edited template is used, and documents come from it', async () => {
    const edited = join(app.scratch, 'edited.ott');
    // A new title, and the dentist's placeholder cut by a span as an edit next to it leaves it.
    await editTemplate(exported, edited, [
      [TITLE, OWN_TITLE],
      ['{{DENTIST_NAME}}', '{{DENTIST_<text:span>NAME}}</text:span>'],
    ]);
    await app.queueOpenDialog(edited);
    await press(app.driver, 'use');
    assert.equal(await flash(app.driver), 'Your template for Crown Predetermination is now used.');
    const row = await crownRow(app.driver);
    assert.match(row.source, /^Your own, from \d{4}-\d{2}-\d{2}$/);
    assert.equal(row.restore, true);
    assert.deepEqual(await readFile(office), await readFile(edited));

    const documentPath = join(app.scratch, 'crown.odt');
    await app.goTo('#/form/crown_pred');
    // The form's two required fields.
    await (await field(app.driver, 'name')).sendKeys('Ada Lovelace');
    await (await field(app.driver, 'number')).sendKeys('16');
    await app.queueSaveDialog(documentPath);
    assert.equal(await generateAndWait(app.driver), 'Document ready.');
    await checkPackage(documentPath);
    const paragraphs = await documentParagraphs(documentPath);
    for (const text of [OWN_TITLE, 'Dr. Jane Roe', 'Ada Lovelace']) assert.ok(paragraphs.includes(text), text);
    assert.ok(!paragraphs.includes(TITLE));
    assert.ok(!paragraphs.some((text) => text.includes('{{')));
  });

  test('"Export…" then writes the office’s own template', async () => {
    await app.goTo('#/settings');
    const again = join(app.scratch, 'again.ott');
    await app.queueSaveDialog(again);
    await press(app.driver, 'export');
    assert.equal(await flash(app.driver), 'The template for Crown Predetermination was exported.');
    assert.deepEqual(await readFile(again), await readFile(office));
  });

  test('"Restore built-in" asks first, then removes the office’s copy', async () => {
    await press(app.driver, 'restore');
    const question = 'Restore the built-in template for Crown Predetermination? Your own template for it is removed.';
    assert.equal(await answerConfirmation(app.driver, false), question);
    assert.equal(await exists(office), true);

    await press(app.driver, 'restore');
    assert.equal(await answerConfirmation(app.driver, true), question);
    assert.equal(await flash(app.driver), 'The built-in template for Crown Predetermination is used again.');
    assert.equal(await exists(office), false);
    assert.deepEqual(await crownRow(app.driver), {
      key: 'crown_pred',
      title: 'Crown Predetermination',
      source: 'Built-in',
      restore: false,
    });
  });
});
