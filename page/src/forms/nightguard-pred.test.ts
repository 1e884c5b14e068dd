// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import options from '../../../forms/data/nightguard_pred.json';
import { findForm } from '../toolkit/registry';
import './index';
import { afterHeading, openDefinition, printedBody, texts, UNTOUCHED_PATIENT_INSURANCE } from './test-form';

const nightguardPred = findForm('nightguard_pred')!;
const {
  adjunctive_procedures: ADJUNCTIVE_PROCEDURES,
  indications: INDICATIONS,
  supporting_documents: SUPPORTING_DOCUMENTS,
} = options;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(nightguardPred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(nightguardPred, record);
}

// Label → value of every field of the kv-grid after the heading.
function gridAfter(view: HTMLElement, heading: string): Record<string, string> {
  return Object.fromEntries(
    Array.from(afterHeading(view, heading)!.querySelectorAll('.field'), (item) => [
      item.querySelector('.label')!.textContent,
      item.querySelector('.value')!.textContent,
    ]),
  );
}

const EMPTY_FINDINGS = {
  clicking: null,
  crepitus: null,
  deviation: null,
  limited_opening: null,
  muscle_pain: null,
  tooth_wear: null,
  notes: null,
};

const FULL_RECORD: FormRecord = {
  ...UNTOUCHED_PATIENT_INSURANCE,
  patient: { ...UNTOUCHED_PATIENT_INSURANCE.patient, name: 'Ada Lovelace' },
  case: {
    appliance_type: 'Hard occlusal splint (Michigan / stabilization)',
    arch: 'Maxillary',
    primary_indication: 'Bruxism (sleep)',
    bruxism_severity: 'Severe',
    fabrication_method: 'Chairside',
    wear_schedule: 'Nightly during sleep',
  },
  findings: { ...EMPTY_FINDINGS, clicking: 'Right side', limited_opening: 'Yes (< 35 mm)', notes: 'Click at 22mm.' },
  date: '2026-02-01',
  narrative: 'Generalised wear.',
  indications: [INDICATIONS[0]],
  adjunctive_procedures: [ADJUNCTIVE_PROCEDURES[2]],
  fees: [{ tooth: 'N/A', code: '14611', description: 'Occlusal guard', units: 1, fee: 650, lab_fee: 180 }],
  supporting_documents: [SUPPORTING_DOCUMENTS[3]],
};

describe('night guard predetermination markup', () => {
  const form = openForm();

  it('starts every select at an empty "—" and a fee row at "N/A"', () => {
    const selects = Array.from(
      form.querySelectorAll<HTMLSelectElement>('[data-section="case"] select, [data-section="findings"] select'),
    );
    expect(selects.map((item) => item.name)).toEqual([
      'appliance_type',
      'arch',
      'primary_indication',
      'bruxism_severity',
      'fabrication_method',
      'clicking',
      'crepitus',
      'deviation',
      'limited_opening',
      'muscle_pain',
      'tooth_wear',
    ]);
    for (const item of selects) expect([item.value, item.options[0].text]).toEqual(['', '—']);
    expect(texts(form, '[name="limited_opening"] option')).toEqual([
      '—',
      'No (≥ 40 mm)',
      'Yes (35–39 mm)',
      'Yes (< 35 mm)',
    ]);
    expect(form.querySelector<HTMLInputElement>('[data-repeat="fees"] [name="tooth"]')!.value).toBe('N/A');
  });
});

describe('night guard predetermination print', () => {
  it('shows the summary and the findings, a literal less-than sign and the notes', () => {
    const view = printed(FULL_RECORD);
    expect(gridAfter(view, 'Appliance Summary')).toEqual({
      'Appliance Type': 'Hard occlusal splint (Michigan / stabilization)',
      Arch: 'Maxillary',
      'Primary Indication': 'Bruxism (sleep)',
      'Bruxism Severity': 'Severe',
      'Fabrication Method': 'Chairside',
      'Patient Wear Schedule': 'Nightly during sleep',
    });
    expect(gridAfter(view, 'Clinical Findings')).toEqual({
      'TMJ Clicking': 'Right side',
      'TMJ Crepitus': '',
      'Mandibular Deviation': '',
      'Limited Opening (< 40 mm)': 'Yes (< 35 mm)',
      'Pain on Palpation (muscles)': '',
      'Wear Facets / Tooth Wear': '',
    });
    expect(texts(view, '.narrative-box')).toEqual(['Click at 22mm.', 'Generalised wear.']);
  });

  it('leaves out the notes box without notes and prints the fees', () => {
    const view = printed({ ...FULL_RECORD, findings: EMPTY_FINDINGS });
    expect(texts(view, '.narrative-box')).toEqual(['Generalised wear.']);
    expect(Array.from(view.querySelectorAll('table.pred-fees tbody tr'), (row) => texts(row, 'td'))).toEqual([
      ['N/A', '14611', 'Occlusal guard', '1', '$650.00', '$180.00'],
      ['TOTAL ESTIMATED FEE', '$650.00', '$180.00'],
    ]);
  });

  it('prints an empty record without missing words and escapes what it is given', () => {
    const view = printed({ case: { arch: '<b>x</b>' }, findings: { notes: '<img src=x>' } });
    expect(view.querySelectorAll('b, img')).toHaveLength(0);
  });
});
