// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { collectTimeline, prefillTimeline, wireTimeline } from './timeline';

function phaseRow(phase: number): string {
  return (
    `<tr data-phase="${phase}">` +
    `<td><input type="checkbox" name="applicable" data-phase="${phase}"></td>` +
    `<td><input type="date" name="planned_date" data-phase="${phase}"></td>` +
    `<td><input type="date" name="actual_date" data-phase="${phase}"></td>` +
    `<td><select name="status" data-phase="${phase}"><option value="">—</option>` +
    '<option>Planned</option><option>In progress</option><option>Complete</option></select></td>' +
    '</tr>'
  );
}

let form: HTMLFormElement;

beforeEach(() => {
  form = document.createElement('form');
  form.innerHTML = `<div class="row-editor timeline-editor" data-timeline><table><tbody>${[1, 5, 13]
    .map(phaseRow)
    .join('')}</tbody></table></div>`;
});

function rowField<E extends Element = HTMLInputElement>(phase: number, name: string): E {
  return form.querySelector<E>(`tr[data-phase="${phase}"] [name="${name}"]`)!;
}

describe('collectTimeline', () => {
  it('gives an empty map when no phase is applicable or there is no timeline', () => {
    expect(collectTimeline(form)).toEqual({});
    expect(collectTimeline(document.createElement('form'))).toEqual({});
  });

  it('stores applicable phases only, blanks as null, under their numbers', () => {
    rowField(5, 'applicable').checked = true;
    rowField(5, 'planned_date').value = '2025-01-15';
    rowField<HTMLSelectElement>(5, 'status').value = 'In progress';
    rowField(13, 'applicable').checked = true;
    rowField(1, 'planned_date').value = '2024-12-01';
    const timeline = collectTimeline(form);
    expect(timeline).toEqual({
      5: { applicable: true, planned_date: '2025-01-15', actual_date: null, status: 'In progress' },
      13: { applicable: true, planned_date: null, actual_date: null, status: null },
    });
    expect(Object.keys(JSON.parse(JSON.stringify(timeline)))).toEqual(['5', '13']);
  });
});

describe('prefillTimeline', () => {
  it('restores a stored map (text keys) and sets only non-empty details', () => {
    rowField(1, 'applicable').checked = true;
    rowField(1, 'actual_date').value = '2024-02-02';
    prefillTimeline(form, {
      '1': { applicable: false, actual_date: null },
      '5': { applicable: true, planned_date: '2025-01-15', actual_date: '', status: 'Complete' },
    });
    expect(rowField(1, 'applicable').checked).toBe(false);
    expect(rowField(1, 'actual_date').value).toBe('2024-02-02');
    expect(rowField(5, 'applicable').checked).toBe(true);
    expect(rowField(5, 'planned_date').value).toBe('2025-01-15');
    expect(rowField(5, 'actual_date').value).toBe('');
    expect(rowField<HTMLSelectElement>(5, 'status').value).toBe('Complete');
    expect(rowField(13, 'applicable').checked).toBe(false);
  });

  it.each([null, undefined])('does nothing for a %s map', (map) => {
    rowField(13, 'applicable').checked = true;
    prefillTimeline(form, map);
    expect(rowField(13, 'applicable').checked).toBe(true);
  });

  it('round-trips what it collects through JSON', () => {
    rowField(13, 'applicable').checked = true;
    rowField<HTMLSelectElement>(13, 'status').value = 'Planned';
    const stored = JSON.parse(JSON.stringify(collectTimeline(form)));
    rowField(13, 'applicable').checked = false;
    prefillTimeline(form, stored);
    expect(JSON.parse(JSON.stringify(collectTimeline(form)))).toEqual(stored);
  });
});

describe('wireTimeline', () => {
  function enter(phase: number, name: string, value: string, type = 'input'): void {
    const field = rowField<HTMLInputElement | HTMLSelectElement>(phase, name);
    field.value = value;
    field.dispatchEvent(new Event(type, { bubbles: true }));
  }

  function inactivePhases(): string[] {
    return Array.from(form.querySelectorAll<HTMLElement>('tr.inactive')).map((row) => row.dataset.phase!);
  }

  it.each([
    { case: 'a planned date', name: 'planned_date', value: '2025-03-01', type: 'input' },
    { case: 'an actual date', name: 'actual_date', value: '2025-04-02', type: 'change' },
    { case: 'a status', name: 'status', value: 'Complete', type: 'change' },
  ])('keeps $case entered on a phase that was not applied', ({ name, value, type }) => {
    wireTimeline(form);
    enter(5, name, value, type);
    expect(rowField(5, 'applicable').checked).toBe(true);
    expect(collectTimeline(form)[5]).toEqual({
      applicable: true,
      planned_date: null,
      actual_date: null,
      status: null,
      [name]: value,
    });
    expect(inactivePhases()).toEqual(['1', '13']);
  });

  it('leaves a phase alone when a detail is cleared, and greys it once its box is unticked', () => {
    wireTimeline(form);
    expect(inactivePhases()).toEqual(['1', '5', '13']);
    enter(1, 'planned_date', '');
    expect(rowField(1, 'applicable').checked).toBe(false);
    enter(13, 'status', 'Planned', 'change');
    const box = rowField(13, 'applicable');
    box.checked = false;
    box.dispatchEvent(new Event('change', { bubbles: true }));
    expect(collectTimeline(form)).toEqual({});
    expect(inactivePhases()).toEqual(['1', '5', '13']);
  });

  it('greys the phases a stored timeline does not apply', () => {
    wireTimeline(form);
    prefillTimeline(form, { '5': { applicable: true, planned_date: '2025-01-15' } });
    expect(inactivePhases()).toEqual(['1', '13']);
  });
});
