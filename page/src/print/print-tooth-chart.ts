// The printed FDI chart: missing teeth struck through, target teeth highlighted.

import { textList } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { LOWER_QUADRANTS, LOWER_TEETH, MIDLINE_TEETH, UPPER_QUADRANTS, UPPER_TEETH } from '../base/teeth';

function labelRow(labels: readonly string[]): string {
  const cells = labels.map((label) => `<td class="quadrant-label" colspan="8">${escapeHtml(label)}</td>`);
  return `<tr>${cells.join('')}</tr>`;
}

/** A four-row, sixteen-column chart table; teeth are compared as texts. */
export function printToothChart(missing: unknown = [], target: unknown = []): string {
  const missingTeeth = new Set(textList(missing));
  const targetTeeth = new Set(textList(target));
  const toothRow = (teeth: readonly string[]): string => {
    const cells = teeth.map((tooth) => {
      const classes = [
        MIDLINE_TEETH.has(tooth) ? 'midline' : '',
        missingTeeth.has(tooth) ? 'missing' : '',
        targetTeeth.has(tooth) ? 'target' : '',
      ].filter((name) => name !== '');
      const attribute = classes.length > 0 ? ` class="${classes.join(' ')}"` : '';
      return `<td${attribute}>${tooth}</td>`;
    });
    return `<tr>${cells.join('')}</tr>`;
  };
  return (
    '<table class="tooth-chart"><tbody>' +
    labelRow(UPPER_QUADRANTS) +
    toothRow(UPPER_TEETH) +
    toothRow(LOWER_TEETH) +
    labelRow(LOWER_QUADRANTS) +
    '</tbody></table>'
  );
}
