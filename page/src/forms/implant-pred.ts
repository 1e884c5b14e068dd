// Implant predetermination: a multi-site implant case with its restoration plan, the measurements
// of each site, CBCT findings, adjunctive procedures, the thirteen-phase treatment timeline, fees,
// narrative and attachments. The record is the engine data; the phases and option lists come from
// the catalogue the document engine reads too.

import catalogue from '../../../forms/data/implant_pred.json';
import { type FormRecord, recordOf, recordsOf, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import {
  printChoiceList,
  printChoiceRow,
  printDeclaration,
  printField,
  printNarrative,
  printPatientInsurance,
  printProvider,
} from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { printFeeTable } from '../print/print-fee-table';
import { printToothChart } from '../print/print-tooth-chart';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import { feeEditor } from '../toolkit/fee-editor';
import type { FormDefinition } from '../toolkit/form-definition';
import {
  choiceGroup,
  type ColumnHeader,
  field,
  fieldGrid,
  fieldNote,
  input,
  rowEditor,
  section,
  select,
  type SelectOption,
  subsectionTitle,
  textArea,
} from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from '../toolkit/sections';
import { collectTimeline, prefillTimeline, wireTimeline } from '../toolkit/timeline';
import { collectMissingTeeth, prefillToothChart, toothChartEditor } from '../toolkit/tooth-chart';
import { catalogueCard } from './catalogue';

/** A treatment phase: its number, procedure and typical duration. */
export interface Phase {
  number: number;
  procedure: string;
  duration: string;
}

export const PHASES: readonly Phase[] = catalogue.phases;
export const CASE_TYPES: readonly string[] = catalogue.case_type;
export const SURGICAL_APPROACHES: readonly string[] = catalogue.surgical_approach;
export const LOADING_PROTOCOLS: readonly string[] = catalogue.loading_protocol;
export const CBCT_FINDINGS: readonly string[] = catalogue.cbct_findings;
export const ADJUNCTIVE_PROCEDURES: readonly string[] = catalogue.adjunctive_procedures;
export const SUPPORTING_DOCUMENTS: readonly string[] = catalogue.supporting_documents;

const TITLE = 'Implant Predetermination Request';
const INTRODUCTION = 'Please review the following treatment plan and provide predetermination of benefits.';
const CHART_NOTE = 'Missing teeth are struck through. Planned implant sites are highlighted.';
const SITES_NOTE =
  'Ridge width/height measured on CBCT. Bone quality per Misch/Lekholm–Zarb classification (D1 dense cortical → D4 fine trabecular).';
const TIMELINE_NOTE =
  'Applicable phases for this case are checked. Typical durations are guidelines; actual healing varies per patient.';
const FEE_NOTE =
  'Fees based on current Ontario Dental Association fee guide. Laboratory fees itemised separately where applicable.';
// The document's declaration reads the same.
const DECLARATION = catalogue.texts.declaration;
const NARRATIVE_EXAMPLE =
  'Sarah presents with a posterior mandibular edentulous span at 36 and 37 following extractions in 2023. ' +
  'CBCT shows adequate ridge width and height; implant-supported crowns are proposed to restore function...';

/** Select options with an empty first choice shown as "—". */
function optionalChoices(options: readonly string[]): SelectOption[] {
  return [{ value: '', text: '—' }, ...options];
}

// The bone select needs room for its longest option beside the arrow.
const SITE_HEADERS: readonly ColumnHeader[] = [
  'Tooth',
  'Dia (mm)',
  'Length (mm)',
  'Ridge W',
  'Ridge H',
  { text: 'Bone', width: '72px' },
  'Notes',
];
const MEASUREMENTS = ['diameter', 'length', 'ridge_w', 'ridge_h'] as const;

function sitesEditor(): string {
  return rowEditor({
    table: 'implant_sites',
    headers: SITE_HEADERS,
    cells: [
      input('text', 'tooth', { placeholder: 'e.g. 36' }),
      ...MEASUREMENTS.map((name) => input('number', name, { step: 0.1 })),
      select('bone_quality', optionalChoices(catalogue.bone_quality)),
      input('text', 'notes'),
    ],
    addLabel: '+ Add implant site',
  });
}

function phaseRow(phase: Phase): string {
  const number = String(phase.number);
  const named = (caption: string): Record<string, string> => ({
    'data-phase': number,
    'aria-label': `${caption}, phase ${number}`,
  });
  return (
    `<tr data-phase="${number}">` +
    `<td class="narrow">${input('checkbox', 'applicable', named('Apply'))}</td>` +
    `<td class="narrow">${number}</td>` +
    `<td class="phase-name">${escapeHtml(phase.procedure)}</td>` +
    `<td>${input('date', 'planned_date', named('Planned Date'))}</td>` +
    `<td class="phase-duration">${escapeHtml(phase.duration)}</td>` +
    `<td>${input('date', 'actual_date', named('Actual Date'))}</td>` +
    `<td>${select('status', optionalChoices(catalogue.phase_status), named('Status'))}</td>` +
    '</tr>'
  );
}

const TIMELINE_HEADERS = ['Apply', 'Ph.', 'Procedure', 'Planned Date', 'Typical Duration', 'Actual Date', 'Status'];

function timelineEditor(): string {
  const head = TIMELINE_HEADERS.map((header) => `<th>${escapeHtml(header)}</th>`).join('');
  return (
    '<div class="row-editor timeline-editor" data-timeline>' +
    `<table><thead><tr>${head}</tr></thead><tbody>${PHASES.map(phaseRow).join('')}</tbody></table>` +
    '</div>'
  );
}

function markup(): string {
  return (
    section('Document', fieldGrid(field('Date prepared', input('date', 'date')))) +
    patientInsuranceSections() +
    section('Missing Teeth', toothChartEditor(), '_tooth_chart') +
    section(
      'Case Type & Restoration Plan',
      choiceGroup('case_type', 'radio', CASE_TYPES, true) +
        fieldGrid(
          field('Number of Implants', input('number', 'number_of_implants', { min: 1 })) +
            field('Arch', select('arch', optionalChoices(catalogue.arch))) +
            field('Implant System / Brand', input('text', 'implant_system', { placeholder: 'e.g. Straumann BLT' })) +
            field('Edentulous Duration', textArea('edentulous_duration', { rows: 2 }), true),
        ) +
        subsectionTitle('Surgical Approach') +
        choiceGroup('surgical_approach', 'checkbox', SURGICAL_APPROACHES) +
        subsectionTitle('Loading Protocol') +
        choiceGroup('loading_protocol', 'radio', LOADING_PROTOCOLS),
    ) +
    section('Implant Sites & Specifications', sitesEditor()) +
    section('CBCT / Anatomical Findings', choiceGroup('cbct_findings', 'checkbox', CBCT_FINDINGS)) +
    section('Adjunctive Procedures', choiceGroup('adjunctive_procedures', 'checkbox', ADJUNCTIVE_PROCEDURES)) +
    section(
      'Treatment Timeline',
      fieldNote('Check "Apply" for phases relevant to this case. Planned / actual dates are optional.') +
        timelineEditor() +
        `<div class="field-grid" data-section="case_timeline">` +
        field('Treatment Start', input('date', 'start_date')) +
        field('Estimated Completion', input('date', 'estimated_completion')) +
        field('Total Case Duration', input('text', 'total_duration')) +
        field('Number of Visits', input('number', 'number_of_visits', { min: 1 })) +
        '</div>',
    ) +
    feeEditor({ toothCaption: 'Tooth', procedureCaption: 'Procedure' }) +
    section(
      'Clinical Narrative & Justification',
      fieldGrid(field('Narrative', textArea('narrative', { rows: 12, placeholder: NARRATIVE_EXAMPLE }), true)) +
        fieldNote('Paragraph breaks are preserved in the PDF.'),
    ) +
    section('Supporting Documentation Attached', choiceGroup('supporting_documents', 'checkbox', SUPPORTING_DOCUMENTS))
  );
}

const LOOSE_FIELDS = ['date', 'number_of_implants', 'implant_system', 'edentulous_duration', 'arch', 'narrative'];

function collect(form: HTMLElement): FormRecord {
  const { patient, insurance } = collectPatientInsurance(form);
  const loose = collectLooseFields(form, LOOSE_FIELDS);
  const { case_type, surgical_approach, loading_protocol, cbct_findings, adjunctive_procedures, supporting_documents } =
    collectChoiceGroups(form);
  return {
    patient,
    insurance,
    case_timeline: collectSection(form, 'case_timeline'),
    ...loose,
    missing_teeth: collectMissingTeeth(form),
    implant_sites: collectRepeatRows(form, 'implant_sites'),
    timeline: collectTimeline(form),
    fees: collectRepeatRows(form, 'fees'),
    case_type,
    surgical_approach,
    loading_protocol,
    cbct_findings,
    adjunctive_procedures,
    supporting_documents,
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  prefillSection(form, 'case_timeline', recordOf(record.case_timeline));
  for (const name of ['date', 'number_of_implants', 'implant_system', 'edentulous_duration', 'arch'])
    setLooseField(form, name, record[name]);
  setTextArea(form, 'narrative', record.narrative);
  prefillToothChart(form, record.missing_teeth ?? []);
  for (const row of recordsOf(record.implant_sites)) addRepeatRow(form, 'implant_sites', row);
  for (const row of recordsOf(record.fees)) addRepeatRow(form, 'fees', row);
  prefillTimeline(form, record.timeline ?? {});
  prefillChoiceGroups(form, {
    case_type: record.case_type,
    surgical_approach: record.surgical_approach ?? [],
    loading_protocol: record.loading_protocol,
    cbct_findings: record.cbct_findings ?? [],
    adjunctive_procedures: record.adjunctive_procedures ?? [],
    supporting_documents: record.supporting_documents ?? [],
  });
}

function heading(text: string): string {
  return `<h2>${escapeHtml(text)}</h2>`;
}

function muted(text: string): string {
  return `<p class="muted">${escapeHtml(text)}</p>`;
}

function printSites(sites: unknown): string {
  const head =
    '<th>Tooth / Site</th>' +
    ['Diameter (mm)', 'Length (mm)', 'Ridge W (mm)', 'Ridge H (mm)']
      .map((text) => `<th class="num">${text}</th>`)
      .join('') +
    '<th>Bone Quality</th><th>Notes</th>';
  const rows = recordsOf(sites).map(
    (site) =>
      `<tr><td>${escapeHtml(textOf(site.tooth))}</td>` +
      MEASUREMENTS.map((name) => `<td class="num">${escapeHtml(textOf(site[name]))}</td>`).join('') +
      `<td>${escapeHtml(textOf(site.bone_quality))}</td><td>${escapeHtml(textOf(site.notes))}</td></tr>`,
  );
  return `<table class="sites"><thead><tr>${head}</tr></thead><tbody>${rows.join('')}</tbody></table>`;
}

const STATUS_CLASSES: Record<string, string> = { Complete: 'complete', 'In progress': 'in-progress' };

function printPhase(phase: Phase, timeline: FormRecord): string {
  const entry = recordOf(timeline[String(phase.number)]);
  const applicable = Boolean(entry.applicable);
  const status = applicable ? textOf(entry.status) : '';
  const className = applicable ? STATUS_CLASSES[status] : 'not-applicable';
  const rowClass = className === undefined ? '' : ` class="${className}"`;
  return (
    `<tr${rowClass}>` +
    `<td class="center">${applicable ? '☑' : '☐'}</td>` +
    `<td class="center">${phase.number}</td>` +
    `<td>${escapeHtml(phase.procedure)}</td>` +
    `<td>${escapeHtml(applicable ? printDate(entry.planned_date, true) : '')}</td>` +
    `<td>${escapeHtml(phase.duration)}</td>` +
    `<td>${escapeHtml(applicable ? printDate(entry.actual_date, true) : '')}</td>` +
    `<td>${escapeHtml(status)}</td>` +
    '</tr>'
  );
}

function printTimeline(timeline: unknown): string {
  const entries = recordOf(timeline);
  const head = TIMELINE_HEADERS.map((header) => `<th>${escapeHtml(header)}</th>`).join('');
  const rows = PHASES.map((phase) => printPhase(phase, entries)).join('');
  return `<table class="timeline"><thead><tr>${head}</tr></thead><tbody>${rows}</tbody></table>`;
}

function printCaseTimeline(value: unknown): string {
  if (value === null || value === undefined) return '';
  const summary = recordOf(value);
  return (
    '<div class="kv-grid">' +
    printField('Treatment Start Date', printDate(summary.start_date, true)) +
    printField('Estimated Completion', printDate(summary.estimated_completion, true)) +
    printField('Total Case Duration', summary.total_duration) +
    printField('Number of Visits', summary.number_of_visits) +
    '</div>'
  );
}

function siteTeeth(sites: unknown): string[] {
  return recordsOf(sites)
    .map((site) => textOf(site.tooth).trim())
    .filter((tooth) => tooth !== '');
}

function print(record: FormRecord, context: PrintContext): string {
  return [
    `<h1 class="form-title">${escapeHtml(TITLE)}</h1>`,
    `<p class="form-lede">${escapeHtml(INTRODUCTION)}</p>`,
    `<p class="date-line">Date prepared: <strong>${escapeHtml(printDate(record.date))}</strong></p>`,
    heading('Patient & Insurance Information'),
    printPatientInsurance(record.patient, record.insurance),
    heading('Treating Dentist'),
    printProvider(context.dentist),
    heading('Missing Teeth Chart'),
    muted(CHART_NOTE),
    printToothChart(record.missing_teeth ?? [], siteTeeth(record.implant_sites)),
    heading('Case Type & Restoration Plan'),
    printChoiceRow('Case Type', CASE_TYPES, record.case_type),
    '<div class="kv-grid">' +
      printField('Number of Implants', record.number_of_implants) +
      printField('Arch', record.arch) +
      printField('Implant System / Brand', record.implant_system) +
      printField('Edentulous Duration', record.edentulous_duration) +
      '</div>',
    printChoiceList('Surgical Approach', SURGICAL_APPROACHES, record.surgical_approach),
    printChoiceRow('Loading Protocol', LOADING_PROTOCOLS, record.loading_protocol),
    heading('Implant Sites & Specifications'),
    muted(SITES_NOTE),
    printSites(record.implant_sites),
    heading('CBCT / Anatomical Findings'),
    printChoiceList('', CBCT_FINDINGS, record.cbct_findings),
    heading('Adjunctive Procedures'),
    printChoiceList('', ADJUNCTIVE_PROCEDURES, record.adjunctive_procedures),
    heading('Treatment Timeline'),
    muted(TIMELINE_NOTE),
    printTimeline(record.timeline),
    printCaseTimeline(record.case_timeline),
    heading('Proposed Treatment & Fees'),
    muted(FEE_NOTE),
    printFeeTable(record.fees),
    heading('Clinical Narrative & Justification'),
    printNarrative(record.narrative),
    heading('Supporting Documentation Attached'),
    printChoiceList('', SUPPORTING_DOCUMENTS, record.supporting_documents),
    printDeclaration(DECLARATION, context.dentist),
  ].join('');
}

export const implantPred: FormDefinition = {
  ...catalogueCard('implant_pred'),
  html: markup(),
  emptyRows: ['implant_sites', 'fees'],
  init: wireTimeline,
  collect,
  prefill,
  print,
};
