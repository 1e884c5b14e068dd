// The periodontal diagnosis the scaling and periodontal surgery requests share: stage, grade and
// extent by the 2018 classification, and the bleeding, pocket depth and recession measured.

import { type FormRecord, isBlank, textOf } from '../base/coercions';
import { printField, printNarrative } from '../print/print-blocks';
import { field, input, type SelectOption } from '../toolkit/markup';
import { selectWithDash } from './predetermination-parts';

/** Stages are stored as the numeral alone. */
export const STAGES: readonly SelectOption[] = ['I', 'II', 'III', 'IV'].map((stage) => ({
  value: stage,
  text: `Stage ${stage}`,
}));
export const GRADES: readonly SelectOption[] = ['A', 'B', 'C'].map((grade) => ({
  value: grade,
  text: `Grade ${grade}`,
}));
export const EXTENTS: readonly string[] = ['Localised', 'Generalised', 'Molar / incisor pattern'];

/** The stage, grade and extent selects and the three measures, as fields of a grid. */
export function diagnosisFields(): string {
  return (
    field('Stage', selectWithDash('stage', STAGES)) +
    field('Grade', selectWithDash('grade', GRADES)) +
    field('Extent', selectWithDash('extent', EXTENTS)) +
    field('Bleeding on Probing (%)', input('number', 'bleeding_on_probing_pct', { min: 0, max: 100, step: 1 })) +
    field('Max Pocket Depth (mm)', input('number', 'max_pocket_depth_mm', { min: 0, max: 20, step: 1 })) +
    field('Max Recession (mm)', input('number', 'recession_mm', { min: 0, max: 20, step: 1 }))
  );
}

/** A measure with its unit; empty when none was taken (0 is a measure). */
export function withUnit(value: unknown, unit: string): string {
  return isBlank(value) ? '' : `${textOf(value)}${unit}`;
}

/** The printed grid of the bleeding, the deepest pocket and the most recession. */
export function printMeasures(periodontal: FormRecord): string {
  return (
    '<div class="kv-grid three">' +
    printField('Bleeding on Probing', withUnit(periodontal.bleeding_on_probing_pct, ' %')) +
    printField('Max Pocket Depth', withUnit(periodontal.max_pocket_depth_mm, ' mm')) +
    printField('Max Recession', withUnit(periodontal.recession_mm, ' mm')) +
    '</div>'
  );
}

/** The sextant summary in a box, when one was written. */
export function printSextantSummary(summary: unknown): string {
  return isBlank(summary) ? '' : printNarrative(summary);
}
