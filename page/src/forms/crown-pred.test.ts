// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import options from '../../../forms/data/crown_pred.json';
import { findForm } from '../toolkit/registry';
import './index';
import { control, openDefinition, printedBody, stored, texts, tick, ticked } from './test-form';

const crownPred = findForm('crown_pred')!;
const {
  indications: INDICATIONS,
  periodontal: PERIODONTAL_STATUSES,
  previous_restoration: PREVIOUS_RESTORATIONS,
  pulpal: PULPAL_STATUSES,
  supporting_documents: SUPPORTING_DOCUMENTS,
} = options;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(crownPred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(crownPred, record);
}

const FULL_RECORD: FormRecord = {
  patient: {
    name: 'Ada Lovelace',
    chart_number: 'A-1001',
    date_of_birth: '1985-12-10',
    phone: '416-555-0199',
    address: ['1 Main St', 'Toronto ON'],
  },
  insurance: {
    carrier: 'Acme Life',
    carrier_id: '000123',
    policy_number: 'P-77',
    certificate: 'C-9',
    subscriber: 'Ada Lovelace',
    relationship: 'Self',
    subscriber_dob: '1985-12-10',
    secondary: true,
  },
  tooth: {
    number: '16',
    date_of_service: '2026-03-05',
    surfaces: ['M', 'O', 'D'],
    previous_restoration: 'Amalgam',
    pulpal: 'RCT planned',
    periodontal: null,
    indications: [INDICATIONS[0], INDICATIONS[3]],
  },
  missing_teeth: ['18', '28'],
  date: '2026-02-01',
  narrative: 'Large failing MOD amalgam.\n\nCusp fractured.',
  fees: [
    { tooth: '', code: '27211', description: 'Crown', units: 1, fee: 1000, lab_fee: 250 },
    { tooth: '17', code: '02111', description: 'PA', units: 2, fee: 30.5, lab_fee: null },
  ],
  supporting_documents: [SUPPORTING_DOCUMENTS[0], SUPPORTING_DOCUMENTS[9]],
};

describe('crown predetermination markup', () => {
  const form = openForm();

  it('has its sections in order', () => {
    expect(
      Array.from(form.querySelectorAll('[data-section]'), (element) => element.getAttribute('data-section')),
    ).toEqual(['patient', 'insurance', '_tooth_chart', 'tooth']);
    expect(texts(form, 'fieldset.section > .lbl')).toEqual([
      'Previous Restoration',
      'Pulpal / Endodontic Status',
      'Periodontal Status',
      'Indication for Crown (all that apply)',
    ]);
  });

  it('asks for the tooth number and offers the seven surfaces as plain boxes', () => {
    expect(control(form, 'number').required).toBe(true);
    expect(control(form, 'number').placeholder).toBe('e.g. 16');
    const surfaces = Array.from(form.querySelectorAll<HTMLInputElement>('input[name="surfaces"]'));
    expect(surfaces.map((box) => [box.type, box.value, box.parentElement!.textContent])).toEqual(
      ['M', 'O', 'I', 'D', 'B', 'V', 'L'].map((letter) => ['checkbox', letter, letter]),
    );
    expect(surfaces.every((box) => box.closest('[data-choice-group]') === null)).toBe(true);
  });

  it('offers every option list with nothing chosen', () => {
    const groups = Array.from(form.querySelectorAll<HTMLElement>('[data-choice-group]'));
    expect(groups.map((group) => [group.dataset.choiceGroup, group.dataset.choiceType, group.className])).toEqual([
      ['previous_restoration', 'radio', 'choice-grid'],
      ['pulpal', 'radio', 'choice-grid'],
      ['periodontal', 'radio', 'choice-grid'],
      ['indications', 'checkbox', 'choice-grid wide-items'],
      ['supporting_documents', 'checkbox', 'choice-grid'],
    ]);
    expect(groups.map((group) => texts(group, 'label span'))).toEqual([
      PREVIOUS_RESTORATIONS,
      PULPAL_STATUSES,
      PERIODONTAL_STATUSES,
      INDICATIONS,
      SUPPORTING_DOCUMENTS,
    ]);
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
  });

  it('has the narrative area with its note', () => {
    const narrative = control<HTMLTextAreaElement>(form, 'narrative');
    expect(narrative.rows).toBe(10);
    expect(narrative.placeholder).toBe('Tooth 16 presents with a large failing MOD amalgam restoration...');
    expect(texts(form, '.field-note')).toContain('Paragraph breaks are preserved in the PDF.');
  });
});

describe('crown predetermination collect and prefill', () => {
  it('collects what the user chose', () => {
    const form = openForm();
    control(form, 'number').value = '16';
    tick(form, 'surfaces', 'D');
    tick(form, 'surfaces', 'M');
    tick(form, 'pulpal', 'RCT planned');
    tick(form, 'indications', INDICATIONS[3]!);
    tick(form, 'supporting_documents', SUPPORTING_DOCUMENTS[2]!);
    form.querySelector<HTMLButtonElement>('[data-tooth="28"]')!.click();
    form.querySelector<HTMLButtonElement>('[data-tooth="18"]')!.click();
    const record = stored(crownPred.collect(form));
    expect(record.tooth).toMatchObject({
      number: '16',
      surfaces: ['M', 'D'],
      pulpal: 'RCT planned',
      previous_restoration: null,
      indications: [INDICATIONS[3]],
    });
    expect(record.missing_teeth).toEqual(['18', '28']);
    expect(record.supporting_documents).toEqual([SUPPORTING_DOCUMENTS[2]]);
  });

  it('brings back exactly the saved record, surfaces included', () => {
    const form = openForm(FULL_RECORD);
    expect(ticked(form, 'surfaces')).toEqual(['M', 'O', 'D']);
    expect(form.querySelectorAll('.tooth-btn.missing')).toHaveLength(2);
    expect(stored(crownPred.collect(form))).toEqual(FULL_RECORD);
  });

  it('unticks every surface when the saved list is empty or missing', () => {
    for (const surfaces of [[], undefined]) {
      const form = openForm({ tooth: { number: '16', surfaces } });
      expect(ticked(form, 'surfaces')).toEqual([]);
    }
  });
});

describe('crown predetermination print', () => {
  it('highlights the crowned tooth and strikes the missing ones', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.tooth-chart td.target')).toEqual(['16']);
    expect(texts(view, '.tooth-chart td.missing')).toEqual(['18', '28']);
    expect(printed({ missing_teeth: ['18'] }).querySelectorAll('.tooth-chart td.target')).toHaveLength(0);
  });

  it('shows the findings with the chosen options selected', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.kv-grid.three .value')).toEqual(['16', '2026-03-05', 'M, O, D']);
    expect(texts(view, '.choice.selected')).toEqual([
      'Yes (attach details)',
      'Amalgam',
      'RCT planned',
      INDICATIONS[0],
      INDICATIONS[3],
      SUPPORTING_DOCUMENTS[0],
      SUPPORTING_DOCUMENTS[9],
    ]);
  });

  it('prints the fees for the crowned tooth with their totals, empty units as 1', () => {
    const rows = Array.from(printed(FULL_RECORD).querySelectorAll('table.pred-fees tbody tr'), (row) =>
      texts(row, 'td'),
    );
    expect(rows).toEqual([
      ['', '27211', 'Crown', '1', '$1,000.00', '$250.00'],
      ['17', '02111', 'PA', '2', '$30.50', ''],
      ['TOTAL ESTIMATED FEE', '$1,030.50', '$250.00'],
    ]);
    const withoutTooth = printed({ tooth: { number: '16' }, fees: [{ code: '27211', fee: 1000, units: null }] });
    expect(texts(withoutTooth.querySelector('table.pred-fees tbody tr')!, 'td')).toEqual([
      '16',
      '27211',
      '',
      '1',
      '$1,000.00',
      '',
    ]);
  });

  it('shows the provider, narrative and signature', () => {
    const view = printed(FULL_RECORD);
    expect(view.textContent).toContain('123456789');
    expect(texts(view, '.narrative-box')).toEqual(['Large failing MOD amalgam.\n\nCusp fractured.']);
    expect(texts(view, '.signature-label')).toEqual(['Dr. Jane Roe — Dentist \u00a0•\u00a0 Date (YYYY-MM-DD)']);
  });

  it('prints an empty record without missing words and escapes what it is given', () => {
    const view = printed({
      tooth: { number: '<b>16</b>', surfaces: ['<i>M</i>'] },
      narrative: '<script>x</script>',
      fees: [{ description: '<img src=x>', fee: -0.001 }],
    });
    expect(view.querySelectorAll('b, i, script, img')).toHaveLength(0);
    expect(view.textContent).toContain('<b>16</b>');
    expect(view.textContent).not.toContain('$-0.00');
  });
});
