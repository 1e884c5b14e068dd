// The print of a described letter: the date with the chart reference, the addressee, the RE line,
// the salutation, the body's blocks, the closing, the signer and the practice's note; and of a
// handout: its title, lede and date line over the same body blocks.

import { type FormRecord, textList, textOf } from '../../base/coercions';
import { escapeHtml } from '../../base/escape-html';
import { printChoiceList, printField, printNarrative, printSignature } from '../../print/print-blocks';
import type { PrintContext } from '../../print/print-context';
import { printDate } from '../../print/print-date';
import { printHeading } from '../../print/print-request';
import { sectionPrint } from './form-print';
import {
  type Description,
  type DescribedField,
  type LetterBlock,
  type HandoutPrint,
  type LetterPrint,
  type Sentence,
  optionList,
  valueAt,
} from './description';

/** Print styles of a letter: the signer block, the practice's note and a notice paragraph. */
export const LETTER_PRINT_CSS =
  '.letter-signer { margin-top: 28pt; }\n' +
  '.practice-note { margin-top: 16pt; font-size: 9pt; color: #666; }\n' +
  '.notification { margin-top: 12pt; }';

/** Print styles of a handout: the line saying who issued it. */
export const HANDOUT_PRINT_CSS = '.issued-by { margin-top: 16pt; font-style: italic; }';

/** The text trimmed and ending in a comma: one is added only when it lacks one. */
export function withTrailingComma(text: string): string {
  const trimmed = text.trim();
  return trimmed.endsWith(',') ? trimmed : `${trimmed},`;
}

function given(value: unknown): string {
  return textOf(value).trim();
}

// Each described field by its record path ("patient.name", "date").
function fieldsByPath(description: Description): ReadonlyMap<string, DescribedField> {
  return new Map(
    description.sections.flatMap((section) =>
      (section.fields ?? []).map(
        (field) => [section.record === undefined ? field.name : `${section.record}.${field.name}`, field] as const,
      ),
    ),
  );
}

/** What a letter reads: the record's values, the practice's and the signing dentist's, each shown as its field prints. */
class LetterValues {
  private readonly fields: ReadonlyMap<string, DescribedField>;

  constructor(
    readonly description: Description,
    private readonly record: FormRecord,
    private readonly context: PrintContext,
  ) {
    this.fields = fieldsByPath(description);
  }

  field(path: string): DescribedField | undefined {
    return this.fields.get(path);
  }

  /** The value at a record path; "practice." and "dentist." paths read the print's context, "data."
   *  paths the description file's own members. */
  raw(path: string): unknown {
    if (path.startsWith('data.')) return valueAt(this.description as unknown as FormRecord, path.slice(5));
    if (path.startsWith('practice.') || path.startsWith('dentist.'))
      return valueAt({ practice: this.context.practice, dentist: this.context.dentist }, path);
    return valueAt(this.record, path);
  }

  /** The value as the letter shows it: dates in long (or ISO) form, a number only when it is a
   *  real non-zero one, text trimmed; empty when blank. */
  shown(path: string): string {
    const value = this.raw(path);
    const field = this.field(path);
    if (field?.control === 'date') return printDate(value, field.iso === true);
    if (field?.control === 'number')
      return typeof value === 'number' && Number.isFinite(value) && value !== 0 ? String(value) : '';
    return given(value);
  }

  /** A slot's text, or null when it is blank: `{?path}` holds when the value is true,
   *  `{path:before_comma}` keeps the text before its first comma. */
  slot(slot: string): string | null {
    if (slot.startsWith('?')) return this.raw(slot.slice(1)) === true ? '' : null;
    const [path = '', format] = slot.split(':');
    if (format !== undefined && format !== 'before_comma') throw new Error(`the slot "${slot}" has an unknown form`);
    const text = format === 'before_comma' ? given(this.shown(path).split(',')[0]) : this.shown(path);
    return text === '' ? null : text;
  }
}

// One text of a sentence: escaped, its **runs** bold, its slots filled; null when a slot is blank.
function textPart(pattern: string, values: LetterValues): string | null {
  let html = '';
  for (const [index, piece] of pattern.split('**').entries()) {
    let inner = '';
    let at = 0;
    for (const match of piece.matchAll(/\{([^}]+)\}/g)) {
      const value = values.slot(match[1] ?? '');
      if (value === null) return null;
      inner += escapeHtml(piece.slice(at, match.index)) + escapeHtml(value);
      at = match.index + match[0].length;
    }
    inner += escapeHtml(piece.slice(at));
    html += index % 2 === 1 ? `<strong>${inner}</strong>` : inner;
  }
  return html;
}

/** A sentence's markup, or null when none of its parts holds anything. */
export function sentenceMarkup(sentence: Sentence, values: LetterValues): string | null {
  if (typeof sentence === 'string') return textPart(sentence, values);
  const parts = sentence.map((part) => {
    if (typeof part === 'string') return textPart(part, values);
    for (const choice of part.first) {
      const markup = sentenceMarkup(choice, values);
      if (markup !== null) return markup;
    }
    return null;
  });
  return parts.every((part) => part === null) ? null : parts.map((part) => part ?? '').join('');
}

function blockPath(block: LetterBlock): string {
  return block.narrative ?? block.choices ?? block.list ?? '';
}

// True when the block's value, or every value of its grid, is blank.
function holdsNothing(block: LetterBlock, values: LetterValues): boolean {
  if (block.fields !== undefined) return block.fields.every(({ value }) => values.shown(value) === '');
  return values.shown(blockPath(block)) === '';
}

interface InstructionBlock {
  /** The opening list: each bullet a bold lead phrase and its advice. */
  expect: readonly { lead: string; text: string }[];
  /** Headed lists that follow it. */
  sections: readonly { heading: string; items: readonly string[] }[];
}

// "Do not …" bullets carry their "not" in bold.
function bullet(item: string): string {
  const prohibition = /^Do not /.exec(item);
  if (prohibition === null) return `<li>${escapeHtml(item)}</li>`;
  return `<li>Do <strong>not</strong> ${escapeHtml(item.slice(prohibition[0].length))}</li>`;
}

// The description's instructions for the chosen value (only its own entries count), or the block's
// `otherwise` paragraph.
function instructions(block: LetterBlock, values: LetterValues): string | null {
  const entries = values.raw(`data.${block.from ?? ''}`) as Readonly<Record<string, InstructionBlock>> | undefined;
  const chosen = values.shown(block.instructions ?? '');
  if (entries === undefined || !Object.hasOwn(entries, chosen)) {
    const markup = block.otherwise === undefined ? null : sentenceMarkup(block.otherwise, values);
    return markup === null ? null : `<p>${markup}</p>`;
  }
  const entry = entries[chosen]!;
  const expect = entry.expect
    .map(({ lead, text }) => `<li><strong>${escapeHtml(lead)}</strong> — ${escapeHtml(text)}</li>`)
    .join('');
  const lists = entry.sections.map(
    (part) => printHeading(part.heading) + `<ul>${part.items.map(bullet).join('')}</ul>`,
  );
  return `<ul>${expect}</ul>${lists.join('')}`;
}

function blockBody(block: LetterBlock, values: LetterValues): string | null {
  if (block.instructions !== undefined) return instructions(block, values);
  if (block.p !== undefined) {
    const markup = sentenceMarkup(block.p, values);
    const className = block.class === undefined ? '' : ` class="${escapeHtml(block.class)}"`;
    return markup === null ? null : `<p${className}>${markup}</p>`;
  }
  if (block.fields !== undefined) {
    const across = block.grid === undefined ? '' : ` ${block.grid}`;
    const fields = block.fields.map(({ caption, value }) => printField(caption, values.shown(value)));
    return `<div class="kv-grid${escapeHtml(across)}">${fields.join('')}</div>`;
  }
  const path = blockPath(block);
  if (block.narrative !== undefined) return printNarrative(values.raw(path));
  if (block.choices !== undefined)
    return printChoiceList('', optionList(values.description, values.field(path)?.options), values.raw(path));
  const items = textList(values.raw(path)).map((item) => `<li>${escapeHtml(item)}</li>`);
  return `<ul>${items.join('')}</ul>`;
}

function blockPrint(block: LetterBlock, values: LetterValues, record: FormRecord, context: PrintContext): string {
  if (block.section !== undefined) {
    const section = values.description.sections.find((entry) => entry.title === block.section);
    if (section === undefined) throw new Error(`the description has no section "${block.section}"`);
    return sectionPrint(values.description, section, record, context);
  }
  if (block.omit_empty === true && holdsNothing(block, values)) return '';
  const body = blockBody(block, values);
  if (body === null) return '';
  return (block.heading === undefined ? '' : printHeading(block.heading)) + body;
}

function dateLine(values: LetterValues, chartPath: string | undefined): string {
  const chart = chartPath === undefined ? '' : values.shown(chartPath);
  const reference = chart === '' ? '' : `<span class="chart-ref">Chart\u00a0# ${escapeHtml(chart)}</span>`;
  return `<div class="doc-meta"><span class="date-line">${escapeHtml(printDate(values.raw('date')))}</span>${reference}</div>`;
}

// The addressee's lines: the first path's value in bold, every list item a line, blanks left out.
function addressee(paths: readonly string[], values: LetterValues): string {
  const lines = paths.flatMap((path, index) => {
    const raw = values.raw(path);
    const texts = Array.isArray(raw) ? raw.map(given) : [values.shown(path)];
    return texts
      .filter((text) => text !== '')
      .map((text) => (index === 0 ? `<strong>${escapeHtml(text)}</strong>` : escapeHtml(text)));
  });
  return `<div class="patient-address">${lines.join('<br>')}</div>`;
}

function signer(kind: string, context: PrintContext): string {
  if (kind === 'signature') return `<div class="letter-signer">${printSignature(context.dentist)}</div>`;
  const practice = given(context.practice.name);
  const name = given(context.dentist?.name) || practice;
  return `<div class="letter-signer"><strong>${escapeHtml(name)}</strong>${practice === '' ? '' : `<br>${escapeHtml(practice)}`}</div>`;
}

// The practice's details in a small note, only when the practice has an address.
function practiceNote(paths: readonly string[], values: LetterValues, context: PrintContext): string {
  if (!(context.practice.address_lines ?? []).some((line) => given(line) !== '')) return '';
  const items = paths.flatMap((path) => textList(values.raw(path)).map(given)).filter((item) => item !== '');
  return `<p class="practice-note">${items.map(escapeHtml).join(' • ')}</p>`;
}

/** The whole print body of a letter. */
export function printLetter(
  description: Description,
  letter: LetterPrint,
  record: FormRecord,
  context: PrintContext,
): string {
  const values = new LetterValues(description, record, context);
  const closing = given(values.raw(letter.closing)) === '' ? 'Sincerely,' : textOf(values.raw(letter.closing));
  return [
    dateLine(values, letter.chart),
    addressee(letter.recipient, values),
    `<p class="re-line">RE: ${sentenceMarkup(letter.re, values) ?? ''}</p>`,
    `<p>${withTrailingComma(sentenceMarkup(letter.salutation, values) ?? '')}</p>`,
    ...letter.body.map((block) => blockPrint(block, values, record, context)),
    `<p>${escapeHtml(closing)}</p>`,
    signer(letter.signer, context),
    practiceNote(letter.practice_note, values, context),
  ].join('');
}

/** The whole print body of a handout. */
export function printHandout(
  description: Description,
  handout: HandoutPrint,
  record: FormRecord,
  context: PrintContext,
): string {
  const values = new LetterValues(description, record, context);
  return [
    `<h1 class="form-title">${escapeHtml(handout.title)}</h1>`,
    `<p class="form-lede">${sentenceMarkup(handout.lede, values) ?? ''}</p>`,
    `<p class="date-line">${escapeHtml(handout.date)}: <strong>${escapeHtml(printDate(values.raw('date')))}</strong></p>`,
    ...handout.body.map((block) => blockPrint(block, values, record, context)),
  ].join('');
}
