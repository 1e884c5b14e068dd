// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import DENTURE_OPTIONS from '../../../forms/data/denture_pred.json';
import { findForm } from '../toolkit/registry';
import './index';
import {
  afterHeading,
  control,
  openDefinition,
  printedBody,
  stored,
  texts,
  UNTOUCHED_PATIENT_INSURANCE,
} from './test-form';

const denturePred = findForm('denture_pred')!;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(denturePred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(denturePred, record);
}

const FULL_RECORD: FormRecord = {
  ...UNTOUCHED_PATIENT_INSURANCE,
  patient: { ...UNTOUCHED_PATIENT_INSURANCE.patient, name: 'Ada Lovelace' },
  case: {
    denture_type: 'Immediate denture (upper)',
    material: 'Acrylic',
    immediate: 'Yes',
    prior_denture_status: 'First-time denture',
    prior_denture_age_years: 0,
    kennedy_class: 'Class IV (anterior bounded crossing midline)',
    edentulous_arch_summary: 'Upper anterior teeth to be replaced.',
  },
  missing_teeth: ['16', '26'],
  retained_teeth: ['13', '14', '23'],
  extractions_at_fitting: ['11', '21'],
  date: '2026-03-06',
  narrative: 'Upper incisors hopeless.',
  clasps: [{ tooth: '14', clasp_type: 'RPI', rest_seat: '', notes: 'Guide plane' }],
  indications: [DENTURE_OPTIONS.indications[4]],
  adjunctive_procedures: [DENTURE_OPTIONS.adjunctive_procedures[0]],
  fees: [{ tooth: 'N/A', code: '51121', description: 'Immediate complete, upper', units: 1, fee: 1500, lab_fee: null }],
  supporting_documents: [DENTURE_OPTIONS.supporting_documents[1]],
};

describe('denture predetermination markup', () => {
  const form = openForm();

  it('starts with no clasp row and a fee row whose tooth is "N/A"', () => {
    expect(form.querySelectorAll('[data-repeat="clasps"] tbody tr')).toHaveLength(0);
    expect(texts(form, '[data-repeat="clasps"] thead th')).toEqual([
      '#',
      'Tooth',
      'Clasp / Attachment Type',
      'Rest Seat',
      'Notes',
      'Remove',
    ]);
    expect(control(form.querySelector('[data-repeat="fees"] tbody')!, 'tooth').value).toBe('N/A');
  });

  it('names the uncaptioned tooth lists by their blocks', () => {
    expect(control(form, 'retained_teeth').getAttribute('aria-label')).toBe(
      'Retained Natural Teeth (for partials, comma-separated)',
    );
    expect(form.querySelectorAll('[name="retained_teeth"], [name="extractions_at_fitting"]')).toHaveLength(2);
  });

  it('offers the nine indications, nine procedures and seven documents, none ticked', () => {
    expect(texts(form, '[data-choice-group="indications"] span')).toEqual(DENTURE_OPTIONS.indications);
    expect(texts(form, '[data-choice-group="adjunctive_procedures"] span')).toEqual(
      DENTURE_OPTIONS.adjunctive_procedures,
    );
    expect(texts(form, '[data-choice-group="supporting_documents"] span')).toEqual(
      DENTURE_OPTIONS.supporting_documents,
    );
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
  });
});

describe('denture predetermination collect and prefill', () => {
  it('splits the tooth lists at commas only and shows them back joined', () => {
    const form = openForm();
    control(form, 'retained_teeth').value = '13,14 , ,23';
    control(form, 'extractions_at_fitting').value = '11 21, 22';
    const record = stored(denturePred.collect(form));
    expect(record.retained_teeth).toEqual(['13', '14', '23']);
    expect(record.extractions_at_fitting).toEqual(['11 21', '22']);
    const reopened = openForm(record);
    expect(control(reopened, 'retained_teeth').value).toBe('13, 14, 23');
    expect(control(reopened, 'extractions_at_fitting').value).toBe('11 21, 22');
  });
});

describe('denture predetermination print', () => {
  it('shows the case summary in its order, 0 years included, and the arch summary below it', () => {
    const view = printed(FULL_RECORD);
    expect(texts(afterHeading(view, 'Case Summary')!, '.label')).toEqual([
      'Denture Type',
      'Material',
      'Immediate Insertion?',
      'Prior Denture Status',
      'Prior Denture Age',
      'Kennedy Classification',
    ]);
    expect(texts(afterHeading(view, 'Case Summary')!, '.value')[4]).toBe('0 years');
    expect(afterHeading(view, 'Case Summary')!.nextElementSibling!.textContent).toBe(
      'Upper anterior teeth to be replaced.',
    );
  });

  it('strikes the missing teeth, highlights the retained ones and lists the extractions', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, 'table.tooth-chart td.missing')).toEqual(['16', '26']);
    expect(texts(view, 'table.tooth-chart td.target')).toEqual(['14', '13', '23']);
    expect(afterHeading(view, 'Teeth to Be Extracted at Time of Fitting (Immediate Denture)')!.textContent).toBe(
      '11, 21',
    );
  });

  it('prints the clasps with a dash for a rest seat left blank', () => {
    const rows = afterHeading(printed(FULL_RECORD), 'Clasps & Attachments (Partial Denture)')!;
    expect(Array.from(rows.querySelectorAll('tbody tr'), (row) => texts(row, 'td'))).toEqual([
      ['14', 'RPI', '—', 'Guide plane'],
    ]);
  });

  it('leaves out the extractions and the clasps when there are none, and reads no missing words', () => {
    const view = printed(stored(denturePred.collect(openForm())));
    expect(texts(view, 'h2')).not.toContain('Clasps & Attachments (Partial Denture)');
    expect(texts(view, 'h2')).not.toContain('Teeth to Be Extracted at Time of Fitting (Immediate Denture)');
    expect(Array.from(view.querySelectorAll('table.pred-fees tbody tr'), (row) => texts(row, 'td'))).toEqual([
      ['N/A', '', '', '1', '', ''],
      ['TOTAL ESTIMATED FEE', '$0.00', ''],
    ]);
    expect(view.textContent).not.toMatch(/null|undefined|NaN|\$-0\.00/);
  });

  it('escapes what it is given', () => {
    const view = printed({
      case: { material: '<b>x</b>', edentulous_arch_summary: '<script>x</script>', prior_denture_age_years: 'NaN' },
      extractions_at_fitting: '<img src=x>',
      clasps: [{ tooth: '<i>t</i>', notes: '<u>n</u>' }],
    });
    expect(view.querySelectorAll('b, script, img, i, u')).toHaveLength(0);
    expect(view.textContent).not.toMatch(/null|undefined|NaN/);
  });
});
