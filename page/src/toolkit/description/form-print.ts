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
  printFormHead,
  printHeading,
  printNote,
  printRequestOpening,
  printRowTable,
} from '../../print/print-request';
import { printToothChart } from '../../print/print-tooth-chart';
import { type Phase, printTimeline } from '../timeline';
import { printTreatmentTable } from '../treatment-totals';
import {
  type Description,
  type DescribedField,
  type DescribedSection,
  isPresent,
  optionList,
  printCaption,
  sharedText,
  valueAt,
} from './description';
import { signaturePrint } from './signature-section';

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
function printedValue(entry: DescribedField, value: unknown): unknown {
  if (entry.control === 'number' && entry.unit !== undefined) return withUnit(value, entry.unit);
  if (entry.control === 'date') return printDate(value, entry.iso === true);
  if (entry.control === 'boxes') return textList(value).join(', ');
  if (entry.control === 'checkbox' || entry.control === 'yesno') return value === true ? 'Yes' : 'No';
  if (entry.control === 'lines') return textList(value).join(', ');
  return value;
}

// The section's fields in order: runs of captioned values share a grid (of at most `perGrid`), a
// long text is boxed when it holds text, choice groups and tooth lists stand on their own, and a
// line field follows the grid when it holds text.
function fieldsPrint(
  description: Description,
  entry: DescribedSection,
  record: FormRecord,
  context: PrintContext,
  perGrid = Infinity,
): string {
  const values = entry.record === undefined ? record : recordOf(record[entry.record]);
  const across = entry.grid === undefined || entry.grid === 'auto' ? '' : ` ${entry.grid}`;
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
  for (const field of entry.fields ?? []) {
    const caption = printCaption(field.print, field.caption);
    if (caption === null) continue;
    const value = values[field.name];
    if (
      (field.control === 'textarea' && field.span !== true) ||
      field.control === 'checkboxes' ||
      field.control === 'radio' ||
      field.control === 'teeth' ||
      field.control === 'lines'
    )
      closeRun();
    if (field.control === 'checkboxes')
      parts.push(printChoiceList(caption, optionList(description, field.options, field.each), value));
    else if (field.control === 'radio')
      parts.push(printChoiceRow(caption, optionList(description, field.options, field.each), value));
    else if (field.control === 'teeth') parts.push(printNote(toStringList(value).join(', ')));
    else if (field.control === 'lines')
      parts.push(
        `<ul>${textList(value)
          .map((line) => `<li>${escapeHtml(line)}</li>`)
          .join('')}</ul>`,
      );
    else if (field.control === 'textarea' && field.span !== true) {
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
  if (entry.print_provider !== undefined) run += printField(entry.print_provider, context.dentist?.name ?? '');
  closeRun();
  return parts.join('');
}

function cellPrint(column: DescribedField, row: FormRecord): string {
  const value = printedValue(column, row[column.name]);
  return column.dash === true ? dashIfEmpty(value) : escapeHtml(textOf(value));
}

function tablePrint(description: Description, entry: DescribedSection, record: FormRecord): string {
  const rows = recordsOf(record[entry.table ?? '']);
  if (rows.length === 0 && entry.print_empty !== true) return '';
  const columns = (entry.columns ?? []).filter((column) => printCaption(column.print, column.caption) !== null);
  return (
    notePrint(description, entry.print_note) +
    printRowTable(
      columns.map((column) => ({ text: printCaption(column.print, column.caption) ?? '', num: column.num })),
      rows.map((row) => columns.map((column) => cellPrint(column, row))),
      entry.print_table,
    )
  );
}

function markedTeeth(entry: DescribedSection, record: FormRecord): string[] {
  if (entry.marked?.rows !== undefined) return rowTeeth(record[entry.marked.rows]);
  if (entry.marked?.field !== undefined) return toStringList(valueAt(record, entry.marked.field));
  return [];
}

function notePrint(description: Description, name: string | undefined): string {
  return name === undefined ? '' : printNote(sharedText(description, name));
}

function widgetPrint(
  description: Description,
  entry: DescribedSection,
  record: FormRecord,
  context: PrintContext,
): string {
  const heading = (fallback: string): string => printHeading(printCaption(entry.print, entry.title ?? fallback) ?? '');
  switch (entry.widget) {
    case 'tooth_chart':
      if (entry.omit_empty === true && holdsNothing(entry, record) && markedTeeth(entry, record).length === 0)
        return '';
      return (
        heading('') +
        notePrint(description, entry.note) +
        printToothChart(record[entry.name ?? 'missing_teeth'] ?? [], markedTeeth(entry, record))
      );
    case 'fee_table':
      return (
        heading('Proposed Treatment & Fees') +
        notePrint(description, entry.print_note ?? entry.note) +
        printFeeTable(
          record.fees,
          entry.print_tooth_from === undefined
            ? entry.print_tooth_default
            : textOf(valueAt(record, entry.print_tooth_from)),
        )
      );
    case 'narrative':
      return heading('') + printNarrative(record.narrative);
    case 'periodontal_diagnosis':
      // Stage, grade and extent, then the measures, then any other findings: three to a grid.
      return heading('') + fieldsPrint(description, { ...entry, grid: 'three' }, record, context, 3);
    case 'signature':
      return signaturePrint(description, entry, record);
    case 'treatment_totals':
      return (
        heading('') +
        notePrint(description, entry.print_note) +
        printTreatmentTable(recordsOf(record[entry.table ?? '']))
      );
    case 'implant_timeline':
      return (
        heading('') +
        notePrint(description, entry.note) +
        printTimeline(optionList<Phase>(description, entry.phases), record.timeline) +
        (record[entry.record ?? ''] == null ? '' : fieldsPrint(description, entry, record, context))
      );
    case 'declaration':
      return printDeclaration(sharedText(description, entry.text), context, entry.title);
    case 'patient_authorization': {
      const name = textOf(recordOf(record.patient).name);
      return (
        heading('Patient Authorization') +
        `<p>${escapeHtml(sharedText(description, entry.text))}</p>` +
        printSignatureBlock(`${name} — Patient (or Authorized Representative)${BULLET_SEPARATOR}Date (YYYY-MM-DD)`)
      );
    }
    default:
      // The date, the patient and the insurance print in the opening.
      return '';
  }
}

function isBlankValue(field: DescribedField, value: unknown): boolean {
  if (field.control === 'teeth' || Array.isArray(value)) return toStringList(value).length === 0;
  return textOf(value).trim() === '';
}

// True when the section's record holds nothing: no rows, or every field blank.
function holdsNothing(entry: DescribedSection, record: FormRecord): boolean {
  if (entry.widget === 'tooth_chart') return toStringList(record[entry.name ?? 'missing_teeth']).length === 0;
  if (entry.table !== undefined) return recordsOf(record[entry.table]).length === 0;
  const values = entry.record === undefined ? record : recordOf(record[entry.record]);
  return (entry.fields ?? []).every((field) => isBlankValue(field, values[field.name]));
}

// A recorded section's parts in order, each under its subtitle: tables as row tables, fields as a
// section's fields over the section's record.
function partsPrint(
  description: Description,
  entry: DescribedSection,
  record: FormRecord,
  context: PrintContext,
): string {
  const values = recordOf(record[entry.record ?? '']);
  return (entry.parts ?? [])
    .map(
      (part) =>
        (part.title === undefined ? '' : `<h3>${escapeHtml(part.title)}</h3>`) +
        (part.table !== undefined
          ? tablePrint(description, part, values)
          : fieldsPrint(description, part, values, context)),
    )
    .join('');
}

/** A form's own print of a section's body, named by the section's `printed_by`. */
export type SectionPrint = (record: FormRecord, context: PrintContext) => string;

function ownPrint(entry: DescribedSection, prints: Readonly<Record<string, SectionPrint>>): SectionPrint {
  const own = prints[entry.printed_by ?? ''];
  if (own === undefined) throw new Error(`the form prints no section "${entry.printed_by ?? ''}"`);
  return own;
}

/** One section's print: its heading and what the record holds for it. */
export function sectionPrint(
  description: Description,
  entry: DescribedSection,
  record: FormRecord,
  context: PrintContext,
  prints: Readonly<Record<string, SectionPrint>> = {},
): string {
  if (entry.widget !== undefined && entry.printed_by === undefined)
    return widgetPrint(description, entry, record, context);
  const heading = printCaption(entry.print, entry.title);
  if (heading === null || (entry.omit_empty === true && holdsNothing(entry, record))) return '';
  if (entry.record !== undefined && !isPresent(entry, record[entry.record])) return '';
  if (entry.printed_by !== undefined)
    return (entry.own_heading === true ? '' : printHeading(heading)) + ownPrint(entry, prints)(record, context);
  const body =
    entry.table !== undefined
      ? tablePrint(description, entry, record)
      : entry.parts !== undefined
        ? partsPrint(description, entry, record, context)
        : fieldsPrint(description, entry, record, context);
  return printHeading(heading) + body;
}

// The title, the lede and the date; then the patient, insurance and treating dentist of a request.
function openingPrint(
  description: Description,
  record: FormRecord,
  context: PrintContext,
  prints: Readonly<Record<string, SectionPrint>>,
): string {
  const { title = '', lede, provider, lede_fields: ledeFields, printed_by: printedBy } = description.print;
  if (printedBy !== undefined) return ownPrint({ printed_by: printedBy }, prints)(record, context);
  const ledeText =
    ledeFields === undefined
      ? sharedText(description, lede)
      : ledeFields
          .map((name) => textOf(record[name]).trim())
          .filter((part) => part !== '')
          .join(' — ');
  if (description.sections.some((entry) => entry.widget === 'patient_insurance'))
    return printRequestOpening(title, ledeText, record, context, provider);
  const date = description.sections.find((entry) => entry.widget === 'document_date');
  return printFormHead(title, ledeText, date?.caption ?? 'Date prepared', record.date);
}

/** The whole print body; `prints` are the form's own prints of the sections it names. */
export function printDescribed(
  description: Description,
  record: FormRecord,
  context: PrintContext,
  prints: Readonly<Record<string, SectionPrint>> = {},
): string {
  return (
    openingPrint(description, record, context, prints) +
    description.sections.map((entry) => sectionPrint(description, entry, record, context, prints)).join('')
  );
}
