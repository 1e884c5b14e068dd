// @vitest-environment jsdom
// A small form written only with the toolkit, the way the real forms are, to
// check that what collect stores is what prefill brings back.
import { describe, expect, it } from 'vitest';
import { type FormRecord, listOf, recordOf, recordsOf } from '../base/coercions';
import { collectChoiceGroups, prefillChoiceGroups } from './choice-groups';
import { feeEditor } from './fee-editor';
import type { FormDefinition } from './form-definition';
import { choiceGroup, field, fieldGrid, input, section, textArea } from './markup';
import { collectPatientInsurance, patientInsuranceSections, prefillPatientInsurance } from './patient-insurance';
import { addRepeatRow, collectRepeatRows, wireRepeatButtons } from './repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from './sections';
import { collectMissingTeeth, prefillToothChart, toothChartEditor, wireToothCharts } from './tooth-chart';

const sample: FormDefinition = {
  key: 'sample_pred',
  title: 'Sample',
  subtitle: '',
  icon: '',
  emptyRows: ['fees'],
  html:
    section('Document', field('Date prepared', input('date', 'date')) + field('Visits', input('number', 'visits'))) +
    patientInsuranceSections() +
    section('Missing Teeth', toothChartEditor(), '_tooth_chart') +
    section(
      'Tooth',
      fieldGrid(field('Tooth Number', input('text', 'number')) + field('Mobile', input('checkbox', 'mobile'))),
      'tooth',
    ) +
    section(
      'Status',
      choiceGroup('pulpal', 'radio', ['Vital', 'Symptomatic']) +
        choiceGroup('documents', 'checkbox', ['CBCT', 'Bitewing']),
    ) +
    feeEditor({ toothDefault: 'N/A' }) +
    section('Narrative', field('Narrative', textArea('narrative', { rows: 4 }), true)),
  collect(form) {
    return {
      ...collectPatientInsurance(form),
      tooth: collectSection(form, 'tooth'),
      missing_teeth: collectMissingTeeth(form),
      ...collectLooseFields(form, ['date', 'visits', 'narrative']),
      fees: collectRepeatRows(form, 'fees'),
      ...collectChoiceGroups(form),
    };
  },
  prefill(form, record) {
    prefillPatientInsurance(form, record);
    prefillSection(form, 'tooth', recordOf(record.tooth));
    prefillToothChart(form, record.missing_teeth);
    setLooseField(form, 'date', record.date);
    setLooseField(form, 'visits', record.visits);
    setTextArea(form, 'narrative', record.narrative);
    for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
    prefillChoiceGroups(form, { pulpal: record.pulpal, documents: listOf(record.documents) });
  },
  print: () => '',
};

function openForm(record: FormRecord | null): HTMLFormElement {
  const form = document.createElement('form');
  form.innerHTML = sample.html;
  wireRepeatButtons(form);
  wireToothCharts(form);
  if (record === null) for (const table of sample.emptyRows ?? []) addRepeatRow(form, table);
  else sample.prefill(form, record);
  return form;
}

function stored(record: FormRecord): FormRecord {
  return JSON.parse(JSON.stringify(record));
}

describe('a toolkit form', () => {
  it('collects a new, untouched form with the documented blank states', () => {
    expect(sample.collect(openForm(null))).toEqual({
      patient: { name: null, chart_number: null, date_of_birth: null, phone: null, address: [] },
      insurance: {
        carrier: null,
        carrier_id: null,
        policy_number: null,
        certificate: null,
        subscriber: null,
        relationship: null,
        subscriber_dob: null,
        secondary: false,
      },
      tooth: { number: null, mobile: false },
      missing_teeth: [],
      date: null,
      visits: null,
      narrative: null,
      fees: [{ tooth: 'N/A', code: '', description: '', units: 1, fee: null, lab_fee: null }],
      pulpal: null,
      documents: [],
    });
  });

  it('brings back a stored record exactly', () => {
    const form = openForm(null);
    const set = (name: string, value: string) => {
      form.querySelector<HTMLInputElement>(`[name="${name}"]`)!.value = value;
    };
    set('name', 'Ada Lovelace');
    set('address', '1 Main St\nToronto');
    set('secondary', 'true');
    set('number', '16');
    form.querySelector<HTMLInputElement>('[name="mobile"]')!.checked = true;
    set('date', '2024-03-07');
    set('visits', '3');
    set('narrative', 'First paragraph.\n\nSecond paragraph.');
    form.querySelector<HTMLButtonElement>('[data-tooth="18"]')!.click();
    form.querySelector<HTMLButtonElement>('[data-tooth="28"]')!.click();
    form.querySelector<HTMLInputElement>('[value="Symptomatic"]')!.checked = true;
    form.querySelector<HTMLInputElement>('[value="Bitewing"]')!.checked = true;
    form.querySelector<HTMLButtonElement>('.add-row-btn')!.click();
    const [first, second] = Array.from(form.querySelectorAll('tbody tr'));
    first!.querySelector<HTMLInputElement>('[name="tooth"]')!.value = '16';
    first!.querySelector<HTMLInputElement>('[name="fee"]')!.value = '1000';
    second!.querySelector<HTMLInputElement>('[name="tooth"]')!.value = '';
    second!.querySelector<HTMLInputElement>('[name="units"]')!.value = '';

    const record = stored(sample.collect(form));
    expect(record.fees).toEqual([
      { tooth: '16', code: '', description: '', units: 1, fee: 1000, lab_fee: null },
      { tooth: '', code: '', description: '', units: null, fee: null, lab_fee: null },
    ]);
    const [firstFee] = listOf(record.fees);
    // A row stored with units null comes back with the template's 1; everything else is unchanged.
    expect(sample.collect(openForm(record))).toEqual({
      ...record,
      fees: [firstFee, { tooth: '', code: '', description: '', units: 1, fee: null, lab_fee: null }],
    });
  });

  it('leaves defaults alone for null and missing values but writes empty text', () => {
    const form = openForm({ visits: null, tooth: { number: '' }, fees: [{ tooth: '' }, {}] });
    const record = sample.collect(form);
    expect(record.visits).toBeNull();
    expect(record.tooth).toEqual({ number: null, mobile: false });
    expect(listOf(record.fees).map((row) => recordOf(row).tooth)).toEqual(['', 'N/A']);
    expect(recordOf(record.insurance).secondary).toBe(false);
  });
});
