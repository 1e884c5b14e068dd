// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import options from '../../../forms/data/ortho_pred.json';
import { findForm } from '../toolkit/registry';
import './index';
import { afterHeading, openDefinition, printedBody, stored, texts, UNTOUCHED_PATIENT_INSURANCE } from './test-form';

const orthoPred = findForm('ortho_pred')!;
const { findings: FINDINGS, indications: INDICATIONS, phase: PHASES, records_attached: RECORDS_ATTACHED } = options;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(orthoPred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(orthoPred, record);
}

const FULL_RECORD: FormRecord = {
  ...UNTOUCHED_PATIENT_INSURANCE,
  patient: { ...UNTOUCHED_PATIENT_INSURANCE.patient, name: 'Ada Lovelace' },
  case: {
    duration_months: 24,
    angle_class: 'Class II Division 1',
    skeletal_pattern: 'Skeletal Class II',
    phase: PHASES[1],
    treatment_type: 'Clear aligner therapy',
  },
  cephalometric: {
    overjet_mm: 6.5,
    overbite_pct: 40,
    midline_deviation_mm: null,
    crowding_mm: -3,
    arch_length_discrepancy: '-4mm upper',
    findings: ['Deep bite', 'Rotations'],
  },
  date: '2026-02-01',
  narrative: 'Class II Div 1 malocclusion.',
  indications: [INDICATIONS[1]],
  records_attached: [RECORDS_ATTACHED[0], RECORDS_ATTACHED[1]],
  fees: [{ tooth: 'N/A', code: '81101', description: 'Comprehensive', units: 1, fee: 6500, lab_fee: null }],
};

describe('orthodontic predetermination markup', () => {
  const form = openForm();

  it('has its sections and captions in order, and no tooth chart', () => {
    expect(texts(form, 'fieldset.section > .lbl')).toEqual([
      'Angle Classification',
      'Skeletal Pattern',
      'Treatment Phase',
      'Treatment Modality',
      'Additional Findings (all that apply)',
    ]);
    expect(form.querySelector('[data-tooth-chart]')).toBeNull();
  });

  it('offers the measurements with their limits and the option groups, nothing chosen', () => {
    const overbite = form.querySelector<HTMLInputElement>('[name="overbite_pct"]')!;
    expect([overbite.type, overbite.min, overbite.max, overbite.step]).toEqual(['number', '0', '100', '1']);
    const duration = form.querySelector<HTMLInputElement>('[name="duration_months"]')!;
    expect([duration.min, duration.max, duration.step]).toEqual(['1', '60', '1']);
    expect(form.querySelector('[data-section="cephalometric"]')!.querySelector('.field-grid.three')).not.toBeNull();
    expect(FINDINGS).toHaveLength(15);
    expect(INDICATIONS).toHaveLength(10);
    expect(RECORDS_ATTACHED).toHaveLength(9);
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
    expect(form.querySelector<HTMLInputElement>('[data-repeat="fees"] [name="tooth"]')!.value).toBe('N/A');
  });
});

describe('orthodontic predetermination collect and prefill', () => {
  it('leaves a phase stored as null unchosen while restoring the other choices', () => {
    const case_ = { ...(FULL_RECORD.case as FormRecord), phase: null };
    const record = stored(orthoPred.collect(openForm({ ...FULL_RECORD, case: case_ })));
    expect(record.case).toEqual(case_);
  });
});

describe('orthodontic predetermination print', () => {
  it('prints the measurements with their units, "40%" as the document writes it, and the findings', () => {
    const view = printed(FULL_RECORD);
    const grid = afterHeading(view, 'Cephalometric & Clinical Measurements')!;
    expect(grid.className).toBe('kv-grid three');
    expect(texts(grid, '.value')).toEqual(['6.5 mm', '40%', '', '-3 mm', '-4mm upper']);
    expect(texts(grid.nextElementSibling!, '.choice.selected')).toEqual(['Deep bite', 'Rotations']);
    expect(texts(view, '.choice-label')).toContain('Additional Findings');
  });

  it('prints the estimated duration with the classification, where the document has it', () => {
    const view = printed(FULL_RECORD);
    let grid = afterHeading(view, 'Orthodontic Classification');
    while (grid !== null && grid.tagName !== 'H2' && !grid.classList.contains('kv-grid'))
      grid = grid.nextElementSibling;
    expect(texts(grid!, '.label')).toEqual(['Estimated Duration']);
    expect(texts(grid!, '.value')).toEqual(['24 months']);
  });

  it('prints "N/A" for a fee row without a tooth value at all', () => {
    const view = printed({
      fees: [
        { code: '81101', fee: 6500 },
        { tooth: '', code: '81201', fee: null },
      ],
    });
    expect(Array.from(view.querySelectorAll('table.pred-fees tbody tr'), (row) => texts(row, 'td'))).toEqual([
      ['N/A', '81101', '', '1', '$6,500.00', ''],
      ['', '81201', '', '1', '', ''],
      ['TOTAL ESTIMATED FEE', '$6,500.00', ''],
    ]);
  });

  it('prints an empty record without missing words and escapes what it is given', () => {
    const view = printed({ cephalometric: { arch_length_discrepancy: '<b>x</b>', overjet_mm: Number.NaN } });
    expect(view.querySelectorAll('b')).toHaveLength(0);
    expect(view.textContent).not.toContain('NaN');
  });
});
