// What a described form stores and reopens: each section's values under the record keys patient
// files have always used, in their order.

import {
  type FormRecord,
  isBlank,
  joinLines,
  recordOf,
  recordsOf,
  splitLines,
  toStringList,
} from '../../base/coercions';
import { collectCheckedValues, collectChoiceGroups, prefillCheckedValues, prefillChoiceGroups } from '../choice-groups';
import { collectPatientInsurance, prefillPatientInsurance } from '../patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../repeat-tables';
import {
  type FieldConverters,
  collectLooseFields,
  collectSection,
  prefillSection,
  setLooseField,
  setTextArea,
} from '../sections';
import { findField } from '../query';
import { addCrownCard, collectCrownCards } from '../crown-cards';
import { collectSignatures } from '../signature-pad';
import { collectTimeline, prefillTimeline } from '../timeline';
import { refreshTreatmentTotals } from '../treatment-totals';
import { collectMissingTeeth, prefillToothChart } from '../tooth-chart';
import { type Description, type DescribedField, type DescribedSection, isPresent } from './description';
import { prefillSignatureSection } from './signature-section';

// What an untouched choice group stores: no boxes ticked, or no radio chosen.
function unchosen(entry: DescribedField): unknown {
  return entry.control === 'radio' ? null : [];
}

function isChoice(field: DescribedField): boolean {
  return field.control === 'checkboxes' || field.control === 'radio';
}

// How a field's text becomes its stored value and back: a list of lines, or a yes/no as true or false.
const READERS: Readonly<Record<string, (value: unknown) => unknown>> = {
  lines: splitLines,
  teeth: toStringList,
  yesno: (value) => value === 'true',
};
const WRITERS: Readonly<Record<string, (value: unknown) => unknown>> = {
  lines: joinLines,
  teeth: (value) => toStringList(value).join(', '),
  yesno: (value) => (value === true ? 'true' : 'false'),
};

function converters(
  fields: readonly DescribedField[],
  table: Readonly<Record<string, (value: unknown) => unknown>>,
): FieldConverters {
  return Object.fromEntries(
    fields.flatMap((field) => (table[field.control] === undefined ? [] : [[field.name, table[field.control]!]])),
  );
}

// A recorded section keeps its plain fields first, then its choice groups.
function collectRecorded(
  form: HTMLElement,
  name: string,
  fields: readonly DescribedField[],
  groups: FormRecord,
): FormRecord {
  const record = collectSection(form, name, converters(fields, READERS));
  // The section reads a row of boxes as one box; the record keeps the ticked labels.
  for (const field of fields.filter((candidate) => candidate.control === 'boxes'))
    record[field.name] = collectCheckedValues(form, field.name);
  for (const field of fields.filter(isChoice)) record[field.name] = groups[field.name] ?? unchosen(field);
  return record;
}

// The fields of a recorded section that its own record keeps: its fields, or those of its parts
// that have no key or table of their own.
function ownFields(entry: DescribedSection): readonly DescribedField[] {
  if (entry.parts === undefined) return entry.fields ?? [];
  return entry.parts.flatMap((part) => ((part.record ?? part.table) === undefined ? (part.fields ?? []) : []));
}

// A recorded section's parts kept under keys of their own, then its tables, after its own fields.
function collectParts(form: HTMLElement, entry: DescribedSection, groups: FormRecord): FormRecord {
  const name = entry.record ?? '';
  const record = collectRecorded(form, name, ownFields(entry), groups);
  for (const part of entry.parts ?? [])
    if (part.record !== undefined)
      record[part.record] = collectRecorded(form, `${name}_${part.record}`, part.fields ?? [], groups);
  for (const part of entry.parts ?? [])
    if (part.table !== undefined) record[part.table] = collectRepeatRows(form, `${name}_${part.table}`);
  return record;
}

function collectFields(form: HTMLElement, entry: DescribedSection, groups: FormRecord): FormRecord {
  if (entry.record !== undefined) {
    const record = collectParts(form, entry, groups);
    return { [entry.record]: isPresent(entry, record) ? record : null };
  }
  const record: FormRecord = {};
  for (const field of entry.fields ?? []) {
    if (isChoice(field)) record[field.name] = groups[field.name] ?? unchosen(field);
    else if (field.control === 'teeth') record[field.name] = toStringList(findField(form, field.name)?.value ?? '');
    else if (field.control === 'boxes') record[field.name] = collectCheckedValues(form, field.name);
    else if (field.control === 'checkbox') record[field.name] = collectCheckedValues(form, field.name).length > 0;
    else if (READERS[field.control] !== undefined)
      record[field.name] = READERS[field.control]!(findField(form, field.name)?.value ?? '');
    else Object.assign(record, collectLooseFields(form, [field.name]));
  }
  return record;
}

function collectWidget(form: HTMLElement, entry: DescribedSection): FormRecord {
  switch (entry.widget) {
    case 'document_date':
      return collectLooseFields(form, ['date']);
    case 'patient_insurance':
      return collectPatientInsurance(form);
    case 'tooth_chart':
      return { [entry.name ?? 'missing_teeth']: collectMissingTeeth(form) };
    case 'fee_table':
      return { fees: collectRepeatRows(form, 'fees') };
    case 'narrative':
      return collectLooseFields(form, ['narrative']);
    case 'periodontal_diagnosis':
      return collectFields(form, entry, {});
    case 'signature':
      return collectSignatures(form);
    case 'implant_timeline':
      return { timeline: collectTimeline(form), ...collectFields(form, entry, {}) };
    case 'treatment_totals':
      return { [entry.table ?? '']: collectRepeatRows(form, entry.table ?? '') };
    case 'cdcp_crown_cards': {
      // No card stores null: no crown is requested.
      const crowns = collectCrownCards(form);
      return { [entry.name ?? '']: crowns.length > 0 ? crowns : null, ...collectFields(form, entry, {}) };
    }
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
  for (const entry of description.sections) {
    if (entry.widget !== undefined) Object.assign(record, collectWidget(form, entry));
    else if (entry.table !== undefined) record[entry.table] = collectRepeatRows(form, entry.table);
    else Object.assign(record, collectFields(form, entry, groups));
  }
  return ordered(description, record);
}

// A recorded section's choice groups keep their state when the file has no such section.
function prefillRecorded(form: HTMLElement, name: string, fields: readonly DescribedField[], stored: unknown): void {
  prefillSection(form, name, recordOf(stored), converters(fields, WRITERS));
  if (isBlank(stored)) return;
  const values = recordOf(stored);
  for (const field of fields.filter((candidate) => candidate.control === 'boxes'))
    prefillCheckedValues(form, field.name, values[field.name] ?? []);
  for (const field of fields.filter(isChoice))
    prefillChoiceGroups(form, { [field.name]: values[field.name] ?? (field.control === 'radio' ? undefined : []) });
}

function prefillFields(form: HTMLElement, entry: DescribedSection, record: FormRecord): void {
  if (entry.record !== undefined) {
    const name = entry.record;
    const stored = recordOf(record[name]);
    prefillRecorded(form, name, ownFields(entry), record[name]);
    for (const part of entry.parts ?? []) {
      if (part.record !== undefined)
        prefillRecorded(form, `${name}_${part.record}`, part.fields ?? [], stored[part.record]);
      if (part.table !== undefined)
        for (const row of recordsOf(stored[part.table])) addRepeatRow(form, `${name}_${part.table}`, row);
    }
    return;
  }
  for (const field of entry.fields ?? []) {
    const value = record[field.name];
    if (isChoice(field)) prefillChoiceGroups(form, { [field.name]: value ?? unchosen(field) });
    else if (field.control === 'textarea' || field.control === 'lines')
      setTextArea(form, field.name, field.control === 'lines' ? joinLines(value) : value);
    else if (field.control === 'yesno') {
      const select = findField(form, field.name);
      if (select !== null) select.value = String(WRITERS.yesno!(value));
    } else if (field.control === 'boxes') prefillCheckedValues(form, field.name, value ?? []);
    else if (field.control === 'checkbox') prefillCheckedValues(form, field.name, value === true ? ['on'] : []);
    else if (field.control === 'teeth') {
      const list = findField(form, field.name);
      if (list !== null) list.value = toStringList(value).join(', ');
    } else setLooseField(form, field.name, value);
  }
}

function prefillWidget(form: HTMLElement, entry: DescribedSection, record: FormRecord): void {
  switch (entry.widget) {
    case 'document_date':
      setLooseField(form, 'date', record.date);
      break;
    case 'patient_insurance':
      prefillPatientInsurance(form, record);
      break;
    case 'tooth_chart':
      prefillToothChart(form, record[entry.name ?? 'missing_teeth'] ?? []);
      break;
    case 'fee_table':
      for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
      break;
    case 'narrative':
      setTextArea(form, 'narrative', record.narrative);
      break;
    case 'periodontal_diagnosis':
      prefillFields(form, entry, record);
      break;
    case 'signature':
      prefillSignatureSection(form, entry, record);
      break;
    case 'implant_timeline':
      prefillFields(form, entry, record);
      prefillTimeline(form, record.timeline ?? {});
      break;
    case 'treatment_totals':
      for (const row of recordsOf(record[entry.table ?? ''])) addRepeatRow(form, entry.table ?? '', row);
      refreshTreatmentTotals(form, entry.table ?? '');
      break;
    case 'cdcp_crown_cards':
      for (const crown of recordsOf(record[entry.name ?? ''])) addCrownCard(form, crown);
      prefillFields(form, entry, record);
      break;
  }
}

/** Writes a stored record into the freshly built form. */
export function prefillDescribed(description: Description, form: HTMLElement, record: FormRecord): void {
  for (const entry of description.sections) {
    if (entry.widget !== undefined) prefillWidget(form, entry, record);
    else if (entry.table !== undefined)
      for (const row of recordsOf(record[entry.table])) addRepeatRow(form, entry.table, row);
    else prefillFields(form, entry, record);
  }
}

/** The tables a new form opens with one empty row each. */
export function describedEmptyRows(description: Description): string[] {
  return description.sections.flatMap((entry) => {
    if (entry.widget === 'fee_table') return ['fees'];
    if (entry.table !== undefined && entry.empty_row !== false) return [entry.table];
    return (entry.parts ?? []).flatMap((part) =>
      part.table !== undefined && part.empty_row !== false ? [`${entry.record ?? ''}_${part.table}`] : [],
    );
  });
}
