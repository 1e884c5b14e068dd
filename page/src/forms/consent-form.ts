// The consent's own print: the procedure's description (its type's standard text, the free text or
// a pointer to the narrative), the risks of the chosen procedure type only, and the expectations,
// with the standard text when none were entered. Everything else comes from its description.

import description from '../../../forms/data/consent_form.json';
import type { FormRecord } from '../base/coercions';
import { printChoiceList, printNarrative } from '../print/print-blocks';
import type { FormOwnParts } from '../toolkit/description/described-form';
import { entryFor, given, heading, paragraph } from './letter-parts';

const PROCEDURE_RISKS: Readonly<Record<string, { short: string; risks: readonly string[] }>> =
  description.procedure_risks;

function procedureDescription(record: FormRecord): string {
  const standard = entryFor(description.procedure_descriptions, given(record.procedure_type)) ?? '';
  return paragraph(standard || given(record.procedure_description) || description.texts.procedure_fallback);
}

function specificRisks(record: FormRecord): string {
  const specific = entryFor(PROCEDURE_RISKS, given(record.procedure_type));
  const additional = given(record.specific_risks);
  return (
    (specific === undefined
      ? ''
      : heading(`Procedure-Specific Risks (${specific.short})`) +
        printChoiceList('', specific.risks, record.specific_risks_checked)) +
    (additional === '' ? '' : heading('Additional Risks Discussed') + printNarrative(additional))
  );
}

function expectations(record: FormRecord): string {
  const entered = given(record.post_op_expectations);
  return entered === '' ? paragraph(description.texts.post_op_default) : printNarrative(entered);
}

export const consentParts: FormOwnParts = {
  prints: {
    procedure_description: procedureDescription,
    specific_risks: specificRisks,
    post_op_expectations: expectations,
  },
};
