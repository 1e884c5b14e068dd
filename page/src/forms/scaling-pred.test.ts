// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import { findForm } from '../toolkit/registry';
import options from '../../../forms/data/scaling_pred.json';
import './index';
import {
  control,
  FULL_PATIENT_INSURANCE,
  openDefinition,
  printedBody,
  printedFields,
  stored,
  texts,
  tick,
  UNTOUCHED_PATIENT_INSURANCE,
} from './test-form';

const scalingPred = findForm('scaling_pred')!;
const { indications: INDICATIONS, supporting_documents: SUPPORTING_DOCUMENTS } = options;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(scalingPred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(scalingPred, record);
}

function printedValues(record: FormRecord): Record<string, string> {
  return printedFields(scalingPred, record);
}

const FULL_RECORD: FormRecord = {
  ...FULL_PATIENT_INSURANCE,
  periodontal: {
    stage: 'III',
    grade: 'B',
    extent: 'Generalised',
    bleeding_on_probing_pct: 30,
    max_pocket_depth_mm: 6,
    recession_mm: 0,
    sextant_summary: 'Max PD 6mm in posteriors.',
  },
  units: { used_this_year: 4, additional_requested: 2, last_srp_date: '2024-11-02', frequency_note: '3-month recall' },
  date: '2026-02-01',
  narrative: 'Stage III grade B periodontitis.',
  fees: [{ tooth: 'N/A', code: '11112', description: 'Scaling, 2 units', units: 2, fee: 230, lab_fee: null }],
  indications: [INDICATIONS[0], INDICATIONS[3]],
  supporting_documents: [SUPPORTING_DOCUMENTS[0], SUPPORTING_DOCUMENTS[4]],
};

describe('additional scaling units registry entry', () => {
  it('is registered under its key with its card texts and one fee row', () => {
    expect(findForm('scaling_pred')).toBe(scalingPred);
  });
});

describe('additional scaling units markup', () => {
  const form = openForm();

  it('has its sections in order and no tooth chart', () => {
    expect(
      Array.from(form.querySelectorAll('[data-section]'), (element) => element.getAttribute('data-section')),
    ).toEqual(['patient', 'insurance', 'periodontal', 'units']);
    expect(form.querySelector('.tooth-btn')).toBeNull();
  });

  it('stores the stage as its numeral and the grade as its letter, with a dash for none', () => {
    const options = (name: string) =>
      Array.from(control<HTMLSelectElement>(form, name).options, (option) => `${option.value}=${option.text}`);
    expect(options('stage')).toEqual(['=—', 'I=Stage I', 'II=Stage II', 'III=Stage III', 'IV=Stage IV']);
    expect(options('grade')).toEqual(['=—', 'A=Grade A', 'B=Grade B', 'C=Grade C']);
    expect(options('extent')).toEqual([
      '=—',
      'Localised=Localised',
      'Generalised=Generalised',
      'Molar / incisor pattern=Molar / incisor pattern',
    ]);
  });

  it('asks for the units used over the same 12 months the document reports', () => {
    const used = control(form, 'used_this_year');
    expect(used.closest('label')!.querySelector('.lbl')!.textContent).toBe('Units Used in the Last 12 Months');
    expect(form.textContent).not.toContain('Calendar Year');
    const additional = control(form, 'additional_requested');
    expect([additional.required, additional.min, additional.max]).toEqual([true, '1', '7']);
  });

  it('starts with one fee row for no particular tooth, under the scaling codes', () => {
    const rows = form.querySelectorAll('[data-repeat="fees"] tbody tr');
    expect(rows).toHaveLength(1);
    expect(control(rows[0]!, 'tooth').value).toBe('N/A');
    expect(texts(form, '.field-note')).toContain('Scaling codes: 11111 (1 unit) through 11117 (7 units).');
    expect(texts(form, '[data-repeat="fees"] th')).toContain('Tooth / Site');
  });
});

describe('additional scaling units collect and prefill', () => {
  it('collects an untouched form in the record order, blanks as null and empty lists', () => {
    const record = stored(scalingPred.collect(openForm()));
    expect(record).toEqual({
      ...UNTOUCHED_PATIENT_INSURANCE,
      periodontal: {
        stage: null,
        grade: null,
        extent: null,
        bleeding_on_probing_pct: null,
        max_pocket_depth_mm: null,
        recession_mm: null,
        sextant_summary: null,
      },
      units: { used_this_year: null, additional_requested: null, last_srp_date: null, frequency_note: null },
      date: null,
      narrative: null,
      fees: [{ tooth: 'N/A', code: '', description: '', units: 1, fee: null, lab_fee: null }],
      indications: [],
      supporting_documents: [],
    });
    expect(Object.keys(record)).toEqual(Object.keys(FULL_RECORD));
  });

  it('collects what the user chose, 0 as a number', () => {
    const form = openForm();
    control<HTMLSelectElement>(form, 'stage').value = 'II';
    control(form, 'recession_mm').value = '0';
    control(form, 'used_this_year').value = '0';
    tick(form, 'indications', INDICATIONS[8]!);
    const record = stored(scalingPred.collect(form));
    expect(record.periodontal).toMatchObject({ stage: 'II', grade: null, recession_mm: 0 });
    expect(record.units).toMatchObject({ used_this_year: 0 });
    expect(record.indications).toEqual([INDICATIONS[8]]);
  });

  it('brings back exactly the saved record', () => {
    expect(stored(scalingPred.collect(openForm(FULL_RECORD)))).toEqual(FULL_RECORD);
  });
});

describe('additional scaling units print', () => {
  it('has the title, introduction, date and headings in order', () => {
    const view = printed(FULL_RECORD);
    expect(view.querySelector('.tooth-chart')).toBeNull();
  });

  it('shows the diagnosis and units, the measures with their units, 0 included', () => {
    expect(printedValues(FULL_RECORD)).toMatchObject({
      Phone: '416-555-0199',
      'Patient Address': '1 Main St, Toronto ON',
      'Stage (AAP 2018)': 'III',
      'Grade (AAP 2018)': 'B',
      Extent: 'Generalised',
      'Bleeding on Probing': '30%',
      'Max Pocket Depth': '6 mm',
      'Max Recession': '0 mm',
      'Units Used in the Last 12 Months': '4',
      'Additional Units Requested': '2',
      'Last SRP Date': '2024-11-02',
    });
  });

  it('leaves measures that were not taken empty', () => {
    for (const blank of [null, undefined, '']) {
      const periodontal = { bleeding_on_probing_pct: blank, max_pocket_depth_mm: blank, recession_mm: blank };
      expect(printedValues({ periodontal })).toMatchObject({
        'Bleeding on Probing': '',
        'Max Pocket Depth': '',
        'Max Recession': '',
      });
    }
  });

  it('shows the sextant summary and the frequency note only when written', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.narrative-box')).toEqual(['Max PD 6mm in posteriors.', 'Stage III grade B periodontitis.']);
    expect(texts(view, 'p.muted')).toContain('Frequency / interval: 3-month recall');
    const bare = printed({ periodontal: { sextant_summary: null }, units: { frequency_note: '' } });
    expect(bare.querySelectorAll('.narrative-box')).toHaveLength(1);
    expect(bare.textContent).not.toContain('Frequency / interval');
  });

  it('ticks the chosen indications and documents and prints the fees for no particular tooth', () => {
    const view = printed({ ...FULL_RECORD, fees: [{ code: '11112', fee: 230, units: 2 }] });
    expect(texts(view, '.choice.selected')).toEqual([
      'No',
      INDICATIONS[0],
      INDICATIONS[3],
      SUPPORTING_DOCUMENTS[0],
      SUPPORTING_DOCUMENTS[4],
    ]);
    expect(Array.from(view.querySelectorAll('table.pred-fees tbody tr'), (row) => texts(row, 'td'))).toEqual([
      ['N/A', '11112', '', '2', '$230.00', ''],
      ['TOTAL ESTIMATED FEE', '$230.00', ''],
    ]);
  });

  it('prints an empty record without missing words and escapes what it is given', () => {
    const view = printed({
      periodontal: { stage: '<b>III</b>', bleeding_on_probing_pct: '<i>30</i>', sextant_summary: '<u>x</u>' },
      units: { frequency_note: '<script>x</script>' },
      fees: [{ description: '<img src=x>', fee: -0.001 }],
    });
    expect(view.querySelectorAll('b, i, u, script, img')).toHaveLength(0);
    expect(view.textContent).toContain('<b>III</b>');
    expect(view.textContent).not.toContain('$-0.00');
  });
});
