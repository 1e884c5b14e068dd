// The crown cards of the CDCP preauthorization: one card per requested tooth, each with its own
// choice lists and fee rows. Cards live only in the markup; their order is the order of `crowns`.

import { type FormRecord, recordsOf, textList, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import {
  attributesMarkup,
  type ColumnHeader,
  columnHeader,
  field,
  fieldGrid,
  input,
  REMOVE_HEADER,
  select,
  type SelectOption,
  textArea,
} from '../toolkit/markup';
import { findByAttribute, namedFields } from '../toolkit/query';
import { appendTemplateRow, readRows, templateRow } from '../toolkit/repeat-tables';
import { readField, writeField } from '../toolkit/sections';

const CARD_TEMPLATE_ID = 'crown-card-tmpl';
const FEE_ROW_TEMPLATE_ID = 'crown-fee-row-tmpl';
const CHOICE_LISTS = ['restorability_met', 'eligibility_met'] as const;
// Fields with readers of their own inside a card.
const CARD_STRUCTURES = '[data-crown-fees], [data-crown-choice]';

export interface CrownCardOptions {
  crownTypes: readonly SelectOption[];
  extentCategories: readonly SelectOption[];
  restorability: readonly string[];
  eligibility: readonly string[];
}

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

/** A check box captioned beside it, ticked for `true`. */
export function inlineCheckbox(name: string, caption: string): string {
  return `<label class="inline-toggle"><input type="checkbox" name="${name}" value="true">${escapeHtml(caption)}</label>`;
}

function subsection(text: string): string {
  return `<div class="subsection-title">${escapeHtml(text)}</div>`;
}

// The short columns' widths: the description takes the rest.
const FEE_HEADERS: readonly ColumnHeader[] = [
  { text: 'Code', width: '80px' },
  'Description',
  { text: 'Units', width: '60px' },
  { text: 'Fee', width: '90px' },
  { text: 'Lab', width: '90px' },
];

/** The card template and its fee-row template. */
export function crownCardTemplates(options: CrownCardOptions): string {
  const fees =
    '<div class="row-editor mini-fees"><table data-crown-fees><thead><tr><th class="narrow">#</th>' +
    FEE_HEADERS.map(columnHeader).join('') +
    `${REMOVE_HEADER}</tr></thead><tbody></tbody></table>` +
    '<button type="button" class="add-row-btn" data-add-crown-fee>+ Add fee row</button></div>';
  const card =
    '<div class="crown-card" data-crown-card>' +
    '<div class="card-header"><span class="card-title-inline">Crown — Tooth <span class="crown-tooth-label">?</span></span>' +
    '<button type="button" class="btn-del-card" data-remove-card>Remove crown</button></div>' +
    fieldGrid(
      field('Tooth (FDI) *', input('text', 'tooth', { required: true, placeholder: 'e.g. 46' })) +
        field('Crown Type', select('crown_type', options.crownTypes)) +
        inlineCheckbox('endo_treated', 'Endodontically treated?'),
      'three',
    ) +
    fieldGrid(
      field('RCT completion date', input('date', 'endo_completion_date')) +
        inlineCheckbox('endo_healed', 'Endo healed?') +
        inlineCheckbox('prior_crown_on_tooth', 'Prior crown on this tooth?'),
      'three',
    ) +
    fieldGrid(
      field('Extensively-restored classification', select('extent_category', options.extentCategories), true) +
        field(
          'Existing restoration (details)',
          input('text', 'current_restoration', {
            placeholder: 'MOD amalgam placed 2005, fractured distobuccal cusp',
          }),
          true,
        ),
    ) +
    subsection('Restorability criteria met (check all that apply)') +
    crownChoiceList('restorability_met', options.restorability) +
    subsection('Tooth eligibility (check all that apply)') +
    crownChoiceList('eligibility_met', options.eligibility) +
    fieldGrid(
      field(
        'Clinical notes / rationale for this tooth',
        textArea('clinical_notes', { rows: 5, placeholder: 'Tooth 46 underwent RCT on...' }),
        true,
      ),
    ) +
    subsection('Fees for this tooth') +
    fees +
    '</div>';
  const feeRow =
    '<tr><td class="row-num narrow"></td>' +
    `<td>${input('text', 'code', { 'aria-label': 'Code' })}</td>` +
    `<td>${input('text', 'description', { 'aria-label': 'Description' })}</td>` +
    `<td>${input('number', 'units', { min: 1, step: 1, value: 1, 'aria-label': 'Units' })}</td>` +
    `<td>${input('number', 'fee', { step: 0.01, 'aria-label': 'Fee' })}</td>` +
    `<td>${input('number', 'lab_fee', { step: 0.01, 'aria-label': 'Lab' })}</td>` +
    '<td class="row-del"><button type="button" class="btn-del" aria-label="Remove">×</button></td></tr>';
  return (
    `<template id="${CARD_TEMPLATE_ID}">${card}</template>` +
    `<template id="${FEE_ROW_TEMPLATE_ID}"><table><tbody>${feeRow}</tbody></table></template>`
  );
}

function cardFields(card: Element) {
  return namedFields(card).filter((control) => control.closest(CARD_STRUCTURES) === null);
}

function choiceBoxes(card: Element, name: string): HTMLInputElement[] {
  const list = findByAttribute(card, 'data-crown-choice', name);
  return list === null ? [] : Array.from(list.querySelectorAll<HTMLInputElement>('input[type="checkbox"]'));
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
  for (const name of CHOICE_LISTS) {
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

/** One crown record per card, in page order. */
export function collectCrownCards(form: ParentNode): FormRecord[] {
  return Array.from(form.querySelectorAll('[data-crown-card]'), (card) => {
    const crown: FormRecord = {};
    for (const control of cardFields(card)) {
      const value = readField(control);
      crown[control.name] = value === '' ? null : value;
    }
    for (const name of CHOICE_LISTS) {
      crown[name] = choiceBoxes(card, name)
        .filter((box) => box.checked)
        .map((box) => box.value);
    }
    const body = feeBody(card);
    crown.fees = body === null ? [] : readRows(body);
    return crown;
  });
}
