// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { feeEditor } from './fee-editor';
import { addRepeatRow, collectRepeatRows, renumberRows, repeatTableBody, wireRepeatButtons } from './repeat-tables';

let form: HTMLFormElement;

function setUp(toothDefault = ''): void {
  form = document.createElement('form');
  form.innerHTML = feeEditor({ toothDefault });
  document.body.replaceChildren(form);
}

function rowNumbers(): string[] {
  return Array.from(form.querySelectorAll('tbody .row-num')).map((cell) => cell.textContent ?? '');
}

beforeEach(() => setUp());

describe('addRepeatRow', () => {
  it('appends a numbered row cloned from the template', () => {
    addRepeatRow(form, 'fees');
    addRepeatRow(form, 'fees');
    expect(rowNumbers()).toEqual(['1', '2']);
  });

  it('fills the named fields; null entries keep the template default and unknown keys are ignored', () => {
    const row = addRepeatRow(form, 'fees', { tooth: '16', code: '27211', units: null, fee: 1000, colour: 'red' })!;
    const value = (name: string) => row.querySelector<HTMLInputElement>(`[name="${name}"]`)!.value;
    expect([value('tooth'), value('code'), value('units'), value('fee'), value('lab_fee')]).toEqual([
      '16',
      '27211',
      '1',
      '1000',
      '',
    ]);
  });

  it.each([
    ['the table', '<template id="fees-row-tmpl"><tr><td><input name="code"></td></tr></template>'],
    ['the template', '<div data-repeat="fees"><table><tbody></tbody></table></div>'],
  ])('does nothing when %s is missing', (_case, html) => {
    form.innerHTML = html;
    expect(addRepeatRow(form, 'fees')).toBeNull();
    expect(form.querySelectorAll('tbody tr')).toHaveLength(0);
  });
});

describe('deleting and renumbering', () => {
  it('renumbers 1, 2 after the second of three rows is deleted', () => {
    for (const code of ['A', 'B', 'C']) addRepeatRow(form, 'fees', { code });
    form.querySelectorAll<HTMLButtonElement>('tbody .btn-del')[1]!.click();
    expect(rowNumbers()).toEqual(['1', '2']);
    expect(collectRepeatRows(form, 'fees').map((row) => row.code)).toEqual(['A', 'C']);
  });

  it('counts rows without a number cell but leaves them unnumbered', () => {
    const body = document.createElement('tbody');
    body.innerHTML = '<tr><td class="row-num"></td></tr><tr><td></td></tr><tr><td class="row-num"></td></tr>';
    renumberRows(body);
    expect(Array.from(body.querySelectorAll('.row-num')).map((cell) => cell.textContent)).toEqual(['1', '3']);
  });
});

describe('collectRepeatRows', () => {
  it('keeps empty text as empty text and turns blank numbers into null', () => {
    addRepeatRow(form, 'fees');
    form.querySelector<HTMLInputElement>('tbody [name="units"]')!.value = '';
    expect(collectRepeatRows(form, 'fees')).toEqual([
      { tooth: '', code: '', description: '', units: null, fee: null, lab_fee: null },
    ]);
  });

  it('reads rows in table order with numbers as numbers', () => {
    addRepeatRow(form, 'fees', { tooth: '16', code: '27211', description: 'Crown', fee: 1000, lab_fee: 250 });
    addRepeatRow(form, 'fees', { code: '02111' });
    expect(collectRepeatRows(form, 'fees')).toEqual([
      { tooth: '16', code: '27211', description: 'Crown', units: 1, fee: 1000, lab_fee: 250 },
      { tooth: '', code: '02111', description: '', units: 1, fee: null, lab_fee: null },
    ]);
  });

  it('does not read text areas in rows', () => {
    form.innerHTML =
      '<div data-repeat="notes"><table><tbody><tr><td><input name="when" value="today"><textarea name="text">x</textarea></td></tr></tbody></table></div>';
    expect(collectRepeatRows(form, 'notes')).toEqual([{ when: 'today' }]);
  });

  it('gives an empty list for a missing table', () => {
    expect(collectRepeatRows(form, 'nowhere')).toEqual([]);
  });
});

describe('stored fee rows come back as they were entered', () => {
  it('a stored units null comes back as the default 1', () => {
    addRepeatRow(form, 'fees', { tooth: '', code: 'X', description: '', units: null, fee: null, lab_fee: null });
    expect(collectRepeatRows(form, 'fees')[0]!.units).toBe(1);
  });

  it('a stored empty tooth stays empty in a form whose default is N/A', () => {
    setUp('N/A');
    addRepeatRow(form, 'fees');
    addRepeatRow(form, 'fees', { tooth: '' });
    expect(collectRepeatRows(form, 'fees').map((row) => row.tooth)).toEqual(['N/A', '']);
  });
});

describe('wireRepeatButtons', () => {
  it('adds an empty row per click without submitting the form', () => {
    let submitted = false;
    form.addEventListener('submit', (event) => {
      submitted = true;
      event.preventDefault();
    });
    wireRepeatButtons(form);
    const button = form.querySelector<HTMLButtonElement>('[data-repeat-target="fees"]')!;
    button.click();
    button.click();
    expect(repeatTableBody(form, 'fees')!.rows).toHaveLength(2);
    expect(rowNumbers()).toEqual(['1', '2']);
    expect(submitted).toBe(false);
  });
});
