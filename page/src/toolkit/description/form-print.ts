// The print body of a described form: its opening, then each section under its print heading in
// screen order, then the declaration with the dentist's signature line.

import { type FormRecord, recordOf, recordsOf, textList, textOf, toStringList } from '../../base/coercions';
import { escapeHtml } from '../../base/escape-html';
import {
  BULLET_SEPARATOR,
  printChoiceList,
  printChoiceRow,
  printField,
  printNarrative,
  printSignatureBlock,
} from '../../print/print-blocks';
import type { PrintContext } from '../../print/print-context';
import { printDate } from '../../print/print-date';
import { printFeeTable } from '../../print/print-fee-table';
import {
  dashIfEmpty,
  printDeclaration,
  printHeading,
  printNote,
  printRequestOpening,
  printRowTable,
} from '../../print/print-request';
import { printToothChart } from '../../print/print-tooth-chart';
import {
  type Description,
  type FieldSpec,
  type SectionSpec,
  optionList,
  printCaption,
  sharedText,
  valueAt,
} from './description';

/** A number with its unit ("0 months", "6.5 mm", "40%"); empty when no number is given. */
export function withUnit(value: unknown, unit: string): string {
  const text = typeof value === 'string' ? value.trim() : '';
  const number = typeof value === 'number' ? value : text === '' ? Number.NaN : Number(text);
  if (!Number.isFinite(number)) return '';
  return unit === '%' ? `${number}%` : `${number} ${unit}`;
}

/** The trimmed, non-empty `tooth` of each row, in row order. */
export function rowTeeth(rows: unknown): string[] {
  return recordsOf(rows)
    .map((row) => textOf(row.tooth).trim())
    .filter((tooth) => tooth !== '');
}

// A value as the print shows it: a number with its unit, a date in its long form, text as it is.
function printedValue(spec: FieldSpec, value: unknown): unknown {
  if (spec.control === 'number' && spec.unit !== undefined) return withUnit(value, spec.unit);
  if (spec.control === 'date') return printDate(value, spec.iso === true);
  if (spec.control === 'boxes') return textList(value).join(', ');
  if (spec.control === 'checkbox') return value === true ? 'Yes' : 'No';
  return value;
}

// The section's fields in order: runs of captioned values share a grid (of at most `perGrid`), a
// long text is boxed when it holds text, choice groups and tooth lists stand on their own, and a
// line field follows the grid when it holds text.
function fieldsPrint(description: Description, spec: SectionSpec, record: FormRecord, perGrid = Infinity): string {
  const values = spec.record === undefined ? record : recordOf(record[spec.record]);
  const across = spec.grid === undefined || spec.grid === 'auto' ? '' : ` ${spec.grid}`;
  const parts: string[] = [];
  let run = '';
  let inRun = 0;
  let lines = '';
  const closeRun = (): void => {
    if (run !== '') parts.push(`<div class="kv-grid${across}">${run}</div>`);
    parts.push(lines);
    run = '';
    inRun = 0;
    lines = '';
  };
  for (const field of spec.fields ?? []) {
    const caption = printCaption(field.print, field.caption);
    if (caption === null) continue;
    const value = values[field.name];
    if (
      field.control === 'textarea' ||
      field.control === 'checkboxes' ||
      field.control === 'radio' ||
      field.control === 'teeth'
    )
      closeRun();
    if (field.control === 'checkboxes')
      parts.push(printChoiceList(caption, optionList(description, field.options), value));
    else if (field.control === 'radio')
      parts.push(printChoiceRow(caption, optionList(description, field.options), value));
    else if (field.control === 'teeth') parts.push(printNote(toStringList(value).join(', ')));
    else if (field.control === 'textarea') {
      if (textOf(value).trim() !== '')
        parts.push(`<div class="narrative-box" style="margin-top:4pt">${escapeHtml(value)}</div>`);
    } else if (field.print_line === true) {
      if (textOf(value).trim() !== '')
        lines += `<p class="muted"><strong>${escapeHtml(caption)}:</strong> ${escapeHtml(value)}</p>`;
    } else {
      run += printField(caption, printedValue(field, value));
      if (++inRun === perGrid) closeRun();
    }
  }
  closeRun();
  return parts.join('');
}

function cellPrint(column: FieldSpec, row: FormRecord): string {
  const value = printedValue(column, row[column.name]);
  return column.dash === true ? dashIfEmpty(value) : escapeHtml(textOf(value));
}

function tablePrint(spec: SectionSpec, record: FormRecord): string {
  const rows = recordsOf(record[spec.table ?? '']);
  if (rows.length === 0) return '';
  const columns = (spec.columns ?? []).filter((column) => printCaption(column.print, column.caption) !== null);
  return printRowTable(
    columns.map((column) => printCaption(column.print, column.caption) ?? ''),
    rows.map((row) => columns.map((column) => cellPrint(column, row))),
  );
}

function markedTeeth(spec: SectionSpec, record: FormRecord): string[] {
  if (spec.marked?.rows !== undefined) return rowTeeth(record[spec.marked.rows]);
  if (spec.marked?.field !== undefined) return toStringList(valueAt(record, spec.marked.field));
  return [];
}

function notePrint(description: Description, name: string | undefined): string {
  return name === undefined ? '' : printNote(sharedText(description, name));
}

function widgetPrint(description: Description, spec: SectionSpec, record: FormRecord, context: PrintContext): string {
  const heading = (fallback: string): string => printHeading(printCaption(spec.print, spec.title ?? fallback) ?? '');
  switch (spec.widget) {
    case 'tooth_chart':
      return (
        heading('') +
        notePrint(description, spec.note) +
        printToothChart(record[spec.name ?? 'missing_teeth'] ?? [], markedTeeth(spec, record))
      );
    case 'fee_table':
      return (
        heading('Proposed Treatment & Fees') +
        notePrint(description, spec.print_note ?? spec.note) +
        printFeeTable(
          record.fees,
          spec.print_tooth_from === undefined
            ? spec.print_tooth_default
            : textOf(valueAt(record, spec.print_tooth_from)),
        )
      );
    case 'narrative':
      return heading('') + printNarrative(record.narrative);
    case 'periodontal_diagnosis':
      // Stage, grade and extent, then the measures, then any other findings: three to a grid.
      return heading('') + fieldsPrint(description, { ...spec, grid: 'three' }, record, 3);
    case 'declaration':
      return printDeclaration(sharedText(description, spec.text), context, spec.title);
    case 'patient_authorization': {
      const name = textOf(recordOf(record.patient).name);
      return (
        heading('Patient Authorization') +
        `<p>${escapeHtml(sharedText(description, spec.text))}</p>` +
        printSignatureBlock(`${name} — Patient (or Authorized Representative)${BULLET_SEPARATOR}Date (YYYY-MM-DD)`)
      );
    }
    default:
      // The date, the patient and the insurance print in the opening.
      return '';
  }
}

function isBlankValue(field: FieldSpec, value: unknown): boolean {
  if (field.control === 'teeth' || Array.isArray(value)) return toStringList(value).length === 0;
  return textOf(value).trim() === '';
}

// True when the section's record holds nothing: no rows, or every field blank.
function holdsNothing(spec: SectionSpec, record: FormRecord): boolean {
  if (spec.table !== undefined) return recordsOf(record[spec.table]).length === 0;
  const values = spec.record === undefined ? record : recordOf(record[spec.record]);
  return (spec.fields ?? []).every((field) => isBlankValue(field, values[field.name]));
}

/** A form's own print of a section's body, named by the section's `printed_by`. */
export type SectionPrint = (record: FormRecord, context: PrintContext) => string;

function ownPrint(spec: SectionSpec, prints: Readonly<Record<string, SectionPrint>>): SectionPrint {
  const own = prints[spec.printed_by ?? ''];
  if (own === undefined) throw new Error(`the form prints no section "${spec.printed_by ?? ''}"`);
  return own;
}

/** One section's print: its heading and what the record holds for it. */
export function sectionPrint(
  description: Description,
  spec: SectionSpec,
  record: FormRecord,
  context: PrintContext,
  prints: Readonly<Record<string, SectionPrint>> = {},
): string {
  if (spec.widget !== undefined) return widgetPrint(description, spec, record, context);
  const heading = printCaption(spec.print, spec.title);
  if (heading === null || (spec.omit_empty === true && holdsNothing(spec, record))) return '';
  if (spec.printed_by !== undefined) return printHeading(heading) + ownPrint(spec, prints)(record, context);
  const body = spec.table !== undefined ? tablePrint(spec, record) : fieldsPrint(description, spec, record);
  return printHeading(heading) + body;
}

/** The whole print body; `prints` are the form's own prints of the sections it names. */
export function printDescribed(
  description: Description,
  record: FormRecord,
  context: PrintContext,
  prints: Readonly<Record<string, SectionPrint>> = {},
): string {
  const { title, lede, provider } = description.print;
  return (
    printRequestOpening(title, sharedText(description, lede), record, context, provider) +
    description.sections.map((spec) => sectionPrint(description, spec, record, context, prints)).join('')
  );
}
