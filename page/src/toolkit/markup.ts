// Builders for the form markup conventions: sections, captioned fields,
// controls, choice groups and repeatable tables. Every text and attribute
// value they are given is escaped; arguments named `content` or `control` are
// markup built by these same helpers.

import { escapeHtml } from '../base/escape-html';

/** Attribute values: text and numbers are written escaped, `true` as a bare
 *  attribute, `false`, null and missing leave the attribute out. */
export type Attributes = Record<string, string | number | boolean | null | undefined>;

/** An option of a select list: its stored value and its shown text. */
export type SelectOption = string | { value: string; text: string };

/** ` name="value"` pairs for the attributes that are set. */
export function attributesMarkup(attributes: Attributes): string {
  return Object.entries(attributes)
    .filter(([, value]) => value !== false && value !== null && value !== undefined)
    .map(([name, value]) => (value === true ? ` ${name}` : ` ${name}="${escapeHtml(value)}"`))
    .join('');
}

/** A `fieldset` of class `section` with its legend, optionally a `data-section`. */
export function section(legend: string, content: string, sectionName?: string): string {
  const attributes = attributesMarkup({ class: 'section', 'data-section': sectionName });
  return `<fieldset${attributes}><legend>${escapeHtml(legend)}</legend>${content}</fieldset>`;
}

/** A grid of fields: automatic columns, or exactly two or three. */
export function fieldGrid(content: string, columns: 'auto' | 'two' | 'three' = 'auto'): string {
  const className = columns === 'auto' ? 'field-grid' : `field-grid ${columns}`;
  return `<div class="${className}">${content}</div>`;
}

/** A captioned field; required captions carry their " *" in the caption text. */
export function field(caption: string, control: string, wide = false): string {
  return `<label class="field${wide ? ' wide' : ''}"><span class="lbl">${escapeHtml(caption)}</span>${control}</label>`;
}

/** An input of the given type and name. */
export function input(type: string, name: string, attributes: Attributes = {}): string {
  return `<input${attributesMarkup({ type, name, ...attributes })}>`;
}

/** A text area of the given name. */
export function textArea(name: string, attributes: Attributes = {}): string {
  return `<textarea${attributesMarkup({ name, ...attributes })}></textarea>`;
}

/** A select list; plain text options are their own value. */
export function select(name: string, options: readonly SelectOption[], attributes: Attributes = {}): string {
  const items = options
    .map((option) => (typeof option === 'string' ? { value: option, text: option } : option))
    .map(({ value, text }) => `<option value="${escapeHtml(value)}">${escapeHtml(text)}</option>`)
    .join('');
  return `<select${attributesMarkup({ name, ...attributes })}>${items}</select>`;
}

/** A select list whose first option is the empty value shown "—", so that nothing is chosen yet. */
export function optionalSelect(name: string, options: readonly SelectOption[], attributes: Attributes = {}): string {
  return select(name, [{ value: '', text: '—' }, ...options], attributes);
}

/** A `field-note` help line. */
export function fieldNote(text: string): string {
  return `<p class="field-note">${escapeHtml(text)}</p>`;
}

/** An upper-case sub-heading inside a section. */
export function subsectionTitle(text: string): string {
  return `<div class="subsection-title">${escapeHtml(text)}</div>`;
}

/** A choice group: one labelled input per option, the group name as `name`
 *  and the option text as `value`; `wide` puts one option per line. */
export function choiceGroup(
  name: string,
  type: 'checkbox' | 'radio',
  options: readonly string[],
  wide = false,
): string {
  const items = options
    .map(
      (option) =>
        `<label><input type="${type}" name="${escapeHtml(name)}" value="${escapeHtml(option)}"><span>${escapeHtml(option)}</span></label>`,
    )
    .join('');
  const className = wide ? 'choice-grid wide-items' : 'choice-grid';
  return `<div class="${className}"${attributesMarkup({ 'data-choice-group': name, 'data-choice-type': type })}>${items}</div>`;
}

/** A column header of a repeatable table: its caption, optionally with a fixed width such as "160px". */
export type ColumnHeader = string | { text: string; width: string };

function headerText(header: ColumnHeader): string {
  return typeof header === 'string' ? header : header.text;
}

// A cell's control is named by its column's header, which a screen reader cannot see from the row.
/** The cell's control named for screen readers by its column's header. */
export function labelledCell(cell: string, header: ColumnHeader | undefined): string {
  if (header === undefined) return cell;
  return cell.replace(
    /<(input|select|textarea)\b(?![^>]*\saria-label=)/,
    (opening) => `${opening} aria-label="${escapeHtml(headerText(header))}"`,
  );
}

/** A column header cell, with its width when it has one. */
export function columnHeader(header: ColumnHeader): string {
  if (typeof header === 'string') return `<th>${escapeHtml(header)}</th>`;
  return `<th${attributesMarkup({ style: `width:${header.width}` })}>${escapeHtml(header.text)}</th>`;
}

/** The header of a table's remove-button column: named for screen readers, unseen. */
export const REMOVE_HEADER = '<th class="row-del"><span class="visually-hidden">Remove</span></th>';

/** A repeatable table: the `data-repeat` row editor with its add button, and
 *  the `<table>-row-tmpl` row template (row number, one cell per control,
 *  delete button). `footer` is the markup of a footer row under the rows. */
export function rowEditor(options: {
  table: string;
  headers: readonly ColumnHeader[];
  cells: readonly string[];
  addLabel: string;
  footer?: string;
}): string {
  const { table, headers, cells, addLabel, footer } = options;
  const head = headers.map(columnHeader).join('');
  const body = cells.map((cell, index) => `<td>${labelledCell(cell, headers[index])}</td>`).join('');
  const name = escapeHtml(table);
  return (
    `<div class="row-editor" data-repeat="${name}">` +
    `<table><thead><tr><th class="narrow">#</th>${head}${REMOVE_HEADER}</tr></thead><tbody></tbody>` +
    (footer === undefined ? '' : `<tfoot>${footer}</tfoot>`) +
    `</table>` +
    `<button type="button" class="add-row-btn" data-repeat-target="${name}">${escapeHtml(addLabel)}</button>` +
    `</div>` +
    `<template id="${name}-row-tmpl"><tr><td class="row-num narrow"></td>${body}` +
    `<td class="row-del"><button type="button" class="btn-del" aria-label="Remove">×</button></td></tr></template>`
  );
}

/** A section holding the form's one wide "Narrative" text area, `narrative`, and its help line if any. */
export function narrativeSection(legend: string, rows: number, placeholder: string, help?: string): string {
  const area = fieldGrid(field('Narrative', textArea('narrative', { rows, placeholder }), true));
  return section(legend, area + (help === undefined ? '' : fieldNote(help)));
}
