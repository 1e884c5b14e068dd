// Conversions between field text and record values. A missing key, null and
// empty text are three different states of a record value; these functions
// say exactly which of them each one produces.

/** A plain record as collected from a form and stored in a patient file. */
export type FormRecord = Record<string, unknown>;

/** True for a missing value, null and the empty text. */
export function isBlank(value: unknown): boolean {
  return value === undefined || value === null || value === '';
}

/** Empty text, null or missing → null; anything else → its numeric value
 *  (text that is not a number gives NaN, which stored JSON holds as null). */
export function toNumberOrNull(value: unknown): number | null {
  if (isBlank(value)) return null;
  if (typeof value === 'number') return value;
  const text = String(value);
  return text.trim() === '' ? Number.NaN : Number(text);
}

/** Empty text, null or missing → null; anything else unchanged. */
export function toValueOrNull<T>(value: T | null | undefined): T | null {
  return isBlank(value) ? null : (value as T);
}

/** Text split at line feeds, each piece trimmed, empty pieces dropped. */
export function splitLines(value: unknown): string[] {
  return textOf(value)
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

/** A list joined with line feeds; any other value itself, or empty text when blank. */
export function joinLines(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(textOf).join('\n');
  return isBlank(value) ? '' : value;
}

/** A list → each element as text; other text → split at commas, trimmed, empties dropped. */
export function toStringList(value: unknown): string[] {
  if (isBlank(value)) return [];
  if (Array.isArray(value)) return value.map(textOf);
  return String(value)
    .split(',')
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}

/** The value as text; missing and null give the empty text. */
export function textOf(value: unknown): string {
  return value === undefined || value === null ? '' : String(value);
}

/** A list of texts from a list, a single value (one element) or nothing (no element). */
export function textList(value: unknown): string[] {
  if (value === undefined || value === null) return [];
  return Array.isArray(value) ? value.map(textOf) : [textOf(value)];
}

/** The value when it is a plain record, else an empty record ("an empty record when missing"). */
export function recordOf(value: unknown): FormRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as FormRecord) : {};
}

/** The value when it is a list, else an empty list. */
export function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** The elements of a list value as records (non-records count as empty records). */
export function recordsOf(value: unknown): FormRecord[] {
  return listOf(value).map(recordOf);
}
