// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import options from '../../../forms/data/extraction_pred.json';
import { findForm } from '../toolkit/registry';
import './index';
import { afterHeading, openDefinition, printedBody, stored, texts, UNTOUCHED_PATIENT_INSURANCE } from './test-form';

const extractionPred = findForm('extraction_pred')!;
const {
  adjunctive_procedures: ADJUNCTIVE_PROCEDURES,
  case_indications: CASE_INDICATIONS,
  indications: INDICATIONS,
  supporting_documents: SUPPORTING_DOCUMENTS,
} = options;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(extractionPred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(extractionPred, record);
}

const EMPTY_FEE_ROW = { tooth: '', code: '', description: '', units: 1, fee: null, lab_fee: null };

const FULL_RECORD: FormRecord = {
  ...UNTOUCHED_PATIENT_INSURANCE,
  patient: { ...UNTOUCHED_PATIENT_INSURANCE.patient, name: 'Ada Lovelace' },
  missing_teeth: ['18', '46'],
  date: '2026-02-01',
  narrative: 'Impacted lower third molars.',
  case_indication: 'Third-molar removal (impaction)',
  extractions: [
    {
      tooth: '38',
      classification: 'Impacted — partial bony',
      angulation: 'Mesioangular',
      proximity: 'Close to IAN',
      notes: 'root curvature',
    },
    { tooth: '48', classification: 'Simple (forceps)', angulation: '', proximity: '', notes: '' },
  ],
  adjunctive_procedures: [ADJUNCTIVE_PROCEDURES[0], ADJUNCTIVE_PROCEDURES[5]],
  indications: [INDICATIONS[2]],
  fees: [{ tooth: '38', code: '71239', description: 'Partial bony', units: 1, fee: 420, lab_fee: null }],
  supporting_documents: [SUPPORTING_DOCUMENTS[2]],
};

describe('extraction predetermination markup', () => {
  const form = openForm();

  it('has the extraction table with its columns, selects and add button', () => {
    const headers = Array.from(form.querySelectorAll<HTMLElement>('[data-repeat="extractions"] th'));
    expect(headers.map((th) => [th.textContent, th.style.width])).toEqual([
      ['#', ''],
      ['Tooth', '80px'],
      ['Classification', '160px'],
      ['Angulation', '120px'],
      ['IAN / Sinus Proximity', '140px'],
      ['Radiographic Notes', ''],
      ['Remove', ''],
    ]);
    expect(texts(form, '[data-repeat-target="extractions"]')).toEqual(['+ Add tooth']);
    const row = form.querySelector('[data-repeat="extractions"] tbody tr')!;
    expect(texts(row, '[name="angulation"] option')).toEqual([
      '—',
      'Vertical',
      'Mesioangular',
      'Distoangular',
      'Horizontal',
      'Buccal',
      'Lingual / palatal',
      'Inverted',
      'N/A',
    ]);
    expect(row.querySelector<HTMLSelectElement>('[name="proximity"]')!.options[0].value).toBe('');
  });

  it('offers the fee table with fixed short columns and the option groups, nothing chosen', () => {
    expect(texts(form, '[data-repeat="fees"] th')).toEqual([
      '#',
      'Tooth / Site',
      'Code',
      'Procedure Description',
      'Units',
      'Fee',
      'Lab Fee',
      'Remove',
    ]);
    expect(texts(form, '[data-choice-group="case_indication"] label span')).toEqual(CASE_INDICATIONS);
    expect(CASE_INDICATIONS).toHaveLength(10);
    expect(ADJUNCTIVE_PROCEDURES).toHaveLength(12);
    expect(INDICATIONS).toHaveLength(9);
    expect(SUPPORTING_DOCUMENTS).toHaveLength(8);
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
  });
});

describe('extraction predetermination prefill', () => {
  it('opens a record without choices or rows as an empty form', () => {
    const form = openForm({ patient: { name: 'Ann Lee' }, case_indication: null });
    expect(form.querySelectorAll('tbody tr')).toHaveLength(0);
    expect(stored(extractionPred.collect(form))).toMatchObject({ case_indication: null, extractions: [], fees: [] });
  });
});

describe('extraction predetermination print', () => {
  it('captions the chosen indication "Primary Indication" and highlights the teeth to extract', () => {
    const view = printed({ ...FULL_RECORD, extractions: [...(FULL_RECORD.extractions as FormRecord[]), {}] });
    expect(afterHeading(view, 'Case Overview')!.querySelector('.choice-label')!.textContent).toBe('Primary Indication');
    expect(texts(afterHeading(view, 'Case Overview')!, '.choice.selected')).toEqual([
      'Third-molar removal (impaction)',
    ]);
    expect(texts(view, 'table.tooth-chart td.target')).toEqual(['48', '38']);
    expect(texts(view, 'table.tooth-chart td.missing')).toEqual(['18', '46']);
  });

  it('lists the extraction rows with a dash for an empty angulation or proximity', () => {
    const table = afterHeading(printed(FULL_RECORD), 'Teeth to Be Extracted')!;
    expect(texts(table, 'th')).toEqual([
      'Tooth',
      'Classification',
      'Angulation',
      'IAN / Sinus Proximity',
      'Radiographic Notes',
    ]);
    expect(Array.from(table.querySelectorAll('tbody tr'), (row) => texts(row, 'td'))).toEqual([
      ['38', 'Impacted — partial bony', 'Mesioangular', 'Close to IAN', 'root curvature'],
      ['48', 'Simple (forceps)', '—', '—', ''],
    ]);
  });

  it('leaves out the extraction table when there are no rows', () => {
    const view = printed({ extractions: [] });
    expect(afterHeading(view, 'Teeth to Be Extracted')!.tagName).toBe('H2');
  });

  it('prints the fees with an empty money cell for a blank fee', () => {
    const view = printed({ fees: [EMPTY_FEE_ROW, ...(FULL_RECORD.fees as FormRecord[])] });
    expect(Array.from(view.querySelectorAll('table.pred-fees tbody tr'), (row) => texts(row, 'td'))).toEqual([
      ['', '', '', '1', '', ''],
      ['38', '71239', 'Partial bony', '1', '$420.00', ''],
      ['TOTAL ESTIMATED FEE', '$420.00', ''],
    ]);
  });

  it('prints an empty record without missing words and escapes what it is given', () => {
    const view = printed({
      extractions: [{ tooth: '<b>38</b>', notes: '<img src=x>' }],
      narrative: '<script>x</script>',
      case_indication: '<i>x</i>',
    });
    expect(view.querySelectorAll('b, img, script, i')).toHaveLength(0);
    expect(texts(view, 'table.pred-fees td')[0]).toBe('<b>38</b>');
  });
});
