// Recall letter: reminds a patient that a routine examination is due. The subject line and the
// items the next visit can include come from the catalogue the document engine reads too.

import catalogue from '../../../forms/data/recall_letter.json';
import { type FormRecord, joinLines, recordOf, splitLines, textList } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, input, section, textArea } from '../toolkit/markup';
import { collectLooseFields, collectSection, prefillSection, setLooseField } from '../toolkit/sections';
import { catalogueCard } from './catalogue';
import { listLettersAction } from './recall-batch';
import {
  closingLine,
  given,
  LETTER_PRINT_CSS,
  letterMeta,
  paragraph,
  practiceNote,
  strong,
  withTrailingComma,
} from './letter-parts';

export const SUBJECT: string = catalogue.subject;
export const NEXT_VISIT_ITEMS: readonly string[] = catalogue.next_visit_items;

const LOOSE_FIELDS = [
  'date',
  'last_visit_date',
  'recommended_recall_interval_months',
  'custom_message',
  'salutation',
  'closing',
] as const;

function markup(): string {
  return (
    section('Document', fieldGrid(field('Letter Date', input('date', 'date')))) +
    section(
      'Patient',
      fieldGrid(
        field('Patient Name *', input('text', 'name', { required: true })) +
          field('Chart / File No.', input('text', 'chart_number')) +
          field(
            'Mailing Address (one line per row)',
            textArea('address', { rows: 3, placeholder: '123 Main Street\nToronto, ON M5V 2T6' }),
            true,
          ),
      ),
      'patient',
    ) +
    section(
      'Recall Details',
      fieldGrid(
        field('Last Visit Date', input('date', 'last_visit_date')) +
          field(
            'Recommended Recall Interval (months)',
            input('number', 'recommended_recall_interval_months', { min: 1, max: 36, step: 1, value: 6 }),
          ),
        'two',
      ),
    ) +
    section('Next Visit Will Include', choiceGroup('next_visit_includes', 'checkbox', NEXT_VISIT_ITEMS, true)) +
    section(
      'Additional Message (optional)',
      fieldGrid(
        field(
          'Custom Message',
          textArea('custom_message', {
            rows: 4,
            placeholder:
              'e.g. We noted at your last visit that the watch on tooth 36 should be re-evaluated. Please let us know if you have noticed any sensitivity.',
          }),
          true,
        ),
      ),
    ) +
    section(
      'Salutation & Closing (optional overrides)',
      fieldGrid(
        field('Salutation', input('text', 'salutation', { placeholder: 'Dear …' })) +
          field('Closing', input('text', 'closing', { placeholder: 'e.g. Sincerely,' })),
        'two',
      ),
    )
  );
}

function collect(form: HTMLElement): FormRecord {
  return {
    patient: collectSection(form, 'patient', { address: splitLines }),
    ...collectLooseFields(form, LOOSE_FIELDS),
    ...collectChoiceGroups(form),
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillSection(form, 'patient', recordOf(record.patient), { address: joinLines });
  // A null interval leaves the field as built, so it shows 6 again.
  for (const name of LOOSE_FIELDS) setLooseField(form, name, record[name]);
  prefillChoiceGroups(form, { next_visit_includes: record.next_visit_includes ?? [] });
}

// The salutation both outputs use: the override, or "Dear " and the name, ending in a comma.
function recallSalutation(record: FormRecord): string {
  const override = given(record.salutation);
  return withTrailingComma(override === '' ? `Dear ${given(recordOf(record.patient).name)}` : override);
}

// A stored interval counts only as a real, non-zero number; anything else is the "next" recall.
function intervalMonths(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) && value !== 0 ? value : null;
}

function openingParagraph(record: FormRecord): string {
  const lastVisit = printDate(record.last_visit_date);
  const months = intervalMonths(record.recommended_recall_interval_months);
  const pieces = [
    'It has been some time since',
    lastVisit === '' ? 'your last appointment with us' : `your last visit on ${strong(lastVisit)}`,
    'and our records show you are due for your next',
    months === null ? '' : strong(`${months}-month`),
    'recall examination.',
  ];
  return `<p>${pieces.filter((piece) => piece !== '').join(' ')}</p>`;
}

function callToAction(context: PrintContext): string {
  const { phone, email, website } = context.practice;
  const pieces = [
    'Please call us at',
    given(phone) === '' ? 'the office' : strong(given(phone)),
    given(email) === '' ? '' : `or email ${strong(given(email))}`,
    'to schedule your appointment, or book online',
    given(website) === '' ? '' : `at ${escapeHtml(given(website))}`,
  ];
  return `<p>${pieces.filter((piece) => piece !== '').join(' ')}.</p>`;
}

function print(record: FormRecord, context: PrintContext): string {
  const patient = recordOf(record.patient);
  const practice = context.practice;
  const addressLines = textList(patient.address).map((line) => `<br>${escapeHtml(line)}`);
  const message = given(record.custom_message);
  const signer = given(context.dentist?.name) || given(practice.name);
  const practiceName = given(practice.name);

  const parts = [
    letterMeta(record.date, given(patient.chart_number)),
    `<div class="patient-address">${strong(given(patient.name))}${addressLines.join('')}</div>`,
    `<p class="re-line">RE: ${escapeHtml(SUBJECT)}</p>`,
    paragraph(recallSalutation(record)),
    openingParagraph(record),
    paragraph('Your next recommended visit will include:'),
    `<ul>${textList(record.next_visit_includes)
      .map((item) => `<li>${escapeHtml(item)}</li>`)
      .join('')}</ul>`,
    message === '' ? '' : paragraph(message),
    paragraph(
      'Regular visits help us catch small problems before they become big ones, keep your gums healthy and maintain your smile. ' +
        'Appointments are available throughout the week, including some evenings and Saturdays.',
    ),
    callToAction(context),
    closingLine(record.closing),
    `<div class="letter-signer">${strong(signer)}${practiceName === '' ? '' : `<br>${escapeHtml(practiceName)}`}</div>`,
    practiceNote(practice, [...(practice.address_lines ?? []), practice.phone, practice.email, practice.website]),
  ];
  return parts.join('');
}

export const recallLetter: FormDefinition = {
  ...catalogueCard('recall_letter'),
  html: markup(),
  collect,
  prefill,
  print,
  printCss: LETTER_PRINT_CSS,
  actions: [listLettersAction],
};
