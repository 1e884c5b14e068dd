// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { printFeeTable } from './print-fee-table';

function table(rows: unknown, defaultTooth?: string): string[][] {
  const holder = document.createElement('div');
  holder.innerHTML = printFeeTable(rows, defaultTooth);
  return Array.from(holder.querySelectorAll('table.pred-fees tr')).map((row) =>
    Array.from(row.children).map((cell) => cell.textContent ?? ''),
  );
}

const HEAD = ['Tooth / Site', 'Code', 'Procedure Description', 'Units', 'Fee', 'Lab Fee'];

describe('printFeeTable', () => {
  it('prints each row, then the totals', () => {
    expect(
      table([
        { tooth: '16', code: '27211', description: 'Crown', units: 1, fee: 1000, lab_fee: 250 },
        { tooth: '16', code: '27301', description: 'Post & core', units: 2, fee: '$150.5', lab_fee: 0 },
      ]),
    ).toEqual([
      HEAD,
      ['16', '27211', 'Crown', '1', '$1,000.00', '$250.00'],
      ['16', '27301', 'Post & core', '2', '$150.50', ''],
      ['TOTAL ESTIMATED FEE', '$1,150.50', '$250.00'],
    ]);
  });

  it.each([
    ['units left empty show 1', { units: null }, 3, '1'],
    ['units missing show 1', {}, 3, '1'],
    ['units as text', { units: '' }, 3, '1'],
    ['no tooth shows the default tooth', {}, 0, '16'],
    ['an empty tooth shows nothing', { tooth: '' }, 0, ''],
    ['a missing code shows nothing', {}, 1, ''],
    ['a lab fee of null shows nothing', { lab_fee: null }, 5, ''],
    ['a lab fee as text shows money', { lab_fee: '75' }, 5, '$75.00'],
  ])('%s', (_case, row, column, expected) => {
    expect(table([row], '16')[1]![column]).toBe(expected);
  });

  it('counts unreadable and missing fees as 0 and leaves an all-zero lab total empty', () => {
    const rows = table([{ fee: 100 }, { fee: 'to be confirmed' }, {}]);
    expect(rows.slice(1, -1).map((row) => row[4])).toEqual(['$100.00', '', '']);
    expect(rows.at(-1)).toEqual(['TOTAL ESTIMATED FEE', '$100.00', '']);
  });

  it.each([[[]], [null], [undefined]])('prints a $0.00 total for %j', (rows) => {
    expect(table(rows)).toEqual([HEAD, ['TOTAL ESTIMATED FEE', '$0.00', '']]);
  });

  it('marks the amount columns and the totals row', () => {
    const holder = document.createElement('div');
    holder.innerHTML = printFeeTable([{ fee: 1 }]);
    expect(Array.from(holder.querySelectorAll('thead th.num')).map((th) => th.textContent)).toEqual([
      'Units',
      'Fee',
      'Lab Fee',
    ]);
    const total = holder.querySelector<HTMLTableRowElement>('tr.total')!;
    expect(total.cells[0]!.colSpan).toBe(4);
  });

  it('escapes row texts', () => {
    const holder = document.createElement('div');
    holder.innerHTML = printFeeTable([{ tooth: '<i>16</i>', description: 'A & "B"' }]);
    expect(holder.querySelector('i')).toBeNull();
    expect(holder.querySelector('tbody tr')!.textContent).toContain('<i>16</i>');
  });
});
