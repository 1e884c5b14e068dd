// Two workstations, two program windows with their own data folders, sharing one office database on
// a private PostgreSQL server that this file makes, starts and removes.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import {
  By,
  answerConfirmation,
  eventually,
  generateAndWait,
  launchTessaline,
  openFormFromNavigation,
  repositoryRoot,
  setFieldValue,
  startDisplay,
  until,
} from './harness.mjs';

const run = promisify(execFile);
const cluster = join(repositoryRoot, 'tests/app/postgres/cluster.sh');
const psql = '/usr/lib/postgresql/15/bin/psql';
// The change reaches the other window through the server's notification and the page's next look.
const SEEN_WITHIN_MS = 2_000;

let display;
let server;
let frontDesk;
let chair;

before(async () => {
  const folder = await mkdtemp(join(tmpdir(), 'tessaline-e2e-pg-'));
  await run('bash', [cluster, 'make', folder]);
  server = { folder, port: Number((await readFile(join(folder, 'port'), 'utf8')).trim()) };
  await run(psql, [
    '-h',
    folder,
    '-p',
    String(server.port),
    '-U',
    'postgres',
    '-d',
    'postgres',
    '-q',
    '-c',
    'create database office',
  ]);
  display = await startDisplay();
});

after(async () => {
  await frontDesk?.close();
  await chair?.close();
  await display?.stop();
  if (server) await run('bash', [cluster, 'remove', server.folder]);
});

const connection = () => ({
  kind: 'database',
  host: server.folder,
  port: server.port,
  database: 'office',
  user: 'postgres',
  require_encryption: false,
});

async function typeInto(driver, selector, text) {
  const input = await driver.findElement(By.css(selector));
  await input.clear();
  await input.sendKeys(text);
}

async function sharedFlash(driver) {
  const flash = await driver.wait(until.elementLocated(By.css('#shared-flash .flash')), 10_000);
  return { kind: (await flash.getAttribute('class')).replace('flash ', ''), text: await flash.getText() };
}

async function homeRows(driver) {
  return (await homeList(driver)).rows;
}

async function homeList(driver) {
  return driver.executeScript(`
    const rows = Array.from(document.querySelectorAll('#file-list > li'));
    return {
      rows: rows.map((row) => row.dataset.filename),
      patients: rows.map((row) => row.querySelector('.file-patient').textContent),
      count: document.querySelector('#file-count')?.textContent ?? '',
      search: document.querySelector('#file-search')?.value ?? '',
    };`);
}

async function generateConsent(app, patient) {
  await app.goTo('#/');
  await openFormFromNavigation(app.driver, 'Consent', 'consent_form');
  await setFieldValue(app.driver, 'name', patient);
  await app.queueSaveDialog(join(app.scratch, `${patient}.odt`));
  return generateAndWait(app.driver);
}

describe('two workstations on one office database', () => {
  test('the front desk prepares the office database from the settings page and uses it', async () => {
    frontDesk = await launchTessaline(display, { hash: '#/settings' });
    const { driver } = frontDesk;
    await driver.findElement(By.css('input[name="shared-kind"][value="database"]')).click();
    await typeInto(driver, '#shared-host', server.folder);
    await typeInto(driver, '#shared-port', String(server.port));
    await typeInto(driver, '#shared-database', 'office');
    await typeInto(driver, '#shared-user', 'postgres');
    await driver.findElement(By.id('shared-test')).click();
    assert.deepEqual(await sharedFlash(driver), {
      kind: 'success',
      text: 'The database is empty: Tessaline can prepare it for the office.',
    });
    await driver.findElement(By.id('shared-prepare')).click();
    assert.deepEqual(await sharedFlash(driver), { kind: 'success', text: 'The office database is ready.' });
    await driver.findElement(By.id('shared-use')).click();
    assert.equal(
      (await sharedFlash(driver)).text,
      'This computer now uses the office database. It has no practice settings yet: copy this computer’s below.',
    );
    const stored = JSON.parse(await readFile(join(frontDesk.dataFolder, 'shared-data.json'), 'utf8'));
    assert.deepEqual(stored, connection(), 'no password is stored beside the choice');
  });

  test('practice settings saved at the front desk show at the chair', async () => {
    const { driver } = frontDesk;
    await typeInto(driver, '#practice-form input[name="name"]', 'Maple Dental');
    await driver.findElement(By.css('#practice-form button[type="submit"]')).click();
    await driver.wait(until.elementLocated(By.css('#settings-flash .flash.success')), 10_000);

    chair = await launchTessaline(display, {
      hash: '#/settings',
      prepare: async ({ dataFolder }) => {
        await mkdir(dataFolder, { recursive: true });
        await writeFile(join(dataFolder, 'shared-data.json'), JSON.stringify(connection()));
      },
    });
    const name = await chair.driver.findElement(By.css('#practice-form input[name="name"]'));
    assert.equal(await name.getAttribute('value'), 'Maple Dental');
  });

  test('a patient file saved at one window shows on the other home page, its search kept', async () => {
    await chair.goTo('#/');
    assert.equal(await generateConsent(frontDesk, 'Ann Lee'), 'Document ready.');
    const first = await eventually(
      () => homeList(chair.driver),
      (list) => list.rows.length === 1,
      SEEN_WITHIN_MS,
    );
    assert.equal(first.rows.length, 1, 'seen at the chair within the time');
    assert.match(first.rows[0], /^consent_form_ann-lee_\d{4}-\d{2}-\d{2}\.json$/);

    await typeInto(chair.driver, '#file-search', 'Lee');
    for (const patient of ['Cal Lee', 'Bo Chen'])
      assert.equal(await generateConsent(frontDesk, patient), 'Document ready.');
    const searched = await eventually(
      () => homeList(chair.driver),
      (list) => list.count === '(2 of 3)',
      SEEN_WITHIN_MS,
    );
    assert.deepEqual(
      { count: searched.count, search: searched.search, patients: searched.patients },
      { count: '(2 of 3)', search: 'Lee', patients: ['Cal Lee', 'Ann Lee'] },
      'both arrive, the one the search leaves out stays hidden, the search stays as typed',
    );
  });

  test('both windows saving the same patient, form and day keep both records', async () => {
    const statuses = await Promise.all([generateConsent(frontDesk, 'Cy Roy'), generateConsent(chair, 'Cy Roy')]);
    const [kept, later] = statuses.sort((a, b) => a.length - b.length);
    assert.equal(kept, 'Document ready.');
    assert.match(
      later,
      /^Document ready\. Another version of this patient’s file was saved on another computer meanwhile: both are kept, this one as consent_form_cy-roy_\d{4}-\d{2}-\d{2}-2\.json\.$/,
    );
    await chair.goTo('#/');
    const rows = await eventually(
      () => homeRows(chair.driver),
      (names) => names.filter((name) => name.includes('cy-roy')).length === 2,
      SEEN_WITHIN_MS,
    );
    assert.equal(rows.filter((name) => name.includes('cy-roy')).length, 2);
    assert.equal(new Set(rows).size, rows.length);
  });

  test('a file deleted at the chair disappears from the front desk', async () => {
    await frontDesk.goTo('#/');
    const before = await homeRows(frontDesk.driver);
    const gone = before.find((name) => name.includes('ann-lee'));
    await chair.goTo('#/');
    await eventually(
      () => homeRows(chair.driver),
      (names) => names.includes(gone),
    );
    await chair.driver.executeScript(
      `Array.from(document.querySelectorAll('#file-list > li'))
         .find((row) => row.dataset.filename === arguments[0]).querySelector('.row-delete').click();`,
      gone,
    );
    await answerConfirmation(chair.driver, true);
    const after = await eventually(
      () => homeRows(frontDesk.driver),
      (names) => !names.includes(gone),
      SEEN_WITHIN_MS,
    );
    assert.deepEqual(
      after,
      before.filter((name) => name !== gone),
    );
  });
});
