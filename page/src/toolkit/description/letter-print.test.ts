// How a letter's sentences read a record: slots, bold runs, dropped parts and first choices.
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../../base/coercions';
import type { Description, Sentence } from './description';
import { printHandout } from './letter-print';

const DESCRIPTION: Description = {
  print: {},
  sections: [
    {
      title: 'Patient',
      record: 'patient',
      fields: [
        { name: 'name', caption: 'Name', control: 'text' },
        { name: 'born', caption: 'Born', control: 'date', iso: true },
      ],
    },
    {
      title: 'Visit',
      fields: [
        { name: 'last', caption: 'Last', control: 'date' },
        { name: 'months', caption: 'Months', control: 'number' },
        { name: 'told', caption: 'Told', control: 'yesno' },
      ],
    },
  ],
};

const RECORD: FormRecord = {
  patient: { name: ' Ada <Lovelace>, PhD ', born: '1985-12-10' },
  last: '2024-03-05',
  months: 6,
  told: true,
};

function lede(sentence: Sentence, record: FormRecord = RECORD): string {
  const html = printHandout(
    { ...DESCRIPTION, subject: 'Recall & reminder' } as Description,
    { title: 'T', lede: sentence, date: 'Date', body: [] },
    record,
    { practice: { name: 'Maple', address_lines: [], phone: '416' }, dentist: null },
  );
  return /<p class="form-lede">(.*?)<\/p>/.exec(html)![1]!;
}

describe('a letter sentence', () => {
  it.each<[string, Sentence, string]>([
    ['fills a slot with the trimmed, escaped text', 'Dear {patient.name}', 'Dear Ada &lt;Lovelace&gt;, PhD'],
    ['writes a date in long form, or ISO for an iso field', '{last} / {patient.born}', 'March 5, 2024 / 1985-12-10'],
    ['bolds a run', 'due for your **{months}-month** visit', 'due for your <strong>6-month</strong> visit'],
    ['keeps the text before the first comma', 'Dear {patient.name:before_comma}', 'Dear Ada &lt;Lovelace&gt;'],
    ['reads the office and the file', 'Call {practice.phone}: {data.subject}', 'Call 416: Recall &amp; reminder'],
    ['drops a part whose slot is blank', ['A', ' and {patient.phone}', '.'], 'A.'],
    ['shows nothing for a condition that holds', ['{?told}Told', ' / {?patient.name}not true'], 'Told'],
    ['takes the first choice that holds something', [{ first: ['{nothing}', '{?nothing}x', 'fallback'] }], 'fallback'],
    ['is empty when no part holds anything', ['{nothing}', '{?nothing}'], ''],
  ])('%s', (_case, sentence, expected) => {
    expect(lede(sentence)).toBe(expected);
  });

  it.each([
    [0, ''],
    [null, ''],
    ['6', ''],
    [12, '12-month'],
  ])('counts only a real non-zero number: %j', (months, expected) => {
    expect(lede([{ first: ['{months}-month', ''] }], { ...RECORD, months })).toBe(expected);
  });

  it('stops at a slot form it does not know', () => {
    expect(() => lede('{patient.name:upper}')).toThrow('the slot "patient.name:upper" has an unknown form');
  });
});
