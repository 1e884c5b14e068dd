// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import type { PrintContext } from '../print/print-context';
import { findForm } from '../toolkit/registry';
import data from '../../../forms/data/referral_letter.json';
import './index';
import { control, openDefinition, renderPrint, texts } from './test-form';

const referralLetter = findForm('referral_letter')!;
const { records: RECORDS, specialties: SPECIALTIES, urgencies: URGENCIES } = data;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(referralLetter, record);
}

function inSection<T extends HTMLElement = HTMLInputElement>(form: ParentNode, section: string, name: string): T {
  return control<T>(form.querySelector(`[data-section="${section}"]`)!, name);
}

const CONTEXT: PrintContext = {
  practice: {
    name: 'Maple Dental',
    address_lines: ['12 King St W', 'Toronto ON M5H 1A1'],
    phone: '416-555-0100',
    email: 'info@maple.example',
  },
  dentist: { id: 1, name: 'Dr. Jane Roe' },
};

function printed(changes: FormRecord, context: PrintContext = CONTEXT): HTMLElement {
  return renderPrint(referralLetter.print({ patient: { name: 'Ada Lovelace' }, ...changes }, context));
}

function options(form: ParentNode, name: string): string[][] {
  return Array.from(control<HTMLSelectElement>(form, name).options, (option) => [option.value, option.text]);
}

describe('referral letter markup', () => {
  const form = openForm();

  it('has its sections in order with their data sections', () => {
    expect(
      Array.from(form.querySelectorAll('[data-section]'), (element) => element.getAttribute('data-section')),
    ).toEqual(['patient', 'specialist', 'referral']);
  });

  it('offers its lists, the notification select starting at "No"', () => {
    expect(options(form, 'specialty')).toEqual([['', '—'], ...SPECIALTIES.map((text) => [text, text])]);
    expect(options(form, 'urgency')).toEqual([['', '—'], ...URGENCIES.map((text) => [text, text])]);
    expect(options(form, 'patient_notified')).toEqual([
      ['false', 'No — please contact the patient directly'],
      ['true', 'Yes — patient has specialist contact info'],
    ]);
    expect(control<HTMLSelectElement>(form, 'patient_notified').value).toBe('false');
    expect(texts(form, '[data-choice-group="attached_records"] label span')).toEqual(RECORDS);
    expect(RECORDS).toHaveLength(10);
  });
});

describe('referral letter collect and prefill', () => {
  it('collects a new form with blanks as null, keeping the two name fields apart', () => {
    const form = openForm();
    inSection(form, 'patient', 'name').value = 'Ada Lovelace';
    inSection(form, 'specialist', 'name').value = 'Dr. Alex Morgan';
    // Compared as stored text, so the order of the keys counts too.
    expect(JSON.stringify(referralLetter.collect(form))).toBe(
      JSON.stringify({
        patient: { name: 'Ada Lovelace', date_of_birth: null, phone: null, chart_number: null },
        specialist: {
          name: 'Dr. Alex Morgan',
          specialty: null,
          practice_name: null,
          phone: null,
          fax: null,
          email: null,
          address: [],
        },
        referral: { reason: null, urgency: null, tooth_or_region: null },
        date: null,
        clinical_summary: null,
        treatment_requested: null,
        referrer_notes: null,
        closing: null,
        attached_records: [],
        patient_notified: false,
      }),
    );
  });

  it('brings back every field, address line, tick and the notification', () => {
    const record: FormRecord = {
      patient: { name: 'Ada Lovelace', date_of_birth: '1985-12-10', phone: '416-555-0142', chart_number: 'A-1' },
      specialist: {
        name: 'Dr. Alex Morgan, DDS',
        specialty: SPECIALTIES[0],
        practice_name: 'Bay Perio',
        phone: '416-555-0180',
        fax: '416-555-0181',
        email: 'am@bay.example',
        address: ['200 Bay St', 'Toronto ON'],
      },
      referral: { reason: 'Assessment', urgency: URGENCIES[2], tooth_or_region: '38' },
      date: '2024-03-05',
      clinical_summary: 'Pain.\nSwelling.',
      treatment_requested: 'Removal.',
      referrer_notes: 'Anxious.',
      closing: 'With thanks,',
      attached_records: [RECORDS[2], RECORDS[8]],
      patient_notified: true,
    };
    const form = openForm(record);
    expect(control<HTMLSelectElement>(form, 'patient_notified').value).toBe('true');
    expect(inSection(form, 'specialist', 'phone').value).toBe('416-555-0180');
    expect(referralLetter.collect(form)).toEqual(record);
  });
});

describe('referral letter print body', () => {
  const full: FormRecord = {
    patient: { name: 'Ada Lovelace', date_of_birth: '1985-12-10', phone: '416-555-0142', chart_number: 'A-1' },
    specialist: {
      name: 'Dr. Alex Morgan, DDS, MSc',
      specialty: 'Periodontist',
      practice_name: 'Bay Perio',
      address: ['200 Bay St', 'Toronto ON'],
    },
    referral: { reason: 'assessment of 38', urgency: 'Urgent (within 1 week)', tooth_or_region: '38' },
    date: '2024-03-05',
    clinical_summary: 'Pain.',
    attached_records: [RECORDS[2]],
  };

  it('lays the letter out from the addressee to the practice note', () => {
    const body = printed(full);
    expect(texts(body, '.doc-meta .date-line')).toEqual(['March 5, 2024']);
    expect(texts(body, '.chart-ref')).toEqual(['Chart\u00a0# A-1']);
    expect(body.querySelector('.patient-address')!.innerHTML).toBe(
      '<strong>Dr. Alex Morgan, DDS, MSc</strong><br>Periodontist<br>Bay Perio<br>200 Bay St<br>Toronto ON',
    );
    expect(texts(body, '.re-line')).toEqual(['RE: Ada Lovelace (DOB 1985-12-10) — 38']);
    expect(texts(body, 'h2')).toEqual(['Patient Summary', 'Clinical Summary', 'Records Attached']);
    expect(texts(body, ':scope > p:not(.re-line)')).toEqual([
      'Dear Dr. Alex Morgan,',
      'I am referring my patient Ada Lovelace for assessment of 38. This referral is Urgent (within 1 week).',
      'Please contact the patient directly at 416-555-0142 to arrange the consultation.',
      'If you have any questions or would like to discuss this case, please do not hesitate to contact me. I would appreciate a copy of your consultation report and treatment summary for our records.',
      'Thank you for your assistance with this patient.',
      'Sincerely,',
      'Maple Dental • 12 King St W • Toronto ON M5H 1A1 • 416-555-0100 • info@maple.example',
    ]);
    expect(texts(body, '.kv-grid.two .value')).toEqual([
      'Ada Lovelace',
      '1985-12-10',
      '416-555-0142',
      'A-1',
      '38',
      'Urgent (within 1 week)',
    ]);
    expect(texts(body, '.choice.selected')).toEqual([RECORDS[2]]);
    expect(texts(body, '.letter-signer .signature-label')[0]).toMatch(/^Dr\. Jane Roe — Dentist/);
    expect(referralLetter.printCss).toContain('.notification');
  });

  it('greets a colleague, asks for the number on file and keeps optional parts out', () => {
    const body = printed({ closing: 'With thanks,', clinical_summary: null });
    expect(texts(body, ':scope > p')).toEqual(
      expect.arrayContaining([
        'Dear Colleague,',
        'I am referring my patient Ada Lovelace for consultation and possible treatment.',
        'Please contact the patient directly at the number on file to arrange the consultation.',
        'With thanks,',
      ]),
    );
    expect(texts(body, 'h2')).toEqual(['Patient Summary', 'Clinical Summary', 'Records Attached']);
    expect(texts(body, '.re-line')).toEqual(['RE: Ada Lovelace']);
    expect(body.querySelector('.patient-address')!.innerHTML).toBe('');
  });

  it('tells a notified patient apart and shows the optional sections when filled', () => {
    const body = printed({ ...full, patient_notified: true, treatment_requested: 'Remove.', referrer_notes: 'Calm.' });
    expect(texts(body, 'p.notification')).toEqual([
      'The patient has been informed of this referral and given your contact details.',
    ]);
    expect(texts(body, 'h2')).toEqual([
      'Patient Summary',
      'Clinical Summary',
      'Treatment Requested',
      'Records Attached',
      'Additional Notes',
    ]);
  });

  it('drops the practice note when the practice has no address', () => {
    const body = printed(full, { ...CONTEXT, practice: { name: 'Maple Dental', address_lines: [' '] } });
    expect(body.querySelector('.practice-note')).toBeNull();
  });

  it('escapes every record text', () => {
    const hostile = '<b>"Smith" & Sons</b>';
    const html = referralLetter.print(
      {
        patient: { name: hostile, date_of_birth: hostile, phone: hostile, chart_number: hostile },
        specialist: { name: hostile, specialty: hostile, practice_name: hostile, address: [hostile] },
        referral: { reason: hostile, urgency: hostile, tooth_or_region: hostile },
        date: hostile,
        clinical_summary: hostile,
        treatment_requested: hostile,
        referrer_notes: hostile,
        closing: hostile,
        attached_records: [hostile],
      },
      { practice: { name: hostile, address_lines: [hostile], phone: hostile }, dentist: { id: 2, name: hostile } },
    );
    expect(html).not.toContain('<b>');
    expect(html).toContain('&lt;b&gt;&quot;Smith&quot; &amp; Sons&lt;/b&gt;');
    expect(html).not.toMatch(/null|undefined|NaN/);
  });
});
