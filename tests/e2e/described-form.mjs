// A form of the catalogue driven from its description and its sample patient files: bringing a
// sample into the open form through the controls the description names, and what the sample's
// values must look like in the generated document and in the print.

import { readFile } from 'node:fs/promises';
import { join } from 'node:path';

import { By, clickChoice, repositoryRoot } from './harness.mjs';
import { clickInView, fillRepeatRows, setValue } from './predetermination.mjs';

const readJson = async (path) => JSON.parse(await readFile(join(repositoryRoot, path), 'utf8'));

// Every form of the catalogue with its description (null while the form has none) and its samples.
export async function catalogueForms() {
  const { forms } = await readJson('forms/catalogue.json');
  return Promise.all(
    forms.map(async ({ key, title }) => {
      const data = await readJson(`forms/data/${key}.json`).catch(() => null);
      return {
        key,
        title,
        description: Array.isArray(data?.sections) ? data : null,
        samples: await readJson(`tests/forms/samples/${key}.json`),
      };
    }),
  );
}

// Files no page wrote: they come back through "Load existing:" and are stored again well formed.
export const UNWRITTEN = new Set(['hostile', 'wrong_types']);

// How a sample reaches the form: typed through its controls, or, where something has no control to
// type into (a drawn signature, a form without a description, a file no page wrote), reopened.
export function arrival(description, name, sample) {
  if (description === null || UNWRITTEN.has(name)) return 'reopened';
  const drawn = Object.entries(sample).some(([key, value]) => key.endsWith('_signature') && value !== null);
  return drawn ? 'reopened' : 'typed';
}

const blank = (value) => value === null || value === undefined || value === '';
const asList = (value) => (Array.isArray(value) ? value : []);
const sectionScope = (section) =>
  section.record === undefined ? '#main-form' : `#main-form [data-section="${section.record}"]`;

// The first control of that name under the scope, as the page's own lookup finds it.
async function control(driver, scope, name) {
  const attribute = `[name="${name}"]`;
  return driver.findElement(By.css(`${scope} :is(input${attribute}, select${attribute}, textarea${attribute})`));
}

const TYPED_CONTROLS = new Set(['text', 'tel', 'email', 'number', 'teeth']);

// One field set as a user would: text typed, pickers and text areas set as the picker or a paste
// would (typed line feeds never reach a text area; date inputs take keys in the locale's order),
// boxes clicked.
async function enterField(driver, scope, field, value) {
  if (field.control === 'checkboxes' || field.control === 'boxes' || field.control === 'radio') {
    for (const option of field.control === 'radio' ? (blank(value) ? [] : [value]) : asList(value))
      await clickChoice(driver, field.name, option);
    return;
  }
  if (field.control === 'checkbox') {
    if (value === true) await clickInView(driver, await control(driver, scope, field.name));
    return;
  }
  const element = await control(driver, scope, field.name);
  if (field.control === 'yesno') return setValue(driver, element, value === true ? 'true' : 'false');
  if (blank(value) || (Array.isArray(value) && value.length === 0)) return;
  if (TYPED_CONTROLS.has(field.control)) {
    await element.clear();
    await element.sendKeys(field.control === 'teeth' ? value.join(', ') : String(value));
    return;
  }
  await setValue(driver, element, field.control === 'lines' ? value.join('\n') : String(value));
}

// A table's rows as the texts typed into their cells; a blank cell is left as the new row has it.
const rowTexts = (rows) =>
  asList(rows).map((row) =>
    Object.fromEntries(Object.entries(row).flatMap(([key, value]) => (blank(value) ? [] : [[key, String(value)]]))),
  );

async function enterFields(driver, section, values) {
  const scope = sectionScope(section);
  const record = section.record === undefined ? values : (values[section.record] ?? {});
  for (const field of section.fields ?? []) await enterField(driver, scope, field, record[field.name]);
}

const PATIENT_FIELDS = { text: ['name', 'chart_number', 'phone'], date: ['date_of_birth'], lines: ['address'] };
const INSURANCE_FIELDS = {
  text: ['carrier', 'carrier_id', 'policy_number', 'certificate', 'subscriber'],
  select: ['relationship'],
  date: ['subscriber_dob'],
  yesno: ['secondary'],
};

async function enterPatientInsurance(driver, record) {
  for (const [part, controls] of [
    ['patient', PATIENT_FIELDS],
    ['insurance', INSURANCE_FIELDS],
  ])
    for (const [kind, names] of Object.entries(controls))
      for (const name of names)
        await enterField(driver, `#main-form [data-section="${part}"]`, { name, control: kind }, record[part]?.[name]);
}

async function enterTimeline(driver, timeline) {
  for (const [phase, entry] of Object.entries(timeline ?? {})) {
    const row = `#main-form [data-timeline] tr[data-phase="${phase}"]`;
    const box = await driver.findElement(By.css(`${row} [name="applicable"]`));
    if (!(await box.isSelected())) await clickInView(driver, box);
    for (const name of ['planned_date', 'actual_date', 'status'])
      if (!blank(entry[name]))
        await setValue(driver, await driver.findElement(By.css(`${row} [name="${name}"]`)), entry[name]);
  }
}

// Types a sample into the open, untouched form, section by section.
export async function enterSample(driver, description, record) {
  for (const section of description.sections) {
    switch (section.widget) {
      case 'document_date':
        await enterField(driver, '#main-form', { name: 'date', control: 'date' }, record.date);
        break;
      case 'patient_insurance':
        await enterPatientInsurance(driver, record);
        break;
      case 'tooth_chart':
        for (const tooth of asList(record[section.name ?? 'missing_teeth']))
          await clickInView(driver, await driver.findElement(By.css(`#main-form .tooth-btn[data-tooth="${tooth}"]`)));
        break;
      case 'fee_table':
        await fillRepeatRows(driver, 'fees', rowTexts(record.fees));
        break;
      case 'narrative':
        await enterField(driver, '#main-form', { name: 'narrative', control: 'textarea' }, record.narrative);
        break;
      case 'implant_timeline':
        await enterTimeline(driver, record.timeline);
        await enterFields(driver, section, record);
        break;
      case 'treatment_totals':
        await fillRepeatRows(driver, section.table, rowTexts(record[section.table]));
        break;
      case 'periodontal_diagnosis':
      case undefined:
        if (section.table !== undefined) await fillRepeatRows(driver, section.table, rowTexts(record[section.table]));
        else await enterFields(driver, section, record);
        break;
      default:
        // Signatures are drawn, the declaration is the office's: nothing to type.
        break;
    }
  }
}

// The required fields a sample leaves blank, as the form's constraints name them.
export function blankRequired(description, record) {
  return description.sections.flatMap((section) => {
    const scope = section.record === undefined ? record : (record[section.record] ?? {});
    return (section.fields ?? [])
      .filter((field) => field.required === true && blank(scope[field.name]))
      .map((field) => field.name);
  });
}

// Value texts as the document and the print write them.

const MONTHS = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];

export function longDate(value) {
  const parts = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(value ?? ''));
  return parts === null ? plain(value) : `${MONTHS[Number(parts[2]) - 1]} ${Number(parts[3])}, ${parts[1]}`;
}

export function money(value) {
  if (blank(value) || !Number.isFinite(Number(value))) return '';
  const amount = Number(value);
  const [whole, cents] = Math.abs(amount).toFixed(2).split('.');
  const sign = amount < 0 && Number(`${whole}.${cents}`) !== 0 ? '-' : '';
  return `$${sign}${whole.replace(/\B(?=(\d{3})+$)/g, ',')}.${cents}`;
}

const plain = (value) => (blank(value) ? '' : String(value));

// A field's value as a grid cell of the document shows it.
function gridText(field, value) {
  if (field.document?.money === true) return money(value);
  if (field.control === 'date') return longDate(value);
  if (field.control === 'number' && !blank(value) && field.unit !== undefined)
    return `${value}${field.unit === '%' ? '' : ' '}${field.unit}`;
  if (field.control === 'checkbox') return value === true ? 'Yes' : 'No';
  if (Array.isArray(value)) return value.join(', ');
  return plain(value);
}

// The texts a reader finds for a value written into running text: each item of a list, a date long.
function valueTexts(field, value) {
  if (Array.isArray(value)) return value.filter((item) => !blank(item)).map(String);
  if (field.control === 'date') return blank(value) ? [] : [longDate(value)];
  if (field.control === 'checkbox' || field.control === 'yesno') return [];
  if (field.document?.money === true) return blank(value) ? [] : [money(value)];
  return blank(value) ? [] : [String(value)];
}

// A column the table's narrative sentence writes: its teeth, or a part of its row pattern.
function inTableSentence(column, destination) {
  if (destination?.narrative === undefined) return false;
  if (column.name === 'tooth' && String(destination.sentence).includes('{teeth}')) return true;
  return new RegExp(`[{ ,]${column.name}[},]`).test(destination.row ?? '');
}

// Whether a row's entry writes a slot: a bracket whose first part is blank drops whole.
function writtenSlots(pattern, row) {
  if (pattern === undefined) return () => true;
  const dropped = new Set();
  for (const [, inside] of pattern.matchAll(/\(([^()]*)\)/g)) {
    const slots = Array.from(inside.matchAll(/\{([^}]+)\}/g), ([, slot]) => slot.split(',').map((name) => name.trim()));
    if (slots.length > 0 && slots[0].every((name) => blank(row[name])))
      slots.flat().forEach((name) => dropped.add(name));
  }
  return (name) => !dropped.has(name);
}

// What the document must show of a sample: cells of grids, ticked boxes, bold options, marked
// teeth and texts of its running text, each with where it comes from.
export function documentExpectations(description, record) {
  const expected = [];
  const text = (from, texts) => texts.forEach((value) => expected.push({ kind: 'text', from, text: value }));
  for (const section of description.sections) {
    const scope = section.record === undefined ? record : (record[section.record] ?? {});
    switch (section.widget) {
      case 'patient_insurance':
        for (const part of ['patient', 'insurance'])
          for (const [name, value] of Object.entries(record[part] ?? {}))
            if (typeof value !== 'boolean')
              text(`${part}.${name}`, valueTexts({ control: /dob|date_of_birth/.test(name) ? 'date' : 'text' }, value));
        expected.push({
          kind: 'ticked',
          from: 'insurance.secondary',
          option: record.insurance?.secondary ? 'Yes (attach details)' : 'No',
        });
        break;
      case 'tooth_chart': {
        for (const tooth of asList(record[section.name]))
          expected.push({ kind: 'marked', from: 'chart', tooth, marks: ['✗', '◆'] });
        const marked = section.document?.marked;
        const teeth =
          marked?.rows !== undefined
            ? asList(record[marked.rows]).map((row) => row?.tooth)
            : plain(marked?.field?.split('.').reduce((value, key) => value?.[key], record))
                .split(',')
                .map((tooth) => tooth.trim());
        for (const tooth of teeth.filter((tooth) => !blank(tooth)))
          expected.push({ kind: 'marked', from: 'chart', tooth, marks: ['◆'] });
        break;
      }
      case 'fee_table': {
        // The total row sums the fees and the lab fees typed.
        const sum = (name) => asList(record.fees).reduce((total, row) => total + (Number(row[name]) || 0), 0);
        expected.push({
          kind: 'row',
          from: 'fees total',
          table: 'ProcedureCodes',
          row: ['TOTAL ESTIMATED FEE', money(sum('fee')), money(sum('lab_fee')), ''],
        });
        for (const row of asList(record.fees)) {
          text(
            'fees',
            ['code', 'description'].map((name) => plain(row[name])).filter((value) => value !== ''),
          );
          text(
            'fees',
            ['fee', 'lab_fee'].map((name) => money(row[name])).filter((value) => value !== ''),
          );
        }
        break;
      }
      default:
        break;
    }
    // The date and the narrative go where their widget's description sends them.
    const widgetValue = { document_date: ['date', 'date'], narrative: ['narrative', 'textarea'] }[section.widget];
    if (widgetValue !== undefined && typeof section.document === 'object')
      text(widgetValue[0], valueTexts({ control: widgetValue[1] }, record[widgetValue[0]]));
    if (section.table !== undefined) {
      for (const row of asList(scope[section.table])) {
        if (section.document?.rows_with !== undefined && blank(row[section.document.rows_with])) continue;
        const written = writtenSlots(section.document?.row, row);
        for (const column of section.columns ?? [])
          if (
            typeof column.document === 'object' ||
            (inTableSentence(column, section.document) && written(column.name))
          )
            text(`${section.table}.${column.name}`, valueTexts(column, row[column.name]));
      }
      continue;
    }
    for (const field of section.fields ?? []) {
      const value = scope[field.name];
      const destination = field.document;
      const from = field.name;
      if (typeof destination !== 'object') continue;
      if (destination.grid !== undefined && destination.format === undefined)
        expected.push({
          kind: 'cell',
          from,
          table: destination.grid,
          label: destination.label,
          text: gridText(field, value),
        });
      else if (destination.ticks === true)
        for (const option of valueTexts({ control: 'text' }, value)) expected.push({ kind: 'ticked', from, option });
      else if (destination.bold_options !== undefined)
        for (const option of valueTexts({ control: 'text' }, value))
          expected.push({
            kind: 'bold',
            from,
            table: destination.bold_options,
            row: destination.row ?? 0,
            cell: destination.cell ?? 0,
            option,
          });
      else if (field.control === 'checkbox' && destination.sentence !== undefined) {
        if (value === true) text(from, [destination.sentence]);
      } else if (destination.table === undefined)
        text(from, destination.grid === undefined ? valueTexts(field, value) : [gridText(field, value)]);
    }
  }
  return expected;
}

// Text as a reader compares it: each run of white space one space.
export const readable = (value) => String(value).replace(/\s+/g, ' ').trim();

// The expectations the read document does not meet, as readable lines.
export function unmetInDocument(expected, document, paragraphs) {
  const running = readable(paragraphs.join(' '));
  const cellAfter = (table, label) =>
    (document.tables[table] ?? []).flatMap((row) =>
      row.flatMap((cell, at) => (cell === label && at + 1 < row.length ? [row[at + 1]] : [])),
    );
  const marks = document.marks;
  return expected.flatMap((entry) => {
    switch (entry.kind) {
      case 'cell': {
        const cells = cellAfter(entry.table, entry.label);
        return cells.length > 0 && cells.every((cell) => readable(cell) === readable(entry.text))
          ? []
          : [`${entry.from}: ${entry.table} / ${entry.label} reads ${JSON.stringify(cells)}, not "${entry.text}"`];
      }
      case 'ticked':
        // An option the layout has no box for cannot be ticked: which have one is the layout's contract.
        return !document.boxes.includes(entry.option) || document.ticked.includes(entry.option)
          ? []
          : [`${entry.from}: "${entry.option}" is not ticked`];
      case 'bold':
        return document.bold[entry.table]?.[entry.row]?.[entry.cell]?.includes(entry.option)
          ? []
          : [`${entry.from}: "${entry.option}" is not bold`];
      case 'row': {
        const rows = document.tables[entry.table] ?? [];
        return rows.some((row) => JSON.stringify(row) === JSON.stringify(entry.row))
          ? []
          : [`${entry.from}: ${entry.table} has no row ${JSON.stringify(entry.row)}`];
      }
      case 'marked':
        // A chart of boxes under the teeth is its form's own case.
        return document.chartBoxes || marks.some(([tooth, mark]) => tooth === entry.tooth && entry.marks.includes(mark))
          ? []
          : [`${entry.from}: tooth ${entry.tooth} lacks ${entry.marks.join(' or ')}`];
      default:
        return running.includes(readable(entry.text))
          ? []
          : [`${entry.from}: the document lacks "${readable(entry.text).slice(0, 120)}"`];
    }
  });
}

// The texts of a sample the print must hold: every value the description prints, in its printed form.
export function printExpectations(description, record) {
  const expected = [];
  const add = (from, texts) => texts.forEach((text) => expected.push({ from, text }));
  for (const section of description.sections) {
    if (section.print === false) continue;
    const scope = section.record === undefined ? record : (record[section.record] ?? {});
    switch (section.widget) {
      case 'patient_insurance':
        // The patient and insurance grid prints its dates as typed.
        for (const part of ['patient', 'insurance'])
          for (const [name, value] of Object.entries(record[part] ?? {}))
            if (typeof value !== 'boolean') add(`${part}.${name}`, valueTexts({ control: 'text' }, value));
        break;
      case 'fee_table':
        for (const row of asList(record.fees))
          add(
            'fees',
            [plain(row.code), plain(row.description), money(row.fee), money(row.lab_fee)].filter((text) => text !== ''),
          );
        break;
      case 'narrative':
        add('narrative', valueTexts({ control: 'textarea' }, record.narrative));
        break;
      default:
        break;
    }
    if (section.table !== undefined) {
      for (const row of asList(scope[section.table]))
        for (const column of section.columns ?? [])
          if (column.print !== false) add(`${section.table}.${column.name}`, printTexts(column, row[column.name]));
      continue;
    }
    for (const field of section.fields ?? [])
      if (field.print !== false) add(field.name, printTexts(field, scope[field.name]));
  }
  return expected;
}

// A value as the print may show it: a date long or as typed (ISO where the form asks), an amount
// as typed or in the money form; alternatives as a list.
function printTexts(field, value) {
  if (blank(value)) return [];
  if (field.control === 'date') return [[longDate(value), plain(value)]];
  if (field.control === 'number' && field.unit === undefined) return [[plain(value), money(value)]];
  return valueTexts({ ...field, document: undefined }, value);
}

// The print's expected texts it lacks, as readable lines.
export function unmetInPrint(expected, printedText) {
  const printed = readable(printedText);
  const holds = (text) => (Array.isArray(text) ? text.some(holds) : printed.includes(readable(text)));
  return expected
    .filter(({ text }) => !holds(text))
    .map(({ from, text }) => `${from}: the print lacks "${readable([text].flat()[0]).slice(0, 120)}"`);
}

// Words that must never reach a reader in place of a missing value.
export const MISSING_WORDS = /\b(null|undefined|NaN)\b|\$-0\.00/;
