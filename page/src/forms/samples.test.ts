// @vitest-environment jsdom
// Every form against its sample patient files (tests/forms/samples/<key>.json), the same samples
// the program's document tests read: what a file holds comes back unchanged when it is reopened,
// and an untouched form with only the patient's name stores the required-name-only sample. The
// hostile and wrong-typed samples are files no page wrote: they reopen and keep their key order.
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import { LOWER_TEETH, UPPER_TEETH } from '../base/teeth';
import { findForm } from '../toolkit/registry';
import { CATALOGUE_ENTRIES } from './catalogue';
import './index';
import { control, openDefinition, stored } from './test-form';

const SAMPLE_FILES = import.meta.glob<Record<string, FormRecord>>('../../../tests/forms/samples/*.json', {
  import: 'default',
  eager: true,
});

// The signing dentist travels beside the form's record, not inside it.
function withoutDentist(sample: FormRecord): FormRecord {
  const { dentist_id: _dentist, ...record } = sample;
  return record;
}

function samplesOf(key: string): Record<string, FormRecord> {
  const samples = SAMPLE_FILES[`../../../tests/forms/samples/${key}.json`];
  if (samples === undefined) throw new Error(`no samples for the form "${key}"`);
  return samples;
}

const UNWRITTEN = new Set(['hostile', 'wrong_types']);

const SAMPLES = CATALOGUE_ENTRIES.flatMap(({ key }) =>
  Object.entries(samplesOf(key)).map(([name, sample]) => ({ key, name, sample: withoutDentist(sample) })),
);

const CHART_ORDER = [...UPPER_TEETH, ...LOWER_TEETH];

// A row stored with blank units, wherever it stands, takes its editor's one unit.
function oneUnit(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(oneUnit);
  if (typeof value !== 'object' || value === null) return value;
  const record = Object.fromEntries(Object.entries(value).map(([key, member]) => [key, oneUnit(member)]));
  return record.units === null ? { ...record, units: 1 } : record;
}

// What reopening a file changes on purpose: blank units become one, and the chart keeps the
// missing teeth in its own order.
function reopened(sample: FormRecord): FormRecord {
  const record = oneUnit(sample) as FormRecord;
  if (Array.isArray(record.missing_teeth))
    record.missing_teeth = [...(record.missing_teeth as string[])].sort(
      (a, b) => CHART_ORDER.indexOf(a) - CHART_ORDER.indexOf(b),
    );
  return record;
}

function reopenAndStore(key: string, sample: FormRecord): FormRecord {
  const definition = findForm(key)!;
  return stored(definition.collect(openDefinition(definition, sample)));
}

describe('a patient file reopened and stored again', () => {
  it.each(SAMPLES.filter(({ name }) => !UNWRITTEN.has(name)))(
    '$key $name comes back unchanged, key order included',
    ({ key, sample }) => {
      const record = reopenAndStore(key, sample);
      expect(record).toEqual(reopened(sample));
      expect(JSON.stringify(record)).toBe(JSON.stringify(reopened(sample)));
    },
  );

  it.each(SAMPLES.filter(({ name }) => UNWRITTEN.has(name)))(
    "$key $name reopens as a well-formed record, keys in the full sample's order",
    ({ key, sample }) => {
      const full = withoutDentist(samplesOf(key).full!);
      expect(Object.keys(reopenAndStore(key, sample))).toEqual(Object.keys(full));
    },
  );
});

describe('a file holding only the patient name', () => {
  it.each(CATALOGUE_ENTRIES.map(({ key }) => key))(
    '%s reopens as the untouched form, without the rows a new form starts with',
    (key) => {
      const definition = findForm(key)!;
      const expected = withoutDentist(samplesOf(key).required_name_only!);
      for (const table of definition.emptyRows ?? []) expected[table] = [];
      const name = (expected.patient as FormRecord).name;
      expect(JSON.stringify(reopenAndStore(key, { patient: { name } }))).toBe(JSON.stringify(expected));
    },
  );
});

describe('an untouched form given only the patient name', () => {
  it.each(CATALOGUE_ENTRIES.map(({ key }) => key))('%s stores the required-name-only sample', (key) => {
    const definition = findForm(key)!;
    const expected = withoutDentist(samplesOf(key).required_name_only!);
    const form = openDefinition(definition);
    control(form, 'name').value = String((expected.patient as FormRecord).name);
    expect(JSON.stringify(stored(definition.collect(form)))).toBe(JSON.stringify(expected));
  });
});
