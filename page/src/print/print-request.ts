// The parts every insurance request prints the same way: its opening under the letterhead, its
// headed sections and the dentist's declaration.

import type { FormRecord } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printPatientInsurance, printProvider, printSignature } from './print-blocks';
import type { PrintContext } from './print-context';
import { printDate } from './print-date';

/** A section of a print body: its level-2 heading and the markup under it. */
export type PrintSection = readonly [heading: string, content: string];

/** Each section's heading followed by its content, in order. */
export function printSections(sections: readonly PrintSection[]): string {
  return sections.map(([heading, content]) => `<h2>${escapeHtml(heading)}</h2>${content}`).join('');
}

/** The title, the lede, the date prepared, the patient and insurance grid and the treating dentist. */
export function printRequestOpening(
  title: string,
  lede: string,
  record: FormRecord,
  context: PrintContext,
  providerHeading = 'Treating Dentist',
): string {
  return (
    `<h1 class="form-title">${escapeHtml(title)}</h1>` +
    `<p class="form-lede">${escapeHtml(lede)}</p>` +
    `<p class="date-line">Date prepared: <strong>${escapeHtml(printDate(record.date))}</strong></p>` +
    printSections([
      ['Patient & Insurance Information', printPatientInsurance(record.patient, record.insurance)],
      [providerHeading, printProvider(context.dentist)],
    ])
  );
}

/** The declaration under its heading, then the signing dentist's line. */
export function printDeclaration(text: string, context: PrintContext, heading = 'Dentist Declaration'): string {
  return printSections([[heading, `<p>${escapeHtml(text)}</p>${printSignature(context.dentist)}`]]);
}
