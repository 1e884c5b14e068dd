// The implant treatment timeline: a `data-timeline` table with one row per
// phase (`data-phase`), each with an `applicable` box, two dates and a status.
// Only applicable phases are saved, so entering a date or a status on a phase
// ticks its box: nothing typed is dropped on save. A row that is not
// applicable is marked `inactive`.

import { isBlank, recordOf, toValueOrNull } from '../base/coercions';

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
