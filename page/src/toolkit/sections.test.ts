// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { splitLines } from '../base/coercions';
import {
  collectLooseFields,
  collectSection,
  isForeignField,
  prefillSection,
  setLooseField,
  setTextArea,
} from './sections';

const FIXTURE = `
  <fieldset data-section="patient">
    <input name="name">
    <input type="date" name="date_of_birth">
    <select name="relationship"><option value="">—</option><option>Self</option><option>Child</option></select>
    <input type="number" name="age">
    <input type="checkbox" name="consented">
    <textarea name="address"></textarea>
    <input name="units" value="1">
    <input type="hidden" name="secret" value="kept out">
    <div data-choice-group="flags" data-choice-type="checkbox"><input type="checkbox" name="flags" value="A" checked></div>
    <div data-repeat="rows"><table><tbody><tr><td><input name="row_field" value="r"></td></tr></tbody></table></div>
    <div data-timeline><table><tr data-phase="1"><td><input name="planned_date" value="2024-01-01"></td></tr></table></div>
    <div data-crown-card><input name="tooth" value="16"></div>
    <div data-section="nested"><input name="inner" value="inside"></div>
  </fieldset>
  <fieldset data-section="twice"><input name="note" value="first"><input name="note" value="second"></fieldset>
  <input type="date" name="date">
  <input type="number" name="count">
  <input name="site">
  <textarea name="narrative"></textarea>
  <div data-choice-group="pick" data-choice-type="radio"><input type="radio" name="pick" value="x"></div>
`;

let form: HTMLFormElement;

beforeEach(() => {
  form = document.createElement('form');
  form.innerHTML = FIXTURE;
});

function field<E extends Element = HTMLInputElement>(name: string): E {
  return form.querySelector<E>(`[name="${name}"]`)!;
}

describe('isForeignField', () => {
  it.each([
    ['name', false],
    ['secret', true],
    ['flags', true],
    ['row_field', true],
    ['planned_date', true],
    ['tooth', true],
    ['inner', true],
  ])('%s in the patient section: %s', (name, foreign) => {
    const section = form.querySelector('[data-section="patient"]')!;
    expect(isForeignField(field(name), section)).toBe(foreign);
  });
});

describe('collectSection', () => {
  it('stores blank text, date and select as null, a blank number as null, a box as its state', () => {
    expect(collectSection(form, 'patient')).toEqual({
      name: null,
      date_of_birth: null,
      relationship: null,
      age: null,
      consented: false,
      address: null,
      units: '1',
    });
  });

  it('reads typed values and leaves out hidden inputs and fields of structures and nested sections', () => {
    field('name').value = 'Ada Lovelace';
    field('date_of_birth').value = '1990-04-02';
    field<HTMLSelectElement>('relationship').value = 'Child';
    field('age').value = '34';
    field('consented').checked = true;
    const record = collectSection(form, 'patient');
    expect(record).toMatchObject({
      name: 'Ada Lovelace',
      date_of_birth: '1990-04-02',
      relationship: 'Child',
      age: 34,
      consented: true,
    });
    for (const foreign of ['secret', 'flags', 'row_field', 'planned_date', 'tooth', 'inner']) {
      expect(record).not.toHaveProperty(foreign);
    }
  });

  it('passes values through readers and still turns empty text into null', () => {
    field<HTMLTextAreaElement>('address').value = ' 1 Main St \n\n Unit 2 ';
    expect(collectSection(form, 'patient', { address: splitLines, name: () => '' })).toMatchObject({
      address: ['1 Main St', 'Unit 2'],
      name: null,
    });
  });

  it('reads a nested section on its own', () => {
    expect(collectSection(form, 'nested')).toEqual({ inner: 'inside' });
  });

  it('lets a later field with the same name win', () => {
    expect(collectSection(form, 'twice')).toEqual({ note: 'second' });
  });

  it('gives an empty record for a missing section', () => {
    expect(collectSection(form, 'nowhere')).toEqual({});
  });
});

describe('prefillSection', () => {
  it('writes values, ticks boxes by truth value and leaves null and missing fields at their defaults', () => {
    prefillSection(form, 'patient', {
      name: 'Ada',
      relationship: 'Self',
      age: 41,
      consented: true,
      units: null,
      inner: 'not mine',
    });
    expect(field('name').value).toBe('Ada');
    expect(field<HTMLSelectElement>('relationship').value).toBe('Self');
    expect(field('age').value).toBe('41');
    expect(field('consented').checked).toBe(true);
    expect(field('units').value).toBe('1');
    expect(field('date_of_birth').value).toBe('');
    expect(field('inner').value).toBe('inside');
    expect(field('secret').value).toBe('kept out');
  });

  it('calls writers for missing values too', () => {
    prefillSection(form, 'patient', {}, { name: (value) => (value === undefined ? 'from writer' : value) });
    expect(field('name').value).toBe('from writer');
  });

  it.each([
    ['a null record', 'patient', null],
    ['a missing record', 'patient', undefined],
    ['a missing section', 'nowhere', { name: 'x' }],
  ])('does nothing for %s', (_case, sectionName, record) => {
    prefillSection(form, sectionName, record, { name: () => 'written' });
    expect(field('name').value).toBe('');
  });
});

describe('collectLooseFields', () => {
  it('stores blank fields as null and leaves out absent names and fields inside sections or structures', () => {
    const record = collectLooseFields(form, ['date', 'count', 'narrative', 'absent', 'name', 'pick']);
    expect(record).toEqual({ date: null, count: null, narrative: null });
    expect(Object.keys(record)).toEqual(['date', 'count', 'narrative']);
  });

  it('reads text as it is and number inputs as numbers', () => {
    field('date').value = '2024-03-07';
    field('count').value = '3';
    field<HTMLTextAreaElement>('narrative').value = ' line one\nline two ';
    expect(collectLooseFields(form, ['date', 'count', 'narrative'])).toEqual({
      date: '2024-03-07',
      count: 3,
      narrative: ' line one\nline two ',
    });
  });
});

describe('setLooseField', () => {
  it('writes the value as text', () => {
    setLooseField(form, 'count', 12);
    setLooseField(form, 'site', 'UL');
    expect(field('count').value).toBe('12');
    expect(field('site').value).toBe('UL');
  });

  it.each([null, undefined])('leaves the field unchanged for %s', (value) => {
    field('site').value = 'typed';
    setLooseField(form, 'site', value);
    expect(field('site').value).toBe('typed');
  });

  it('ignores fields inside a choice group and absent names', () => {
    setLooseField(form, 'pick', 'y');
    setLooseField(form, 'absent', 'y');
    expect(field('pick').value).toBe('x');
  });
});

describe('setTextArea', () => {
  it.each([
    ['text', 'Para one\n\nPara two', 'Para one\n\nPara two'],
    ['empty text', '', ''],
    ['null', null, ''],
    ['missing', undefined, ''],
  ])('writes %s', (_case, value, expected) => {
    field<HTMLTextAreaElement>('narrative').value = 'old';
    setTextArea(form, 'narrative', value);
    expect(field<HTMLTextAreaElement>('narrative').value).toBe(expected);
  });

  it('does nothing without such a text area', () => {
    setTextArea(form, 'site', 'x');
    expect(field('site').value).toBe('');
  });
});
