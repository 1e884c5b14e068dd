// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import type { PrintContext } from '../print/print-context';
import { findForm } from '../toolkit/registry';
import data from '../../../forms/data/recall_letter.json';
import './index';
import { listLettersAction } from './recall-batch';
import { control, openDefinition, renderPrint, texts } from './test-form';

const recallLetter = findForm('recall_letter')!;
const NEXT_VISIT_ITEMS = data.next_visit_items;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(recallLetter, record);
}

function tick(form: ParentNode, value: string): void {
  form.querySelector<HTMLInputElement>(`input[name="next_visit_includes"][value="${value}"]`)!.checked = true;
}

const CONTEXT: PrintContext = {
  practice: {
    name: 'Maple Dental',
    address_lines: ['12 King St W', 'Toronto ON M5H 1A1'],
    phone: '416-555-0100',
    email: 'info@maple.example',
    website: 'maple.example',
  },
  dentist: { id: 1, name: 'Dr. Jane Roe' },
};

function printed(changes: FormRecord, context: PrintContext = CONTEXT): HTMLElement {
  return renderPrint(recallLetter.print({ patient: { name: 'Ada Lovelace' }, ...changes }, context));
}

// The plain paragraphs of the letter, in order.
function paragraphs(root: ParentNode): string[] {
  return texts(root, ':scope > p');
}

describe('recall letter markup', () => {
  const form = openForm();

  it('has its sections in order and the interval field set to 6 months', () => {
    const interval = control(form, 'recommended_recall_interval_months');
    expect([interval.type, interval.min, interval.max, interval.step, interval.value]).toEqual([
      'number',
      '1',
      '36',
      '1',
      '6',
    ]);
    expect(control(form, 'name').required).toBe(true);
    expect(texts(form, '[data-choice-group="next_visit_includes"] label span')).toEqual(NEXT_VISIT_ITEMS);
    expect(NEXT_VISIT_ITEMS).toHaveLength(10);
  });

  it('keeps its batch letters action beside Generate', () => {
    expect(recallLetter.actions).toEqual([listLettersAction]);
  });
});

describe('recall letter collect and prefill', () => {
  it('collects a new form with the initial interval and blanks as null', () => {
    // Compared as stored text, so the order of the keys counts too.
    expect(JSON.stringify(recallLetter.collect(openForm()))).toBe(
      JSON.stringify({
        patient: { name: null, chart_number: null, address: [] },
        date: null,
        last_visit_date: null,
        recommended_recall_interval_months: 6,
        custom_message: null,
        salutation: null,
        closing: null,
        next_visit_includes: [],
      }),
    );
  });

  it('brings back every field, address line and tick', () => {
    const form = openForm();
    const values: Record<string, string> = {
      name: 'Ada Lovelace',
      chart_number: 'A-1001',
      address: '1 Elm St\n\nToronto ON M5V 2T6 ',
      date: '2024-03-05',
      last_visit_date: '2023-09-01',
      recommended_recall_interval_months: '12',
      custom_message: 'Please bring your night guard.',
      salutation: 'Hello Ada',
      closing: 'Warm regards,',
    };
    for (const [name, value] of Object.entries(values)) control(form, name).value = value;
    tick(form, NEXT_VISIT_ITEMS[6]!);
    tick(form, NEXT_VISIT_ITEMS[0]!);
    const record = JSON.parse(JSON.stringify(recallLetter.collect(form))) as FormRecord;
    expect(record).toMatchObject({
      patient: { address: ['1 Elm St', 'Toronto ON M5V 2T6'] },
      recommended_recall_interval_months: 12,
      next_visit_includes: [NEXT_VISIT_ITEMS[0], NEXT_VISIT_ITEMS[6]],
    });
    expect(recallLetter.collect(openForm(record))).toEqual(record);
  });

  it('shows 6 again for a stored null interval and saves it back as 6', () => {
    const form = openForm({ patient: { name: 'Ada' }, recommended_recall_interval_months: null });
    expect(control(form, 'recommended_recall_interval_months').value).toBe('6');
    expect(recallLetter.collect(form).recommended_recall_interval_months).toBe(6);
  });
});

describe('recall letter print body', () => {
  it('lays the letter out from the date to the practice note', () => {
    const body = printed({
      patient: { name: 'Ada Lovelace', chart_number: 'A-1001', address: ['1 Elm St', 'Toronto ON'] },
      date: '2024-03-05',
      last_visit_date: '2023-09-01',
      recommended_recall_interval_months: 6,
      next_visit_includes: [NEXT_VISIT_ITEMS[0], NEXT_VISIT_ITEMS[3]],
      custom_message: 'Bring your night guard.',
    });
    expect(texts(body, '.doc-meta .date-line')).toEqual(['March 5, 2024']);
    expect(texts(body, '.doc-meta .chart-ref')).toEqual(['Chart\u00a0# A-1001']);
    expect(body.querySelector('.patient-address')!.innerHTML).toBe(
      '<strong>Ada Lovelace</strong><br>1 Elm St<br>Toronto ON',
    );
    expect(texts(body, '.re-line')).toEqual(['RE: Recall Reminder — Time for Your Next Dental Visit']);
    expect(paragraphs(body)).toEqual([
      'RE: Recall Reminder — Time for Your Next Dental Visit',
      'Dear Ada Lovelace,',
      'It has been some time since your last visit on September 1, 2023 and our records show you are due for your next 6-month recall examination.',
      'Your next recommended visit will include:',
      'Bring your night guard.',
      expect.stringMatching(/^Regular visits help us catch small problems before they become big ones/),
      'Please call us at 416-555-0100 or email info@maple.example to schedule your appointment, or book online at maple.example.',
      'Sincerely,',
      '12 King St W • Toronto ON M5H 1A1 • 416-555-0100 • info@maple.example • maple.example',
    ]);
    expect(texts(body, 'ul li')).toEqual([NEXT_VISIT_ITEMS[0], NEXT_VISIT_ITEMS[3]]);
    expect(body.querySelector('.letter-signer')!.innerHTML).toBe('<strong>Dr. Jane Roe</strong><br>Maple Dental');
    expect(recallLetter.printCss).toContain('.practice-note');
  });

  it.each([
    [{}, 'Dear Ada Lovelace,'],
    [{ salutation: 'Hello Ada' }, 'Hello Ada,'],
    [{ salutation: '  Hello Ada, ' }, 'Hello Ada,'],
    [{ patient: {}, salutation: null }, 'Dear,'],
  ])('salutation of %j is %j', (record, salutation) => {
    expect(paragraphs(printed(record))[1]).toBe(salutation);
  });

  it.each([
    [{ recommended_recall_interval_months: 12 }, 'your last appointment with us', '12-month'],
    [{ recommended_recall_interval_months: 0 }, 'your last appointment with us', null],
    [{ recommended_recall_interval_months: null, last_visit_date: '2025-03-05' }, 'March 5, 2025', null],
    [{ recommended_recall_interval_months: '6' }, 'your last appointment with us', null],
  ])('the opening for %j', (record, since, bold) => {
    const opening = paragraphs(printed(record))[2]!;
    expect(opening).toContain(since);
    expect(opening).toMatch(/due for your next .*recall examination\.$/);
    const strong = printed(record).querySelectorAll('p')[2]!.querySelectorAll('strong');
    expect(Array.from(strong, (element) => element.textContent).filter((text) => text!.endsWith('-month'))).toEqual(
      bold === null ? [] : [bold],
    );
  });

  it('keeps the empty list, asks to call the office and drops the note without practice details', () => {
    const bare: PrintContext = { practice: { name: '', address_lines: ['', ' '] }, dentist: null };
    const body = printed({ closing: 'Warm regards,' }, bare);
    expect(texts(body, 'ul')).toEqual(['']);
    expect(paragraphs(body)).toContain('Please call us at the office to schedule your appointment, or book online.');
    expect(paragraphs(body)).toContain('Warm regards,');
    expect(body.querySelector('.practice-note')).toBeNull();
    expect(body.querySelector('.letter-signer')!.innerHTML).toBe('<strong></strong>');
    expect(body.querySelector('.chart-ref')).toBeNull();
  });

  it('escapes every record text', () => {
    const hostile = '<b>"Smith" & Sons</b>';
    const html = recallLetter.print(
      {
        patient: { name: hostile, chart_number: hostile, address: [hostile] },
        date: hostile,
        last_visit_date: hostile,
        recommended_recall_interval_months: Number.NaN,
        custom_message: hostile,
        salutation: hostile,
        closing: hostile,
        next_visit_includes: [hostile],
      },
      {
        practice: { name: hostile, address_lines: [hostile], phone: hostile, email: hostile, website: hostile },
        dentist: { id: 2, name: hostile },
      },
    );
    expect(html).not.toContain('<b>');
    expect(html).toContain('&lt;b&gt;&quot;Smith&quot; &amp; Sons&lt;/b&gt;');
    expect(html).not.toMatch(/null|undefined|NaN/);
  });
});
