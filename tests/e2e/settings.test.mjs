// The settings page on the real program: practice fields, dentists and the default rule, the logo
// through the native open dialog, and a save that reaches settings.json, the header and the footer.

import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { Key } from 'selenium-webdriver';

import { By, launchTessaline, startDisplay, until } from './harness.mjs';

// A 1 × 1 PNG and the start of a JPEG: the page neither decodes nor checks them.
const PNG_BYTES = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);
const JPEG_BYTES = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00]);

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

async function storedSettings(app) {
  return JSON.parse(await readFile(join(app.dataFolder, 'settings.json'), 'utf8')).settings;
}

// The settings page drawn afresh from the stored settings.
async function showSettings(app) {
  await app.goTo('#/');
  await app.goTo('#/settings');
}

async function typeInto(driver, selector, text) {
  const input = await driver.findElement(By.css(selector));
  await input.clear();
  if (text !== '') await input.sendKeys(text);
}

const dentistInput = (row, field) => `#dentist-table tbody tr:nth-child(${row}) input[data-field="${field}"]`;

async function click(driver, selector) {
  await driver.findElement(By.css(selector)).click();
}

async function dentistTable(driver) {
  return driver.executeScript(`
    return Array.from(document.querySelectorAll('#dentist-table tbody tr'), (row) => ({
      name: row.querySelector('input[data-field="name"]').value,
      default: row.querySelector('input[type="radio"]').checked,
    }));`);
}

// Saves with the button and waits for the page's answer.
async function save(driver) {
  await click(driver, '#practice-form button[type="submit"]');
  return flashText(driver);
}

async function flashText(driver) {
  const flash = await driver.wait(until.elementLocated(By.css('#settings-flash .flash')), 5000);
  return { kind: (await flash.getAttribute('class')).replace('flash ', ''), text: await flash.getText() };
}

async function frameTexts(driver) {
  return driver.executeScript(`return {
    brand: document.getElementById('brand-title').textContent,
    footer: document.getElementById('site-footer').textContent,
  };`);
}

test('first run: empty fields, no logo, no dentists', async (t) => {
  const app = await launchTessaline(display, { hash: '#/settings' });
  t.after(() => app.close());
  const page = await app.driver.executeScript(`
    const main = document.getElementById('app');
    return {
      title: main.querySelector('h1.page-title').textContent,
      legends: Array.from(main.querySelectorAll('fieldset.section > legend'), (legend) => legend.textContent),
      values: Array.from(main.querySelectorAll('#practice-form [name]'), (field) => field.name + '=' + field.value),
      note: main.querySelector('#logo-preview').textContent,
      removeShown: main.querySelector('#clear-logo-btn').offsetParent !== null,
      dentists: main.querySelectorAll('#dentist-table tbody tr').length,
      active: Array.from(document.querySelectorAll('.site-nav a.active'), (link) => link.textContent),
    };`);
  assert.deepEqual(page, {
    title: 'Settings',
    legends: ['Practice', 'Logo', 'Dentists', 'Templates', 'Shared data'],
    values: ['name=', 'phone=', 'fax=', 'email=', 'website=', 'address_lines='],
    note: 'No logo — documents show the practice name as a text heading instead.',
    removeShown: false,
    dentists: 0,
    active: ['Settings'],
  });
});

describe('dentists', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display, { hash: '#/settings' });
  });
  after(async () => {
    await app?.close();
  });

  test('adding, choosing the default and removing it', async () => {
    await showSettings(app);
    for (const name of ['Dr. Ana Ruiz', 'Dr. Bo Chen', 'Dr. Cy Doe']) {
      await click(app.driver, '#add-dentist-btn');
      const row = (await dentistTable(app.driver)).length;
      await typeInto(app.driver, dentistInput(row, 'name'), name);
    }
    assert.deepEqual(
      (await dentistTable(app.driver)).map((row) => row.default),
      [true, false, false],
    );

    await click(app.driver, '#dentist-table tbody tr:nth-child(3) input[type="radio"]');
    await click(app.driver, '#dentist-table tbody tr:nth-child(3) td.actions button');
    assert.deepEqual(await dentistTable(app.driver), [
      { name: 'Dr. Ana Ruiz', default: true },
      { name: 'Dr. Bo Chen', default: false },
    ]);

    // The removed highest id is given again.
    await click(app.driver, '#add-dentist-btn');
    await typeInto(app.driver, dentistInput(3, 'name'), '  Dr. Di Eng ');
    await typeInto(app.driver, dentistInput(3, 'cda_provider_no'), '445566');
    await click(app.driver, '#dentist-table tbody tr:nth-child(2) input[type="radio"]');
    assert.deepEqual(await save(app.driver), { kind: 'success', text: 'Settings saved.' });

    const stored = await storedSettings(app);
    assert.deepEqual(stored.dentists, [
      { id: 1, name: 'Dr. Ana Ruiz' },
      { id: 2, name: 'Dr. Bo Chen' },
      { id: 3, name: '  Dr. Di Eng ', cda_provider_no: '445566' },
    ]);
    assert.equal(stored.default_dentist_id, 2);
  });

  test('removing every dentist leaves no default', async () => {
    await showSettings(app);
    while ((await dentistTable(app.driver)).length > 0) {
      await click(app.driver, '#dentist-table tbody tr:first-child td.actions button');
    }
    await save(app.driver);
    const stored = await storedSettings(app);
    assert.deepEqual([stored.dentists, stored.default_dentist_id], [[], null]);
  });

  test('a dentist without a name is dropped on save; its row stays until the page is drawn again', async () => {
    await showSettings(app);
    await click(app.driver, '#add-dentist-btn');
    await typeInto(app.driver, dentistInput(1, 'name'), 'Dr. Ana Ruiz');
    await click(app.driver, '#add-dentist-btn');
    await typeInto(app.driver, dentistInput(2, 'rcdso_no'), '778899');
    await click(app.driver, '#dentist-table tbody tr:nth-child(2) input[type="radio"]');
    await save(app.driver);

    const stored = await storedSettings(app);
    assert.deepEqual(stored.dentists, [{ id: 1, name: 'Dr. Ana Ruiz' }]);
    assert.equal(stored.default_dentist_id, 1);
    assert.equal((await dentistTable(app.driver)).length, 2);
    assert.equal(await app.driver.findElement(By.css(dentistInput(2, 'name'))).isEnabled(), false);

    await showSettings(app);
    assert.deepEqual(await dentistTable(app.driver), [{ name: 'Dr. Ana Ruiz', default: true }]);
  });
});

describe('logo', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display, { hash: '#/settings' });
    await writeFile(join(app.scratch, 'LOGO.PNG'), PNG_BYTES);
    await writeFile(join(app.scratch, 'photo.Jpeg'), JPEG_BYTES);
  });
  after(async () => {
    await app?.close();
  });

  async function chooseLogo(path) {
    await app.queueOpenDialog(path);
    await click(app.driver, '#pick-logo-btn');
    await app.driver.wait(async () => await app.driver.findElement(By.css('#pick-logo-btn')).isEnabled(), 5000);
  }

  const previewSource = () =>
    app.driver.executeScript(
      `const image = document.querySelector('#logo-preview img.logo-preview'); return image ? image.getAttribute('src') : null;`,
    );

  for (const { file, bytes, mime } of [
    { file: 'LOGO.PNG', bytes: PNG_BYTES, mime: 'image/png' },
    { file: 'photo.Jpeg', bytes: JPEG_BYTES, mime: 'image/jpeg' },
  ]) {
    test(`${file} is stored as ${mime}`, async () => {
      await showSettings(app);
      await chooseLogo(join(app.scratch, file));
      assert.equal(await previewSource(), `data:${mime};base64,${bytes.toString('base64')}`);
      assert.equal(await app.driver.findElement(By.css('#clear-logo-btn')).isDisplayed(), true);
      await save(app.driver);
      const { practice } = await storedSettings(app);
      assert.equal(practice.logo_mime, mime);
      assert.equal(practice.logo_b64, bytes.toString('base64'));
    });
  }

  test('a cancelled dialog and an unreadable file leave the logo there was', async () => {
    await showSettings(app);
    const before = await previewSource();
    assert.ok(before, 'a logo from the previous test');
    await chooseLogo(null);
    assert.equal(await previewSource(), before);

    await chooseLogo(join(app.scratch, 'missing.png'));
    const flash = await flashText(app.driver);
    assert.equal(flash.kind, 'error');
    assert.match(flash.text, /^Could not read the logo: \S/);
    assert.equal(await previewSource(), before);
  });

  test('"Remove logo" drops it from the settings', async () => {
    await showSettings(app);
    await click(app.driver, '#clear-logo-btn');
    assert.equal(await previewSource(), null);
    assert.equal(await app.driver.findElement(By.css('#clear-logo-btn')).isDisplayed(), false);
    await save(app.driver);
    const { practice } = await storedSettings(app);
    assert.equal('logo_b64' in practice || 'logo_mime' in practice, false);
  });
});

describe('practice', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display, { hash: '#/settings' });
  });
  after(async () => {
    await app?.close();
  });

  test('a saved change shows in the header and the footer at once', async () => {
    await showSettings(app);
    await typeInto(app.driver, '[name="name"]', '  Bright Smile Dental ');
    await typeInto(app.driver, '[name="phone"]', ' 416-555-0100 ');
    await typeInto(app.driver, '[name="website"]', 'brightsmile.example');
    await typeInto(app.driver, '[name="address_lines"]', ` 12 King St W ${Key.ENTER}${Key.ENTER} Toronto ON M5H 1A1`);
    assert.deepEqual(await save(app.driver), { kind: 'success', text: 'Settings saved.' });
    assert.deepEqual(await frameTexts(app.driver), {
      brand: 'bright smile dental',
      footer: '12 King St W, Toronto ON M5H 1A1  •  416-555-0100  •  brightsmile.example',
    });
    assert.deepEqual((await storedSettings(app)).practice, {
      name: 'Bright Smile Dental',
      address_lines: ['12 King St W', 'Toronto ON M5H 1A1'],
      phone: '416-555-0100',
      fax: '',
      email: '',
      website: 'brightsmile.example',
    });
  });

  test('Enter in a field saves; an empty practice name brings back "tessaline"', async () => {
    await showSettings(app);
    await typeInto(app.driver, '[name="name"]', '   ');
    await app.driver.findElement(By.css('[name="name"]')).sendKeys(Key.ENTER);
    assert.deepEqual(await flashText(app.driver), { kind: 'success', text: 'Settings saved.' });
    assert.equal((await frameTexts(app.driver)).brand, 'tessaline');
    assert.equal((await storedSettings(app)).practice.name, '');
  });

  test('a hostile practice name is saved and shown as text', async () => {
    const hostile = `<img src=x onerror="document.title='ran'">Smile & "Co"`;
    await showSettings(app);
    await typeInto(app.driver, '[name="name"]', hostile);
    await save(app.driver);
    await showSettings(app);
    const page = await app.driver.executeScript(`return {
      images: document.querySelectorAll('img').length,
      title: document.title,
      brand: document.getElementById('brand-title').textContent,
      field: document.querySelector('#practice-form [name="name"]').value,
    };`);
    assert.deepEqual(page, { images: 0, title: 'Tessaline', brand: hostile.toLowerCase(), field: hostile });
  });
});
