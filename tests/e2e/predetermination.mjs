// What the insurance forms' end-to-end tests share: setting fields as the pickers would, ticking
// options as a user clicks them, and reading a generated document back table by table.

import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe } from 'node:test';
import { promisify } from 'node:util';

import { By, eventually, formState, generateDocument, launchTessaline, startDisplay } from './harness.mjs';

const run = promisify(execFile);

// The practice of the insurance forms' settings.
export const PRACTICE = {
  name: 'Maple Dental',
  address_lines: ['12 King St W', 'Toronto ON M5H 1A1'],
  phone: '416-555-0100',
  fax: '',
  email: '',
  website: '',
  logo_b64: '',
  logo_mime: '',
};

// The insurance record of a form where only the carrier was typed.
export const CARRIER_ONLY = {
  carrier: 'Acme Life',
  carrier_id: null,
  policy_number: null,
  certificate: null,
  subscriber: null,
  relationship: null,
  subscriber_dob: null,
  secondary: false,
};

// Sets a field's value and tells the page, as a date picker or a paste would.
export async function setValue(driver, element, value) {
  await driver.executeScript(
    `arguments[0].value = arguments[1];
     arguments[0].dispatchEvent(new Event('input', { bubbles: true }));
     arguments[0].dispatchEvent(new Event('change', { bubbles: true }));`,
    element,
    value,
  );
}

// Clicks an element brought clear of the sticky header and submit bar, as a user would.
export async function clickInView(driver, element) {
  await driver.executeScript(`arguments[0].scrollIntoView({ block: 'center' });`, element);
  await element.click();
}

// The rows of the repeat table `name`, each as field name → value (inputs and selects).
export async function repeatRows(driver, name) {
  return driver.executeScript(
    `return Array.from(document.querySelectorAll('#main-form [data-repeat="' + arguments[0] + '"] tbody tr'), (row) =>
       Object.fromEntries(Array.from(row.querySelectorAll('input[name], select[name]'), (input) => [input.name, input.value])));`,
    name,
  );
}

// Fills the rows of the repeat table `name`, adding rows with its add button as needed.
export async function fillRepeatRows(driver, name, rows) {
  let shown = await driver.findElements(By.css(`#main-form [data-repeat="${name}"] tbody tr`));
  while (shown.length < rows.length) {
    await clickInView(driver, await driver.findElement(By.css(`#main-form [data-repeat-target="${name}"]`)));
    shown = await driver.findElements(By.css(`#main-form [data-repeat="${name}"] tbody tr`));
  }
  for (const [index, values] of rows.entries()) {
    for (const [field, value] of Object.entries(values)) {
      await setValue(driver, await shown[index].findElement(By.css(`[name="${field}"]`)), value);
    }
  }
}

// A document as a reader sees it, read by the web view's XML parser: every table's cell texts
// (first paragraph of each cell) and the bold texts of each cell, every box's label, the ticked boxes'
// labels and the narrative's paragraphs.
export async function readDocument(driver, path) {
  const { stdout } = await run('unzip', ['-p', path, 'content.xml'], { maxBuffer: 16 * 1024 * 1024 });
  return driver.executeScript(
    `const xml = new DOMParser().parseFromString(arguments[0], 'application/xml');
     const TABLE = 'urn:oasis:names:tc:opendocument:xmlns:table:1.0';
     const TEXT = 'urn:oasis:names:tc:opendocument:xmlns:text:1.0';
     const FORM = 'urn:oasis:names:tc:opendocument:xmlns:form:1.0';
     const children = (element, name) =>
       Array.from(element.children).filter((child) => child.namespaceURI === TABLE && child.localName === name);
     // Header rows repeat on every page a table runs onto; a reader sees them first, as any row.
     const rows = (table) => [...children(table, 'table-header-rows').flatMap((head) => children(head, 'table-row')), ...children(table, 'table-row')];
     const cells = (table) => rows(table).map((row) => children(row, 'table-cell'));
     // A line break reads as the line feed the user typed.
     const lines = (element) => Array.from(element.childNodes, (node) =>
       node.nodeType === Node.TEXT_NODE ? node.data : node.namespaceURI === TEXT && node.localName === 'line-break' ? '\\n' : lines(node)).join('');
     const tables = {};
     const bold = {};
     for (const table of xml.getElementsByTagNameNS(TABLE, 'table')) {
       const name = table.getAttributeNS(TABLE, 'name');
       tables[name] = cells(table).map((row) => row.map((cell) => {
         const paragraph = cell.getElementsByTagNameNS(TEXT, 'p')[0];
         return paragraph ? lines(paragraph).trim() : '';
       }));
       bold[name] = cells(table).map((row) => row.map((cell) =>
         Array.from(cell.getElementsByTagNameNS(TEXT, 'span'))
           .filter((span) => span.getAttributeNS(TEXT, 'style-name') === 'DfBold')
           .map((span) => span.textContent)));
     }
     const narrative = Array.from(xml.getElementsByTagNameNS(TABLE, 'table')).find((table) => table.getAttributeNS(TABLE, 'name') === 'Narrative');
     const DRAW = 'urn:oasis:names:tc:opendocument:xmlns:drawing:1.0';
     return {
       tables,
       bold,
       // A chart of boxes ticked under the teeth rather than of marks.
       chartBoxes: Array.from(xml.getElementsByTagNameNS(TABLE, 'table'))
         .some((table) => table.getAttributeNS(TABLE, 'name') === 'UpperArch' && table.getElementsByTagNameNS(DRAW, 'control').length > 0),
       boxes: Array.from(xml.getElementsByTagNameNS(FORM, 'checkbox'), (box) => box.getAttributeNS(FORM, 'label')),
       ticked: Array.from(xml.getElementsByTagNameNS(FORM, 'checkbox'))
         .filter((box) => box.getAttributeNS(FORM, 'current-state') === 'checked')
         .map((box) => box.getAttributeNS(FORM, 'label')),
       narrative: narrative ? Array.from(narrative.getElementsByTagNameNS(TEXT, 'p'), lines) : [],
     };`,
    stdout,
  );
}

// Each marked tooth of a document's chart with its mark, in chart order.
export function chartMarks(tables) {
  const marks = [];
  for (const [numbers, boxes] of [
    [tables.UpperArch[1], tables.UpperArch[2]],
    [tables.LowerArch[1], tables.LowerArch[0]],
  ]) {
    numbers.forEach((tooth, column) => {
      if (boxes[column] !== '') marks.push([tooth, boxes[column]]);
    });
  }
  return marks;
}

// The settings of an office whose one dentist, Dr. Jane Roe (id 7), has every provider number.
export const SIGNING_DENTIST_SETTINGS = {
  practice: PRACTICE,
  dentists: [{ id: 7, name: 'Dr. Jane Roe', cda_provider_no: '123456789', rcdso_no: '54321', office_no: '042A' }],
  default_dentist_id: 7,
};

// Opens the form afresh, picks the patient file under "Load existing:" and answers the form's state
// once the patient's name is back.
export async function reopenPatientFile(app, formKey, fileName, patientName) {
  await app.goTo('#/');
  await app.goTo(`#/form/${formKey}`);
  await app.driver.findElement(By.css(`#load-existing option[value="${fileName}"]`)).click();
  return eventually(
    () => formState(app.driver).catch(() => null),
    (current) => current?.values.name === patientName,
  );
}

// The tests of one form, run against one program started under a display of its own with the
// signing dentist's settings; `defineTests` gets a getter for the running program.
export function describeOnProgram(title, defineTests) {
  describe(title, () => {
    let display;
    let app;
    before(async () => {
      display = await startDisplay();
      app = await launchTessaline(display, { settings: SIGNING_DENTIST_SETTINGS });
    });
    after(async () => {
      await app?.close();
      await display?.stop();
    });
    defineTests(() => app);
  });
}

// Generates the open form's document into the scratch folder as `fileName`, checks it and the
// patient file it names, and reads the document back.
export async function generateAndRead(app, fileName, patientFile) {
  const documentPath = join(app.scratch, fileName);
  await generateDocument(app, documentPath, patientFile);
  return readDocument(app.driver, documentPath);
}
