// Drives the real `tessaline` program through WebKitWebDriver on a private X display.
//
//   const display = await startDisplay();          // once per test file
//   const app = await launchTessaline(display, { settings: { practice: { name: 'Smile' } } });
//   await app.driver.findElement(...);             // a selenium-webdriver WebDriver
//   await app.close();                             // ends the program, removes its data folder
//   await display.stop();
//
// Every launch gets a fresh XDG_DATA_HOME (and XDG_CONFIG_HOME), handed to the program through
// the environment of its own WebKitWebDriver, so tests never see each other's files.

import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { access, mkdtemp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { By, Capabilities, WebDriver, until } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';

export { By, until };

const run = promisify(execFile);
export const repositoryRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const checker = resolve(repositoryRoot, '../shared/odf/check-odt');

// The built program: set by CTest, or the default build folder of `make`.
export const tessalineBinary = process.env.TESSALINE_BINARY ?? join(repositoryRoot, 'build/host/tessaline');
const webDriverBinary = process.env.TESSALINE_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';

export const APPLICATION_ID = 'com.vantorel.tessaline';

const STARTUP_TIMEOUT_MS = 30_000;
const PAGE_TIMEOUT_MS = 15_000;

// An X server on the first free display; Xvfb writes the number it took to the descriptor.
export async function startDisplay({ width = 1600, height = 1200 } = {}) {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  server.stderr.on('data', (chunk) => (errors += chunk));
  const display = await new Promise((resolveDisplay, reject) => {
    let written = '';
    server.stdio[3].on('data', (chunk) => {
      written += chunk;
      if (written.includes('\n')) resolveDisplay(`:${written.trim()}`);
    });
    server.once('exit', (code) => reject(new Error(`Xvfb ended with status ${code}: ${errors.trim()}`)));
    server.once('error', reject);
  });
  return {
    display,
    async stop() {
      await stopProcess(server);
    },
  };
}

// One display and one running program for all the tests of a file: `session.app` is the program
// once the file's tests start; both end after them.
export function programSession(options) {
  const session = {};
  let display;
  before(async () => {
    display = await startDisplay();
    session.app = await launchTessaline(display, options);
  });
  after(async () => {
    await session.app?.close();
    await display?.stop();
  });
  return session;
}

// Starts the program with a fresh data folder and answers once its page has routed.
//   settings:     the settings record written to settings.json before the start
//   settingsText: the raw text of settings.json instead (for broken files)
//   hash:         the route to open after the start page, e.g. '#/settings'
//   prepare:      async ({ scratch, dataHome, configHome, dataFolder }) => ..., run before the start
export async function launchTessaline(display, { settings, settingsText, hash, prepare } = {}) {
  const { scratch, dataHome, configHome, dataFolder, environment } = await freshProgramFolders(display, {
    settings,
    settingsText,
    prepare,
  });
  const port = await freePort();
  const webDriver = spawn(webDriverBinary, [`--port=${port}`, '--host=127.0.0.1'], {
    env: environment,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  // The program's own output arrives here too; TESSALINE_E2E_LOG=1 shows it as it comes.
  let webDriverLog = '';
  const collect = (chunk) => {
    webDriverLog += chunk;
    if (process.env.TESSALINE_E2E_LOG) process.stderr.write(chunk);
  };
  webDriver.stdout.on('data', collect);
  webDriver.stderr.on('data', collect);

  const cleanUp = async () => {
    await stopProcess(webDriver);
    await rm(scratch, { recursive: true, force: true });
  };

  let driver;
  try {
    await waitForWebDriver(port, webDriver, () => webDriverLog);
    const capabilities = new Capabilities({
      'webkitgtk:browserOptions': { binary: tessalineBinary, args: ['--automation'] },
    });
    driver = WebDriver.createSession(new Executor(new HttpClient(`http://127.0.0.1:${port}`)), capabilities);
    await driver.getSession();
    await waitForRoutedPage(driver);
    if (hash) await goTo(driver, hash);
  } catch (error) {
    if (driver) await driver.quit().catch(() => {});
    await cleanUp();
    error.message += webDriverLog ? `\nWebKitWebDriver said:\n${webDriverLog}` : '';
    throw error;
  }

  return {
    driver,
    // The program runs as a child of this process.
    webDriverProcessId: webDriver.pid,
    scratch,
    dataHome,
    configHome,
    dataFolder,
    goTo: (target) => goTo(driver, target),
    waitForRoutedPage: () => waitForRoutedPage(driver),
    // Calls a /api/ route from inside the page, as the page's own bridge would.
    callApi: (path, options) => callApi(driver, path, options),
    // The next open or save dialog answers with `path`; null answers "cancelled".
    queueOpenDialog: (path) => expectOk(callApi(driver, '/api/automation/dialog', { body: { open: path } })),
    queueSaveDialog: (path) => expectOk(callApi(driver, '/api/automation/dialog', { body: { save: path } })),
    // What the program would have opened with the default application, oldest first.
    opened: async () => (await expectOk(callApi(driver, '/api/automation/opened', { method: 'GET' }))).json,
    // The HTML documents the program would have printed, oldest first.
    printed: async () => (await expectOk(callApi(driver, '/api/automation/printed', { method: 'GET' }))).json,
    async close() {
      await driver.quit().catch(() => {});
      await cleanUp();
    },
  };
}

// A scratch folder holding the program's data and configuration homes, and the environment that
// points the program at them on `display`.
async function freshProgramFolders(display, { settings, settingsText, prepare }) {
  const scratch = await mkdtemp(join(tmpdir(), 'tessaline-e2e-'));
  const dataHome = join(scratch, 'data');
  const configHome = join(scratch, 'config');
  const dataFolder = join(dataHome, APPLICATION_ID);
  await mkdir(configHome, { recursive: true });
  if (settings !== undefined || settingsText !== undefined) {
    await mkdir(dataFolder, { recursive: true });
    const text = settingsText ?? JSON.stringify({ settings }, null, 2);
    await writeFile(join(dataFolder, 'settings.json'), text);
  }
  if (prepare) await prepare({ scratch, dataHome, configHome, dataFolder });
  const environment = {
    ...process.env,
    DISPLAY: display.display,
    XDG_DATA_HOME: dataHome,
    XDG_CONFIG_HOME: configHome,
    // No desktop session here: keep GTK from looking for the accessibility bus.
    NO_AT_BRIDGE: '1',
  };
  delete environment.WAYLAND_DISPLAY;
  return { scratch, dataHome, configHome, dataFolder, environment };
}

// Starts the program without WebDriver, with --trace-startup and a fresh data folder, and answers
// once it reports "home page rendered": `milestones` are its start-up milestones in the order
// printed, as { name, milliseconds }. `stop()` ends it and removes its data folder.
export async function launchTracedTessaline(display, { settings, settingsText, prepare } = {}) {
  const folders = await freshProgramFolders(display, { settings, settingsText, prepare });
  const program = spawn(tessalineBinary, ['--trace-startup'], {
    env: folders.environment,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const stop = async () => {
    await stopProcess(program);
    await rm(folders.scratch, { recursive: true, force: true });
  };
  let errors = '';
  const milestones = [];
  try {
    await new Promise((rendered, reject) => {
      const timer = setTimeout(
        () => reject(new Error('no "home page rendered" milestone in time')),
        STARTUP_TIMEOUT_MS,
      );
      program.stderr.on('data', (chunk) => {
        errors += chunk;
        milestones.splice(0, milestones.length, ...readMilestones(errors));
        if (milestones.some(({ name }) => name === 'home page rendered')) {
          clearTimeout(timer);
          rendered();
        }
      });
      program.once('exit', (code) => {
        clearTimeout(timer);
        reject(new Error(`tessaline ended with status ${code} before its home page`));
      });
    });
  } catch (error) {
    await stop();
    error.message += errors ? `\ntessaline said:\n${errors}` : '';
    throw error;
  }
  return { ...folders, processId: program.pid, milestones, stop };
}

// Whole lines only: the output arrives in chunks that may end inside a line.
function readMilestones(text) {
  return [...text.matchAll(/^startup (\d+(?:\.\d+)?) ms (.+)\n/gm)].map(([, milliseconds, name]) => ({
    name,
    milliseconds: Number(milliseconds),
  }));
}

// What every form's end-to-end test does: find fields, read the form, generate, check the package.

// Opens a form through its navigation link and waits for its fields.
export async function openFormFromNavigation(driver, linkText, formKey) {
  await driver.findElement(By.linkText(linkText)).click();
  await eventually(
    () =>
      driver.executeScript(
        `return document.querySelector('#main-form[data-template="' + arguments[0] + '"] [name="name"]') !== null;`,
        formKey,
      ),
    (ready) => ready,
  );
}

// Date inputs take keys in the locale's own order; this sets a field as the picker would.
export async function setFieldValue(driver, name, value) {
  await setValue(driver, `#main-form [name="${name}"]`, value);
}

// Clicks an option of a choice group by its caption, brought clear of the sticky header and
// submit bar, as a user would click it.
export async function clickChoice(driver, group, value) {
  const caption = await driver.executeScript(
    `const box = Array.from(document.querySelectorAll('#main-form input[name="' + arguments[0] + '"]'))
       .find((input) => input.value === arguments[1]);
     const caption = box.closest('label')?.querySelector('span') ?? box;
     caption.scrollIntoView({ block: 'center' });
     return caption;`,
    group,
    value,
  );
  await caption.click();
}

// Reads until `accept` likes the value or the time runs out; returns the last value read.
export async function eventually(read, accept, timeoutMs = 15_000) {
  const deadline = Date.now() + timeoutMs;
  let value = await read();
  while (!accept(value) && Date.now() < deadline) {
    await new Promise((done) => setTimeout(done, 100));
    value = await read();
  }
  return value;
}

// Answers the native confirmation the page asked for (accept or dismiss) and answers its question.
export async function answerConfirmation(driver, accept) {
  await driver.wait(until.alertIsPresent(), 5000);
  const box = await driver.switchTo().alert();
  const text = await box.getText();
  if (accept) await box.accept();
  else await box.dismiss();
  return text;
}

// The settings of an office with one dentist, Dr. Jane Roe (id 7), who signs by default.
export function officeSettings(practice = {}) {
  return {
    practice: {
      name: 'Maple Dental',
      address_lines: ['12 King St W', 'Toronto ON M5H 1A1'],
      phone: '416-555-0100',
      fax: '',
      email: 'info@maple.example',
      website: '',
      logo_b64: '',
      logo_mime: '',
      ...practice,
    },
    dentists: [{ id: 7, name: 'Dr. Jane Roe', cda_provider_no: '123456', rcdso_no: '', office_no: '' }],
    default_dentist_id: 7,
  };
}

// The practice the form tests start with.
export const PRACTICE_SETTINGS = officeSettings({ email: '', website: 'mapledental.example' });

// Sets a control found by a CSS selector as a picker would. Date inputs take keys in the locale's
// own order, so typing cannot fill them.
export async function setValue(driver, selector, value) {
  await driver.executeScript(
    `const input = document.querySelector(arguments[0]);
     input.value = arguments[1];
     input.dispatchEvent(new Event('input', { bubbles: true }));
     input.dispatchEvent(new Event('change', { bubbles: true }));`,
    selector,
    value,
  );
}

// A field of the open form, by its name.
export async function field(driver, name) {
  return driver.findElement(By.css(`#main-form [name="${name}"]`));
}

// Every field's value and every ticked box, as the form shows them now.
export async function formState(driver) {
  return driver.executeScript(`
    const form = document.getElementById('main-form');
    const values = {};
    for (const field of form.querySelectorAll('input[name]:not([type="checkbox"]), select[name], textarea[name]'))
      values[field.name] = field.value;
    const ticks = {};
    for (const group of form.querySelectorAll('[data-choice-group]'))
      ticks[group.dataset.choiceGroup] = Array.from(group.querySelectorAll('input:checked'), (box) => box.value);
    return { values, ticks };`);
}

// The form's status line.
export async function statusText(driver) {
  return driver.executeScript(`return document.getElementById('status')?.textContent ?? '';`);
}

// Generation has finished once the status leaves the working text.
export async function generateAndWait(driver) {
  await driver.findElement(By.id('submit-btn')).click();
  return eventually(
    () => statusText(driver),
    (text) => text !== '' && text !== 'Generating document…',
  );
}

// Whether the result panel shows and the patient file it names.
export async function resultPanel(driver) {
  return driver.executeScript(`
    const panel = document.getElementById('result');
    return { active: panel.classList.contains('active'), savedAs: panel.querySelector('.yaml-ref').textContent };`);
}

// Presses "Generate ODT" with the save dialog answering `documentPath`, expects the document and
// the patient file to be written, checks the package and answers its paragraphs.
export async function generateDocument(app, documentPath, patientFile) {
  await app.queueSaveDialog(documentPath);
  assert.equal(await generateAndWait(app.driver), 'Document ready.');
  assert.deepEqual(await resultPanel(app.driver), { active: true, savedAs: `Saved as ${patientFile}` });
  await checkPackage(documentPath);
  return documentParagraphs(documentPath);
}

// Checks the patient file a generation wrote: its form, its patient and its record, keys in order.
export async function expectPatientFile(app, fileName, template, record) {
  const stored = JSON.parse(await readFile(join(app.dataFolder, 'submissions', fileName), 'utf8'));
  assert.equal(stored.template, template);
  assert.equal(stored.patient_name, record.patient.name);
  assert.deepEqual(stored.data, record);
  assert.deepEqual(Object.keys(stored.data), Object.keys(record));
}

// Presses "Print / PDF" and answers what `read` returns from the one printed document. `read` is
// the body of a page script that sees the document as \`printed\` and \`texts(selector)\`.
export async function printAndRead(app, read) {
  await app.driver.findElement(By.id('print-btn')).click();
  const printed = await eventually(app.printed, (documents) => documents.length > 0);
  assert.equal(printed.length, 1);
  return app.driver.executeScript(
    `const printed = new DOMParser().parseFromString(arguments[0], 'text/html');
     const texts = (selector) => Array.from(printed.querySelectorAll(selector), (element) => element.textContent);
     ${read}`,
    printed[0],
  );
}

// The paragraphs of a document's content, in document order, as plain text with its line breaks;
// comments in the margin (editing hints) are no part of the page.
export async function documentParagraphs(path) {
  const { stdout } = await run('unzip', ['-p', path, 'content.xml'], { maxBuffer: 16 * 1024 * 1024 });
  const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
  const page = stdout.replace(/<office:annotation\b[\s\S]*?<\/office:annotation>/g, '');
  return Array.from(page.matchAll(/<text:p\b[^>]*?(?:\/>|>([\s\S]*?)<\/text:p>)/g), ([, inner = '']) =>
    inner
      .replace(/<text:line-break\/>/g, '\n')
      .replace(/<[^>]+>/g, '')
      .replace(/&(amp|lt|gt|quot|apos);/g, (_, name) => entities[name]),
  );
}

// Checks a generated package strictly when the ODF checker is on this machine.
export async function checkPackage(path) {
  try {
    await access(checker);
  } catch {
    return;
  }
  await run(checker, [path]).catch((error) =>
    assert.fail(`check-odt rejected ${path}:\n${error.stdout}${error.stderr}`),
  );
}

// Navigates by hash, as every link of the page does, and waits for the new render.
async function goTo(driver, hash) {
  await driver.executeScript(
    `if (location.hash === arguments[0]) return;
     document.getElementById('app').replaceChildren();
     location.hash = arguments[0];`,
    hash.startsWith('#') ? hash : `#${hash}`,
  );
  await waitForRoutedPage(driver);
}

// The router has rendered once the main area holds something.
async function waitForRoutedPage(driver) {
  await driver.wait(
    async () => {
      try {
        return await driver.executeScript(
          `const main = document.getElementById('app');
           return document.readyState === 'complete' && location.href.startsWith(arguments[0])
             && main !== null && main.childElementCount > 0;`,
          'tessaline://app/',
        );
      } catch {
        return false;
      }
    },
    PAGE_TIMEOUT_MS,
    'the page did not render its route',
  );
}

async function callApi(driver, path, { method = 'POST', body = {}, raw } = {}) {
  const payload = raw ?? (method === 'GET' ? undefined : JSON.stringify(body));
  const answer = await driver.executeAsyncScript(
    `const [path, method, payload] = arguments;
     const done = arguments[arguments.length - 1];
     fetch(path, { method, body: payload })
       .then(async (response) => done({
         status: response.status,
         headers: Object.fromEntries(response.headers),
         text: await response.text(),
       }))
       .catch((error) => done({ status: 0, headers: {}, text: String(error) }));`,
    path,
    method,
    payload,
  );
  let json;
  try {
    json = JSON.parse(answer.text);
  } catch {
    json = undefined;
  }
  return { ...answer, json };
}

async function expectOk(pending) {
  const answer = await pending;
  if (answer.status !== 200) throw new Error(`the program answered ${answer.status}: ${answer.text}`);
  return answer;
}

async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

async function waitForWebDriver(port, child, log) {
  const deadline = Date.now() + STARTUP_TIMEOUT_MS;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended with status ${child.exitCode}: ${log()}`);
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error('WebKitWebDriver did not start');
}

async function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = once(child, 'exit');
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 5_000);
  await exited;
  clearTimeout(timer);
}

const axeSource = await readFile(join(repositoryRoot, 'node_modules/axe-core/axe.min.js'), 'utf8');

// Every accessibility violation of what the window shows now, one per element, as
// "impact rule: target" lines.
export async function accessibilityViolations(driver) {
  // The checker arrives as a script of its own: the page's policy allows no eval.
  if (!(await driver.executeScript('return window.axe !== undefined;')))
    await driver.executeScript(`${axeSource}\nreturn true;`);
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.axe
       .run(document, { resultTypes: ['violations'] })
       .then((results) => done(results.violations
         .flatMap((violation) => violation.nodes.map((node) =>
           violation.impact + ' ' + violation.id + ': ' + node.target.join(' ')))))
       .catch((error) => done(['critical axe failed: ' + error]));`,
  );
}

// The serious and critical accessibility violations of what the window shows now, as
// "rule: target" lines (empty when there are none).
export async function seriousAccessibilityViolations(driver) {
  return (await accessibilityViolations(driver))
    .filter((line) => line.startsWith('serious ') || line.startsWith('critical '))
    .map((line) => line.slice(line.indexOf(' ') + 1));
}
