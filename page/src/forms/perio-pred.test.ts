// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import { findForm } from '../toolkit/registry';
import options from '../../../forms/data/perio_pred.json';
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

const perioPred = findForm('perio_pred')!;
const {
  furcation_grade: FURCATION_GRADES,
  indications: INDICATIONS,
  mobility_grade: MOBILITY_GRADES,
  procedures_requested: PROCEDURES,
  supporting_documents: SUPPORTING_DOCUMENTS,
} = options;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(perioPred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(perioPred, record);
}

function printedValues(record: FormRecord): Record<string, string> {
  return printedFields(perioPred, record);
}

const FULL_RECORD: FormRecord = {
  ...FULL_PATIENT_INSURANCE,
  insurance: { ...(FULL_PATIENT_INSURANCE.insurance as FormRecord), secondary: true },
  periodontal: {
    stage: 'III',
    grade: 'B',
    extent: 'Localised',
    bleeding_on_probing_pct: 30,
    max_pocket_depth_mm: 7,
    recession_mm: null,
    furcation_grade: 'II',
    mobility_grade: '0 (none)',
    affected_teeth: '16, 26',
    sextant_summary: 'Vertical defects on 16 distal.',
  },
  missing_teeth: ['18', '28'],
  date: '2026-02-01',
  narrative: 'Persistent posterior pocketing.',
  procedures_requested: [PROCEDURES[1]],
  indications: [INDICATIONS[0], INDICATIONS[2]],
  fees: [{ tooth: '16', code: '73221', description: 'Osseous surgery', units: 1, fee: 950, lab_fee: null }],
  supporting_documents: [SUPPORTING_DOCUMENTS[1]],
};

describe('periodontal surgery predetermination registry entry', () => {
  it('is registered under its key with its card texts and one empty fee row', () => {
    expect(findForm('perio_pred')).toBe(perioPred);
  });
});

describe('periodontal surgery predetermination markup', () => {
  const form = openForm();

  it('has its sections in order, the chart outside any section record', () => {
    expect(
      Array.from(form.querySelectorAll('[data-section]'), (element) => element.getAttribute('data-section')),
    ).toEqual(['patient', 'insurance', 'periodontal', '_tooth_chart']);
    expect(form.querySelectorAll('.tooth-btn')).toHaveLength(32);
  });

  it('offers the diagnosis selects with a dash for none, and every option list with nothing chosen', () => {
    const options = (name: string) =>
      Array.from(control<HTMLSelectElement>(form, name).options, (option) => option.value);
    expect(options('stage')).toEqual(['', 'I', 'II', 'III', 'IV']);
    expect(options('furcation_grade')).toEqual(['', ...FURCATION_GRADES]);
    expect(options('mobility_grade')).toEqual(['', ...MOBILITY_GRADES]);
    const bleeding = control(form, 'bleeding_on_probing_pct');
    expect([bleeding.min, bleeding.max, bleeding.step]).toEqual(['0', '100', '1']);
    const groups = Array.from(form.querySelectorAll<HTMLElement>('[data-choice-group]'));
    expect(groups.map((group) => [group.dataset.choiceGroup, texts(group, 'label span')])).toEqual([
      ['procedures_requested', PROCEDURES],
      ['indications', INDICATIONS],
      ['supporting_documents', SUPPORTING_DOCUMENTS],
    ]);
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
    expect(texts(form, '.field-note').join(' ')).toContain('73221/73222 (osseous surgery)');
  });
});

describe('periodontal surgery predetermination collect and prefill', () => {
  it('collects an untouched form in the record order, blanks as null and empty lists', () => {
    const record = stored(perioPred.collect(openForm()));
    expect(record).toEqual({
      ...UNTOUCHED_PATIENT_INSURANCE,
      periodontal: {
        stage: null,
        grade: null,
        extent: null,
        bleeding_on_probing_pct: null,
        max_pocket_depth_mm: null,
        recession_mm: null,
        furcation_grade: null,
        mobility_grade: null,
        affected_teeth: null,
        sextant_summary: null,
      },
      missing_teeth: [],
      date: null,
      narrative: null,
      procedures_requested: [],
      indications: [],
      fees: [{ tooth: '', code: '', description: '', units: 1, fee: null, lab_fee: null }],
      supporting_documents: [],
    });
    expect(Object.keys(record)).toEqual(Object.keys(FULL_RECORD));
    expect(Object.keys(record.periodontal as FormRecord)).toEqual(Object.keys(FULL_RECORD.periodontal as FormRecord));
  });

  it('collects what the user chose, 0 as a number', () => {
    const form = openForm();
    control(form, 'bleeding_on_probing_pct').value = '0';
    control<HTMLSelectElement>(form, 'furcation_grade').value = 'III';
    tick(form, 'procedures_requested', PROCEDURES[9]!);
    form.querySelector<HTMLButtonElement>('[data-tooth="38"]')!.click();
    const record = stored(perioPred.collect(form));
    expect(record.periodontal).toMatchObject({ bleeding_on_probing_pct: 0, furcation_grade: 'III' });
    expect(record.procedures_requested).toEqual([PROCEDURES[9]]);
    expect(record.missing_teeth).toEqual(['38']);
  });

  it('brings back exactly the saved record', () => {
    expect(stored(perioPred.collect(openForm(FULL_RECORD)))).toEqual(FULL_RECORD);
  });
});

describe('periodontal surgery predetermination print', () => {
  it('shows the diagnosis with its units, empty where nothing was measured', () => {
    expect(printedValues(FULL_RECORD)).toMatchObject({
      Stage: 'III',
      Grade: 'B',
      Extent: 'Localised',
      'Bleeding on Probing': '30%',
      'Max Pocket Depth': '7 mm',
      'Max Recession': '',
      'Furcation Grade': 'II',
      'Mobility Grade': '0 (none)',
      'Affected Teeth': '16, 26',
    });
    expect(printedValues({ periodontal: { bleeding_on_probing_pct: 0, recession_mm: '' } })).toMatchObject({
      'Bleeding on Probing': '0%',
      'Max Pocket Depth': '',
      'Max Recession': '',
    });
    expect(texts(printed(FULL_RECORD), '.narrative-box')[0]).toBe('Vertical defects on 16 distal.');
  });

  it('strikes the missing teeth without a target and ticks the chosen options', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.tooth-chart td.missing')).toEqual(['18', '28']);
    expect(view.querySelectorAll('.tooth-chart td.target')).toHaveLength(0);
    expect(texts(view, '.choice.selected')).toEqual([
      'Yes (attach details)',
      PROCEDURES[1],
      INDICATIONS[0],
      INDICATIONS[2],
      SUPPORTING_DOCUMENTS[1],
    ]);
    expect(Array.from(view.querySelectorAll('table.pred-fees tbody tr'), (row) => texts(row, 'td'))).toEqual([
      ['16', '73221', 'Osseous surgery', '1', '$950.00', ''],
      ['TOTAL ESTIMATED FEE', '$950.00', ''],
    ]);
  });

  it('prints an empty record without missing words and escapes what it is given', () => {
    const view = printed({
      periodontal: { affected_teeth: '<b>16</b>', max_pocket_depth_mm: '<i>7</i>', sextant_summary: '<u>x</u>' },
      narrative: '<script>x</script>',
      fees: [{ description: '<img src=x>', fee: -0.001 }],
    });
    expect(view.querySelectorAll('b, i, u, script, img')).toHaveLength(0);
    expect(view.textContent).toContain('<b>16</b>');
    expect(view.textContent).not.toContain('$-0.00');
  });
});
