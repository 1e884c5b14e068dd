// Choice groups (`data-choice-group` containers of check boxes or radios) and
// plain sets of same-named check boxes. Option values are the option texts.

import { type FormRecord, textList, textOf } from '../base/coercions';
import { attributeEquals } from './query';

function groupInputs(group: Element, type: 'checkbox' | 'radio'): HTMLInputElement[] {
  return Array.from(group.querySelectorAll<HTMLInputElement>(`input[type="${type}"]`));
}

/** Group name → the checked values (check box group, possibly empty) or the
 *  chosen value or null (radio group), for every group in document order. */
export function collectChoiceGroups(form: ParentNode): FormRecord {
  const record: FormRecord = {};
  for (const group of form.querySelectorAll<HTMLElement>('[data-choice-group]')) {
    const name = group.dataset.choiceGroup ?? '';
    const type = group.dataset.choiceType;
    if (type === 'checkbox') {
      record[name] = groupInputs(group, 'checkbox')
        .filter((input) => input.checked)
        .map((input) => input.value);
    } else if (type === 'radio') {
      record[name] = groupInputs(group, 'radio').find((input) => input.checked)?.value ?? null;
    }
  }
  return record;
}

/** Sets the groups named in `values`; groups whose value is null or missing
 *  keep their state. A check box group is reset to exactly the given values;
 *  a radio group keeps its state when no radio has the given value. */
export function prefillChoiceGroups(form: ParentNode, values: FormRecord): void {
  for (const group of form.querySelectorAll<HTMLElement>('[data-choice-group]')) {
    const value = values[group.dataset.choiceGroup ?? ''];
    if (value === null || value === undefined) continue;
    const type = group.dataset.choiceType;
    if (type === 'checkbox') {
      const chosen = new Set(textList(value));
      for (const input of groupInputs(group, 'checkbox')) input.checked = chosen.has(input.value);
    } else if (type === 'radio') {
      const radio = groupInputs(group, 'radio').find((input) => input.value === textOf(value));
      if (radio !== undefined) radio.checked = true;
    }
  }
}

function namedCheckboxes(form: ParentNode, name: string): HTMLInputElement[] {
  return Array.from(form.querySelectorAll<HTMLInputElement>(`input[type="checkbox"]${attributeEquals('name', name)}`));
}

/** The values of the ticked check boxes with that name, wherever they stand. */
export function collectCheckedValues(form: ParentNode, name: string): string[] {
  return namedCheckboxes(form, name)
    .filter((input) => input.checked)
    .map((input) => input.value);
}

/** Ticks exactly the check boxes with that name whose value is in `values`. */
export function prefillCheckedValues(form: ParentNode, name: string, values: unknown): void {
  const chosen = new Set(textList(values));
  for (const input of namedCheckboxes(form, name)) input.checked = chosen.has(input.value);
}
