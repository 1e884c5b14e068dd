// The screen of a described form: each section as the toolkit's markup builds it.

import { escapeHtml } from '../../base/escape-html';
import { feeEditor } from '../fee-editor';
import {
  choiceGroup,
  field,
  fieldGrid,
  fieldNote,
  input,
  narrativeSection,
  optionalSelect,
  rowEditor,
  section,
  textArea,
} from '../markup';
import { patientInsuranceSections } from '../patient-insurance';
import { toothChartEditor } from '../tooth-chart';
import { type Description, type FieldSpec, type SectionSpec, optionList, sharedText } from './description';

/** The control of a field or a table cell; `label` names it for screen readers when no caption shows. */
export function controlMarkup(description: Description, spec: FieldSpec, label?: string): string {
  const placeholder = spec.placeholder;
  switch (spec.control) {
    case 'text':
    case 'tel':
    case 'date':
      return input(spec.control, spec.name, { required: spec.required, placeholder, 'aria-label': label });
    case 'teeth':
      return input('text', spec.name, { placeholder, 'aria-label': label });
    case 'number':
      return input('number', spec.name, {
        required: spec.required,
        min: spec.min,
        max: spec.max,
        step: spec.step,
        value: spec.value,
        placeholder,
      });
    case 'select':
      return optionalSelect(
        spec.name,
        optionList(description, spec.options).map((option) =>
          spec.labels === undefined ? option : { value: option, text: spec.labels.replace('{option}', option) },
        ),
      );
    case 'textarea':
      return textArea(spec.name, { rows: spec.rows, placeholder });
    default:
      throw new Error(`the field "${spec.name}" has an unknown control "${spec.control}"`);
  }
}

function isChoiceGroup(spec: FieldSpec): boolean {
  return spec.control === 'checkboxes' || spec.control === 'radio';
}

function choiceMarkup(description: Description, spec: FieldSpec): string {
  const type = spec.control === 'radio' ? 'radio' : 'checkbox';
  const caption = spec.caption === undefined ? '' : `<div class="lbl">${escapeHtml(spec.caption)}</div>`;
  return caption + choiceGroup(spec.name, type, optionList(description, spec.options), spec.wide === true);
}

function captioned(spec: FieldSpec): string {
  return (spec.caption ?? '') + (spec.required === true ? ' *' : '');
}

// A row of small check boxes, one per option, under the field's caption.
function boxesMarkup(description: Description, spec: FieldSpec): string {
  const boxes = optionList(description, spec.options)
    .map((option) => `<label>${input('checkbox', spec.name, { value: option })}${escapeHtml(option)}</label>`)
    .join('');
  return `<div class="field"><span class="lbl">${escapeHtml(captioned(spec))}</span><div class="surface-boxes">${boxes}</div></div>`;
}

// A field under its caption; one without a caption is named by its section's title.
function fieldMarkup(description: Description, spec: FieldSpec, title: string | undefined): string {
  if (spec.control === 'boxes') return boxesMarkup(description, spec);
  if (spec.control === 'checkbox')
    return `<label class="field check-field">${input('checkbox', spec.name)}<span>${escapeHtml(captioned(spec))}</span></label>`;
  if (spec.caption !== undefined) return field(captioned(spec), controlMarkup(description, spec), spec.wide === true);
  const wide = spec.wide === true ? ' wide' : '';
  return `<label class="field${wide}">${controlMarkup(description, spec, title)}</label>`;
}

// Fields in order: a run of narrow fields shares a grid of the section's columns, a wide field has
// a grid of its own, a choice group stands on its own.
function fieldsMarkup(description: Description, sectionSpec: SectionSpec): string {
  const columns = (sectionSpec.grid ?? 'auto') as 'auto' | 'two' | 'three';
  const parts: string[] = [];
  let run = '';
  const closeRun = (): void => {
    if (run !== '') parts.push(fieldGrid(run, columns));
    run = '';
  };
  for (const spec of sectionSpec.fields ?? []) {
    if (isChoiceGroup(spec)) {
      closeRun();
      parts.push(choiceMarkup(description, spec));
    } else if (spec.wide === true) {
      closeRun();
      parts.push(fieldGrid(fieldMarkup(description, spec, sectionSpec.title)));
    } else run += fieldMarkup(description, spec, sectionSpec.title);
  }
  closeRun();
  return parts.join('');
}

function tableMarkup(description: Description, spec: SectionSpec): string {
  const columns = spec.columns ?? [];
  const editor = rowEditor({
    table: spec.table ?? '',
    headers: columns.map((column) =>
      column.width === undefined ? (column.caption ?? '') : { text: column.caption ?? '', width: column.width },
    ),
    cells: columns.map((column) => controlMarkup(description, column)),
    addLabel: spec.add ?? '+ Add row',
  });
  return section(spec.title ?? '', (spec.note === undefined ? '' : fieldNote(spec.note)) + editor);
}

function widgetMarkup(description: Description, spec: SectionSpec): string {
  switch (spec.widget) {
    case 'document_date':
      return section('Document', fieldGrid(field('Date prepared', input('date', 'date'))));
    case 'patient_insurance':
      return patientInsuranceSections();
    case 'tooth_chart':
      return section(spec.title ?? '', toothChartEditor(), '_tooth_chart');
    case 'fee_table':
      return feeEditor({
        toothCaption: spec.tooth_caption,
        toothDefault: spec.tooth_default,
        note: spec.note === undefined ? undefined : sharedText(description, spec.note),
      });
    case 'narrative':
      return narrativeSection(spec.title ?? '', spec.rows ?? 8, spec.placeholder ?? '', spec.help);
    case 'periodontal_diagnosis':
      // The diagnosis, the measures and the other findings share one grid of three.
      return section(
        spec.title ?? '',
        fieldGrid((spec.fields ?? []).map((field) => fieldMarkup(description, field, spec.title)).join(''), 'three'),
        spec.record,
      );
    case 'declaration':
    case 'patient_authorization':
      return '';
    default:
      throw new Error(`the description has an unknown widget "${spec.widget ?? ''}"`);
  }
}

/** A section's markup. */
export function sectionMarkup(description: Description, spec: SectionSpec): string {
  if (spec.widget !== undefined) return widgetMarkup(description, spec);
  if (spec.table !== undefined) return tableMarkup(description, spec);
  return section(spec.title ?? '', fieldsMarkup(description, spec), spec.record);
}

/** The whole form's markup, its sections in order. */
export function formMarkup(description: Description): string {
  return description.sections.map((spec) => sectionMarkup(description, spec)).join('');
}
