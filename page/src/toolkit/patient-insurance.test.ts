// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import {
  collectPatientInsurance,
  insuranceReaders,
  insuranceWriters,
  patientInsuranceSections,
  prefillPatientInsurance,
} from './patient-insurance';

let form: HTMLFormElement;

beforeEach(() => {
  form = document.createElement('form');
  form.innerHTML = patientInsuranceSections();
});

function field<E extends Element = HTMLInputElement>(name: string): E {
  return form.querySelector<E>(`[name="${name}"]`)!;
}

describe('patientInsuranceSections', () => {
  it('builds the two sections with their captions and controls in order', () => {
    const sections = Array.from(form.querySelectorAll('fieldset.section'));
    expect(sections.map((section) => section.getAttribute('data-section'))).toEqual(['patient', 'insurance']);
    expect(sections.map((section) => section.querySelector('legend')!.textContent)).toEqual(['Patient', 'Insurance']);
    const captions = Array.from(form.querySelectorAll('label.field .lbl')).map((caption) => caption.textContent);
    expect(captions).toEqual([
      'Patient Name *',
      'Chart / File No.',
      'Date of Birth',
      'Phone',
      'Address (one line per row)',
      'Carrier',
      'Carrier ID / EDI',
      'Policy / Plan No.',
      'Certificate / Division',
      'Subscriber / Policyholder',
      'Relationship',
      'Subscriber DOB',
      'Secondary Coverage?',
    ]);
    expect(field('name').required).toBe(true);
    expect(field('date_of_birth').type).toBe('date');
    expect(field('phone').type).toBe('tel');
    expect(field<HTMLTextAreaElement>('address').rows).toBe(2);
    expect(field('address').closest('label')!.classList.contains('wide')).toBe(true);
    const options = (name: string) =>
      Array.from(field<HTMLSelectElement>(name).options).map((option) => [option.value, option.text]);
    expect(options('relationship')).toEqual([
      ['', '—'],
      ['Self', 'Self'],
      ['Spouse', 'Spouse'],
      ['Child', 'Child'],
      ['Other', 'Other'],
    ]);
    expect(options('secondary')).toEqual([
      ['false', 'No'],
      ['true', 'Yes (attach details)'],
    ]);
  });
});

describe('secondary coverage conversions', () => {
  it.each([
    ['true', true],
    [true, true],
    ['false', false],
    [false, false],
    ['', false],
    [null, false],
  ])('reader: %j → %j', (value, expected) => {
    expect(insuranceReaders.secondary!(value)).toBe(expected);
  });

  it.each([
    [true, 'true'],
    ['true', 'true'],
    [false, 'false'],
    ['false', 'false'],
    [undefined, 'false'],
    [null, 'false'],
  ])('writer: %j → %j', (value, expected) => {
    expect(insuranceWriters.secondary!(value)).toBe(expected);
  });
});

describe('collect and prefill', () => {
  it('collects a blank form as nulls, an empty address list and no secondary coverage', () => {
    expect(collectPatientInsurance(form)).toEqual({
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
    });
  });

  it('splits the address into trimmed lines and writes it back joined by single line feeds', () => {
    field<HTMLTextAreaElement>('address').value = '  12 Main Street  \n\n   Toronto, ON  M5V 2T6 ';
    const { patient } = collectPatientInsurance(form);
    expect(patient.address).toEqual(['12 Main Street', 'Toronto, ON  M5V 2T6']);
    form.innerHTML = patientInsuranceSections();
    prefillPatientInsurance(form, { patient });
    expect(field<HTMLTextAreaElement>('address').value).toBe('12 Main Street\nToronto, ON  M5V 2T6');
  });

  it('round-trips a full record', () => {
    const record = {
      patient: {
        name: 'Ada',
        chart_number: 'C-1',
        date_of_birth: '1990-04-02',
        phone: '555-0100',
        address: ['1 Main St'],
      },
      insurance: {
        carrier: 'Sun',
        carrier_id: '000123',
        policy_number: 'P1',
        certificate: 'Z9',
        subscriber: 'Bob',
        relationship: 'Spouse',
        subscriber_dob: '1988-01-01',
        secondary: true,
      },
    };
    prefillPatientInsurance(form, record);
    expect(collectPatientInsurance(form)).toEqual(record);
  });

  it('sets Secondary Coverage to No when the record has no insurance', () => {
    field<HTMLSelectElement>('secondary').value = 'true';
    prefillPatientInsurance(form, { patient: { name: 'Ada' } });
    expect(field<HTMLSelectElement>('secondary').value).toBe('false');
    expect(field('name').value).toBe('Ada');
  });
});
