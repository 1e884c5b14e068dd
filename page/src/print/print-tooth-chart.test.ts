// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { printToothChart } from './print-tooth-chart';

function chart(missing?: unknown, target?: unknown): HTMLTableElement {
  const holder = document.createElement('div');
  holder.innerHTML = printToothChart(missing, target);
  return holder.querySelector('table.tooth-chart')!;
}

function cell(table: HTMLTableElement, tooth: string): HTMLTableCellElement {
  return Array.from(table.querySelectorAll('td')).find((td) => td.textContent === tooth)!;
}

describe('printToothChart', () => {
  it('has four rows of sixteen columns in chart order', () => {
    const rows = Array.from(chart().rows).map((row) =>
      Array.from(row.cells).map((td) => `${td.textContent}${td.colSpan > 1 ? `/${td.colSpan}` : ''}`),
    );
    expect(rows).toEqual([
      ['Upper Right — Q1/8', 'Upper Left — Q2/8'],
      ['18', '17', '16', '15', '14', '13', '12', '11', '21', '22', '23', '24', '25', '26', '27', '28'],
      ['48', '47', '46', '45', '44', '43', '42', '41', '31', '32', '33', '34', '35', '36', '37', '38'],
      ['Lower Right — Q4/8', 'Lower Left — Q3/8'],
    ]);
    expect(Array.from(chart().querySelectorAll('td.quadrant-label'))).toHaveLength(4);
  });

  it.each([
    ['16', [], [], null],
    ['21', [], [], 'midline'],
    ['18', ['18'], [], 'missing'],
    ['16', [], ['16'], 'target'],
    ['16', ['16'], ['16'], 'missing target'],
    ['31', [31], ['31'], 'midline missing target'],
  ])('tooth %s with missing %j and target %j has class %j', (tooth, missing, target, className) => {
    expect(cell(chart(missing, target), tooth).getAttribute('class')).toBe(className);
  });

  it('treats a missing list of null as empty', () => {
    expect(chart(null, null).querySelectorAll('.missing, .target')).toHaveLength(0);
  });
});
