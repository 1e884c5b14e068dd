// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import BRIDGE_OPTIONS from '../../../forms/data/bridge_pred.json';
import { findForm } from '../toolkit/registry';
import './index';
import { afterHeading, openDefinition, printedBody, stored, texts, UNTOUCHED_PATIENT_INSURANCE } from './test-form';

const bridgePred = findForm('bridge_pred')!;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(bridgePred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(bridgePred, record);
}

function tableRows(table: Element | null): string[][] {
  return Array.from(table!.querySelectorAll('tbody tr'), (row) => texts(row, 'td'));
}

const EMPTY_ABUTMENT = {
  tooth: '',
  role: '',
  vitality: '',
  existing_restoration: '',
  periodontal_status: '',
  planned_material: '',
};

const FULL_RECORD: FormRecord = {
  ...UNTOUCHED_PATIENT_INSURANCE,
  patient: { ...UNTOUCHED_PATIENT_INSURANCE.patient, name: 'Ada Lovelace' },
  case: {
    bridge_type: 'Cantilever (single abutment)',
    material: 'Gold / high-noble',
    arch: 'Maxillary',
    primary_reason: 'Failed implant',
    edentulous_duration_months: 0,
    implant_alternative_discussed: 'Yes — contraindicated',
    span_summary: '3-unit bridge spanning 24–25–26.',
  },
  missing_teeth: ['25', '28'],
  date: '2026-03-06',
  narrative: 'Tooth 25 lost to a root fracture.',
  abutments: [
    {
      tooth: '24',
      role: 'Abutment (mesial)',
      vitality: 'Vital (responds to testing)',
      existing_restoration: 'MOD amalgam',
      periodontal_status: 'Mobility Grade 1',
      planned_material: 'Gold',
    },
    { ...EMPTY_ABUTMENT, tooth: '26', role: 'Abutment (distal)' },
  ],
  pontics: [
    { tooth: '25', edentulous_duration_months: 0, ridge_condition: 'Class I (favourable, no defect)', notes: 'Ovate' },
  ],
  indications: [BRIDGE_OPTIONS.indications[2]],
  adjunctive_procedures: [BRIDGE_OPTIONS.adjunctive_procedures[0], BRIDGE_OPTIONS.adjunctive_procedures[6]],
  fees: [{ tooth: '24', code: '27201', description: 'Crown — abutment', units: 1, fee: 1000, lab_fee: 250 }],
  supporting_documents: [BRIDGE_OPTIONS.supporting_documents[7]],
};

describe('bridge predetermination markup', () => {
  const form = openForm();

  it('offers every select with "—" first', () => {
    for (const name of ['bridge_type', 'material', 'arch', 'primary_reason', 'implant_alternative_discussed']) {
      const options = Array.from(form.querySelectorAll<HTMLOptionElement>(`select[name="${name}"] option`));
      expect(options.map((option) => option.textContent)).toEqual(['—', ...BRIDGE_OPTIONS[name as 'arch']]);
      expect(options[0].value).toBe('');
    }
  });

  it('has the abutment and pontic tables with their columns and add buttons', () => {
    expect(texts(form, '[data-repeat="abutments"] thead th')).toEqual([
      '#',
      'Tooth',
      'Role',
      'Vitality',
      'Existing Restoration',
      'Periodontal Status',
      'Planned Material',
      'Remove',
    ]);
    expect(texts(form, '[data-repeat="pontics"] thead th')).toEqual([
      '#',
      'Tooth Position',
      'Edentulous Duration (months)',
      'Ridge Condition',
      'Notes',
      'Remove',
    ]);
    expect(texts(form, '.add-row-btn')).toEqual(['+ Add abutment', '+ Add pontic', '+ Add fee row']);
  });

  it('offers the nine indications, seven procedures and eight documents, none ticked', () => {
    expect(texts(form, '[data-choice-group="indications"] span')).toEqual(BRIDGE_OPTIONS.indications);
    expect(texts(form, '[data-choice-group="adjunctive_procedures"] span')).toEqual(
      BRIDGE_OPTIONS.adjunctive_procedures,
    );
    expect(texts(form, '[data-choice-group="supporting_documents"] span')).toEqual(BRIDGE_OPTIONS.supporting_documents);
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
  });
});

describe('bridge predetermination print', () => {
  it('shows the case summary, 0 months included, and the span summary below it', () => {
    const view = printed(FULL_RECORD);
    expect(texts(afterHeading(view, 'Case Summary')!, '.value')).toEqual([
      'Cantilever (single abutment)',
      'Gold / high-noble',
      'Maxillary',
      'Failed implant',
      '0 months',
      'Yes — contraindicated',
    ]);
    expect(afterHeading(view, 'Case Summary')!.nextElementSibling!.textContent).toBe(
      '3-unit bridge spanning 24–25–26.',
    );
  });

  it('strikes the missing teeth and highlights the pontics, not the abutments', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, 'table.tooth-chart td.missing')).toEqual(['25', '28']);
    expect(texts(view, 'table.tooth-chart td.target')).toEqual(['25']);
  });

  it('prints the abutment and pontic rows with dashes for what was left blank', () => {
    const view = printed(FULL_RECORD);
    expect(tableRows(afterHeading(view, 'Abutment Teeth'))).toEqual([
      ['24', 'Abutment (mesial)', 'Vital (responds to testing)', 'MOD amalgam', 'Mobility Grade 1', 'Gold'],
      ['26', 'Abutment (distal)', '—', '—', '—', '—'],
    ]);
    expect(tableRows(afterHeading(view, 'Pontics (Replacement Teeth)'))).toEqual([
      ['25', '0 months', 'Class I (favourable, no defect)', 'Ovate'],
    ]);
  });

  it('prints an untouched form with a row of dashes in each table and an empty fee row', () => {
    const view = printed(stored(bridgePred.collect(openForm())));
    expect(tableRows(afterHeading(view, 'Abutment Teeth'))).toEqual([['', '', '—', '—', '—', '—']]);
    expect(tableRows(afterHeading(view, 'Pontics (Replacement Teeth)'))).toEqual([['', '—', '—', '']]);
    expect(texts(view, 'table.tooth-chart td.target')).toEqual([]);
    expect(view.querySelectorAll('.narrative-box')).toHaveLength(1);
    expect(view.textContent).not.toMatch(/null|undefined|NaN|\$-0\.00/);
  });

  it('leaves the row tables out when there are no rows', () => {
    const view = printed({});
    expect(afterHeading(view, 'Abutment Teeth')!.tagName).toBe('H2');
    expect(afterHeading(view, 'Pontics (Replacement Teeth)')!.tagName).toBe('H2');
  });

  it('ticks the chosen options and signs for the dentist', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.choice.selected')).toEqual([
      'No',
      BRIDGE_OPTIONS.indications[2],
      BRIDGE_OPTIONS.adjunctive_procedures[0],
      BRIDGE_OPTIONS.adjunctive_procedures[6],
      BRIDGE_OPTIONS.supporting_documents[7],
    ]);
    expect(texts(view, '.signature-label')).toEqual(['Dr. Jane Roe — Dentist \u00a0•\u00a0 Date (YYYY-MM-DD)']);
  });

  it('escapes what it is given and prints no missing words', () => {
    const view = printed({
      case: { bridge_type: '<b>x</b>', span_summary: '<script>x</script>', edentulous_duration_months: 'NaN' },
      abutments: [{ tooth: '<img src=x>', vitality: '<i>v</i>' }],
      pontics: [{ notes: '<u>n</u>', edentulous_duration_months: 'abc' }],
    });
    expect(view.querySelectorAll('b, script, img, i, u')).toHaveLength(0);
    expect(view.textContent).not.toMatch(/null|undefined|NaN/);
  });
});
