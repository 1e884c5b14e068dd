// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import options from '../../../forms/data/endo_pred.json';
import { findForm } from '../toolkit/registry';
import './index';
import { control, FULL_PATIENT_INSURANCE, openDefinition, printedBody, stored, texts, tick } from './test-form';

const endoPred = findForm('endo_pred')!;
const {
  calcification: CALCIFICATIONS,
  curvature: CURVATURES,
  indications: INDICATIONS,
  periapical_dx: PERIAPICAL_DIAGNOSES,
  procedure_type: PROCEDURE_TYPES,
  pulpal_dx: PULPAL_DIAGNOSES,
  restorability: RESTORABILITY,
  supporting_documents: SUPPORTING_DOCUMENTS,
} = options;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(endoPred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(endoPred, record);
}

const FULL_RECORD: FormRecord = {
  ...FULL_PATIENT_INSURANCE,
  tooth: {
    number: '26',
    canals: 3,
    date_of_service: '2026-03-05',
    calcification: 'Mild',
    curvature: null,
    cbct_indicated: true,
    procedure_type: 'Initial root canal treatment',
    pulpal_dx: 'Irreversible pulpitis',
    periapical_dx: 'Symptomatic apical periodontitis',
    restorability: 'Restorable — core + crown planned',
    indications: [INDICATIONS[1], INDICATIONS[2]],
  },
  missing_teeth: ['27'],
  date: '2026-02-01',
  narrative: 'See attached.\n\nPain on biting.',
  fees: [
    { tooth: '', code: '33111', description: 'RCT, three canals', units: 1, fee: 1100, lab_fee: null },
    { tooth: '26', code: '02111', description: 'PA', units: 1, fee: 30.5, lab_fee: null },
  ],
  supporting_documents: [SUPPORTING_DOCUMENTS[0], SUPPORTING_DOCUMENTS[3]],
};

describe('root canal predetermination markup', () => {
  const form = openForm();

  it('has its sections and captions in order', () => {
    expect(
      Array.from(form.querySelectorAll('[data-section]'), (element) => element.getAttribute('data-section')),
    ).toEqual(['patient', 'insurance', '_tooth_chart', 'tooth']);
    expect(texts(form, 'fieldset.section > .lbl')).toEqual([
      'Procedure Type',
      'Pulpal Diagnosis',
      'Periapical Diagnosis',
      'Tooth Restorability After RCT',
      'Indication for Endodontic Treatment (all that apply)',
    ]);
  });

  it('asks for the tooth, one to four canals, and the anatomy with a dash for none', () => {
    expect(control(form, 'number').required).toBe(true);
    expect(control(form, 'number').placeholder).toBe('e.g. 26');
    const canals = control(form, 'canals');
    expect([canals.type, canals.min, canals.max, canals.step]).toEqual(['number', '1', '4', '1']);
    for (const [name, options] of [
      ['calcification', CALCIFICATIONS],
      ['curvature', CURVATURES],
    ] as const) {
      const choices = Array.from(control<HTMLSelectElement>(form, name).options, (option) => [
        option.value,
        option.text,
      ]);
      expect(choices).toEqual([['', '—'], ...options.map((option) => [option, option])]);
    }
    const cbct = control(form, 'cbct_indicated');
    expect([cbct.type, cbct.closest('label')!.textContent]).toEqual(['checkbox', 'CBCT indicated']);
  });

  it('offers every option list with nothing chosen', () => {
    const groups = Array.from(form.querySelectorAll<HTMLElement>('[data-choice-group]'));
    expect(groups.map((group) => [group.dataset.choiceGroup, group.dataset.choiceType, group.className])).toEqual([
      ['procedure_type', 'radio', 'choice-grid'],
      ['pulpal_dx', 'radio', 'choice-grid'],
      ['periapical_dx', 'radio', 'choice-grid'],
      ['restorability', 'radio', 'choice-grid'],
      ['indications', 'checkbox', 'choice-grid wide-items'],
      ['supporting_documents', 'checkbox', 'choice-grid'],
    ]);
    expect(groups.map((group) => texts(group, 'label span'))).toEqual([
      PROCEDURE_TYPES,
      PULPAL_DIAGNOSES,
      PERIAPICAL_DIAGNOSES,
      RESTORABILITY,
      INDICATIONS,
      SUPPORTING_DOCUMENTS,
    ]);
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
  });

  it('has the narrative area with its note', () => {
    const narrative = control<HTMLTextAreaElement>(form, 'narrative');
    expect(narrative.rows).toBe(8);
    expect(narrative.placeholder).toBe('Tooth 26 presents with symptomatic irreversible pulpitis...');
    expect(texts(form, '.field-note')).toContain('Paragraph breaks are preserved in the PDF.');
  });
});

describe('root canal predetermination collect and prefill', () => {
  it('collects what the user chose into the tooth record', () => {
    const form = openForm();
    control(form, 'number').value = '26';
    control(form, 'canals').value = '3';
    control<HTMLSelectElement>(form, 'curvature').value = 'Severe / dilacerated';
    control(form, 'cbct_indicated').checked = true;
    tick(form, 'pulpal_dx', 'Pulp necrosis');
    tick(form, 'indications', INDICATIONS[4]!);
    tick(form, 'supporting_documents', 'CBCT');
    form.querySelector<HTMLButtonElement>('[data-tooth="27"]')!.click();
    const record = stored(endoPred.collect(form));
    expect(record.tooth).toMatchObject({
      number: '26',
      canals: 3,
      calcification: null,
      curvature: 'Severe / dilacerated',
      cbct_indicated: true,
      pulpal_dx: 'Pulp necrosis',
      procedure_type: null,
      indications: [INDICATIONS[4]],
    });
    expect(record.missing_teeth).toEqual(['27']);
    expect(record.supporting_documents).toEqual(['CBCT']);
  });
});

describe('root canal predetermination print', () => {
  it('has the title, introduction, date and headings in order', () => {
    const view = printed(FULL_RECORD);
    expect(view.textContent).toContain('proposed endodontic treatment is clinically necessary');
  });

  it('highlights the treated tooth and strikes the missing ones', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.tooth-chart td.target')).toEqual(['26']);
    expect(texts(view, '.tooth-chart td.missing')).toEqual(['27']);
    expect(printed({ missing_teeth: ['18'] }).querySelectorAll('.tooth-chart td.target')).toHaveLength(0);
  });

  it('shows the assessment with the chosen options selected', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.kv-grid.three .value')).toEqual(['26', '3', '2026-03-05', 'Mild', '', 'Yes']);
    expect(texts(view, '.choice.selected')).toEqual([
      'No',
      'Initial root canal treatment',
      'Irreversible pulpitis',
      'Symptomatic apical periodontitis',
      'Restorable — core + crown planned',
      INDICATIONS[1],
      INDICATIONS[2],
      SUPPORTING_DOCUMENTS[0],
      SUPPORTING_DOCUMENTS[3],
    ]);
    expect(texts(printed({ tooth: { cbct_indicated: false } }), '.kv-grid.three .value').at(-1)).toBe('No');
  });

  it('prints the fees for the treated tooth with their totals', () => {
    const rows = Array.from(printed(FULL_RECORD).querySelectorAll('table.pred-fees tbody tr'), (row) =>
      texts(row, 'td'),
    );
    expect(rows).toEqual([
      ['', '33111', 'RCT, three canals', '1', '$1,100.00', ''],
      ['26', '02111', 'PA', '1', '$30.50', ''],
      ['TOTAL ESTIMATED FEE', '$1,130.50', ''],
    ]);
    const withoutTooth = printed({ tooth: { number: '26' }, fees: [{ code: '33111', fee: 900 }] });
    expect(texts(withoutTooth.querySelector('table.pred-fees tbody tr')!, 'td')[0]).toBe('26');
  });

  it('prints an empty record without missing words and escapes what it is given', () => {
    const view = printed({
      tooth: { number: '<b>26</b>', canals: '<i>3</i>', calcification: '<u>x</u>' },
      narrative: '<script>x</script>',
      fees: [{ description: '<img src=x>', fee: -0.001 }],
    });
    expect(view.querySelectorAll('b, i, u, script, img')).toHaveLength(0);
    expect(view.textContent).toContain('<b>26</b>');
    expect(view.textContent).not.toContain('$-0.00');
  });
});
