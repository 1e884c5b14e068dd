// What a described form stores and reopens: each section's values under the record keys patient
// files have always used, in their order.

import { type FormRecord, isBlank, recordOf, recordsOf, toStringList } from '../../base/coercions';
import { collectCheckedValues, collectChoiceGroups, prefillCheckedValues, prefillChoiceGroups } from '../choice-groups';
import { collectPatientInsurance, prefillPatientInsurance } from '../patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from '../sections';
import { findField } from '../query';
import { collectMissingTeeth, prefillToothChart } from '../tooth-chart';
import type { Description, FieldSpec, SectionSpec } from './description';

// What an untouched choice group stores: no boxes ticked, or no radio chosen.
function unchosen(spec: FieldSpec): unknown {
  return spec.control === 'radio' ? null : [];
}

function isChoice(field: FieldSpec): boolean {
  return field.control === 'checkboxes' || field.control === 'radio';
}

// A recorded section keeps its plain fields first, then its choice groups.
function collectRecorded(
  form: HTMLElement,
  name: string,
  fields: readonly FieldSpec[],
  groups: FormRecord,
): FormRecord {
  const record = collectSection(form, name);
  // The section reads a row of boxes as one box; the record keeps the ticked labels.
  for (const field of fields.filter((candidate) => candidate.control === 'boxes'))
    record[field.name] = collectCheckedValues(form, field.name);
  for (const field of fields.filter(isChoice)) record[field.name] = groups[field.name] ?? unchosen(field);
  return record;
}

function collectFields(form: HTMLElement, spec: SectionSpec, groups: FormRecord): FormRecord {
  if (spec.record !== undefined)
    return { [spec.record]: collectRecorded(form, spec.record, spec.fields ?? [], groups) };
  const record: FormRecord = {};
  for (const field of spec.fields ?? []) {
    if (isChoice(field)) record[field.name] = groups[field.name] ?? unchosen(field);
    else if (field.control === 'teeth') record[field.name] = toStringList(findField(form, field.name)?.value ?? '');
    else if (field.control === 'boxes') record[field.name] = collectCheckedValues(form, field.name);
    else if (field.control === 'checkbox') record[field.name] = collectCheckedValues(form, field.name).length > 0;
    else Object.assign(record, collectLooseFields(form, [field.name]));
  }
  return record;
}

function collectWidget(form: HTMLElement, spec: SectionSpec): FormRecord {
  switch (spec.widget) {
    case 'document_date':
      return collectLooseFields(form, ['date']);
    case 'patient_insurance':
      return collectPatientInsurance(form);
    case 'tooth_chart':
      return { [spec.name ?? 'missing_teeth']: collectMissingTeeth(form) };
    case 'fee_table':
      return { fees: collectRepeatRows(form, 'fees') };
    case 'narrative':
      return collectLooseFields(form, ['narrative']);
    case 'periodontal_diagnosis':
      return collectFields(form, spec, {});
    default:
      return {};
  }
}

// The record's keys: the stated first ones, then the others in section order.
function ordered(description: Description, record: FormRecord): FormRecord {
  const first = (description.record_order ?? []).filter((key) => key in record);
  const keys = [...first, ...Object.keys(record).filter((key) => !first.includes(key))];
  return Object.fromEntries(keys.map((key) => [key, record[key]]));
}

/** The form's record as the patient file keeps it. */
export function collectDescribed(description: Description, form: HTMLElement): FormRecord {
  const groups = collectChoiceGroups(form);
  const record: FormRecord = {};
  for (const spec of description.sections) {
    if (spec.widget !== undefined) Object.assign(record, collectWidget(form, spec));
    else if (spec.table !== undefined) record[spec.table] = collectRepeatRows(form, spec.table);
    else Object.assign(record, collectFields(form, spec, groups));
  }
  return ordered(description, record);
}

// A recorded section's choice groups keep their state when the file has no such section.
function prefillRecorded(form: HTMLElement, name: string, fields: readonly FieldSpec[], stored: unknown): void {
  prefillSection(form, name, recordOf(stored));
  if (isBlank(stored)) return;
  const values = recordOf(stored);
  for (const field of fields.filter((candidate) => candidate.control === 'boxes'))
    prefillCheckedValues(form, field.name, values[field.name] ?? []);
  for (const field of fields.filter(isChoice))
    prefillChoiceGroups(form, { [field.name]: values[field.name] ?? (field.control === 'radio' ? undefined : []) });
}

function prefillFields(form: HTMLElement, spec: SectionSpec, record: FormRecord): void {
  if (spec.record !== undefined) {
    prefillRecorded(form, spec.record, spec.fields ?? [], record[spec.record]);
    return;
  }
  for (const field of spec.fields ?? []) {
    const value = record[field.name];
    if (isChoice(field)) prefillChoiceGroups(form, { [field.name]: value ?? unchosen(field) });
    else if (field.control === 'textarea') setTextArea(form, field.name, value);
    else if (field.control === 'boxes') prefillCheckedValues(form, field.name, value ?? []);
    else if (field.control === 'checkbox') prefillCheckedValues(form, field.name, value === true ? ['on'] : []);
    else if (field.control === 'teeth') {
      const list = findField(form, field.name);
      if (list !== null) list.value = toStringList(value).join(', ');
    } else setLooseField(form, field.name, value);
  }
}

function prefillWidget(form: HTMLElement, spec: SectionSpec, record: FormRecord): void {
  switch (spec.widget) {
    case 'document_date':
      setLooseField(form, 'date', record.date);
      break;
    case 'patient_insurance':
      prefillPatientInsurance(form, record);
      break;
    case 'tooth_chart':
      prefillToothChart(form, record[spec.name ?? 'missing_teeth'] ?? []);
      break;
    case 'fee_table':
      for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
      break;
    case 'narrative':
      setTextArea(form, 'narrative', record.narrative);
      break;
    case 'periodontal_diagnosis':
      prefillFields(form, spec, record);
      break;
  }
}

/** Writes a stored record into the freshly built form. */
export function prefillDescribed(description: Description, form: HTMLElement, record: FormRecord): void {
  for (const spec of description.sections) {
    if (spec.widget !== undefined) prefillWidget(form, spec, record);
    else if (spec.table !== undefined)
      for (const row of recordsOf(record[spec.table])) addRepeatRow(form, spec.table, row);
    else prefillFields(form, spec, record);
  }
}

/** The tables a new form opens with one empty row each. */
export function describedEmptyRows(description: Description): string[] {
  return description.sections.flatMap((spec) => {
    if (spec.widget === 'fee_table') return ['fees'];
    if (spec.table !== undefined && spec.empty_row !== false) return [spec.table];
    return [];
  });
}
