// Every form, registered by walking the catalogue so the page lists exactly the forms the program
// generates, in the catalogue's order. Each is built from the description in its data file, with
// what its own module adds.

import type { Description } from '../toolkit/description/description';
import { type FormOwnParts, describedForm } from '../toolkit/description/described-form';
import type { FormDefinition } from '../toolkit/form-definition';
import { registerForm } from '../toolkit/registry';
import { CATALOGUE_ENTRIES, catalogueCard } from './catalogue';
import { cdcpParts } from './cdcp-pred';
import { consentParts } from './consent-form';
import { listLettersAction } from './recall-batch';
import { claimParts } from './treatment-claim';
import { planParts } from './treatment-plan';

const DATA_FILES = import.meta.glob<object>('../../../forms/data/*.json', { import: 'default', eager: true });

/** The description in the form's data file, or null when the file holds only option lists. */
export function descriptionOf(key: string): Description | null {
  const data = DATA_FILES[`../../../forms/data/${key}.json`];
  return data !== undefined && 'sections' in data ? (data as Description) : null;
}

// What a described form's own module adds, by form key.
const OWN_PARTS: Readonly<Record<string, FormOwnParts>> = {
  treatment_claim: claimParts,
  cdcp_pred: cdcpParts,
  consent_form: consentParts,
  treatment_plan: planParts,
  recall_letter: { definition: { actions: [listLettersAction] } },
};

const DESCRIBED: FormDefinition[] = CATALOGUE_ENTRIES.flatMap((entry) => {
  const description = descriptionOf(entry.key);
  return description === null ? [] : [describedForm(catalogueCard(entry.key), description, OWN_PARTS[entry.key])];
});

/** Every form definition by its key. */
export const FORM_DEFINITIONS: ReadonlyMap<string, FormDefinition> = new Map(
  DESCRIBED.map((definition) => [definition.key, definition]),
);

// A catalogue entry without a definition is left out here; the catalogue agreement test fails on it.
for (const entry of CATALOGUE_ENTRIES) {
  const definition = FORM_DEFINITIONS.get(entry.key);
  if (definition !== undefined) registerForm(definition);
}
