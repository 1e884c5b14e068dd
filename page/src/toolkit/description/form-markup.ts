// The screen of a described form: each section as the toolkit's markup builds it.

import { escapeHtml } from '../../base/escape-html';
import { feeEditor } from '../fee-editor';
import {
  choiceGroup,
  type ColumnHeader,
  field,
  fieldGrid,
  fieldNote,
  input,
  labelledCell,
  narrativeSection,
  optionalSelect,
  rowEditor,
  section,
  select,
  subsectionTitle,
  textArea,
} from '../markup';
import { crownCardsMarkup, crownChoiceList } from '../crown-cards';
import { patientInsuranceSections } from '../patient-insurance';
import { type Phase, timelineEditor } from '../timeline';
import { toothChartEditor } from '../tooth-chart';
import { ROW_WARNINGS, treatmentTotalsFooter } from '../treatment-totals';
import { type Description, type DescribedField, type DescribedSection, optionList, sharedText } from './description';
import { signatureMarkup } from './signature-section';

/** The control of a field or a table cell; `label` names it for screen readers when no caption shows. */
export function controlMarkup(description: Description, entry: DescribedField, label?: string): string {
  const placeholder = entry.placeholder;
  switch (entry.control) {
    case 'text':
    case 'tel':
    case 'email':
    case 'date':
      return input(entry.control, entry.name, {
        required: entry.required,
        placeholder,
        value: entry.value,
        'aria-label': label,
      });
    case 'teeth':
      return input('text', entry.name, { placeholder, 'aria-label': label });
    case 'number':
      return input('number', entry.name, {
        required: entry.required,
        min: entry.min,
        max: entry.max,
        step: entry.step,
        value: entry.value,
        placeholder,
      });
    case 'select':
      return optionalSelect(
        entry.name,
        optionList(description, entry.options, entry.each).map((option) =>
          entry.labels === undefined ? option : { value: option, text: entry.labels.replace('{option}', option) },
        ),
      );
    case 'textarea':
    case 'lines':
      return textArea(entry.name, { rows: entry.rows, placeholder });
    case 'yesno':
      return select(entry.name, [
        { value: 'false', text: entry.no ?? 'No' },
        { value: 'true', text: entry.yes ?? 'Yes' },
      ]);
    default:
      throw new Error(`the field "${entry.name}" has an unknown control "${entry.control}"`);
  }
}

function isChoiceGroup(entry: DescribedField): boolean {
  return entry.control === 'checkboxes' || entry.control === 'radio';
}

type ChoiceMarkup = (description: Description, entry: DescribedField) => string;

function choiceMarkup(description: Description, entry: DescribedField): string {
  const type = entry.control === 'radio' ? 'radio' : 'checkbox';
  const caption =
    entry.caption === undefined
      ? ''
      : entry.subtitle === true
        ? subsectionTitle(entry.caption)
        : `<div class="lbl">${escapeHtml(entry.caption)}</div>`;
  return (
    caption + choiceGroup(entry.name, type, optionList(description, entry.options, entry.each), entry.wide === true)
  );
}

function captioned(entry: DescribedField): string {
  return (entry.caption ?? '') + (entry.required === true ? ' *' : '');
}

// A row of small check boxes, one per option, under the field's caption.
function boxesMarkup(description: Description, entry: DescribedField): string {
  const boxes = optionList(description, entry.options, entry.each)
    .map((option) => `<label>${input('checkbox', entry.name, { value: option })}${escapeHtml(option)}</label>`)
    .join('');
  return `<div class="field"><span class="lbl">${escapeHtml(captioned(entry))}</span><div class="surface-boxes">${boxes}</div></div>`;
}

// A field under its caption; one without a caption is named by its section's title.
function fieldMarkup(description: Description, entry: DescribedField, title: string | undefined): string {
  if (entry.control === 'boxes') return boxesMarkup(description, entry);
  if (entry.control === 'checkbox')
    return `<label class="field check-field">${input('checkbox', entry.name)}<span>${escapeHtml(captioned(entry))}</span></label>`;
  if (entry.caption !== undefined)
    return field(captioned(entry), controlMarkup(description, entry), entry.wide === true || entry.span === true);
  const wide = entry.wide === true ? ' wide' : '';
  return `<label class="field${wide}">${controlMarkup(description, entry, title)}</label>`;
}

// Fields in order: a run of narrow fields shares a grid of the section's columns, a wide field has
// a grid of its own (a spanning one a row of the run's grid), a choice group stands on its own.
function fieldsMarkup(
  description: Description,
  described: DescribedSection,
  choice: ChoiceMarkup = choiceMarkup,
): string {
  const columns = (described.grid ?? 'auto') as 'auto' | 'two' | 'three';
  const parts: string[] = [];
  let run = '';
  const closeRun = (): void => {
    if (run !== '') parts.push(fieldGrid(run, columns));
    run = '';
  };
  for (const entry of described.fields ?? []) {
    if (isChoiceGroup(entry)) {
      closeRun();
      parts.push(choice(description, entry));
    } else if (entry.wide === true && entry.span !== true) {
      closeRun();
      parts.push(fieldGrid(fieldMarkup(description, entry, described.title)));
    } else run += fieldMarkup(description, entry, described.title);
  }
  closeRun();
  return parts.join('');
}

function columnHeaders(columns: readonly DescribedField[]): ColumnHeader[] {
  return columns.map((column) =>
    column.width === undefined ? (column.caption ?? '') : { text: column.caption ?? '', width: column.width },
  );
}

function tableEditor(description: Description, entry: DescribedSection, table: string, footer?: string): string {
  const columns = entry.columns ?? [];
  return rowEditor({
    table,
    headers: columnHeaders(columns),
    cells: columns.map((column) => controlMarkup(description, column)),
    addLabel: entry.add ?? '+ Add row',
    footer,
  });
}

function tableMarkup(description: Description, entry: DescribedSection, footer?: string, after = ''): string {
  const editor = tableEditor(description, entry, entry.table ?? '', footer);
  return section(entry.title ?? '', (entry.note === undefined ? '' : fieldNote(entry.note)) + editor + after);
}

// A part of a recorded section under its subtitle: a table, fields kept under a key of their own (in
// one grid), or fields.
function partMarkup(description: Description, part: DescribedSection, owner: string): string {
  const title = part.title === undefined ? '' : subsectionTitle(part.title);
  if (part.table !== undefined) return title + tableEditor(description, part, `${owner}_${part.table}`);
  if (part.record === undefined) return title + fieldsMarkup(description, part);
  const fields = (part.fields ?? []).map((field) => fieldMarkup(description, field, part.title)).join('');
  return title + `<div class="field-grid" data-section="${escapeHtml(`${owner}_${part.record}`)}">${fields}</div>`;
}

// A card's choice list under its subtitle, kept out of the form's own choice groups.
function cardChoiceMarkup(description: Description, entry: DescribedField): string {
  return subsectionTitle(entry.caption ?? '') + crownChoiceList(entry.name, optionList(description, entry.options));
}

function crownCardsWidget(description: Description, entry: DescribedSection): string {
  const card = entry.card;
  if (card === undefined) throw new Error('the crown cards have no "card"');
  const columns = card.fees.columns ?? [];
  const headers = columnHeaders(columns);
  return crownCardsMarkup({
    title: entry.title ?? '',
    help: entry.help,
    record: entry.record,
    fields: fieldsMarkup(description, entry),
    cardTitle: card.title ?? '',
    card: fieldsMarkup(description, card, cardChoiceMarkup),
    feesTitle: card.fees.title ?? '',
    feeHeaders: headers,
    feeCells: columns.map((column, index) => labelledCell(controlMarkup(description, column), headers[index])),
    add: entry.add ?? '+ Add',
    addFee: card.fees.add ?? '+ Add row',
  });
}

function widgetMarkup(description: Description, entry: DescribedSection): string {
  switch (entry.widget) {
    case 'document_date':
      return section('Document', fieldGrid(field(entry.caption ?? 'Date prepared', input('date', 'date'))));
    case 'patient_insurance':
      return patientInsuranceSections();
    case 'tooth_chart':
      return section(entry.title ?? '', toothChartEditor(), '_tooth_chart');
    case 'fee_table':
      return feeEditor({
        toothCaption: entry.tooth_caption,
        toothDefault: entry.tooth_default,
        procedureCaption: entry.procedure_caption,
        note: entry.note === undefined ? undefined : sharedText(description, entry.note),
      });
    case 'narrative':
      return narrativeSection(entry.title ?? '', entry.rows ?? 8, entry.placeholder ?? '', entry.help);
    case 'periodontal_diagnosis':
      // The diagnosis, the measures and the other findings share one grid of three.
      return section(
        entry.title ?? '',
        fieldGrid((entry.fields ?? []).map((field) => fieldMarkup(description, field, entry.title)).join(''), 'three'),
        entry.record,
      );
    case 'signature':
      return signatureMarkup(entry);
    case 'treatment_totals':
      // The totals stand under the columns before the three amounts.
      return tableMarkup(description, entry, treatmentTotalsFooter((entry.columns ?? []).length - 3), ROW_WARNINGS);
    case 'implant_timeline':
      return section(
        entry.title ?? '',
        (entry.help === undefined ? '' : fieldNote(entry.help)) +
          timelineEditor(optionList<Phase>(description, entry.phases), optionList(description, entry.options)) +
          `<div class="field-grid" data-section="${escapeHtml(entry.record ?? '')}">` +
          (entry.fields ?? []).map((field) => fieldMarkup(description, field, entry.title)).join('') +
          '</div>',
      );
    case 'cdcp_crown_cards':
      return crownCardsWidget(description, entry);
    case 'declaration':
    case 'patient_authorization':
      return '';
    default:
      throw new Error(`the description has an unknown widget "${entry.widget ?? ''}"`);
  }
}

/** A section's markup. */
export function sectionMarkup(description: Description, entry: DescribedSection): string {
  if (entry.widget !== undefined) return widgetMarkup(description, entry);
  if (entry.table !== undefined) return tableMarkup(description, entry);
  if (entry.fields === undefined && entry.parts === undefined) return '';
  const help = entry.help === undefined ? '' : fieldNote(entry.help);
  const fields =
    entry.parts === undefined
      ? fieldsMarkup(description, entry)
      : entry.parts.map((part) => partMarkup(description, part, entry.record ?? '')).join('');
  return section(entry.title ?? '', entry.help_below === true ? fields + help : help + fields, entry.record);
}

/** The whole form's markup, its sections in order. */
export function formMarkup(description: Description): string {
  return description.sections.map((entry) => sectionMarkup(description, entry)).join('');
}
