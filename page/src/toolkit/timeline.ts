// The implant treatment timeline: a `data-timeline` table with one row per
// phase (`data-phase`), each with an `applicable` box, two dates and a status.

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

/** Reads the applicable phases; a form without a timeline gives an empty map. */
export function collectTimeline(form: ParentNode): Timeline {
  const timeline: Timeline = {};
  for (const row of phaseRows(form)) {
    const phase = Number.parseInt(row.dataset.phase ?? '', 10);
    const applicable = rowField(row, 'applicable') as HTMLInputElement | null;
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
    const applicable = rowField(row, 'applicable') as HTMLInputElement | null;
    if (applicable !== null) applicable.checked = Boolean(entry.applicable);
    for (const name of DETAIL_FIELDS) {
      const field = rowField(row, name);
      if (field !== null && !isBlank(entry[name])) field.value = String(entry[name]);
    }
  }
}
