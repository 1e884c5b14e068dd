// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import {
  printChoiceList,
  printChoiceRow,
  printDeclaration,
  printField,
  printNarrative,
  printPatientInsurance,
  printProvider,
  printSignature,
} from './print-blocks';

const HOSTILE = '<b>"Smith" & Sons</b>';
const ESCAPED = '&lt;b&gt;&quot;Smith&quot; &amp; Sons&lt;/b&gt;';

function parse(html: string): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder;
}

function texts(root: ParentNode, selector: string): string[] {
  return Array.from(root.querySelectorAll(selector)).map((element) => element.textContent ?? '');
}

describe('every builder escapes what it is given', () => {
  it.each([
    ['printField label', () => printField(HOSTILE, 'x')],
    ['printField value', () => printField('x', HOSTILE)],
    ['printChoiceRow', () => printChoiceRow(HOSTILE, [HOSTILE], HOSTILE)],
    ['printChoiceList', () => printChoiceList(HOSTILE, [HOSTILE], [HOSTILE])],
    ['printPatientInsurance', () => printPatientInsurance({ name: HOSTILE, address: [HOSTILE] }, { carrier: HOSTILE })],
    ['printProvider', () => printProvider({ id: 1, name: HOSTILE, office_no: HOSTILE }, HOSTILE)],
    ['printSignature', () => printSignature({ id: 1, name: HOSTILE }, HOSTILE)],
    ['printNarrative', () => printNarrative(HOSTILE)],
    ['printDeclaration', () => printDeclaration(HOSTILE, { id: 1, name: HOSTILE })],
  ])('%s', (_case, build) => {
    const html = build();
    expect(html).toContain(ESCAPED);
    expect(html).not.toContain('<b>');
  });
});

describe('printField', () => {
  it.each([
    ['Tooth', '16', false, 'field', '16'],
    ['Tooth', null, false, 'field', ''],
    ['Tooth', undefined, true, 'field wide', ''],
    ['Units', 0, false, 'field', '0'],
  ])('%s = %j (wide %s)', (label, value, wide, className, shown) => {
    const block = parse(printField(label, value, wide)).firstElementChild!;
    expect(block.className).toBe(className);
    expect(texts(block, '.label')).toEqual([label]);
    expect(texts(block, '.value')).toEqual([shown]);
  });
});

describe('choice rows', () => {
  const options = ['Vital', 'RCT planned', 'Symptomatic'];

  it('printChoiceRow marks the chosen option and always has a caption', () => {
    const root = parse(printChoiceRow('Pulpal', options, 'RCT planned'));
    expect(texts(root, '.choice-row > .choice-label')).toEqual(['Pulpal']);
    expect(texts(root, '.choice')).toEqual(options);
    expect(texts(root, '.choice.selected')).toEqual(['RCT planned']);
    expect(parse(printChoiceRow('', options, null)).querySelector('.choice-label')).not.toBeNull();
    expect(parse(printChoiceRow('P', options, null)).querySelector('.selected')).toBeNull();
  });

  it.each([
    [
      ['Symptomatic', 'Vital'],
      ['Vital', 'Symptomatic'],
    ],
    [[], []],
    [null, []],
    ['Vital', ['Vital']],
  ])('printChoiceList with %j selects %j', (selected, expected) => {
    const root = parse(printChoiceList('Indications', options, selected));
    expect(texts(root, '.choice.selected')).toEqual(expected);
  });

  it('printChoiceList has no caption for an empty label and compares as text', () => {
    const root = parse(printChoiceList('', ['1', '2'], [2]));
    expect(root.querySelector('.choice-label')).toBeNull();
    expect(texts(root, '.choice.selected')).toEqual(['2']);
  });
});

describe('printPatientInsurance', () => {
  it('prints twelve fields in order, then the secondary coverage row', () => {
    const root = parse(
      printPatientInsurance(
        {
          name: 'Ada',
          date_of_birth: '1990-04-02',
          address: ['1 Main St', 'Toronto'],
          phone: '555',
          chart_number: 'C1',
        },
        { carrier: 'Sun', relationship: 'Self', subscriber_dob: '1960-01-05T00:00', secondary: true },
      ),
    );
    const grid = root.querySelector('.kv-grid')!;
    expect(texts(grid, '.label')).toEqual([
      'Patient Name',
      'Date of Birth',
      'Patient Address',
      'Phone',
      'Chart / File No.',
      'Insurance Carrier',
      'Carrier ID / EDI',
      'Policy / Plan No.',
      'Certificate / Division',
      'Subscriber / Policyholder',
      'Relationship',
      'Subscriber DOB',
    ]);
    expect(texts(grid, '.value')).toEqual([
      'Ada',
      '1990-04-02',
      '1 Main St, Toronto',
      '555',
      'C1',
      'Sun',
      '',
      '',
      '',
      '',
      'Self',
      '1960-01-05',
    ]);
    expect(Array.from(grid.querySelectorAll('.field.wide .label')).map((label) => label.textContent)).toEqual([
      'Patient Address',
    ]);
    expect(texts(root, '.choice-row .choice-label')).toEqual(['Secondary Coverage?']);
    expect(texts(root, '.choice')).toEqual(['No', 'Yes (attach details)']);
    expect(texts(root, '.choice.selected')).toEqual(['Yes (attach details)']);
  });

  it.each([
    ['missing records', undefined, undefined],
    ['empty records', {}, {}],
    ['secondary false', {}, { secondary: false }],
  ])('prints empty values and "No" for %s', (_case, patient, insurance) => {
    const root = parse(printPatientInsurance(patient, insurance));
    expect(texts(root, '.value').every((value) => value === '')).toBe(true);
    expect(texts(root, '.choice.selected')).toEqual(['No']);
  });
});

describe('printProvider', () => {
  it('prints the dentist with the given name label', () => {
    const root = parse(
      printProvider(
        { id: 2, name: 'Dr. Lee', cda_provider_no: '123', rcdso_no: '456', office_no: '7' },
        'Referring Dentist',
      ),
    );
    expect(texts(root, '.label')).toEqual(['Referring Dentist', 'CDA Provider No.', 'RCDSO No.', 'Office No.']);
    expect(texts(root, '.value')).toEqual(['Dr. Lee', '123', '456', '7']);
  });

  it('prints four empty fields without a dentist', () => {
    const root = parse(printProvider(null));
    expect(texts(root, '.label')[0]).toBe('Dentist Name');
    expect(texts(root, '.value')).toEqual(['', '', '', '']);
  });
});

describe('printSignature', () => {
  it.each([
    [{ id: 1, name: 'Dr. Lee' }, undefined, 'Dr. Lee — Dentist \u00a0•\u00a0 Date (YYYY-MM-DD)'],
    [null, undefined, ' — Dentist \u00a0•\u00a0 Date (YYYY-MM-DD)'],
    [{ id: 1, name: 'Dr. Lee' }, '— Treating Dentist', 'Dr. Lee — Treating Dentist \u00a0•\u00a0 Date (YYYY-MM-DD)'],
  ])('labels %j with suffix %j', (dentist, suffix, label) => {
    const root = parse(printSignature(dentist, suffix));
    const block = root.querySelector('.signatures > .signature-block')!;
    expect(block.firstElementChild!.className).toBe('signature-line');
    expect(texts(block, '.signature-label')).toEqual([label]);
  });
});

describe('printNarrative', () => {
  it.each([
    ['Line one\nLine two', 'Line one\nLine two'],
    [null, ''],
    [undefined, ''],
  ])('%j', (text, expected) => {
    const box = parse(printNarrative(text)).firstElementChild!;
    expect(box.className).toBe('narrative-box');
    expect(box.textContent).toBe(expected);
  });
});
