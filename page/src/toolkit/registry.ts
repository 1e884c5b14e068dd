// The form registry. Registration order is the order of the home page's cards
// and form filter, so it is kept; registering a key again replaces the
// definition in its first position.

import type { FormDefinition } from './form-definition';

const forms = new Map<string, FormDefinition>();

export function registerForm(definition: FormDefinition): void {
  forms.set(definition.key, definition);
}

export function findForm(key: string): FormDefinition | undefined {
  return forms.get(key);
}

export function allForms(): FormDefinition[] {
  return Array.from(forms.values());
}
