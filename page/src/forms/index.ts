// Every form, registered by walking the catalogue so the page lists exactly the forms the program
// generates, in the catalogue's order.

import type { FormDefinition } from '../toolkit/form-definition';
import { registerForm } from '../toolkit/registry';
import { bridgePred } from './bridge-pred';
import { CATALOGUE_ENTRIES } from './catalogue';
import { cdcpPred } from './cdcp-pred';
import { consentForm } from './consent-form';
import { crownPred } from './crown-pred';
import { denturePred } from './denture-pred';
import { endoPred } from './endo-pred';
import { extractionPred } from './extraction-pred';
import { implantPred } from './implant-pred';
import { nightguardPred } from './nightguard-pred';
import { orthoPred } from './ortho-pred';
import { perioPred } from './perio-pred';
import { postOpInstructions } from './post-op-instructions';
import { recallLetter } from './recall-letter';
import { referralLetter } from './referral-letter';
import { scalingPred } from './scaling-pred';
import { treatmentClaim } from './treatment-claim';
import { treatmentPlan } from './treatment-plan';

/** Every form definition by its key. */
export const FORM_DEFINITIONS: ReadonlyMap<string, FormDefinition> = new Map(
  [
    treatmentPlan,
    crownPred,
    implantPred,
    cdcpPred,
    endoPred,
    scalingPred,
    perioPred,
    bridgePred,
    denturePred,
    extractionPred,
    nightguardPred,
    orthoPred,
    treatmentClaim,
    consentForm,
    postOpInstructions,
    recallLetter,
    referralLetter,
  ].map((definition) => [definition.key, definition]),
);

// A catalogue entry without a definition is left out here; the catalogue agreement test fails on it.
for (const entry of CATALOGUE_ENTRIES) {
  const definition = FORM_DEFINITIONS.get(entry.key);
  if (definition !== undefined) registerForm(definition);
}
