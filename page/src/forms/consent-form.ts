// Informed consent: one proposed procedure, the risks and alternatives discussed, what to expect
// afterwards and whether a witness signs. The lists and standard descriptions come from the
// catalogue the document engine reads too.

import catalogue from '../../../forms/data/consent_form.json';
import { type FormRecord, recordOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import {
  BULLET_SEPARATOR,
  type SignedMark,
  printChoiceList,
  printField,
  printNarrative,
  printSignature,
  printSignatureBlock,
} from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, fieldNote, input, section, select, textArea } from '../toolkit/markup';
import { findField } from '../toolkit/query';
import { collectLooseFields, collectSection, prefillSection, setLooseField } from '../toolkit/sections';
import {
  collectSignatures,
  initSignaturePads,
  prefillSignatures,
  signaturePad,
  signaturePads,
  signedDate,
  storedSignature,
} from '../toolkit/signature-pad';
import { catalogueCard } from './catalogue';
import { entryFor, given, heading, joinPresent, paragraph } from './letter-parts';

interface ProcedureRisks {
  short: string;
  risks: readonly string[];
}

export const PROCEDURE_TYPES: readonly string[] = catalogue.procedure_types;
export const COMMON_RISKS: readonly string[] = catalogue.common_risks;
export const PROCEDURE_RISKS: Readonly<Record<string, ProcedureRisks>> = catalogue.procedure_risks;
export const ALTERNATIVES: readonly string[] = catalogue.alternatives;
export const PROCEDURE_DESCRIPTIONS: Readonly<Record<string, string>> = catalogue.procedure_descriptions;

/** Every procedure-specific risk, the procedure types' lists one after another. */
export const ALL_PROCEDURE_RISKS: readonly string[] = Object.values(PROCEDURE_RISKS).flatMap((entry) => entry.risks);

const LOOSE_FIELDS = [
  'date',
  'procedure_type',
  'tooth_or_site',
  'procedure_description',
  'specific_risks',
  'alternatives_notes',
  'post_op_expectations',
  'witness_name',
] as const;

const CHOICE_GROUPS = ['risks_acknowledged', 'specific_risks_checked', 'alternatives_discussed'] as const;

const POST_OP_DEFAULT =
  'Specific post-operative instructions will be provided at the time of treatment. ' +
  'Follow-up appointments may be required. ' +
  'Please contact the office promptly in case of severe pain, prolonged bleeding, fever or any other unexpected symptoms.';

// The consent document carries the acknowledgement and the declaration in the same words.
const PATIENT_ACKNOWLEDGEMENT = catalogue.texts.patient_acknowledgement;

const DENTIST_DECLARATION = catalogue.texts.dentist_declaration;

function markup(): string {
  const typeOptions = [{ value: '', text: '—' }, ...PROCEDURE_TYPES];
  return (
    section('Document', fieldGrid(field('Date', input('date', 'date')))) +
    section(
      'Patient',
      fieldGrid(
        field('Patient Name *', input('text', 'name', { required: true })) +
          field('Date of Birth', input('date', 'date_of_birth')) +
          field('Chart / File No.', input('text', 'chart_number')),
      ),
      'patient',
    ) +
    section(
      'Procedure',
      fieldGrid(
        field('Procedure Type', select('procedure_type', typeOptions)) +
          field('Tooth / Site', input('text', 'tooth_or_site', { placeholder: 'e.g. 36, or maxillary arch' })),
        'two',
      ) +
        fieldGrid(
          field(
            'Procedure Description (free text — used as the body for "Other" type)',
            textArea('procedure_description', { rows: 3, placeholder: 'Specifics of what will be done.' }),
            true,
          ),
        ),
    ) +
    section('Common Risks Acknowledged', choiceGroup('risks_acknowledged', 'checkbox', COMMON_RISKS, true)) +
    section(
      'Procedure-Specific Risks',
      fieldNote(
        'The risks below are pre-populated for the selected procedure type. Tick the ones discussed; uncheck any not applicable. The PDF will only render the section that matches the procedure type chosen above.',
      ) +
        choiceGroup('specific_risks_checked', 'checkbox', ALL_PROCEDURE_RISKS, true) +
        fieldGrid(
          field(
            'Additional Risks Discussed (free text)',
            textArea('specific_risks', {
              rows: 4,
              placeholder: 'Any patient-specific risks discussed beyond the standard list.',
            }),
            true,
          ),
        ),
    ) +
    section(
      'Alternatives Discussed',
      choiceGroup('alternatives_discussed', 'checkbox', ALTERNATIVES, true) +
        fieldGrid(
          field(
            'Notes on Alternatives (optional)',
            textArea('alternatives_notes', { rows: 2, placeholder: 'Any additional discussion of alternatives.' }),
            true,
          ),
        ),
    ) +
    section(
      'Post-Operative Expectations',
      fieldGrid(
        field(
          'Post-Op Expectations (free text — leave blank for default text)',
          textArea('post_op_expectations', {
            rows: 4,
            placeholder: 'What the patient should expect after the procedure.',
          }),
          true,
        ),
      ),
    ) +
    section(
      'Witness',
      fieldGrid(
        field(
          'Witness Required?',
          select('witness_required', [
            { value: 'false', text: 'No' },
            { value: 'true', text: 'Yes' },
          ]),
        ) + field('Witness Name (if applicable)', input('text', 'witness_name')),
        'two',
      ),
    ) +
    section(
      'Signatures',
      signaturePads([
        { signer: 'patient', caption: 'Patient Signature' },
        { signer: 'witness', caption: 'Witness Signature' },
      ]),
    )
  );
}

// The witness signs only on a consent that asks for a witness.
function showWitnessPad(form: HTMLElement): void {
  const pad = signaturePad(form, 'witness');
  if (pad !== null) pad.hidden = findField(form, 'witness_required')?.value !== 'true';
}

function init(form: HTMLElement): void {
  initSignaturePads(form);
  showWitnessPad(form);
  findField(form, 'witness_required')?.addEventListener('change', () => showWitnessPad(form));
}

function collect(form: HTMLElement): FormRecord {
  return {
    patient: collectSection(form, 'patient'),
    ...collectLooseFields(form, LOOSE_FIELDS),
    ...collectChoiceGroups(form),
    witness_required: findField(form, 'witness_required')?.value === 'true',
    ...collectSignatures(form),
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillSection(form, 'patient', recordOf(record.patient));
  for (const name of LOOSE_FIELDS) setLooseField(form, name, record[name]);
  const witness = findField(form, 'witness_required');
  if (witness !== null) witness.value = record.witness_required === true ? 'true' : 'false';
  // An absent list unticks its whole group.
  prefillChoiceGroups(form, Object.fromEntries(CHOICE_GROUPS.map((name) => [name, record[name] ?? []])));
  showWitnessPad(form);
  prefillSignatures(form, record);
}

// A drawn signature sits on its line, its date at the right end of it.
const SIGNATURE_PRINT_CSS = `
.signature-signed { display: flex; align-items: flex-end; justify-content: space-between; }
.signature-image { display: block; height: 0.6in; width: auto; margin-bottom: -4pt; }
.signature-date { font-size: 10pt; }
`;

function noteBox(text: string): string {
  return `<div class="narrative-box" style="margin-top:4pt">${escapeHtml(text)}</div>`;
}

function signedMark(record: FormRecord, signer: string, alt: string): SignedMark | undefined {
  const png = storedSignature(record, signer);
  return png === null ? undefined : { png, date: signedDate(record[`${signer}_signed_at`]), alt };
}

function print(record: FormRecord, context: PrintContext): string {
  const patient = recordOf(record.patient);
  const type = given(record.procedure_type);
  const site = given(record.tooth_or_site);
  const description = given(record.procedure_description);
  const additionalRisks = given(record.specific_risks);
  const alternativesNotes = given(record.alternatives_notes);
  const expectations = given(record.post_op_expectations);
  const specific = entryFor(PROCEDURE_RISKS, type);
  const standardDescription = entryFor(PROCEDURE_DESCRIPTIONS, type) ?? '';
  const dateLabel = `${BULLET_SEPARATOR}Date (YYYY-MM-DD)`;

  const parts = [
    '<h1 class="form-title">Informed Consent for Dental Treatment</h1>',
    `<p class="form-lede">${escapeHtml(joinPresent([type, site], ' — '))}</p>`,
    `<p class="date-line">Date: <strong>${escapeHtml(printDate(record.date))}</strong></p>`,
    heading('Patient Information'),
    '<div class="kv-grid">' +
      printField('Patient Name', patient.name) +
      printField('Date of Birth', printDate(patient.date_of_birth, true)) +
      printField('Chart / File No.', patient.chart_number) +
      printField('Treating Dentist', context.dentist?.name ?? '') +
      '</div>',
    heading('Proposed Procedure'),
    '<div class="kv-grid two">' + printField('Procedure Type', type) + printField('Tooth / Site', site) + '</div>',
    description === '' ? '' : noteBox(description),
    heading('Description of the Procedure'),
    paragraph(standardDescription || description || 'See clinical narrative for procedure details.'),
    heading('Common Risks & Possible Complications'),
    printChoiceList('I understand and accept the following common risks:', COMMON_RISKS, record.risks_acknowledged),
    specific === undefined
      ? ''
      : heading(`Procedure-Specific Risks (${specific.short})`) +
        printChoiceList('', specific.risks, record.specific_risks_checked),
    additionalRisks === '' ? '' : heading('Additional Risks Discussed') + printNarrative(additionalRisks),
    heading('Alternatives Discussed'),
    printChoiceList('', ALTERNATIVES, record.alternatives_discussed),
    alternativesNotes === '' ? '' : noteBox(alternativesNotes),
    heading('Post-Operative Expectations'),
    expectations === '' ? paragraph(POST_OP_DEFAULT) : printNarrative(expectations),
    heading('Patient Acknowledgement'),
    paragraph(PATIENT_ACKNOWLEDGEMENT),
    printSignatureBlock(
      `${textOf(patient.name)} — Patient (or Authorized Representative)${dateLabel}`,
      signedMark(record, 'patient', "Patient's signature"),
    ),
    record.witness_required === true || storedSignature(record, 'witness') !== null
      ? heading('Witness') +
        printSignatureBlock(
          `${given(record.witness_name) || 'Witness'} — Witness${dateLabel}`,
          signedMark(record, 'witness', "Witness's signature"),
        )
      : '',
    heading('Dentist Declaration'),
    paragraph(DENTIST_DECLARATION),
    printSignature(context.dentist),
  ];
  return parts.join('');
}

export const consentForm: FormDefinition = {
  ...catalogueCard('consent_form'),
  html: markup(),
  init,
  collect,
  prefill,
  print,
  printCss: SIGNATURE_PRINT_CSS,
};
