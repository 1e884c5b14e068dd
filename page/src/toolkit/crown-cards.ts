// The crown cards of a request for crowns: one card per requested tooth, each with its own choice
// lists and fee rows. Cards live only in the markup; their order is the order of the record's list.

import { type FormRecord, recordsOf, textList, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import {
  attributesMarkup,
  columnHeader,
  type ColumnHeader,
  fieldNote,
  REMOVE_HEADER,
  section,
  subsectionTitle,
} from './markup';
import { findByAttribute, namedFields } from './query';
import { appendTemplateRow, readRows, templateRow } from './repeat-tables';
import { readField, writeField } from './sections';

const CARD_TEMPLATE_ID = 'crown-card-tmpl';
const FEE_ROW_TEMPLATE_ID = 'crown-fee-row-tmpl';
// Fields with readers of their own inside a card.
const CARD_STRUCTURES = '[data-crown-fees], [data-crown-choice]';

/** A list of check boxes named `name`, outside the choice groups the form collects. */
export function crownChoiceList(name: string, options: readonly string[]): string {
  const items = options
    .map(
      (option) =>
        `<label><input type="checkbox" name="${escapeHtml(name)}" value="${escapeHtml(option)}"><span>${escapeHtml(option)}</span></label>`,
    )
    .join('');
  return `<div class="choice-grid wide-items"${attributesMarkup({ 'data-crown-choice': name })}>${items}</div>`;
}

/** What the crown cards section is built from: its texts and the markup of its parts. */
export interface CrownCardsParts {
  title: string;
  help?: string;
  /** The record key of the fields beside the cards (the client's crown history). */
  record?: string;
  /** The fields beside the cards, the card's own fields, and its fee table's heading, header and cells. */
  fields: string;
  cardTitle: string;
  card: string;
  feesTitle: string;
  feeHeaders: readonly ColumnHeader[];
  feeCells: readonly string[];
  add: string;
  addFee: string;
}

/** The section with its add button, and the templates of a card and of a card's fee row. */
export function crownCardsMarkup(parts: CrownCardsParts): string {
  const fees =
    '<div class="row-editor mini-fees"><table data-crown-fees><thead><tr><th class="narrow">#</th>' +
    parts.feeHeaders.map(columnHeader).join('') +
    `${REMOVE_HEADER}</tr></thead><tbody></tbody></table>` +
    `<button type="button" class="add-row-btn" data-add-crown-fee>${escapeHtml(parts.addFee)}</button></div>`;
  const card =
    '<div class="crown-card" data-crown-card>' +
    `<div class="card-header"><span class="card-title-inline">${escapeHtml(parts.cardTitle)} <span class="crown-tooth-label">?</span></span>` +
    '<button type="button" class="btn-del-card" data-remove-card>Remove crown</button></div>' +
    parts.card +
    subsectionTitle(parts.feesTitle) +
    fees +
    '</div>';
  const feeRow =
    '<tr><td class="row-num narrow"></td>' +
    parts.feeCells.map((cell) => `<td>${cell}</td>`).join('') +
    '<td class="row-del"><button type="button" class="btn-del" aria-label="Remove">×</button></td></tr>';
  return section(
    parts.title,
    (parts.help === undefined ? '' : fieldNote(parts.help)) +
      parts.fields +
      '<div id="crown-cards" class="crown-cards"></div>' +
      `<button type="button" id="add-crown-btn" class="add-crown-btn">${escapeHtml(parts.add)}</button>` +
      `<template id="${CARD_TEMPLATE_ID}">${card}</template>` +
      `<template id="${FEE_ROW_TEMPLATE_ID}"><table><tbody>${feeRow}</tbody></table></template>`,
    parts.record,
  );
}

function cardFields(card: Element) {
  return namedFields(card).filter((control) => control.closest(CARD_STRUCTURES) === null);
}

function choiceBoxes(card: Element, name: string): HTMLInputElement[] {
  const list = findByAttribute(card, 'data-crown-choice', name);
  return list === null ? [] : Array.from(list.querySelectorAll<HTMLInputElement>('input[type="checkbox"]'));
}

// The names of a card's choice lists, in markup order.
function choiceNames(card: Element): string[] {
  return Array.from(card.querySelectorAll('[data-crown-choice]'), (list) => list.getAttribute('data-crown-choice')!);
}

function feeBody(card: Element): HTMLTableSectionElement | null {
  return card.querySelector<HTMLTableSectionElement>('[data-crown-fees] tbody');
}

function setToothLabel(card: Element, tooth: string): void {
  const label = card.querySelector('.crown-tooth-label');
  if (label !== null) label.textContent = tooth === '' ? '?' : tooth;
}

/** Appends a fee row to the card's own fee table, filled from `values`. */
export function addCrownFeeRow(
  form: ParentNode,
  card: Element,
  values: FormRecord | null = null,
): HTMLTableRowElement | null {
  const body = feeBody(card);
  const template = templateRow(form, FEE_ROW_TEMPLATE_ID);
  if (body === null || template === null) return null;
  return appendTemplateRow(body, template, values);
}

/** Writes a crown record into a card: its fields, its title, its ticks and its fee rows. */
export function fillCrownCard(form: ParentNode, card: Element, crown: FormRecord): void {
  for (const control of cardFields(card)) {
    const value = crown[control.name];
    if (value !== null && value !== undefined) writeField(control, value);
  }
  const tooth = textOf(crown.tooth);
  if (tooth !== '') setToothLabel(card, tooth);
  for (const name of choiceNames(card)) {
    if (!Array.isArray(crown[name])) continue;
    const chosen = new Set(textList(crown[name]));
    for (const box of choiceBoxes(card, name)) box.checked = chosen.has(box.value);
  }
  for (const row of recordsOf(crown.fees)) addCrownFeeRow(form, card, row);
}

/** Adds a card cloned from the card template, optionally filled from a crown record. */
export function addCrownCard(form: ParentNode, crown: FormRecord | null = null): Element | null {
  const container = findByAttribute(form, 'id', 'crown-cards');
  const template = findByAttribute(form, 'id', CARD_TEMPLATE_ID);
  if (container === null || !(template instanceof HTMLTemplateElement)) return null;
  const card = container.ownerDocument.importNode(template.content, true).querySelector('[data-crown-card]');
  if (card === null) return null;
  card.querySelector('[data-remove-card]')?.addEventListener('click', (event) => {
    event.preventDefault();
    card.remove();
  });
  card.querySelector('[data-add-crown-fee]')?.addEventListener('click', (event) => {
    event.preventDefault();
    addCrownFeeRow(form, card);
  });
  card.querySelector<HTMLInputElement>('input[name="tooth"]')?.addEventListener('input', (event) => {
    setToothLabel(card, (event.target as HTMLInputElement).value);
  });
  container.appendChild(card);
  if (crown !== null) fillCrownCard(form, card, crown);
  return card;
}

/** The add button adds an empty card. */
export function wireCrownCards(form: HTMLElement): void {
  form.querySelector('#add-crown-btn')?.addEventListener('click', (event) => {
    event.preventDefault();
    addCrownCard(form);
  });
}

/** One crown record per card, in page order: its fields (blank as null), its ticks, its fee rows. */
export function collectCrownCards(form: ParentNode): FormRecord[] {
  return Array.from(form.querySelectorAll('[data-crown-card]'), (card) => {
    const crown: FormRecord = {};
    for (const control of cardFields(card)) {
      const value = readField(control);
      crown[control.name] = value === '' ? null : value;
    }
    for (const name of choiceNames(card)) {
      crown[name] = choiceBoxes(card, name)
        .filter((box) => box.checked)
        .map((box) => box.value);
    }
    const body = feeBody(card);
    crown.fees = body === null ? [] : readRows(body);
    return crown;
  });
}
