// The implant treatment timeline: a `data-timeline` table with one row per
// phase (`data-phase`), each with an `applicable` box, two dates and a status.
// Only applicable phases are saved, so entering a date or a status on a phase
// ticks its box: nothing typed is dropped on save. A row that is not
// applicable is marked `inactive`.

import { type FormRecord, isBlank, recordOf, textOf, toValueOrNull } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { printDate } from '../print/print-date';
import { input, optionalSelect } from './markup';

/** A treatment phase: its number, procedure and typical duration. */
export interface Phase {
  number: number;
  procedure: string;
  duration: string;
}

/** One applicable phase. */
export interface TimelineEntry {
  applicable: true;
  planned_date: string | null;
  actual_date: string | null;
  status: string | null;
}

/** Phase number → entry; only applicable phases are present. */
export type Timeline = Record<number, TimelineEntry>;

const DETAIL_FIELDS = ['planned_date', 'actual_date', 'status'] as const;

function phaseRows(form: ParentNode): HTMLElement[] {
  const table = form.querySelector('[data-timeline]');
  return table === null ? [] : Array.from(table.querySelectorAll<HTMLElement>('tr[data-phase]'));
}

function rowField(row: Element, name: string): HTMLInputElement | HTMLSelectElement | null {
  return row.querySelector<HTMLInputElement | HTMLSelectElement>(`[name="${name}"]`);
}

function applicableBox(row: Element): HTMLInputElement | null {
  return rowField(row, 'applicable') as HTMLInputElement | null;
}

function markInactive(row: Element): void {
  row.classList.toggle('inactive', applicableBox(row)?.checked !== true);
}

/** Ticks a phase's box when one of its details gets a value, and keeps each row's look in step. */
export function wireTimeline(form: ParentNode): void {
  const table = form.querySelector('[data-timeline]');
  if (table === null) return;
  for (const type of ['input', 'change']) {
    table.addEventListener(type, (event) => {
      const field = event.target as HTMLInputElement | HTMLSelectElement;
      const row = field.closest('tr[data-phase]');
      if (row === null) return;
      const box = applicableBox(row);
      if (box !== null && field !== box && field.value !== '') box.checked = true;
      markInactive(row);
    });
  }
  for (const row of phaseRows(form)) markInactive(row);
}

/** Reads the applicable phases; a form without a timeline gives an empty map. */
export function collectTimeline(form: ParentNode): Timeline {
  const timeline: Timeline = {};
  for (const row of phaseRows(form)) {
    const phase = Number.parseInt(row.dataset.phase ?? '', 10);
    const applicable = applicableBox(row);
    if (Number.isNaN(phase) || applicable?.checked !== true) continue;
    timeline[phase] = {
      applicable: true,
      planned_date: toValueOrNull(rowField(row, 'planned_date')?.value),
      actual_date: toValueOrNull(rowField(row, 'actual_date')?.value),
      status: toValueOrNull(rowField(row, 'status')?.value),
    };
  }
  return timeline;
}

/** Writes a stored timeline map (keys are the phase numbers as text). */
export function prefillTimeline(form: ParentNode, timeline: unknown): void {
  if (timeline === null || timeline === undefined) return;
  const entries = recordOf(timeline);
  for (const row of phaseRows(form)) {
    const entry = recordOf(entries[row.dataset.phase ?? '']);
    const applicable = applicableBox(row);
    if (applicable !== null) applicable.checked = Boolean(entry.applicable);
    for (const name of DETAIL_FIELDS) {
      const field = rowField(row, name);
      if (field !== null && !isBlank(entry[name])) field.value = String(entry[name]);
    }
    markInactive(row);
  }
}

const HEADERS = ['Apply', 'Ph.', 'Procedure', 'Planned Date', 'Typical Duration', 'Actual Date', 'Status'];

function headRow(): string {
  return `<thead><tr>${HEADERS.map((header) => `<th>${escapeHtml(header)}</th>`).join('')}</tr></thead>`;
}

function phaseRow(phase: Phase, statuses: readonly string[]): string {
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
    `<td>${optionalSelect('status', statuses, named('Status'))}</td>` +
    '</tr>'
  );
}

/** The editor: one row per phase, with its box, its dates and its status among `statuses`. */
export function timelineEditor(phases: readonly Phase[], statuses: readonly string[]): string {
  const rows = phases.map((phase) => phaseRow(phase, statuses)).join('');
  return (
    '<div class="row-editor timeline-editor" data-timeline>' +
    `<table>${headRow()}<tbody>${rows}</tbody></table>` +
    '</div>'
  );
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

/** The printed timeline: every phase, the applicable ones ticked with their dates and status. */
export function printTimeline(phases: readonly Phase[], timeline: unknown): string {
  const entries = recordOf(timeline);
  const rows = phases.map((phase) => printPhase(phase, entries)).join('');
  return `<table class="timeline">${headRow()}<tbody>${rows}</tbody></table>`;
}
