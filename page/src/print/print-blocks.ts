// The building blocks of print bodies. Every text they are given is escaped;
// missing values print as empty text (or the block's stated default).

import type { Dentist } from '../api/settings';
import { recordOf, textList, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { hasSecondaryCoverage } from '../base/secondary-coverage';
import { printDate } from './print-date';

/** A bullet between no-break spaces, as printouts separate items. */
export const BULLET_SEPARATOR = '\u00a0•\u00a0';

/** A captioned value for a `kv-grid`. */
export function printField(label: string, value: unknown, wide = false): string {
  return (
    `<div class="field${wide ? ' wide' : ''}">` +
    `<div class="label">${escapeHtml(label)}</div>` +
    `<div class="value">${escapeHtml(value)}</div>` +
    '</div>'
  );
}

function choices(options: readonly string[], isSelected: (option: string) => boolean): string {
  return options
    .map((option) => {
      const className = isSelected(option) ? 'choice selected' : 'choice';
      return `<span class="${className}">${escapeHtml(option)}</span>`;
    })
    .join('');
}

function choiceLabel(label: string): string {
  return `<div class="choice-label">${escapeHtml(label)}</div>`;
}

/** A captioned row of options with the chosen one ticked. */
export function printChoiceRow(label: string, options: readonly string[], selected: unknown): string {
  const chosen = selected === null || selected === undefined ? null : textOf(selected);
  return `<div class="choice-row">${choiceLabel(label)}${choices(options, (option) => option === chosen)}</div>`;
}

/** A row of options with every chosen one ticked; no caption when the label is empty. */
export function printChoiceList(label: string, options: readonly string[], selected: unknown): string {
  const chosen = new Set(textList(selected));
  const caption = label === '' ? '' : choiceLabel(label);
  return `<div class="choice-row">${caption}${choices(options, (option) => chosen.has(option))}</div>`;
}

function addressText(address: unknown): string {
  return Array.isArray(address) ? address.map(textOf).join(', ') : textOf(address);
}

/** The patient and insurance grid followed by the secondary-coverage row. */
export function printPatientInsurance(patient: unknown, insurance: unknown): string {
  const person = recordOf(patient);
  const plan = recordOf(insurance);
  const fields =
    printField('Patient Name', person.name) +
    printField('Date of Birth', printDate(person.date_of_birth, true)) +
    printField('Patient Address', addressText(person.address), true) +
    printField('Phone', person.phone) +
    printField('Chart / File No.', person.chart_number) +
    printField('Insurance Carrier', plan.carrier) +
    printField('Carrier ID / EDI', plan.carrier_id) +
    printField('Policy / Plan No.', plan.policy_number) +
    printField('Certificate / Division', plan.certificate) +
    printField('Subscriber / Policyholder', plan.subscriber) +
    printField('Relationship', plan.relationship) +
    printField('Subscriber DOB', printDate(plan.subscriber_dob, true));
  const secondary = hasSecondaryCoverage(plan.secondary) ? 'Yes (attach details)' : 'No';
  return (
    `<div class="kv-grid">${fields}</div>` +
    printChoiceRow('Secondary Coverage?', ['No', 'Yes (attach details)'], secondary)
  );
}

/** The treating dentist's name and numbers; all empty without a dentist. */
export function printProvider(dentist: Dentist | null | undefined, nameLabel = 'Dentist Name'): string {
  return (
    '<div class="kv-grid">' +
    printField(nameLabel, dentist?.name) +
    printField('CDA Provider No.', dentist?.cda_provider_no) +
    printField('RCDSO No.', dentist?.rcdso_no) +
    printField('Office No.', dentist?.office_no) +
    '</div>'
  );
}

/** A signature drawn on screen: the PNG (Base64) shown above the line and the date of signing beside it. */
export interface SignedMark {
  png: string;
  date: string;
  alt: string;
}

/** A signature line over the given label text; a signed one carries its picture and date above the line. */
export function printSignatureBlock(label: string, signed?: SignedMark): string {
  const mark =
    signed === undefined
      ? ''
      : '<div class="signature-signed">' +
        `<img class="signature-image" alt="${escapeHtml(signed.alt)}" src="data:image/png;base64,${escapeHtml(signed.png)}">` +
        `<span class="signature-date">${escapeHtml(signed.date)}</span></div>`;
  return (
    '<div class="signatures"><div class="signature-block">' +
    mark +
    '<div class="signature-line"></div>' +
    `<div class="signature-label">${escapeHtml(label)}</div>` +
    '</div></div>'
  );
}

/** The dentist's signature line: "<name> <suffix>  •  Date (YYYY-MM-DD)". */
export function printSignature(dentist: Dentist | null | undefined, suffix = '— Dentist'): string {
  return printSignatureBlock(`${textOf(dentist?.name)} ${suffix} ${BULLET_SEPARATOR} Date (YYYY-MM-DD)`);
}

/** The dentist's declaration under its heading, with the dentist's signature line. */
export function printDeclaration(declaration: string, dentist: Dentist | null | undefined): string {
  return `<h2>Dentist Declaration</h2><p>${escapeHtml(declaration)}</p>${printSignature(dentist)}`;
}

/** A boxed free text whose line breaks print as they were typed. */
export function printNarrative(text: unknown): string {
  return `<div class="narrative-box">${escapeHtml(text)}</div>`;
}
