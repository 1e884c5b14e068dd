// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import type { PrintContext } from '../print/print-context';
import { addRepeatRow, wireRepeatButtons } from '../toolkit/repeat-tables';
import { findForm } from '../toolkit/registry';
import './index';
import description from '../../../forms/data/treatment_plan.json';
import { summaryAmounts, treatmentAmounts, treatmentRowWarnings, treatmentTotals } from '../toolkit/treatment-totals';
import { salutationLine } from './treatment-plan';

const NBSP = '\u00a0';
const treatmentPlan = findForm('treatment_plan')!;
const APPROACHES: readonly string[] = description.approaches;
const PAYMENT_METHODS: readonly string[] = description.payment_methods;

// A form as the form page builds it: markup, add-row buttons, init, then a record or one empty row.
function openForm(record: FormRecord | null = null): HTMLFormElement {
  const form = document.createElement('form');
  form.innerHTML = treatmentPlan.html;
  document.body.replaceChildren(form);
  wireRepeatButtons(form);
  treatmentPlan.init?.(form);
  if (record === null) for (const table of treatmentPlan.emptyRows ?? []) addRepeatRow(form, table);
  else treatmentPlan.prefill(form, record);
  return form;
}

function control<T extends HTMLElement = HTMLInputElement>(form: ParentNode, name: string): T {
  return form.querySelector<T>(`[name="${name}"]`)!;
}

function texts(root: ParentNode, selector: string): string[] {
  return Array.from(root.querySelectorAll(selector)).map((element) => element.textContent ?? '');
}

function stored(record: FormRecord): FormRecord {
  return JSON.parse(JSON.stringify(record));
}

function type(input: HTMLInputElement, value: string): void {
  input.value = value;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

function shownTotals(form: ParentNode): string[] {
  return texts(form, '[data-total]');
}

const CONTEXT: PrintContext = {
  practice: { name: ' Maple Dental ', address_lines: [] },
  dentist: { id: 1, name: 'Dr. Jane Roe' },
};

function printed(record: FormRecord, context: PrintContext = CONTEXT): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = treatmentPlan.print(record, context);
  return holder;
}

function afterHeading(root: ParentNode, heading: string): Element | null {
  const found = Array.from(root.querySelectorAll('h2')).find((element) => element.textContent === heading);
  return found?.nextElementSibling ?? null;
}

const ROW = { appt: null, tooth: '', code: '', description: '', fee: null, insurance: null, patient: null };

const FULL: FormRecord = {
  patient: {
    name: 'Ann Lee',
    chart_number: 'A-7',
    date_of_birth: '1990-04-02',
    address: ['45 Rue Saint-Paul', 'Apt 3', 'Ottawa ON K1N 5T4'],
  },
  date: '2024-03-05',
  subject: 'Your plan',
  salutation: 'Dear Ann',
  duration: 'About 10 weeks',
  appointment_count: 3,
  payment_arrangement: 'Full payment at each visit.',
  closing: 'Call us any time.',
  findings: ['Decay on 46', 'Cracked cusp on 26'],
  treatment: [
    { ...ROW, appt: 1, tooth: '46', code: '23112', description: 'Filling', fee: 500, insurance: 400 },
    { ...ROW, appt: 1, tooth: '26', code: '27201', description: 'Crown', fee: 300, insurance: 500 },
    { ...ROW, appt: 2, code: '11112', description: 'Scaling', fee: 200.5, insurance: 100, patient: 50 },
  ],
  approach: 'Phased over multiple appointments',
  payment_methods: ['Debit', 'Cheque'],
};

describe('treatment plan registry entry', () => {
  it('is registered under its key with its card texts and one empty treatment row', () => {
    expect(findForm('treatment_plan')).toBe(treatmentPlan);
    expect(openForm().querySelectorAll('[data-repeat="treatment"] tbody tr')).toHaveLength(1);
  });
});

describe('treatment plan markup', () => {
  const form = openForm();

  it('has its sections in order, the patient section marked', () => {
    expect(texts(form, '[data-section="patient"] .lbl')).toEqual([
      'Patient Name *',
      'Chart / File No.',
      'Date of Birth',
      'Address (one line per row)',
    ]);
    expect(control(form, 'name').required).toBe(true);
    expect(control(form, 'subject').value).toBe('Your Personalized Treatment Plan');
  });

  it('edits treatment rows under its column captions', () => {
    expect(texts(form, '[data-repeat="treatment"] thead th')).toEqual([
      '#',
      'Appt',
      'Tooth',
      'Code',
      'Procedure',
      'Fee',
      'Insurance',
      'Patient',
      'Remove',
    ]);
    const row = form.querySelector('[data-repeat="treatment"] tbody tr')!;
    expect(Array.from(row.querySelectorAll('input'), (input) => [input.name, input.type])).toEqual([
      ['appt', 'number'],
      ['tooth', 'text'],
      ['code', 'text'],
      ['description', 'text'],
      ['fee', 'number'],
      ['insurance', 'number'],
      ['patient', 'number'],
    ]);
    expect(texts(form, '.add-row-btn')).toEqual(['+ Add treatment row']);
  });

  it('offers the approaches as one choice and the payment methods as several, none picked', () => {
    const groups = Array.from(form.querySelectorAll<HTMLElement>('[data-choice-group]'));
    expect(groups.map((group) => [group.dataset.choiceGroup, group.dataset.choiceType, group.className])).toEqual([
      ['approach', 'radio', 'choice-grid wide-items'],
      ['payment_methods', 'checkbox', 'choice-grid'],
    ]);
    expect(texts(groups[0]!, 'label span')).toEqual(APPROACHES);
    expect(texts(groups[1]!, 'label span')).toEqual(PAYMENT_METHODS);
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
  });
});

describe('treatment amounts', () => {
  it.each([
    ['fee less insurance', { fee: 500, insurance: 400, patient: null }, 100],
    ['never below zero', { fee: 300, insurance: 500, patient: null }, 0],
    ['an entered portion stays', { fee: 300, insurance: 100, patient: 50 }, 50],
    ['an entered zero stays zero', { fee: 300, insurance: 100, patient: 0 }, 0],
    ['blank text counts as blank', { fee: 80, patient: '' }, 80],
    ['unreadable amounts count as zero', { fee: 'lots', insurance: undefined, patient: null }, 0],
  ])('%s', (_case, row, patient) => {
    expect(treatmentAmounts(row).patient).toBe(patient);
  });

  it('sums every column', () => {
    expect(treatmentTotals([{ fee: 100 }, { fee: 200.5, insurance: 50 }, { fee: 1000, patient: 10 }])).toEqual({
      fee: 1300.5,
      insurance: 50,
      patient: 260.5,
    });
  });
});

describe('rows whose amounts disagree', () => {
  it.each([
    ['agree', [{ fee: 500, insurance: 400, patient: null }], { fee: 500, insurance: 400, patient: 100 }, []],
    [
      'insurance above the fee',
      [{ code: '71101', description: 'Extraction', fee: 300, insurance: 500 }],
      { fee: 300, insurance: 300, patient: 0 },
      ['Row 1 (71101 Extraction): the insurance estimate ($500.00) is more than the fee ($300.00).'],
    ],
    [
      'a portion typed over',
      [{ fee: 100 }, { fee: 1250, insurance: 625, patient: 650 }],
      { fee: 1350, insurance: 600, patient: 750 },
      ['Row 2: the patient portion ($650.00) is not the fee less the insurance estimate ($625.00).'],
    ],
    ['a typed portion that agrees', [{ fee: 245.5, insurance: 196.4, patient: 49.1 }], null, []],
  ])('%s', (_case, rows, summary, warnings) => {
    expect(treatmentRowWarnings(rows)).toEqual(warnings);
    if (summary !== null) expect(summaryAmounts(rows)).toEqual(summary);
  });

  it('are pointed out under the fee table as the user types', () => {
    const form = openForm();
    const status = form.querySelector('[data-row-warnings]')!;
    type(control(form, 'fee'), '300');
    type(control(form, 'insurance'), '500');
    expect(status.getAttribute('role')).toBe('status');
    expect(status.classList.contains('error')).toBe(true);
    expect(texts(status, 'li')).toEqual(['Row 1: the insurance estimate ($500.00) is more than the fee ($300.00).']);
    type(control(form, 'insurance'), '200');
    expect(status.classList.contains('error')).toBe(false);
    expect(status.textContent).toBe('');
  });
});

describe('the live fee table', () => {
  it('totals the rows as the user types, adds and removes them', () => {
    const form = openForm();
    expect(shownTotals(form)).toEqual(['$0.00', '$0.00', '$0.00']);
    type(control(form, 'fee'), '500');
    type(control(form, 'insurance'), '400');
    expect(shownTotals(form)).toEqual(['$500.00', '$400.00', '$100.00']);
    expect(control(form, 'patient').placeholder).toBe('100.00');
    expect(control(form, 'patient').value).toBe('');

    form.querySelector<HTMLButtonElement>('.add-row-btn')!.click();
    const second = form.querySelectorAll('[data-repeat="treatment"] tbody tr')[1]!;
    type(second.querySelector<HTMLInputElement>('[name="fee"]')!, '1250');
    type(second.querySelector<HTMLInputElement>('[name="patient"]')!, '0');
    expect(shownTotals(form)).toEqual(['$1,750.00', '$400.00', '$100.00']);

    form.querySelector<HTMLButtonElement>('.btn-del')!.click();
    expect(shownTotals(form)).toEqual(['$1,250.00', '$0.00', '$0.00']);
  });

  it('totals a reopened plan', () => {
    expect(shownTotals(openForm(stored(FULL)))).toEqual(['$1,000.50', '$1,000.00', '$150.00']);
  });
});

describe('treatment plan collect and prefill', () => {
  it('collects an untouched form with blanks as null and one empty row', () => {
    const record = treatmentPlan.collect(openForm());
    expect(record).toEqual({
      patient: { name: null, chart_number: null, date_of_birth: null, address: [] },
      date: null,
      subject: 'Your Personalized Treatment Plan',
      salutation: null,
      duration: null,
      appointment_count: null,
      payment_arrangement: null,
      closing: null,
      findings: [],
      treatment: [ROW],
      approach: null,
      payment_methods: [],
    });
    expect(Object.keys(record)).toEqual(Object.keys(FULL));
  });

  it('brings back every field, row and choice', () => {
    const form = openForm(stored(FULL));
    expect(stored(treatmentPlan.collect(form))).toEqual(FULL);
    expect(control<HTMLTextAreaElement>(form, 'address').value).toBe('45 Rue Saint-Paul\nApt 3\nOttawa ON K1N 5T4');
    expect(control<HTMLTextAreaElement>(form, 'findings').value).toBe('Decay on 46\nCracked cusp on 26');
    expect(texts(form, '.row-num')).toEqual(['1', '2', '3']);
  });

  it('reads the findings and the address one trimmed line each', () => {
    const form = openForm();
    control<HTMLTextAreaElement>(form, 'findings').value = '  Decay on 46 \n\n Cracked cusp ';
    control<HTMLTextAreaElement>(form, 'address').value = ' 1 King St \n\nToronto ';
    const record = treatmentPlan.collect(form);
    expect(record.findings).toEqual(['Decay on 46', 'Cracked cusp']);
    expect(record.patient).toMatchObject({ address: ['1 King St', 'Toronto'] });
  });

  it('brings the standard subject back when the stored one was cleared', () => {
    const form = openForm();
    control(form, 'subject').value = '';
    const record = stored(treatmentPlan.collect(form));
    expect(record.subject).toBeNull();
    expect(control(openForm(record), 'subject').value).toBe('Your Personalized Treatment Plan');
  });
});

describe('treatment plan print body', () => {
  it('opens with the date, chart number, address, subject and salutation', () => {
    const body = printed(FULL);
    expect(texts(body, '.doc-meta .date-line')).toEqual(['March 5, 2024']);
    expect(texts(body, '.doc-meta .chart-ref')).toEqual([`Chart${NBSP}# A-7`]);
    const address = body.querySelector('.patient-address')!;
    expect(address.querySelector('strong')!.textContent).toBe('Ann Lee');
    expect(texts(address, '.dob')).toEqual([`${NBSP}${NBSP}(DOB 1990-04-02)`]);
    expect(address.innerHTML).toContain('<br>45 Rue Saint-Paul<br>Apt 3<br>Ottawa ON K1N 5T4');
    expect(texts(body, '.re-line')).toEqual(['RE: Your plan']);
    expect(body.querySelector('.re-line + p')!.textContent).toBe('Dear Ann,');
    expect(body.querySelector('.re-line + p + p')!.textContent).toContain('Maple Dental.');
  });

  it('heads the payment options by method and arrangement', () => {
    expect(texts(printed(FULL), 'h3')).toEqual(['Accepted payment methods', 'Payment arrangement']);
  });

  it.each([
    ['adds the comma a salutation lacks', 'Dear Ann', 'Dear Ann,'],
    ['keeps the one a salutation has', 'Dear Ann,', 'Dear Ann,'],
    ['trims before looking', ' Hello Ann, ', 'Hello Ann,'],
    ['greets the patient by name without one', null, 'Dear Ann Lee,'],
    ['and when it is blank', '  ', 'Dear Ann Lee,'],
  ])('salutation %s', (_case, salutation, line) => {
    expect(salutationLine(salutation, 'Ann Lee')).toBe(line);
  });

  it('groups the fee table by appointment and totals it', () => {
    const table = printed(FULL).querySelector('table.fees')!;
    expect(texts(table, 'thead th')).toEqual([
      `Appt${NBSP}#`,
      'Tooth',
      'Code',
      'Procedure',
      'Fee',
      'Insurance Est.',
      'Patient Portion',
    ]);
    expect(texts(table, 'thead th.num')).toHaveLength(3);
    const rows = Array.from(table.querySelectorAll('tbody tr'));
    expect(rows.map((row) => texts(row, 'td'))).toEqual([
      ['1', '46', '23112', 'Filling', '$500.00', '$400.00', '$100.00'],
      ['', '26', '27201', 'Crown', '$300.00', '$500.00', '$0.00'],
      ['2', '', '11112', 'Scaling', '$200.50', '$100.00', '$50.00'],
      ['TOTAL', '$1,000.50', '$1,000.00', '$150.00'],
    ]);
    expect(rows.map((row) => row.className)).toEqual(['', '', 'appt-start', 'total']);
    expect(rows[3]!.querySelector('td')!.getAttribute('colspan')).toBe('4');
  });

  it('shows a missing appointment as nothing', () => {
    const rows = [{ ...ROW, fee: 1 }, { ...ROW, appt: 1 }, { ...ROW }];
    const table = printed({ treatment: rows }).querySelector('table.fees')!;
    expect(texts(table, 'tbody tr td:first-child')).toEqual(['', '1', '', 'TOTAL']);
    expect(Array.from(table.querySelectorAll('tbody tr'), (row) => row.className)).toEqual([
      '',
      'appt-start',
      'appt-start',
      'total',
    ]);
  });

  it('ticks the chosen approach and payment methods', () => {
    const body = printed(FULL);
    expect(texts(body, '.checklist li')).toEqual(APPROACHES);
    expect(texts(body, '.checklist li.selected')).toEqual(['Phased over multiple appointments']);
    const methods = body.querySelector('h3')!.nextElementSibling!;
    expect(texts(methods, '.choice')).toEqual(PAYMENT_METHODS);
    expect(texts(methods, '.choice.selected')).toEqual(['Debit', 'Cheque']);
    expect(methods.querySelector('.choice-label')).toBeNull();
  });

  // Insurance above a fee and a typed-over portion still give a summary that adds up.
  it('sums the financial summary', () => {
    const summary = printed(FULL).querySelector('.financial-summary.avoid-break')!;
    expect(Array.from(summary.querySelectorAll('tr'), (row) => texts(row, 'td'))).toEqual([
      ['Total Treatment Cost', '$1,000.50'],
      ['Less: Estimated Insurance Coverage', '($850.50)'],
      ['Estimated Patient Portion', '$150.00'],
    ]);
    expect(texts(summary, 'tr.total td.amt')).toEqual(['$150.00']);
  });

  it('leaves out what the record lacks', () => {
    const body = printed(
      { patient: { name: 'Ann Lee' } },
      { practice: { name: '  ', address_lines: [] }, dentist: null },
    );
    expect(texts(body, '.date-line')).toEqual(['']);
    expect(body.querySelector('.chart-ref, .dob, .closing, h3 + p')).toBeNull();
    expect(texts(body, '.re-line')).toEqual(['RE: Your Personalized Treatment Plan']);
    expect(afterHeading(body, 'Summary of Findings')!.children).toHaveLength(0);
    expect(afterHeading(body, 'Preferred Treatment Approach')!.nextElementSibling!.textContent).toBe(
      'Financial Summary',
    );
    expect(texts(body, '.financial-summary .amt')).toEqual(['$0.00', '($0.00)', '$0.00']);
    expect(body.textContent).toContain('to our practice.');
    expect(texts(body, '.signature-label')).toEqual([
      `Patient Signature ${NBSP}•${NBSP} Date (YYYY-MM-DD)`,
      ` — Dentist ${NBSP}•${NBSP} Date (YYYY-MM-DD)`,
    ]);
  });

  it('names the practice, the dentist and the estimates it has', () => {
    const body = printed(FULL);
    const estimates = afterHeading(body, 'Preferred Treatment Approach')!.nextElementSibling!;
    expect(estimates.textContent).toBe(
      'Estimated treatment duration: About 10 weeks' + 'Estimated number of appointments: 3',
    );
    expect(texts(body, '.caveat strong')).toHaveLength(5);
    const acknowledgements = afterHeading(body, 'Patient Acknowledgment')!.nextElementSibling!;
    expect(texts(acknowledgements, 'li')[4]).toMatch(/^I authorize Maple Dental to proceed/);
    expect(texts(body, '.closing')).toEqual(['Call us any time.']);
    expect(texts(body, '.sign-off')).toEqual(['Sincerely,']);
    expect(texts(body, '.signatures .signature-label')[1]).toBe(
      `Dr. Jane Roe — Dentist ${NBSP}•${NBSP} Date (YYYY-MM-DD)`,
    );
  });

  it('never prints a missing or broken amount', () => {
    const rows = [
      { fee: -0.004, insurance: null, patient: -0.001 },
      { fee: 'lots', insurance: Infinity, patient: undefined },
    ];
    const text = printed({ treatment: rows }).textContent!;
    for (const word of ['null', 'undefined', 'NaN', '$-0.00']) expect(text).not.toContain(word);
  });

  it('escapes every record text', () => {
    const hostile = '<b>"Smith" & Sons</b>';
    const html = treatmentPlan.print(
      {
        patient: { name: hostile, chart_number: hostile, date_of_birth: hostile, address: [hostile] },
        date: hostile,
        subject: hostile,
        salutation: hostile,
        duration: hostile,
        appointment_count: hostile,
        payment_arrangement: hostile,
        closing: hostile,
        findings: [hostile],
        treatment: [{ appt: hostile, tooth: hostile, code: hostile, description: hostile }],
        approach: hostile,
        payment_methods: [hostile],
      },
      { practice: { name: hostile, address_lines: [] }, dentist: { id: 2, name: hostile } },
    );
    expect(html).not.toContain('<b>');
    expect(html).toContain('&lt;b&gt;&quot;Smith&quot; &amp; Sons&lt;/b&gt;');
  });
});
