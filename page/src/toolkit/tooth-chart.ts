// The clickable FDI chart. Each tooth button toggles `missing`; the hidden
// `missing_teeth` input always holds the JSON list of missing teeth in chart
// order, which is what the form record stores.

import { toStringList } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { LOWER_QUADRANTS, LOWER_TEETH, MIDLINE_TEETH, UPPER_QUADRANTS, UPPER_TEETH } from '../base/teeth';

function quadrantLabels(labels: readonly string[]): string {
  return labels.map((label) => `<div class="quadrant-label">${escapeHtml(label)}</div>`).join('');
}

function toothButtons(teeth: readonly string[]): string {
  return teeth
    .map((tooth) => {
      const className = MIDLINE_TEETH.has(tooth) ? 'tooth-btn midline' : 'tooth-btn';
      return `<button type="button" class="${className}" data-tooth="${tooth}">${tooth}</button>`;
    })
    .join('');
}

/** The chart editor markup: note, 16-column grid of tooth buttons, hidden value. */
export function toothChartEditor(): string {
  return (
    '<div class="tooth-chart-editor" data-tooth-chart>' +
    '<p class="field-note">Click a tooth to mark it missing. Click again to unmark.</p>' +
    '<div class="chart-grid">' +
    quadrantLabels(UPPER_QUADRANTS) +
    toothButtons(UPPER_TEETH) +
    toothButtons(LOWER_TEETH) +
    quadrantLabels(LOWER_QUADRANTS) +
    '</div>' +
    '<input type="hidden" name="missing_teeth" value="">' +
    '</div>'
  );
}

function chartButtons(chart: ParentNode): HTMLElement[] {
  return Array.from(chart.querySelectorAll<HTMLElement>('.tooth-btn'));
}

function hiddenValue(chart: ParentNode): HTMLInputElement | null {
  return chart.querySelector<HTMLInputElement>('input[name="missing_teeth"]');
}

/** Writes the missing teeth, in button order, into the hidden input as JSON. */
export function syncMissingTeeth(chart: ParentNode, hidden: HTMLInputElement | null): void {
  if (hidden === null) return;
  const missing = chartButtons(chart)
    .filter((button) => button.classList.contains('missing'))
    .map((button) => button.dataset.tooth ?? '');
  hidden.value = JSON.stringify(missing);
}

/** Makes every chart of the form clickable and starts its value as an empty list. */
export function wireToothCharts(form: ParentNode): void {
  for (const chart of form.querySelectorAll('[data-tooth-chart]')) {
    const hidden = hiddenValue(chart);
    for (const button of chartButtons(chart)) {
      button.addEventListener('click', (event) => {
        event.preventDefault();
        button.classList.toggle('missing');
        syncMissingTeeth(chart, hidden);
      });
    }
    syncMissingTeeth(chart, hidden);
  }
}

/** Marks exactly the given teeth (numbers or texts) missing on the form's first chart. */
export function prefillToothChart(form: ParentNode, teeth: unknown): void {
  const chart = form.querySelector('[data-tooth-chart]');
  if (chart === null) return;
  const missing = new Set(toStringList(teeth));
  for (const button of chartButtons(chart)) {
    button.classList.toggle('missing', missing.has(button.dataset.tooth ?? ''));
  }
  syncMissingTeeth(chart, hiddenValue(chart));
}

/** The missing teeth stored in the form's hidden value; empty without a chart. */
export function collectMissingTeeth(form: ParentNode): string[] {
  const hidden = form.querySelector<HTMLInputElement>('input[name="missing_teeth"]');
  if (hidden === null || hidden.value === '') return [];
  const teeth: unknown = JSON.parse(hidden.value);
  return Array.isArray(teeth) ? teeth.map(String) : [];
}
