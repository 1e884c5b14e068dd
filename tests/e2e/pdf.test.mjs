// Save PDF on the real program: the print document goes straight to a PDF file at the path the
// save dialog names, with no print dialog; a cancelled dialog writes nothing. Every page of a long
// document is laid out as printed: the footer line in the bottom margin, the print margins, no
// text lost or cut at a page break.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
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
const NOTE_COUNT = 60;
const LONG_TEXT = Array.from(
  { length: NOTE_COUNT },
  (_, line) => `Note ${line + 1}: the patient asked about healing.`,
).join('\n');
const FOOTER = 'Maple Dental • 416-555-0100 • mapledental.example';

// A claim with a row per visit, long enough for three pages and more.
const CLAIM_ROWS = 70;
const LONG_CLAIM = {
  patient: { name: 'Grace Hopper', chart_number: 'C-17', date_of_birth: '1960-12-09', phone: null, address: [] },
  insurance: { carrier: 'Acme Life' },
  claim: { pred_reference: 'PRED-9', total_treatment_visits: CLAIM_ROWS },
  payment: { patient_payment: 10, insurance_payment: 20, notes: null },
  date: '2026-03-06',
  narrative: 'Staged care.',
  procedures_rendered: Array.from({ length: CLAIM_ROWS }, (_, index) => ({
    date_of_service: '2026-01-10',
    tooth: '36',
    surfaces: 'MOD',
    code: String(20000 + index),
    description: `Visit ${index + 1} restoration`,
    units: 1,
    fee: 100 + index,
    lab_fee: null,
  })),
  supporting_documents: [],
  dentist_id: 7,
};

// US Letter in points; the print margins: 0.75 in, 1 in at the bottom; the footer's last line
// 0.7 in under the content area.
const PAGE = { width: 612, height: 792 };
const CONTENT = { left: 54, right: 558, top: 54, bottom: 720 };
const FOOTER_BOTTOM = CONTENT.bottom + 0.7 * 72;
const TOLERANCE = 3;

const pdfInfo = (file) => execFileSync('pdfinfo', [file], { encoding: 'utf8' });
const pageCount = (file) => Number(/Pages:\s+(\d+)/.exec(pdfInfo(file))[1]);
const pageText = (file, page) =>
  execFileSync('pdftotext', ['-layout', '-f', String(page), '-l', String(page), file, '-'], { encoding: 'utf8' });
const plainText = (file) => execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' });
const squeezed = (text) => text.replace(/\s+/g, ' ').trim();

// Every word of every page with its box, in points from the top left corner.
function pageWords(file) {
  const xhtml = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  return Array.from(xhtml.matchAll(/<page [^>]*>([\s\S]*?)<\/page>/g), ([, page]) =>
    Array.from(
      page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g),
      ([, xMin, yMin, xMax, yMax, text]) => ({ xMin: +xMin, yMin: +yMin, xMax: +xMax, yMax: +yMax, text }),
    ),
  );
}

const outside = (word, box) =>
  word.xMin < box.left - TOLERANCE ||
  word.xMax > box.right + TOLERANCE ||
  word.yMin < box.top - TOLERANCE ||
  word.yMax > box.bottom + TOLERANCE;

// Checks what every laid-out page must hold: US Letter, the footer line alone in the bottom
// margin, everything else inside the margins; answers the page count.
function expectLaidOutPages(file, minimumPages) {
  assert.match(pdfInfo(file), /Page size:\s+612 x 792 pts/);
  const pages = pageCount(file);
  assert.ok(pages >= minimumPages, `expected ${minimumPages} pages or more, got ${pages}`);
  pageWords(file).forEach((words, index) => {
    const page = index + 1;
    const footer = words.filter((word) => word.yMin > CONTENT.bottom);
    assert.equal(squeezed(footer.map((word) => word.text).join(' ')), FOOTER, `the footer line of page ${page}`);
    for (const word of footer) {
      assert.ok(word.yMax <= FOOTER_BOTTOM + TOLERANCE, `page ${page}: footer word "${word.text}" at ${word.yMax}`);
    }
    const strays = words.filter((word) => word.yMin <= CONTENT.bottom && outside(word, CONTENT));
    assert.deepEqual(strays, [], `page ${page}: words outside the margins`);
    assert.ok(squeezed(pageText(file, page)).includes(FOOTER), `pdftotext of page ${page} holds the footer line`);
  });
  assert.equal(pageWords(file).length, pages);
  return pages;
}

async function savePdf(app, target) {
  await app.queueSaveDialog(target);
  await app.driver.findElement(By.id('pdf-btn')).click();
  await eventually(
    () => statusText(app.driver),
    (text) => text === 'PDF ready.' || text.startsWith('PDF not saved'),
    60_000,
  );
  assert.equal(await statusText(app.driver), 'PDF ready.');
}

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
    assert.equal(execFileSync('find', [app.scratch, '-name', '*.pdf'], { encoding: 'utf8' }), '');
  });

  test('writes a US Letter PDF under the letterhead, every page laid out with the footer, and opens it', async () => {
    const target = join(app.scratch, 'Ada Lovelace consent.pdf');
    await savePdf(app, target);
    assert.equal(await app.driver.findElement(By.id('result-title')).getText(), 'PDF saved.');

    expectLaidOutPages(target, 3);
    // The letterhead opens page 1 only.
    const [first, ...rest] = pageWords(target).map((words) => squeezed(words.map((word) => word.text).join(' ')));
    assert.match(first, /^Maple Dental 12 King St W/);
    for (const words of rest) assert.doesNotMatch(words, /^Maple Dental/);
    assert.match(pageText(target, 1), /Ada Lovelace/);
    // Both notes fields whole: no line lost or clipped where a page breaks.
    const all = plainText(target);
    for (let note = 1; note <= NOTE_COUNT; note += 1) {
      assert.equal(all.split(`Note ${note}: the patient asked about healing.`).length - 1, 2, `note ${note}`);
    }

    await app.driver.findElement(By.id('open-odt-btn')).click();
    await eventually(
      () => app.opened(),
      (opened) => opened.includes(target),
    );
    // Save PDF prints nothing through the print dialog.
    assert.deepEqual(await app.printed(), []);
  });

  test('"Print / PDF" hands the print dialog the same laid-out pages, each with the footer', async () => {
    const target = join(app.scratch, 'again.pdf');
    await savePdf(app, target);
    await app.driver.findElement(By.id('print-btn')).click();
    const printed = await eventually(app.printed, (documents) => documents.length > 0, 60_000);
    assert.equal(printed.length, 1);
    // The frame that printed stays in the page, laid out as the dialog received it.
    const view = await app.driver.executeScript(
      `const printed = document.getElementById('print-frame').contentDocument;
       return {
         laidOut: printed.documentElement.dataset.pages,
         footers: Array.from(printed.querySelectorAll('.pagedjs_page'), (page) =>
           page.querySelector('.pagedjs_margin-bottom-center .print-footer')?.textContent),
       };`,
    );
    assert.equal(view.laidOut, 'ready');
    assert.deepEqual(
      view.footers.map((footer) => footer?.replace(/\s+/g, ' ')),
      Array(pageCount(target)).fill(FOOTER),
    );
  });

  test('a claim of many rows keeps every row whole on one page, the footer on every page', async () => {
    const saved = await app.callApi('/api/submissions/save', {
      body: { template: 'treatment_claim', patient_name: 'Grace Hopper', data: LONG_CLAIM },
    });
    assert.equal(saved.status, 200, saved.text);
    await app.goTo(`#/form/treatment_claim?load=${encodeURIComponent(saved.json.name)}`);
    await eventually(
      () => app.driver.findElements(By.css('#main-form [data-repeat="procedures_rendered"] tbody tr')),
      (rows) => rows.length === CLAIM_ROWS,
    );
    const target = join(app.scratch, 'Grace Hopper claim.pdf');
    await savePdf(app, target);

    const pages = expectLaidOutPages(target, 3);
    assert.match(pageText(target, 1), /Grace Hopper/);
    const rowPages = LONG_CLAIM.procedures_rendered.map((row) => {
      const holding = [];
      for (let page = 1; page <= pages; page += 1) {
        if (squeezed(pageText(target, page)).includes(`${row.code} ${row.description}`)) holding.push(page);
      }
      return holding;
    });
    assert.deepEqual(
      rowPages.filter((holding) => holding.length !== 1),
      [],
      'every row printed whole on exactly one page',
    );
    assert.ok(new Set(rowPages.flat()).size >= 2, 'the rows run over more than one page');
  });

  test('a print document runs only its layout script: its own scripts reach no API and write nothing', async () => {
    // A file the window may write (named in a save dialog), which the print document goes after.
    const victim = join(app.scratch, 'written by the print document.txt');
    await app.queueSaveDialog(victim);
    const granted = await app.callApi('/api/dialog/save', { body: { default_name: 'x.txt', filters: [] } });
    assert.equal(granted.json?.path, victim, granted.text);
    const write = `fetch('/api/files/write?path=${encodeURIComponent(victim)}', { method: 'POST', body: 'owned' })`;
    const html =
      '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Hostile</title>' +
      '<script type="module" src="/assets/paged-layout.js"></script>' +
      `<script>${write}; document.title = 'inline ran';</script>` +
      '</head><body><div class="print-footer">Footer</div>' +
      `<main><p>Body text</p><img alt="" src="data:," onerror="${write.replaceAll("'", '&#39;')}">` +
      `<iframe title="api" src="/api/files/read"></iframe></main></body></html>`;

    const target = join(app.scratch, 'hostile.pdf');
    await app.queueSaveDialog(target);
    await app.callApi('/api/dialog/save', { body: { default_name: 'hostile.pdf', filters: [] } });
    const answer = await app.callApi('/api/print/pdf', { body: { path: target, html } });
    assert.equal(answer.status, 200, answer.text);
    // Laid out and printed by its layout script, as any print document.
    assert.equal(pageCount(target), 1);
    assert.match(plainText(target), /Body text/);
    assert.equal(existsSync(victim), false);
  });
});
