// Readers and writers for plain fields: the fields of a `data-section`, the
// loose top-level fields of a form, and single text areas.

import { type FormRecord, isBlank, recordOf, textOf, toNumberOrNull } from '../base/coercions';
import {
  attributeEquals,
  type FieldElement,
  findByAttribute,
  findField,
  isCheckbox,
  isNumberInput,
  namedFields,
} from './query';

/** Per-field conversions applied after reading (collect) or before writing (prefill). */
export type FieldConverters = Record<string, (value: unknown) => unknown>;

// Structures with readers of their own; their fields are never plain fields.
const STRUCTURES = '[data-choice-group], [data-repeat], [data-timeline], [data-crown-card]';

/** True when `field` must not be read as a plain field of `section`: it belongs to a
 *  structure with its own reader, it is hidden, or a nearer section owns it. */
export function isForeignField(field: Element, section: Element): boolean {
  if (field.closest(STRUCTURES) !== null) return true;
  if (field.tagName === 'INPUT' && (field as HTMLInputElement).type === 'hidden') return true;
  return field.closest('[data-section]') !== section;
}

/** The raw value of one field: a check box's state, a number or null for a
 *  number input, the value text otherwise. */
export function readField(field: FieldElement): unknown {
  if (isCheckbox(field)) return field.checked;
  if (isNumberInput(field)) return toNumberOrNull(field.value);
  return field.value;
}

/** Writes one value into a field: a check box takes its truth value, others its text. */
export function writeField(field: FieldElement, value: unknown): void {
  if (isCheckbox(field)) field.checked = Boolean(value);
  else field.value = textOf(value);
}

function sectionFields(section: Element): FieldElement[] {
  return namedFields(section).filter((field) => !isForeignField(field, section));
}

/** Reads the own fields of the first section of that name; empty text becomes null. */
export function collectSection(form: ParentNode, sectionName: string, readers: FieldConverters = {}): FormRecord {
  const record: FormRecord = {};
  const section = findByAttribute(form, 'data-section', sectionName);
  if (section === null) return record;
  for (const field of sectionFields(section)) {
    const reader = readers[field.name];
    const value = reader ? reader(readField(field)) : readField(field);
    record[field.name] = value === '' ? null : value;
  }
  return record;
}

/** Writes a record into the own fields of a section; null and missing values
 *  leave the field as the markup built it. */
export function prefillSection(
  form: ParentNode,
  sectionName: string,
  record: unknown,
  writers: FieldConverters = {},
): void {
  const section = findByAttribute(form, 'data-section', sectionName);
  if (section === null || record === null || record === undefined) return;
  const values = recordOf(record);
  for (const field of sectionFields(section)) {
    const writer = writers[field.name];
    const value = writer ? writer(values[field.name]) : values[field.name];
    if (value !== null && value !== undefined) writeField(field, value);
  }
}

const LOOSE_EXCLUDED = `[data-section], ${STRUCTURES}`;

/** Reads top-level fields by name. A name whose first field is absent or sits
 *  inside a section or structure gives no key at all; blank gives null. */
export function collectLooseFields(form: ParentNode, names: readonly string[]): FormRecord {
  const record: FormRecord = {};
  for (const name of names) {
    const field = findField(form, name);
    if (field === null || field.closest(LOOSE_EXCLUDED) !== null) continue;
    const value = isNumberInput(field) ? toNumberOrNull(field.value) : field.value;
    record[name] = value === '' ? null : value;
  }
  return record;
}

/** Writes one top-level field; null and missing values leave it unchanged. */
export function setLooseField(form: ParentNode, name: string, value: unknown): void {
  const field = findField(form, name);
  if (field === null || field.closest('[data-choice-group]') !== null) return;
  if (value === null || value === undefined) return;
  field.value = String(value);
}

/** Writes one text area; null, missing and empty values clear it. */
export function setTextArea(form: ParentNode, name: string, value: unknown): void {
  const textArea = form.querySelector<HTMLTextAreaElement>('textarea' + attributeEquals('name', name));
  if (textArea !== null) textArea.value = isBlank(value) ? '' : String(value);
}
