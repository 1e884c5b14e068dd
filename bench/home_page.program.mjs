// The home page with 10,000 patient files in the real program (WebKitGTK under Xvfb, driven by
// WebKitWebDriver): route to a filled page, one search keystroke, the first sort change and
// scrolling through the list.
//   node bench/home_page.program.mjs [rounds]
// TESSALINE_BINARY names the program (default build/host/tessaline), as for the end-to-end tests.
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { launchTessaline, startDisplay } from '../tests/e2e/harness.mjs';

const FILE_COUNT = 10_000;
const ROUNDS = Number(process.argv[2] ?? 10);

const FORM_KEYS = [
  'treatment_plan', 'crown_pred', 'implant_pred', 'cdcp_pred', 'endo_pred', 'scaling_pred',
  'perio_pred', 'bridge_pred', 'denture_pred', 'extraction_pred', 'nightguard_pred', 'ortho_pred',
  'treatment_claim', 'consent_form', 'post_op_instructions', 'recall_letter', 'referral_letter',
];
const GIVEN_NAMES = ['Ann', 'Bo', 'Chloé', 'Dev', 'Émile', 'Farah', 'Gus', 'Hana', 'Ivan', 'Jun', 'Kai', 'Lena'];
const FAMILY_NAMES = ['Lee', 'Chen', 'Roy', 'Patel', 'Nguyen', 'Tremblay', 'Singh', 'Martin', 'Wong', 'Ouellet'];
// Typing a name and erasing it: every keystroke changes which rows show.
const KEYSTROKES = ['c', 'ch', 'che', 'chen', 'chen ', 'chen 1', 'chen 12', 'chen 1', 'chen ', 'chen', 'che', 'ch', 'c', ''];

async function writePatientFiles(dataFolder) {
  const folder = join(dataFolder, 'submissions');
  await mkdir(folder, { recursive: true });
  const newest = Date.UTC(2024, 5, 30, 17, 0);
  for (let index = 0; index < FILE_COUNT; index += 1) {
    const template = FORM_KEYS[index % FORM_KEYS.length];
    const patient = `${GIVEN_NAMES[index % GIVEN_NAMES.length]} ${FAMILY_NAMES[(index * 7) % FAMILY_NAMES.length]} ${index}`;
    const slug = patient.toLowerCase().replace(/[^a-z0-9]+/g, '-');
    const mtime = newest - index * 3_600_000;
    const name = `${template}_${slug}_${new Date(mtime).toISOString().slice(0, 10)}.json`;
    const file = { name, template, patient_name: patient, mtime, data: { patient: { name: patient } } };
    await writeFile(join(folder, name), JSON.stringify(file, null, 2));
  }
}

// From the hash change to the list holding every row, and to the first frame drawn after it.
const routeToFilledPage = `
  const [count, done] = [arguments[0], arguments[arguments.length - 1]];
  const start = performance.now();
  const observer = new MutationObserver(() => {
    const shown = document.querySelector('#app #file-count');
    const list = document.querySelector('#app #file-list');
    if (shown === null || shown.textContent !== '(' + count + ')' || list.childElementCount === 0) return;
    observer.disconnect();
    const filled = performance.now() - start;
    requestAnimationFrame(() => requestAnimationFrame(() => done({ filled, drawn: performance.now() - start })));
  });
  observer.observe(document.body, { childList: true, subtree: true });
  location.hash = '#/';`;

// One change of a control: the page's own work, then the style and layout it leaves for the frame.
const controlChange = `
  const [selector, value, eventName, done] = [arguments[0], arguments[1], arguments[2], arguments[arguments.length - 1]];
  requestAnimationFrame(() => setTimeout(() => {
    const control = document.querySelector(selector);
    const start = performance.now();
    control.value = value;
    control.dispatchEvent(new Event(eventName, { bubbles: true }));
    const script = performance.now() - start;
    void document.body.offsetHeight;
    const laidOut = performance.now() - start;
    done({ script, laidOut, count: document.getElementById('file-count').textContent });
  }, 0));`;

// One screen further down the list: the page's scroll listener, then style and layout.
const scrollOneScreen = `
  const done = arguments[arguments.length - 1];
  requestAnimationFrame(() => setTimeout(() => {
    const start = performance.now();
    window.scrollBy(0, window.innerHeight);
    window.dispatchEvent(new Event('scroll'));
    void document.body.offsetHeight;
    done({ laidOut: performance.now() - start, first: document.querySelector('#file-list > li')?.dataset.filename });
  }, 0));`;

const listingOnly = `
  const done = arguments[arguments.length - 1];
  const start = performance.now();
  fetch('/api/submissions/list', { method: 'POST', body: '{}' })
    .then((response) => response.json())
    .then((files) => done({ milliseconds: performance.now() - start, files: files.length }));`;

function summary(values) {
  const sorted = [...values].sort((first, second) => first - second);
  const at = (fraction) => sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms   p90 ${at(0.9).toFixed(1)} ms   max ${sorted.at(-1).toFixed(1)} ms   (n=${sorted.length})`;
}

const display = await startDisplay();
const app = await launchTessaline(display, { hash: '#/settings' });
try {
  await writePatientFiles(app.dataFolder);
  const driver = app.driver;
  await driver.manage().setTimeouts({ script: 120_000 });

  const listing = [];
  const filled = [];
  const drawn = [];
  const keystrokeScript = [];
  const keystrokeLaidOut = [];
  const firstSort = [];
  const scrolled = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    listing.push((await driver.executeAsyncScript(listingOnly)).milliseconds);
    await app.goTo('#/settings');
    const route = await driver.executeAsyncScript(routeToFilledPage, FILE_COUNT);
    filled.push(route.filled);
    drawn.push(route.drawn);
    for (const text of KEYSTROKES) {
      const change = await driver.executeAsyncScript(controlChange, '#file-search', text, 'input');
      keystrokeScript.push(change.script);
      keystrokeLaidOut.push(change.laidOut);
    }
    const sort = await driver.executeAsyncScript(controlChange, '#file-sort', 'patient-asc', 'change');
    firstSort.push(sort.laidOut);
    for (let screen = 0; screen < 5; screen += 1) {
      scrolled.push((await driver.executeAsyncScript(scrollOneScreen)).laidOut);
    }
  }

  console.log(`Home page with ${FILE_COUNT} patient files, ${ROUNDS} rounds`);
  console.log(`  listing alone (host reads every file)    ${summary(listing)}`);
  console.log(`  route to a filled page                   ${summary(filled)}`);
  console.log(`  route to the first frame drawn           ${summary(drawn)}`);
  console.log(`  search keystroke, page script            ${summary(keystrokeScript)}`);
  console.log(`  search keystroke, with style and layout  ${summary(keystrokeLaidOut)}`);
  console.log(`  first "Patient A–Z", with layout         ${summary(firstSort)}`);
  console.log(`  scroll by one screen, with layout        ${summary(scrolled)}`);
} finally {
  await app.close();
  await display.stop();
}
