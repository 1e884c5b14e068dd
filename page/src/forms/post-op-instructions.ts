// Post-operative instructions: the handout a patient takes home after a procedure. The standard
// care instructions for each procedure type come from the catalogue the document engine reads too:
// bullet lists for the printout, plain paragraphs for the document.

import catalogue from '../../../forms/data/post_op_instructions.json';
import { type FormRecord, recordOf, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printField, printNarrative } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import type { FormDefinition } from '../toolkit/form-definition';
import { field, fieldGrid, fieldNote, input, rowEditor, section, select, textArea } from '../toolkit/markup';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField } from '../toolkit/sections';
import { catalogueCard } from './catalogue';
import { entryFor, given, heading, joinPresent, paragraph } from './letter-parts';

interface InstructionBlock {
  /** The opening list: each bullet a bold lead phrase and its advice. */
  expect: readonly { lead: string; text: string }[];
  /** Headed lists that follow it. */
  sections: readonly { heading: string; items: readonly string[] }[];
}

export const PROCEDURE_TYPES: readonly string[] = catalogue.procedure_types;
export const INSTRUCTION_BLOCKS: Readonly<Record<string, InstructionBlock>> = catalogue.instruction_blocks;

const LOOSE_FIELDS = ['date', 'procedure_type', 'tooth_or_site', 'procedure_summary', 'custom_instructions'] as const;
const SECTIONS = ['patient', 'emergency_contact', 'follow_up'] as const;
const PRESCRIPTION_COLUMNS = ['medication', 'dose', 'frequency', 'duration', 'notes'] as const;

const WHEN_TO_CALL = [
  'Heavy bleeding that does not stop after 30 minutes of firm gauze pressure',
  'Severe pain that is not controlled by the prescribed medication',
  'Swelling that worsens after 72 hours, or spreads to the eye / neck',
  'Fever above 38.5°C / 101°F',
  'Pus, foul taste, or signs of infection',
  'Numbness lasting longer than 24 hours after extraction or implant surgery',
  'Any reaction to a prescribed medication',
];

const PRINT_CSS = '.issued-by { margin-top: 16pt; font-style: italic; }';

function markup(): string {
  const typeOptions = [{ value: '', text: '—' }, ...PROCEDURE_TYPES];
  return (
    section('Document', fieldGrid(field('Procedure Date', input('date', 'date')))) +
    section(
      'Patient',
      fieldGrid(
        field('Patient Name *', input('text', 'name', { required: true })) +
          field('Chart / File No.', input('text', 'chart_number')),
      ),
      'patient',
    ) +
    section(
      'Procedure',
      fieldGrid(
        field('Procedure Type', select('procedure_type', typeOptions)) +
          field(
            'Tooth / Site',
            input('text', 'tooth_or_site', { placeholder: 'e.g. 36, or maxillary anterior region' }),
          ),
        'two',
      ) +
        fieldGrid(
          field(
            'What Was Done (procedure summary)',
            textArea('procedure_summary', {
              rows: 3,
              placeholder: 'Brief summary of the procedure performed today.',
            }),
            true,
          ),
        ),
    ) +
    section(
      'Prescriptions',
      fieldNote('One row per prescribed medication. Skip if no prescriptions issued.') +
        rowEditor({
          table: 'prescriptions',
          headers: [
            { text: 'Medication', width: '160px' },
            { text: 'Dose', width: '120px' },
            { text: 'Frequency', width: '140px' },
            { text: 'Duration', width: '120px' },
            'Notes',
          ],
          cells: [
            input('text', 'medication', { placeholder: 'e.g. Amoxicillin' }),
            input('text', 'dose', { placeholder: 'e.g. 500 mg' }),
            input('text', 'frequency', { placeholder: 'e.g. TID (every 8h)' }),
            input('text', 'duration', { placeholder: 'e.g. 7 days' }),
            input('text', 'notes', { placeholder: 'e.g. Take with food' }),
          ],
          addLabel: '+ Add prescription',
        }),
    ) +
    section(
      'Additional Instructions (free text)',
      fieldGrid(
        field(
          'Custom Instructions',
          textArea('custom_instructions', {
            rows: 5,
            placeholder:
              'Patient-specific instructions beyond the standard text — diet restrictions, activity limitations, special wound care, etc.',
          }),
          true,
        ),
      ),
    ) +
    section(
      'Emergency Contact',
      fieldGrid(
        field('After-Hours Phone Number', input('tel', 'after_hours_number', { placeholder: 'e.g. 416-555-0199' })),
      ),
      'emergency_contact',
    ) +
    section(
      'Next Appointment',
      fieldGrid(
        field('Date', input('date', 'next_appointment_date')) +
          field('Purpose', input('text', 'next_appointment_purpose', { placeholder: 'e.g. Suture removal' })),
        'two',
      ),
      'follow_up',
    )
  );
}

function collect(form: HTMLElement): FormRecord {
  return {
    ...Object.fromEntries(SECTIONS.map((name) => [name, collectSection(form, name)])),
    ...collectLooseFields(form, LOOSE_FIELDS),
    prescriptions: collectRepeatRows(form, 'prescriptions'),
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  for (const name of SECTIONS) prefillSection(form, name, recordOf(record[name]));
  for (const name of LOOSE_FIELDS) setLooseField(form, name, record[name]);
  for (const row of recordsOf(record.prescriptions)) addRepeatRow(form, 'prescriptions', row);
}

// "Do not …" bullets carry their "not" in bold.
function bullet(item: string): string {
  const prohibition = /^Do not /.exec(item);
  if (prohibition === null) return `<li>${escapeHtml(item)}</li>`;
  return `<li>Do <strong>not</strong> ${escapeHtml(item.slice(prohibition[0].length))}</li>`;
}

function instructionBlock(block: InstructionBlock): string {
  const expect = block.expect
    .map(({ lead, text }) => `<li><strong>${escapeHtml(lead)}</strong> — ${escapeHtml(text)}</li>`)
    .join('');
  const sections = block.sections.map((part) => heading(part.heading) + `<ul>${part.items.map(bullet).join('')}</ul>`);
  return `<ul>${expect}</ul>${sections.join('')}`;
}

function prescriptionTable(rows: FormRecord[]): string {
  const head = ['Medication', 'Dose', 'Frequency', 'Duration', 'Notes']
    .map((caption) => `<th>${caption}</th>`)
    .join('');
  const body = rows
    .map((row) => `<tr>${PRESCRIPTION_COLUMNS.map((name) => `<td>${escapeHtml(row[name])}</td>`).join('')}</tr>`)
    .join('');
  return `<table class="pred-fees"><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
}

function print(record: FormRecord, context: PrintContext): string {
  const patient = recordOf(record.patient);
  const followUp = recordOf(record.follow_up);
  const type = given(record.procedure_type);
  const site = given(record.tooth_or_site);
  const summary = given(record.procedure_summary);
  const custom = given(record.custom_instructions);
  const prescriptions = recordsOf(record.prescriptions);
  const block = entryFor(INSTRUCTION_BLOCKS, type);
  const appointmentDate = printDate(followUp.next_appointment_date, true);
  const appointmentPurpose = given(followUp.next_appointment_purpose);
  const issuer = given(context.dentist?.name) || textOf(context.practice.name);

  const parts = [
    '<h1 class="form-title">Post-Operative Instructions</h1>',
    `<p class="form-lede">${escapeHtml(joinPresent([type, site], ' — '))}</p>`,
    `<p class="date-line">Procedure date: <strong>${escapeHtml(printDate(record.date))}</strong></p>`,
    heading('Patient'),
    '<div class="kv-grid">' +
      printField('Patient Name', patient.name) +
      printField('Treating Dentist', context.dentist?.name ?? '') +
      printField('Tooth / Site', site) +
      '</div>',
    summary === '' ? '' : heading('What Was Done') + printNarrative(record.procedure_summary),
    heading('What to Expect'),
    block !== undefined
      ? instructionBlock(block)
      : paragraph(
          summary || 'Specific instructions for this procedure are detailed in the custom-instructions section below.',
        ),
    prescriptions.length === 0 ? '' : heading('Prescriptions') + prescriptionTable(prescriptions),
    custom === '' ? '' : heading('Additional Instructions') + printNarrative(record.custom_instructions),
    heading('When to Call Us'),
    paragraph('Contact the office immediately if you experience any of the following:'),
    `<ul>${WHEN_TO_CALL.map((item) => `<li>${escapeHtml(item)}</li>`).join('')}</ul>`,
    heading('Contact Information'),
    '<div class="kv-grid two">' +
      printField('Office Phone', context.practice.phone) +
      printField('Office Email', context.practice.email) +
      printField('After-Hours Number', recordOf(record.emergency_contact).after_hours_number) +
      '</div>',
    appointmentDate === '' && appointmentPurpose === ''
      ? ''
      : heading('Next Appointment') +
        '<div class="kv-grid two">' +
        printField('Date', appointmentDate) +
        printField('Purpose', followUp.next_appointment_purpose) +
        '</div>',
    `<p class="issued-by">Issued by ${escapeHtml(issuer)} on ${escapeHtml(printDate(record.date))}.</p>`,
  ];
  return parts.join('');
}

export const postOpInstructions: FormDefinition = {
  ...catalogueCard('post_op_instructions'),
  html: markup(),
  emptyRows: ['prescriptions'],
  collect,
  prefill,
  print,
  printCss: PRINT_CSS,
};
