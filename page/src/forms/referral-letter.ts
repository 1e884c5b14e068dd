// Referral letter: refers a patient to a specialist with a clinical summary, the treatment
// requested and the records sent along. The option lists come from the catalogue the document
// engine reads too.

import catalogue from '../../../forms/data/referral_letter.json';
import { type FormRecord, joinLines, recordOf, splitLines, textList } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printChoiceList, printField, printNarrative, printSignature } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, input, section, select, textArea } from '../toolkit/markup';
import { findField } from '../toolkit/query';
import { collectLooseFields, collectSection, prefillSection, setLooseField } from '../toolkit/sections';
import { catalogueCard } from './catalogue';
import {
  closingLine,
  given,
  heading,
  LETTER_PRINT_CSS,
  letterMeta,
  paragraph,
  practiceNote,
  strong,
} from './letter-parts';

export const SPECIALTIES: readonly string[] = catalogue.specialties;
export const URGENCIES: readonly string[] = catalogue.urgencies;
export const RECORDS: readonly string[] = catalogue.records;

const LOOSE_FIELDS = ['date', 'clinical_summary', 'treatment_requested', 'referrer_notes', 'closing'] as const;
const REPORT_REQUEST = 'I would appreciate a copy of your consultation report and treatment summary for our records.';
const PRINT_CSS = `${LETTER_PRINT_CSS}\n.notification { margin-top: 12pt; }`;

function withEmptyOption(options: readonly string[]): { value: string; text: string }[] {
  return [{ value: '', text: '—' }, ...options.map((option) => ({ value: option, text: option }))];
}

function markup(): string {
  return (
    section('Document', fieldGrid(field('Letter Date', input('date', 'date')))) +
    section(
      'Patient',
      fieldGrid(
        field('Patient Name *', input('text', 'name', { required: true })) +
          field('Date of Birth', input('date', 'date_of_birth')) +
          field('Phone', input('tel', 'phone')) +
          field('Chart / File No.', input('text', 'chart_number')),
      ),
      'patient',
    ) +
    section(
      'Specialist',
      fieldGrid(
        field('Specialist Name', input('text', 'name', { placeholder: 'e.g. Dr. Alex Morgan, DDS, MSc' })) +
          field('Specialty', select('specialty', withEmptyOption(SPECIALTIES))) +
          field('Practice / Clinic Name', input('text', 'practice_name')) +
          field('Phone', input('tel', 'phone')) +
          field('Fax', input('tel', 'fax')) +
          field('Email', input('email', 'email')) +
          field(
            'Mailing Address (one line per row)',
            textArea('address', { rows: 3, placeholder: '200 Bay Street, Suite 1200\nToronto, ON M5J 2J2' }),
            true,
          ),
      ),
      'specialist',
    ) +
    section(
      'Referral Details',
      fieldGrid(
        field(
          'Reason (short)',
          input('text', 'reason', { placeholder: 'e.g. assessment and surgical removal of impacted 38' }),
        ) +
          field('Urgency', select('urgency', withEmptyOption(URGENCIES))) +
          field(
            'Tooth / Region',
            input('text', 'tooth_or_region', { placeholder: 'e.g. 38, or maxillary anterior region' }),
          ),
        'two',
      ),
      'referral',
    ) +
    section(
      'Clinical Summary',
      fieldGrid(
        field(
          'Clinical Summary',
          textArea('clinical_summary', {
            rows: 8,
            placeholder:
              'History, examination findings, radiographic findings, current diagnosis, prior treatment attempted.',
          }),
          true,
        ),
      ),
    ) +
    section(
      'Treatment Requested',
      fieldGrid(
        field(
          'Treatment Requested',
          textArea('treatment_requested', {
            rows: 4,
            placeholder: 'What you would like the specialist to do — assessment only, treatment, or both.',
          }),
          true,
        ),
      ),
    ) +
    section('Records Attached', choiceGroup('attached_records', 'checkbox', RECORDS, true)) +
    section(
      'Patient Notification & Notes',
      fieldGrid(
        field(
          'Patient Notified of Referral?',
          select('patient_notified', [
            { value: 'false', text: 'No — please contact the patient directly' },
            { value: 'true', text: 'Yes — patient has specialist contact info' },
          ]),
        ) + field('Closing', input('text', 'closing', { placeholder: 'e.g. Sincerely,' })),
        'two',
      ) +
        fieldGrid(
          field(
            'Additional Notes for the Specialist (optional)',
            textArea('referrer_notes', {
              rows: 3,
              placeholder: "Anything else the specialist should know that doesn't fit into the clinical summary.",
            }),
            true,
          ),
        ),
    )
  );
}

function collect(form: HTMLElement): FormRecord {
  return {
    patient: collectSection(form, 'patient'),
    specialist: collectSection(form, 'specialist', { address: splitLines }),
    referral: collectSection(form, 'referral'),
    ...collectLooseFields(form, LOOSE_FIELDS),
    ...collectChoiceGroups(form),
    patient_notified: findField(form, 'patient_notified')?.value === 'true',
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillSection(form, 'patient', recordOf(record.patient));
  prefillSection(form, 'specialist', recordOf(record.specialist), { address: joinLines });
  prefillSection(form, 'referral', recordOf(record.referral));
  for (const name of LOOSE_FIELDS) setLooseField(form, name, record[name]);
  const notified = findField(form, 'patient_notified');
  if (notified !== null) notified.value = record.patient_notified === true ? 'true' : 'false';
  prefillChoiceGroups(form, { attached_records: record.attached_records ?? [] });
}

// The specialist's name up to its first comma (degrees follow it), or "Colleague".
function addressedName(specialist: FormRecord): string {
  return given(given(specialist.name).split(',')[0]) || 'Colleague';
}

function notificationSentence(record: FormRecord): string {
  if (record.patient_notified === true)
    return 'The patient has been informed of this referral and given your contact details.';
  const phone = given(recordOf(record.patient).phone) || 'the number on file';
  return `Please contact the patient directly at ${phone} to arrange the consultation.`;
}

function print(record: FormRecord, context: PrintContext): string {
  const patient = recordOf(record.patient);
  const specialist = recordOf(record.specialist);
  const referral = recordOf(record.referral);
  const practice = context.practice;
  const name = given(patient.name);
  const birth = printDate(patient.date_of_birth, true);
  const region = given(referral.tooth_or_region);
  const urgency = given(referral.urgency);
  const treatment = given(record.treatment_requested);
  const notes = given(record.referrer_notes);
  const specialistName = given(specialist.name);
  const addressee = [
    specialistName === '' ? '' : strong(specialistName),
    ...[specialist.specialty, specialist.practice_name, ...textList(specialist.address)].map((line) =>
      escapeHtml(given(line)),
    ),
  ].filter((line) => line !== '');
  const subject = name + (birth === '' ? '' : ` (DOB ${birth})`) + (region === '' ? '' : ` — ${region}`);

  const parts = [
    letterMeta(record.date, given(patient.chart_number)),
    `<div class="patient-address">${addressee.join('<br>')}</div>`,
    `<p class="re-line">RE: ${escapeHtml(subject)}</p>`,
    paragraph(`Dear ${addressedName(specialist)},`),
    `<p>I am referring my patient ${strong(name)} for ${escapeHtml(given(referral.reason) || 'consultation and possible treatment')}.` +
      (urgency === '' ? '' : ` This referral is ${strong(urgency)}.`) +
      '</p>',
    heading('Patient Summary'),
    '<div class="kv-grid two">' +
      printField('Patient Name', name) +
      printField('Date of Birth', birth) +
      printField('Phone', given(patient.phone)) +
      printField('Chart No.', given(patient.chart_number)) +
      printField('Tooth / Region', region) +
      printField('Urgency', urgency) +
      '</div>',
    heading('Clinical Summary'),
    printNarrative(record.clinical_summary),
    treatment === '' ? '' : heading('Treatment Requested') + printNarrative(record.treatment_requested),
    heading('Records Attached'),
    printChoiceList('', RECORDS, record.attached_records),
    notes === '' ? '' : heading('Additional Notes') + printNarrative(record.referrer_notes),
    `<p class="notification">${escapeHtml(notificationSentence(record))}</p>`,
    paragraph(
      'If you have any questions or would like to discuss this case, please do not hesitate to contact me. ' +
        REPORT_REQUEST,
    ),
    paragraph('Thank you for your assistance with this patient.'),
    closingLine(record.closing),
    `<div class="letter-signer">${printSignature(context.dentist)}</div>`,
    practiceNote(practice, [practice.name, ...(practice.address_lines ?? []), practice.phone, practice.email]),
  ];
  return parts.join('');
}

export const referralLetter: FormDefinition = {
  ...catalogueCard('referral_letter'),
  html: markup(),
  collect,
  prefill,
  print,
  printCss: PRINT_CSS,
};
