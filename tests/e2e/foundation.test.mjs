// The frame on the real program: brand and footer from the settings file, the router's fallback,
// the window's minimum size and the resource table's answer for a missing template.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { By, launchTessaline, startDisplay } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

async function frameTexts(driver) {
  return driver.executeScript(`return {
    brand: document.getElementById('brand-title').textContent,
    footer: document.getElementById('site-footer').textContent,
    activeLinks: Array.from(document.querySelectorAll('.site-nav a.active'), (link) => link.textContent),
  };`);
}

describe('brand and footer from the settings file', () => {
  const practice = (fields) => ({
    name: '',
    address_lines: [],
    phone: '',
    fax: '',
    email: '',
    website: '',
    logo_b64: '',
    logo_mime: '',
    ...fields,
  });
  const cases = [
    { label: 'first run, no settings file', settings: undefined, brand: 'tessaline', footer: '' },
    {
      label: 'a name and a phone number',
      settings: {
        practice: practice({ name: 'Bright Smile Dental', phone: '416-555-0100' }),
        dentists: [],
        default_dentist_id: null,
      },
      brand: 'bright smile dental',
      footer: '416-555-0100',
    },
    {
      label: 'two address lines, a phone number and a website',
      settings: {
        practice: practice({
          name: 'Bright Smile Dental',
          address_lines: ['12 King St W', 'Toronto ON M5H 1A1'],
          phone: '416-555-0100',
          fax: '416-555-0199',
          email: 'desk@brightsmile.example',
          website: 'brightsmile.example',
        }),
        dentists: [],
        default_dentist_id: null,
      },
      brand: 'bright smile dental',
      footer: '12 King St W, Toronto ON M5H 1A1  •  416-555-0100  •  brightsmile.example',
    },
  ];

  for (const { label, settings, brand, footer } of cases) {
    test(label, async (t) => {
      const app = await launchTessaline(display, { settings });
      t.after(() => app.close());
      const texts = await frameTexts(app.driver);
      assert.equal(texts.brand, brand);
      assert.equal(texts.footer, footer);
      assert.deepEqual(texts.activeLinks, ['Home']);
    });
  }
});

test('an unknown route shows "Page not found." and marks no navigation link', async (t) => {
  const app = await launchTessaline(display, { hash: '#/nowhere' });
  t.after(() => app.close());
  const message = await app.driver.findElement(By.css('#app .empty-state'));
  assert.equal(await message.getText(), 'Page not found.');
  assert.deepEqual((await frameTexts(app.driver)).activeLinks, []);
});

test('the window opens at 1200 x 860 and cannot be made smaller than 900 x 600', async (t) => {
  const app = await launchTessaline(display);
  t.after(() => app.close());
  const innerSize = () => app.driver.executeScript('return [window.innerWidth, window.innerHeight];');
  assert.equal(await app.driver.getTitle(), 'Tessaline');
  assert.deepEqual(await innerSize(), [1200, 860]);

  await app.driver.manage().window().setRect({ width: 500, height: 400 });
  assert.deepEqual(await innerSize(), [900, 600]);

  await app.driver.manage().window().setRect({ width: 1000, height: 700 });
  assert.deepEqual(await innerSize(), [1000, 700]);
});

test('a template that is not in the resource table answers a non-success status', async (t) => {
  const app = await launchTessaline(display);
  t.after(() => app.close());
  const missing = await app.callApi('/templates/no_such_form.ott', { method: 'GET' });
  assert.ok(missing.status >= 400, `status ${missing.status}`);
  const page = await app.callApi('/index.html', { method: 'GET' });
  assert.equal(page.status, 200);
});
