// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import options from '../../../forms/data/treatment_claim.json';
import { findForm } from '../toolkit/registry';
import './index';
import { openDefinition, printedBody, stored, texts, UNTOUCHED_PATIENT_INSURANCE } from './test-form';

const treatmentClaim = findForm('treatment_claim')!;
const { supporting_documents: CLAIM_DOCUMENTS } = options;
import { claimTotals } from './treatment-claim';

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(treatmentClaim, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(treatmentClaim, record);
}

// Label → value of every field of the kv-grid after the heading.
function gridAfter(view: HTMLElement, heading: string): Record<string, string> {
  const found = Array.from(view.querySelectorAll('h2')).find((element) => element.textContent === heading);
  const grid = found!.nextElementSibling!;
  return Object.fromEntries(
    Array.from(grid.querySelectorAll('.field'), (item) => [
      item.querySelector('.label')!.textContent,
      item.querySelector('.value')!.textContent,
    ]),
  );
}

function procedureRows(view: HTMLElement): string[][] {
  return Array.from(view.querySelectorAll('table.pred-fees tbody tr'), (row) => texts(row, 'td'));
}

function row(values: FormRecord): FormRecord {
  return {
    date_of_service: '',
    tooth: '',
    surfaces: '',
    code: '',
    description: '',
    units: 1,
    fee: null,
    lab_fee: null,
    ...values,
  };
}

const FULL_RECORD: FormRecord = {
  ...UNTOUCHED_PATIENT_INSURANCE,
  patient: { ...UNTOUCHED_PATIENT_INSURANCE.patient, name: 'Ada Lovelace', chart_number: 'A-1001' },
  claim: {
    pred_reference: 'PRED-2025-0432',
    pred_date: '2025-11-02',
    treatment_period_start: '2026-01-10',
    treatment_period_end: '2026-03-05',
    total_treatment_visits: 3,
  },
  payment: { patient_payment: 300, insurance_payment: 900, notes: 'Deposit at consultation.' },
  date: '2026-03-06',
  narrative: 'Crown seated on 36.',
  procedures_rendered: [
    row({
      date_of_service: '2026-03-05',
      tooth: '36',
      surfaces: 'MOD',
      code: '27211',
      description: 'Crown',
      fee: 1000,
    }),
  ],
  supporting_documents: ['Periodontal charting'],
};

describe('standard dental claim markup', () => {
  const form = openForm();

  it('has its sections in order', () => {
    expect(
      Array.from(form.querySelectorAll('[data-section]'), (element) => element.getAttribute('data-section')),
    ).toEqual(['patient', 'insurance', 'claim', 'payment']);
  });

  it('has the procedure table with its columns and add button', () => {
    expect(texts(form, '[data-repeat="procedures_rendered"] thead th')).toEqual([
      '#',
      'Date of Service',
      'Tooth',
      'Surfaces',
      'Code',
      'Procedure Description',
      'Units',
      'Fee',
      'Lab Fee',
      'Remove',
    ]);
    expect(texts(form, '[data-repeat-target="procedures_rendered"]')).toEqual(['+ Add procedure']);
  });

  it('offers the eight documents, none ticked', () => {
    expect(texts(form, '[data-choice-group="supporting_documents"] label span')).toEqual(CLAIM_DOCUMENTS);
    expect(CLAIM_DOCUMENTS).toHaveLength(8);
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
  });
});

describe('claimTotals', () => {
  it.each([
    ['a claim paid in full owes nothing', [100.1, 200.2], [null, null], [100.1, 200.2], 300.3, 0],
    ['an overpayment owes a negative balance', [1000], [null], [300, 900], 1000, -200],
    ['lab fees count in the charges', [0.1], [0.2], [null, 0.3], 0.3, 0],
    ['missing and unreadable amounts count as zero', [null, 'n/a'], ['', 150], [null, null], 150, 150],
  ])('%s', (_, fees, labFees, payments, combined, outstanding) => {
    const totals = claimTotals({
      procedures_rendered: fees.map((fee, index) => row({ fee, lab_fee: labFees[index] })),
      payment: { patient_payment: payments[0], insurance_payment: payments[1] },
    });
    expect(totals.totalCombined).toBe(combined);
    expect(totals.outstanding).toBe(outstanding);
  });
});

describe('standard dental claim print', () => {
  it('shows the claim summary with ISO dates', () => {
    expect(gridAfter(printed(FULL_RECORD), 'Claim Summary')).toEqual({
      'Predetermination Reference': 'PRED-2025-0432',
      'Predetermination Date': '2025-11-02',
      'Treatment Period — Start': '2026-01-10',
      'Treatment Period — End': '2026-03-05',
      'Total Treatment Visits': '3',
    });
  });

  it('prints the procedures with the tooth and its surfaces, the subtotal and the total', () => {
    expect(procedureRows(printed(FULL_RECORD))).toEqual([
      ['2026-03-05', '36 (MOD)', '27211', 'Crown', '1', '$1,000.00', ''],
      ['SUBTOTAL — Professional Fees', '$1,000.00', ''],
      ['TOTAL CHARGES', '$1,000.00'],
    ]);
  });

  it('prints an untouched procedure row with empty money cells and $0.00 totals', () => {
    const view = printed(stored(treatmentClaim.collect(openForm())));
    expect(procedureRows(view)).toEqual([
      ['', '', '', '', '1', '', ''],
      ['SUBTOTAL — Professional Fees', '$0.00', ''],
      ['TOTAL CHARGES', '$0.00'],
    ]);
    expect(gridAfter(view, 'Payment Summary')).toEqual({
      'Total Charges': '$0.00',
      'Patient Payment Received': '',
      'Insurance Payment Received': '',
      'Outstanding Balance': '$0.00',
    });
  });

  it('shows an overpayment as a negative balance and the notes only in the payment box', () => {
    const view = printed(FULL_RECORD);
    expect(gridAfter(view, 'Payment Summary')).toEqual({
      'Total Charges': '$1,000.00',
      'Patient Payment Received': '$300.00',
      'Insurance Payment Received': '$900.00',
      'Outstanding Balance': '$-200.00',
    });
    expect(texts(view, '.narrative-box')).toEqual(['Deposit at consultation.', 'Crown seated on 36.']);
  });

  it('reads a claim paid in full as $0.00 outstanding', () => {
    const view = printed({
      procedures_rendered: [row({ fee: 100.1 }), row({ fee: 200.2 })],
      payment: { patient_payment: 300.3 },
    });
    expect(gridAfter(view, 'Payment Summary')['Outstanding Balance']).toBe('$0.00');
  });

  it('marks the ticked documents and signs for the patient and the dentist', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.choice.selected')).toEqual(['No', 'Periodontal charting']);
    expect(texts(view, '.signature-label')).toEqual([
      'Ada Lovelace — Patient (or Authorized Representative)\u00a0•\u00a0Date (YYYY-MM-DD)',
      'Dr. Jane Roe — Dentist \u00a0•\u00a0 Date (YYYY-MM-DD)',
    ]);
  });

  it('prints an empty record without missing words and escapes what it is given', () => {
    const view = printed({
      claim: { pred_reference: '<b>x</b>' },
      procedures_rendered: [row({ description: '<img src=x>', fee: -0.001 })],
      payment: { notes: '<script>x</script>' },
    });
    expect(view.querySelectorAll('b, img, script')).toHaveLength(0);
    expect(view.textContent).not.toContain('$-0.00');
  });
});
