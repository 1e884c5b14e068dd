// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { feeEditor } from './fee-editor';

function parse(html: string): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder;
}

describe('feeEditor', () => {
  it.each([
    [{}, ['#', 'Tooth', 'Code', 'Procedure Description', 'Units', 'Fee', 'Lab Fee', 'Remove'], ''],
    [{ procedureCaption: 'Procedure' }, ['#', 'Tooth', 'Code', 'Procedure', 'Units', 'Fee', 'Lab Fee', 'Remove'], ''],
    [
      { toothCaption: 'Tooth / Site', toothDefault: 'N/A' },
      ['#', 'Tooth / Site', 'Code', 'Procedure Description', 'Units', 'Fee', 'Lab Fee', 'Remove'],
      'N/A',
    ],
  ])('variant %j', (options, headers, toothDefault) => {
    const root = parse(feeEditor(options));
    expect(root.querySelector('legend')!.textContent).toBe('Proposed Treatment & Fees');
    expect(Array.from(root.querySelectorAll('[data-repeat="fees"] th')).map((th) => th.textContent)).toEqual(headers);
    const row = root.querySelector<HTMLTemplateElement>('#fees-row-tmpl')!.content;
    const fields = Array.from(row.querySelectorAll('input')).map((box) => [box.name, box.type, box.defaultValue]);
    expect(fields).toEqual([
      ['tooth', 'text', toothDefault],
      ['code', 'text', ''],
      ['description', 'text', ''],
      ['units', 'number', '1'],
      ['fee', 'number', ''],
      ['lab_fee', 'number', ''],
    ]);
    const units = row.querySelector<HTMLInputElement>('[name="units"]')!;
    expect([units.min, units.step]).toEqual(['1', '1']);
    expect(row.querySelector<HTMLInputElement>('[name="fee"]')!.step).toBe('0.01');
    expect(root.querySelector('.add-row-btn')!.textContent).toBe('+ Add fee row');
    expect(root.querySelector('.field-note')).toBeNull();
  });

  it('fixes the widths of the short columns, leaving the rest to the procedure', () => {
    const root = parse(feeEditor({ toothCaption: 'Tooth / Site' }));
    const widths = Array.from(root.querySelectorAll<HTMLElement>('[data-repeat="fees"] th'), (th) => th.style.width);
    expect(widths).toEqual(['', '90px', '80px', '', '60px', '90px', '90px', '']);
  });

  it('puts the code hints in a note above the table', () => {
    const root = parse(feeEditor({ note: 'Crown codes: 27201 <porcelain>' }));
    const note = root.querySelector('.field-note')!;
    expect(note.textContent).toBe('Crown codes: 27201 <porcelain>');
    expect(note.nextElementSibling!.classList.contains('row-editor')).toBe(true);
  });
});
