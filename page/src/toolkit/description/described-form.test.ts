// @vitest-environment jsdom
// The generic parts a small description exercises; every real form runs through them in its own
// tests and in the sample round trip.
import { describe, expect, it } from 'vitest';
import type { PrintContext } from '../../print/print-context';
import { addRepeatRow, wireRepeatButtons } from '../repeat-tables';
import { describedForm } from './described-form';
import type { Description } from './description';
import { rowTeeth, withUnit } from './form-print';

const PRINT_CONTEXT: PrintContext = { practice: { name: 'Maple Dental', address_lines: [] }, dentist: null };

const CARD = { key: 'sample_pred', title: 'Sample', subtitle: '', icon: '' };

const SAMPLE: Description & Record<string, unknown> = {
  kinds: ['Simple', 'Surgical'],
  texts: { lede: 'Please review.', declaration: 'I certify.' },
  print: { title: 'Sample Request', lede: 'lede' },
  record_order: ['teeth', 'kind'],
  sections: [
    { title: 'Kind', fields: [{ name: 'kind', control: 'radio', options: 'kinds', print: 'Kind of Work' }] },
    {
      title: 'Teeth to Treat',
      print: 'Teeth (printed)',
      omit_empty: true,
      fields: [{ name: 'teeth', control: 'teeth', wide: true }],
    },
    {
      title: 'Rows',
      table: 'rows',
      empty_row: false,
      columns: [
        { name: 'tooth', caption: 'Tooth', control: 'text' },
        { name: 'months', caption: 'Months', control: 'number', unit: 'months', dash: true },
      ],
    },
    { widget: 'declaration', text: 'declaration' },
  ],
};

function open(description: Description, record: Record<string, unknown> | null = null): HTMLFormElement {
  const definition = describedForm(CARD, description);
  const form = document.createElement('form');
  form.innerHTML = definition.html;
  wireRepeatButtons(form);
  if (record === null) for (const table of definition.emptyRows ?? []) addRepeatRow(form, table);
  else definition.prefill(form, record);
  return form;
}

describe('a described form', () => {
  const definition = describedForm(CARD, SAMPLE);

  it('stores the stated first keys first and the others in section order', () => {
    expect(Object.keys(definition.collect(open(SAMPLE)))).toEqual(['teeth', 'kind', 'rows']);
    expect(definition.emptyRows).toEqual([]);
  });

  it('names an uncaptioned field by its section and splits a tooth list at commas', () => {
    const form = open(SAMPLE);
    const teeth = form.querySelector<HTMLInputElement>('input[name="teeth"]')!;
    expect(teeth.getAttribute('aria-label')).toBe('Teeth to Treat');
    teeth.value = '11, 12 ,,21';
    expect(definition.collect(form).teeth).toEqual(['11', '12', '21']);
    const reopened = open(SAMPLE, { teeth: ['11', '21'] });
    expect(reopened.querySelector<HTMLInputElement>('input[name="teeth"]')!.value).toBe('11, 21');
  });

  it('prints a section left empty only when it may not be left out, and a row with its unit or a dash', () => {
    const holder = document.createElement('div');
    holder.innerHTML = definition.print({ rows: [{ tooth: '16', months: 0 }, { tooth: '17' }] }, PRINT_CONTEXT);
    // Without the patient and insurance widget the opening is the title, the lede and the date.
    expect(holder.querySelector('.date-line')!.textContent).toBe('Date prepared: ');
    expect(Array.from(holder.querySelectorAll('h2'), (heading) => heading.textContent)).toEqual([
      'Kind',
      'Rows',
      'Dentist Declaration',
    ]);
    expect(Array.from(holder.querySelectorAll('.choice-label'), (label) => label.textContent)).toContain(
      'Kind of Work',
    );
    expect(Array.from(holder.querySelectorAll('tbody td'), (cell) => cell.textContent)).toEqual([
      '16',
      '0 months',
      '17',
      '—',
    ]);
    holder.innerHTML = definition.print({ teeth: ['11'] }, PRINT_CONTEXT);
    expect(holder.querySelector('h2 + p.muted')!.textContent).toBe('11');
  });

  it.each([
    [
      'control',
      { title: 'X', fields: [{ name: 'x', control: 'slider' }] },
      'the field "x" has an unknown control "slider"',
    ],
    [
      'option list',
      { title: 'X', fields: [{ name: 'x', control: 'select', options: 'nope' }] },
      'no option list "nope"',
    ],
    ['widget', { widget: 'sundial' }, 'unknown widget "sundial"'],
  ])('refuses an unknown %s by its name', (_kind, section, message) => {
    expect(() => describedForm(CARD, { ...SAMPLE, sections: [section] })).toThrow(message);
  });

  it('refuses a text the file lacks by its name', () => {
    const description = { ...SAMPLE, print: { title: 'T', lede: 'missing_lede' } };
    expect(() => describedForm(CARD, description).print({}, PRINT_CONTEXT)).toThrow('no text "missing_lede"');
  });
});

describe('print values', () => {
  it('names the rows that give a tooth, in row order', () => {
    expect(rowTeeth([{ tooth: ' 38 ' }, { tooth: '' }, {}, { tooth: 48 }])).toEqual(['38', '48']);
    expect(rowTeeth(null)).toEqual([]);
  });

  it.each([
    [0, 'months', '0 months'],
    ['12', 'months', '12 months'],
    [6.5, 'mm', '6.5 mm'],
    [0, '%', '0%'],
    [-3, 'mm', '-3 mm'],
    ['6.50', 'mm', '6.5 mm'],
    ['', 'mm', ''],
    [Number.NaN, 'mm', ''],
    ['abc', 'months', ''],
    ['NaN', 'months', ''],
    [null, 'months', ''],
  ])('writes %j with the unit %j as "%s"', (value, unit, text) => {
    expect(withUnit(value, unit)).toBe(text);
  });
});

// A request stored only while units are asked for, its groups kept under keys of their own.
const PARTS: Description = {
  texts: { lede: 'Please review.' },
  print: { title: 'Parts Request', lede: 'lede' },
  sections: [
    {
      title: 'Request',
      record: 'request',
      present_when: 'units',
      parts: [
        { fields: [{ name: 'units', caption: 'Units', control: 'number' }] },
        {
          title: 'Codes',
          table: 'codes',
          empty_row: false,
          columns: [{ name: 'code', caption: 'Code', control: 'text' }],
        },
        { title: 'Findings', record: 'findings', fields: [{ name: 'teeth', caption: 'Teeth', control: 'teeth' }] },
        { fields: [{ name: 'note', caption: 'Note', control: 'text' }] },
      ],
    },
  ],
};

describe('a recorded section in parts', () => {
  const definition = describedForm(CARD, PARTS);

  it.each([
    ['', null],
    ['0', null],
    ['2', { units: 2, note: 'n', findings: { teeth: ['16', '26'] }, codes: [{ code: '' }] }],
  ])('stores units "%s" as %j: own fields, then keyed groups, then tables', (units, request) => {
    const form = open(PARTS);
    (form.querySelector('[name="units"]') as HTMLInputElement).value = units;
    (form.querySelector('[name="note"]') as HTMLInputElement).value = 'n';
    (form.querySelector('[name="teeth"]') as HTMLInputElement).value = '16, ,26';
    addRepeatRow(form, 'request_codes');
    expect(JSON.stringify(definition.collect(form).request)).toBe(JSON.stringify(request));
  });

  it('reopens a stored request unchanged and prints it only while units are asked for', () => {
    const request = { units: 1, note: null, findings: { teeth: ['36'] }, codes: [{ code: 'X' }] };
    expect(definition.collect(open(PARTS, { request }))).toEqual({ request });
    const view = document.createElement('div');
    view.innerHTML = definition.print({ request }, PRINT_CONTEXT);
    expect(Array.from(view.querySelectorAll('h2, h3'), (heading) => heading.textContent)).toEqual([
      'Request',
      'Codes',
      'Findings',
    ]);
    expect(Array.from(view.querySelectorAll('.value, td, .muted'), (cell) => cell.textContent)).toEqual(
      expect.arrayContaining(['1', 'X', '36']),
    );
    expect(definition.print({ request: { ...request, units: 0 } }, PRINT_CONTEXT)).not.toContain('<h2>Request</h2>');
  });
});
