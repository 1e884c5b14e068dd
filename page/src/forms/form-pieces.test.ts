// A form is its catalogue entry, its description, its layout and its samples; the page builds a
// described form from its description. A form that lacks a piece fails here, by name.
import { describe, expect, it } from 'vitest';
import { formMarkup } from '../toolkit/description/form-markup';
import { findForm } from '../toolkit/registry';
import { type CatalogueEntry, CATALOGUE_ENTRIES } from './catalogue';
import { descriptionOf } from './index';

// Only the file names are read: nothing is loaded until asked for.
const DATA_FILES = Object.keys(import.meta.glob('../../../forms/data/*.json'));
const LAYOUTS = Object.keys(import.meta.glob('../../../templates/sources/*.xml'));
const SAMPLE_FILES = import.meta.glob<Record<string, unknown>>('../../../tests/forms/samples/*.json', {
  import: 'default',
  eager: true,
});

const PIECES: readonly (readonly [string, (entry: CatalogueEntry) => boolean])[] = [
  ['a description in forms/data', ({ key }) => DATA_FILES.includes(`../../../forms/data/${key}.json`)],
  ['the layout its entry names', ({ template }) => LAYOUTS.includes(`../../../templates/sources/${template}.xml`)],
  [
    'a full and a required-name-only sample',
    ({ key }) => {
      const samples = SAMPLE_FILES[`../../../tests/forms/samples/${key}.json`] ?? {};
      return 'full' in samples && 'required_name_only' in samples;
    },
  ],
  ['a form on the page', ({ key }) => findForm(key) !== undefined],
  [
    'its page form built from its sections',
    ({ key }) => {
      const description = descriptionOf(key);
      return description !== null && findForm(key)?.html === formMarkup(description);
    },
  ],
];

describe('every catalogued form has all its pieces', () => {
  it.each(CATALOGUE_ENTRIES.flatMap((entry) => PIECES.map(([piece, has]) => ({ key: entry.key, piece, entry, has }))))(
    '$key has $piece',
    ({ entry, has }) => {
      expect(has(entry)).toBe(true);
    },
  );
});
