// The treatment plan letter's own print: its head (date, chart number, address, subject, salutation
// and the opening paragraphs), the chosen approach as a checklist with the estimates, the payment
// options, and its close (the important information, the acknowledgment and the signatures).
// Everything else comes from its description; the fee table and its sums are a toolkit widget.

import description from '../../../forms/data/treatment_plan.json';
import { type FormRecord, isBlank, listOf, recordOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { BULLET_SEPARATOR, printChoiceList } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import type { FormOwnParts } from '../toolkit/description/described-form';
import type { Description } from '../toolkit/description/description';
import { printFinancialSummary } from '../toolkit/treatment-totals';
import { given, heading, letterMeta, paragraph } from './letter-parts';

/** The subject a new plan starts with, and the letter's when the stored one was cleared. */
export const DEFAULT_SUBJECT: string = String(
  (description as unknown as Description).sections
    .flatMap((entry) => entry.fields ?? [])
    .find((field) => field.name === 'subject')?.value,
);

/** The salutation as typed, or "Dear " and the patient's name, ending in exactly one comma. */
export function salutationLine(salutation: unknown, patientName: unknown): string {
  const text = given(salutation) || `Dear ${textOf(patientName)}`;
  return text.endsWith(',') ? text : `${text},`;
}

function practiceName(context: PrintContext): string {
  return given(context.practice.name) || 'our practice';
}

function bulletList(items: readonly string[]): string {
  return `<ul>${items.map((item) => `<li>${escapeHtml(item)}</li>`).join('')}</ul>`;
}

function patientAddress(patient: FormRecord): string {
  const birth = printDate(patient.date_of_birth, true);
  const dob = birth === '' ? '' : `<span class="dob">\u00a0\u00a0(DOB ${escapeHtml(birth)})</span>`;
  const lines = listOf(patient.address)
    .map((line) => `<br>${escapeHtml(textOf(line))}`)
    .join('');
  return `<div class="patient-address"><strong>${escapeHtml(textOf(patient.name))}</strong>${dob}${lines}</div>`;
}

function letterHead(record: FormRecord, context: PrintContext): string {
  const patient = recordOf(record.patient);
  const practice = practiceName(context);
  return (
    letterMeta(record.date, given(patient.chart_number)) +
    patientAddress(patient) +
    `<p class="re-line">${escapeHtml(`RE: ${given(record.subject) || DEFAULT_SUBJECT}`)}</p>` +
    paragraph(salutationLine(record.salutation, patient.name)) +
    paragraph(description.texts.introduction.replace('{practice}', practice)) +
    paragraph(description.texts.invitation)
  );
}

function checklist(options: readonly string[], chosen: unknown): string {
  const selected = isBlank(chosen) ? null : textOf(chosen);
  const items = options.map(
    (option) => `<li${option === selected ? ' class="selected"' : ''}>${escapeHtml(option)}</li>`,
  );
  return `<ul class="checklist">${items.join('')}</ul>`;
}

function estimates(record: FormRecord): string {
  const duration = given(record.duration);
  const count = given(record.appointment_count);
  if (duration === '' && count === '') return '';
  const durationLine =
    duration === '' ? '' : `<strong>Estimated treatment duration:</strong> ${escapeHtml(duration)}<br>`;
  const countLine = count === '' ? '' : `<strong>Estimated number of appointments:</strong> ${escapeHtml(count)}`;
  return `<p>${durationLine}${countLine}</p>`;
}

function payment(record: FormRecord): string {
  const arrangement = given(record.payment_arrangement);
  return (
    '<h3>Accepted payment methods</h3>' +
    printChoiceList('', description.payment_methods, record.payment_methods) +
    (arrangement === '' ? '' : `<h3>Payment arrangement</h3>${paragraph(arrangement)}`)
  );
}

function signatureBlock(label: string): string {
  const signed = `${label} ${BULLET_SEPARATOR} Date (YYYY-MM-DD)`;
  return `<div class="signature-block"><div class="signature-line"></div><div class="signature-label">${escapeHtml(signed)}</div></div>`;
}

function close(record: FormRecord, context: PrintContext): string {
  const practice = practiceName(context);
  const closing = given(record.closing);
  return (
    heading('Important Information') +
    description.caveats
      .map(([lead, prose]) => `<p class="caveat"><strong>${escapeHtml(lead)}</strong> ${escapeHtml(prose)}</p>`)
      .join('') +
    heading('Patient Acknowledgment') +
    paragraph('By signing below, I acknowledge that:') +
    bulletList(description.acknowledgements.map((line) => line.replace('{practice}', practice))) +
    (closing === '' ? '' : `<p class="closing">${escapeHtml(closing)}</p>`) +
    '<p class="sign-off">Sincerely,</p>' +
    '<div class="signatures">' +
    signatureBlock('Patient Signature') +
    signatureBlock(`${textOf(context.dentist?.name)} — Dentist`) +
    '</div>'
  );
}

// The approach checklist and the caveats.
const PRINT_STYLES = `
.checklist { list-style: none; padding-left: 18pt; }
.checklist li { margin-bottom: 3pt; }
.checklist li::before { content: "\\2610\\a0"; color: var(--primary); font-size: 11pt; }
.checklist li.selected { font-weight: 600; }
.checklist li.selected::before { content: "\\2611\\a0"; }

.caveat { margin-bottom: 6pt; }
.caveat strong, .caveat b { color: var(--primary); }
`;

export const planParts: FormOwnParts = {
  prints: {
    letter_head: letterHead,
    approach: (record) => checklist(description.approaches, record.approach) + estimates(record),
    financial_summary: (record) => printFinancialSummary(listOf(record.treatment).map(recordOf)),
    payment,
    closing: close,
  },
  definition: { printCss: PRINT_STYLES },
};
