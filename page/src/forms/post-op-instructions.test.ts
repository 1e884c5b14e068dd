// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import type { PrintContext } from '../print/print-context';
import { addRepeatRow } from '../toolkit/repeat-tables';
import { findForm } from '../toolkit/registry';
import data from '../../../forms/data/post_op_instructions.json';
import './index';
import { afterHeading, control, openDefinition, renderPrint, texts } from './test-form';

const postOpInstructions = findForm('post_op_instructions')!;
const { instruction_blocks: INSTRUCTION_BLOCKS, procedure_types: PROCEDURE_TYPES } = data;

// A form as the form page builds it: a new one gets its empty prescription row.
function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(postOpInstructions, record);
}

const CONTEXT: PrintContext = {
  practice: { name: 'Maple Dental', address_lines: [], phone: '416-555-0100', email: 'info@maple.example' },
  dentist: { id: 1, name: 'Dr. Jane Roe' },
};

function printed(changes: FormRecord, context: PrintContext = CONTEXT): HTMLElement {
  return renderPrint(postOpInstructions.print({ patient: { name: 'Ada Lovelace' }, ...changes }, context));
}

describe('post-operative instructions markup', () => {
  const form = openForm();

  it('has its sections in order with their data sections', () => {
    expect(
      Array.from(form.querySelectorAll('[data-section]'), (element) => element.getAttribute('data-section')),
    ).toEqual(['patient', 'emergency_contact', 'follow_up']);
    expect(control(form, 'name').required).toBe(true);
  });

  it('offers the procedure types after an empty first option', () => {
    const options = Array.from(control<HTMLSelectElement>(form, 'procedure_type').options);
    expect(options.map((option) => [option.value, option.text])).toEqual([
      ['', '—'],
      ...[
        'Extraction',
        'Root canal therapy',
        'Crown / bridge cementation',
        'Implant placement',
        'Periodontal surgery',
        'Restoration (filling)',
        'Other',
      ].map((type) => [type, type]),
    ]);
    expect(PROCEDURE_TYPES.filter((type) => !(type in INSTRUCTION_BLOCKS))).toEqual(['Other']);
  });

  it('builds the prescription table with its columns and widths', () => {
    const headers = Array.from(form.querySelectorAll('[data-repeat="prescriptions"] th'), (th) => [
      th.textContent,
      (th as HTMLElement).style.width,
    ]);
    expect(headers).toEqual([
      ['#', ''],
      ['Medication', '160px'],
      ['Dose', '120px'],
      ['Frequency', '140px'],
      ['Duration', '120px'],
      ['Notes', ''],
      ['Remove', ''],
    ]);
    expect(form.querySelector('[data-repeat-target="prescriptions"]')!.textContent).toBe('+ Add prescription');
    expect(form.querySelectorAll('[data-repeat="prescriptions"] tbody tr')).toHaveLength(1);
  });
});

describe('post-operative instructions collect and prefill', () => {
  it('collects a new form with blanks as null and one empty prescription', () => {
    const record = postOpInstructions.collect(openForm());
    expect(record).toEqual({
      patient: { name: null, chart_number: null },
      emergency_contact: { after_hours_number: null },
      follow_up: { next_appointment_date: null, next_appointment_purpose: null },
      date: null,
      procedure_type: null,
      tooth_or_site: null,
      procedure_summary: null,
      custom_instructions: null,
      prescriptions: [{ medication: '', dose: '', frequency: '', duration: '', notes: '' }],
    });
    expect(Object.keys(record)).toEqual([
      'patient',
      'emergency_contact',
      'follow_up',
      'date',
      'procedure_type',
      'tooth_or_site',
      'procedure_summary',
      'custom_instructions',
      'prescriptions',
    ]);
  });

  it('brings back every field and every prescription row in order', () => {
    const form = openForm();
    const values: Record<string, string> = {
      name: 'Ada Lovelace',
      chart_number: 'A-1001',
      date: '2024-03-05',
      procedure_type: 'Implant placement',
      tooth_or_site: '36',
      procedure_summary: 'Implant placed.\nTwo sutures.',
      custom_instructions: 'No swimming.',
      after_hours_number: '416-555-0199',
      next_appointment_date: '2024-03-15',
      next_appointment_purpose: 'Suture removal',
    };
    for (const [name, value] of Object.entries(values)) control(form, name).value = value;
    control(form, 'medication').value = 'Amoxicillin';
    const second = addRepeatRow(form, 'prescriptions')!;
    second.querySelector<HTMLInputElement>('[name="notes"]')!.value = 'Rinse twice daily';

    const record = JSON.parse(JSON.stringify(postOpInstructions.collect(form))) as FormRecord;
    expect(record.prescriptions).toEqual([
      { medication: 'Amoxicillin', dose: '', frequency: '', duration: '', notes: '' },
      { medication: '', dose: '', frequency: '', duration: '', notes: 'Rinse twice daily' },
    ]);
    expect(postOpInstructions.collect(openForm(record))).toEqual(record);
  });
});

describe('post-operative instructions print body', () => {
  it.each([
    ['type and site', { procedure_type: 'Extraction', tooth_or_site: '36' }, 'Extraction — 36'],
    ['type alone', { procedure_type: 'Extraction' }, 'Extraction'],
    ['site alone', { tooth_or_site: '36' }, '36'],
    ['neither', { procedure_type: null, tooth_or_site: '  ' }, ''],
  ])('the lede names only what is set: %s', (_case, record, lede) => {
    expect(texts(printed(record), '.form-lede')).toEqual([lede]);
  });

  it('shows the standard block with bold leads and a bold "not" in prohibitions', () => {
    const body = printed({ procedure_type: 'Extraction' });
    const expectList = afterHeading(body, 'What to Expect')!;
    expect(texts(expectList, 'li > strong')).toEqual(INSTRUCTION_BLOCKS.Extraction!.expect.map((item) => item.lead));
    const firstDay = afterHeading(body, 'For the First 24 Hours')!;
    expect(firstDay.querySelector('li')!.innerHTML).toBe(
      'Do <strong>not</strong> rinse, spit or use a straw: the suction can dislodge the blood clot and cause a dry socket.',
    );
  });

  it.each([
    ['Other with a summary', { procedure_type: 'Other', procedure_summary: 'Gingival graft.' }, 'Gingival graft.'],
    [
      'no type and no summary',
      {},
      'Specific instructions for this procedure are detailed in the custom-instructions section below.',
    ],
    [
      'a type the catalogue lacks',
      { procedure_type: 'constructor' },
      'Specific instructions for this procedure are detailed in the custom-instructions section below.',
    ],
  ])('without standard instructions: %s', (_case, record, text) => {
    const body = printed(record);
    const shown = afterHeading(body, 'What to Expect')!;
    expect([shown.tagName, shown.textContent]).toEqual(['P', text]);
  });

  it('lists every prescription row, an empty one too, and none without rows', () => {
    const table = afterHeading(printed({ prescriptions: [{ medication: '', dose: '', notes: '' }] }), 'Prescriptions')!;
    expect(texts(table, 'th')).toEqual(['Medication', 'Dose', 'Frequency', 'Duration', 'Notes']);
    expect(texts(table, 'tbody tr')).toEqual(['']);
    expect(texts(printed({ prescriptions: [] }), 'h2')).not.toContain('Prescriptions');
  });

  it('shows the contact grid, the next appointment and the issuing line', () => {
    const body = printed({
      date: '2024-03-05',
      emergency_contact: { after_hours_number: '416-555-0199' },
      follow_up: { next_appointment_purpose: 'Suture removal' },
    });
    expect(texts(afterHeading(body, 'Contact Information')!, '.value')).toEqual([
      '416-555-0100',
      'info@maple.example',
      '416-555-0199',
    ]);
    expect(texts(afterHeading(body, 'Next Appointment')!, '.value')).toEqual(['', 'Suture removal']);
    expect(texts(body, 'p.issued-by')).toEqual(['Issued by Dr. Jane Roe on March 5, 2024.']);
    expect(postOpInstructions.printCss).toContain('.issued-by');
  });

  it('issues in the practice name without a dentist, and says nothing of issuing without a date as the document does', () => {
    expect(texts(printed({ date: '2024-03-05' }, { ...CONTEXT, dentist: null }), 'p.issued-by')).toEqual([
      'Issued by Maple Dental on March 5, 2024.',
    ]);
    const body = printed({}, { ...CONTEXT, dentist: null });
    expect(body.querySelector('p.issued-by')).toBeNull();
    expect(texts(body, 'h2')).not.toContain('Next Appointment');
    expect(texts(afterHeading(body, 'Patient')!, '.value')).toEqual(['Ada Lovelace', '', '']);
  });

  it('escapes every record text', () => {
    const hostile = '<b>"Smith" & Sons</b>';
    const html = postOpInstructions.print(
      {
        patient: { name: hostile },
        date: hostile,
        procedure_type: hostile,
        tooth_or_site: hostile,
        procedure_summary: hostile,
        custom_instructions: hostile,
        emergency_contact: { after_hours_number: hostile },
        follow_up: { next_appointment_date: hostile, next_appointment_purpose: hostile },
        prescriptions: [{ medication: hostile, dose: hostile, frequency: hostile, duration: hostile, notes: hostile }],
      },
      { practice: { name: hostile, address_lines: [], phone: hostile }, dentist: { id: 2, name: hostile } },
    );
    expect(html).not.toContain('<b>');
    expect(html).toContain('&lt;b&gt;&quot;Smith&quot; &amp; Sons&lt;/b&gt;');
    expect(html).not.toMatch(/null|undefined|NaN/);
  });
});
