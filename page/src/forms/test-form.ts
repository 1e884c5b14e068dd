// What the form definitions' tests share: building a definition's form, finding its controls and
// reading texts out of rendered markup.

import type { FormRecord } from '../base/coercions';
import type { FormDefinition } from '../toolkit/form-definition';

/** The definition's markup in a form element, prefilled from a record when one is given. */
export function openDefinition(definition: FormDefinition, record: FormRecord | null = null): HTMLFormElement {
  const form = document.createElement('form');
  form.innerHTML = definition.html;
  if (record !== null) definition.prefill(form, record);
  return form;
}

/** The first control of that name. */
export function control<T extends HTMLElement = HTMLInputElement>(root: ParentNode, name: string): T {
  return root.querySelector<T>(`[name="${name}"]`)!;
}

/** A print body rendered into an element. */
export function renderPrint(html: string): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder;
}

/** The text of every element the selector finds. */
export function texts(root: ParentNode, selector: string): string[] {
  return Array.from(root.querySelectorAll(selector)).map((element) => element.textContent ?? '');
}

/** The element that follows a level-2 heading of that text. */
export function afterHeading(root: ParentNode, heading: string): Element | null {
  const found = Array.from(root.querySelectorAll('h2')).find((element) => element.textContent === heading);
  return found?.nextElementSibling ?? null;
}
