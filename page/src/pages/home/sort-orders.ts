// The five orders of the patient-file list. Ties always fall back to the listing position, so
// every order is stable whatever the engine's sort does.

export const SORT_ORDERS = [
  { value: 'mtime-desc', text: 'Newest first' },
  { value: 'mtime-asc', text: 'Oldest first' },
  { value: 'patient-asc', text: 'Patient A–Z' },
  { value: 'patient-desc', text: 'Patient Z–A' },
  { value: 'template', text: 'By form type' },
] as const;

export type SortOrder = (typeof SORT_ORDERS)[number]['value'];

/** What the orders look at: the lower-cased patient name, the form key, the time and the place
 *  the file had in the listing. */
export interface SortableFile {
  patient: string;
  template: string;
  mtime: number;
  position: number;
}

type Comparison = (first: SortableFile, second: SortableFile) => number;

// Locale-aware comparison in the web view's own locale; one collator serves every sort.
let collator: Intl.Collator | undefined;
function compareText(first: string, second: string): number {
  collator ??= new Intl.Collator();
  return collator.compare(first, second);
}

const comparisons: Record<SortOrder, Comparison> = {
  'mtime-desc': (first, second) => second.mtime - first.mtime,
  'mtime-asc': (first, second) => first.mtime - second.mtime,
  'patient-asc': (first, second) => compareText(first.patient, second.patient),
  'patient-desc': (first, second) => compareText(second.patient, first.patient),
  template: (first, second) => compareText(first.template, second.template) || second.mtime - first.mtime,
};

export function isSortOrder(value: string): value is SortOrder {
  return Object.hasOwn(comparisons, value);
}

/** A new list in the given order; the files themselves are not touched. */
export function sortFiles<File extends SortableFile>(files: readonly File[], order: SortOrder): File[] {
  const compare = comparisons[order];
  return [...files].sort((first, second) => compare(first, second) || first.position - second.position);
}
