// Lookups by attribute value. Names and ids come from form markup and records,
// so they are quoted as CSS strings rather than pasted into selectors raw.

/** The controls that carry a value: inputs, selects and text areas. */
export type FieldElement = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;

/** A CSS attribute selector matching `attribute` exactly equal to `value`. */
export function attributeEquals(attribute: string, value: string): string {
  const quoted = value.replace(/["\\]/g, '\\$&').replace(/\n/g, '\\a ').replace(/\r/g, '\\d ');
  return `[${attribute}="${quoted}"]`;
}

/** The first element under `root` whose `attribute` equals `value`. */
export function findByAttribute(root: ParentNode, attribute: string, value: string): Element | null {
  return root.querySelector(attributeEquals(attribute, value));
}

/** The first input, select or text area under `root` with that `name`. */
export function findField(root: ParentNode, name: string): FieldElement | null {
  const attribute = attributeEquals('name', name);
  return root.querySelector<FieldElement>(`input${attribute}, select${attribute}, textarea${attribute}`);
}

/** Every named input, select and text area under `root`, in document order. */
export function namedFields(root: ParentNode): FieldElement[] {
  return Array.from(root.querySelectorAll<FieldElement>('input[name], select[name], textarea[name]'));
}

/** True for a check box input. */
export function isCheckbox(field: Element): field is HTMLInputElement {
  return field.tagName === 'INPUT' && (field as HTMLInputElement).type === 'checkbox';
}

/** True for a number input. */
export function isNumberInput(field: Element): field is HTMLInputElement {
  return field.tagName === 'INPUT' && (field as HTMLInputElement).type === 'number';
}
