// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { collectCheckedValues, collectChoiceGroups, prefillCheckedValues, prefillChoiceGroups } from './choice-groups';
import { choiceGroup } from './markup';

let form: HTMLFormElement;

beforeEach(() => {
  form = document.createElement('form');
  form.innerHTML =
    choiceGroup('pulpal', 'radio', ['Vital', 'RCT planned', 'Symptomatic']) +
    choiceGroup('documents', 'checkbox', ['CBCT', 'Periapical radiograph', 'Bitewing radiograph'], true) +
    '<div data-choice-group="odd" data-choice-type="select"><input type="checkbox" value="x" checked></div>' +
    ['M', 'O', 'D'].map((letter) => `<input type="checkbox" name="surfaces" value="${letter}">`).join('') +
    '<div><input type="checkbox" name="surfaces" value="B"></div>';
});

function ticked(selector: string): string[] {
  return Array.from(form.querySelectorAll<HTMLInputElement>(`${selector} input:checked`)).map((box) => box.value);
}

function tick(value: string): void {
  form.querySelector<HTMLInputElement>(`input[value="${value}"]`)!.checked = true;
}

describe('collectChoiceGroups', () => {
  it('gives null for an unchosen radio group and an empty list for an unticked box group', () => {
    expect(collectChoiceGroups(form)).toEqual({ pulpal: null, documents: [] });
  });

  it('gives the chosen radio value and the ticked values in document order', () => {
    tick('RCT planned');
    tick('Bitewing radiograph');
    tick('CBCT');
    expect(collectChoiceGroups(form)).toEqual({
      pulpal: 'RCT planned',
      documents: ['CBCT', 'Bitewing radiograph'],
    });
  });
});

describe('prefillChoiceGroups', () => {
  it('resets a box group to exactly the stored values, compared as exact text', () => {
    tick('CBCT');
    prefillChoiceGroups(form, { documents: ['Periapical radiograph', 'bitewing radiograph'] });
    expect(ticked('[data-choice-group="documents"]')).toEqual(['Periapical radiograph']);
  });

  it('wraps a single stored value into a list', () => {
    prefillChoiceGroups(form, { documents: 'CBCT' });
    expect(ticked('[data-choice-group="documents"]')).toEqual(['CBCT']);
  });

  it('chooses the matching radio and keeps the state when none matches', () => {
    prefillChoiceGroups(form, { pulpal: 'Vital' });
    prefillChoiceGroups(form, { pulpal: 'Necrotic' });
    expect(ticked('[data-choice-group="pulpal"]')).toEqual(['Vital']);
  });

  it.each([null, undefined])('leaves a group alone when its value is %s', (value) => {
    tick('CBCT');
    tick('Symptomatic');
    prefillChoiceGroups(form, { documents: value, pulpal: value });
    expect(collectChoiceGroups(form)).toEqual({ pulpal: 'Symptomatic', documents: ['CBCT'] });
  });

  it('round-trips what it collects', () => {
    tick('Symptomatic');
    tick('Periapical radiograph');
    const stored = JSON.parse(JSON.stringify(collectChoiceGroups(form)));
    form.querySelectorAll<HTMLInputElement>('input').forEach((box) => (box.checked = false));
    prefillChoiceGroups(form, stored);
    expect(collectChoiceGroups(form)).toEqual(stored);
  });
});

describe('checked values of same-named boxes', () => {
  it('collects the ticked values wherever the boxes stand', () => {
    tick('D');
    tick('B');
    tick('M');
    expect(collectCheckedValues(form, 'surfaces')).toEqual(['M', 'D', 'B']);
  });

  it('ticks exactly the listed values and unticks the others', () => {
    tick('O');
    prefillCheckedValues(form, 'surfaces', ['M', 'B']);
    expect(collectCheckedValues(form, 'surfaces')).toEqual(['M', 'B']);
  });

  it.each([null, undefined, []])('unticks all for %j', (value) => {
    tick('O');
    prefillCheckedValues(form, 'surfaces', value);
    expect(collectCheckedValues(form, 'surfaces')).toEqual([]);
  });
});
