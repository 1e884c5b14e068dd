// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import {
  collectMissingTeeth,
  prefillToothChart,
  syncMissingTeeth,
  toothChartEditor,
  wireToothCharts,
} from './tooth-chart';

let form: HTMLFormElement;

beforeEach(() => {
  form = document.createElement('form');
  form.innerHTML = `<fieldset class="section" data-section="_tooth_chart">${toothChartEditor()}</fieldset>`;
});

function button(tooth: string): HTMLButtonElement {
  return form.querySelector<HTMLButtonElement>(`[data-tooth="${tooth}"]`)!;
}

function hidden(): HTMLInputElement {
  return form.querySelector<HTMLInputElement>('input[name="missing_teeth"]')!;
}

describe('toothChartEditor', () => {
  it('lays out the labels and 32 buttons in chart order', () => {
    const grid = form.querySelector('.chart-grid')!;
    const cells = Array.from(grid.children).map((cell) => cell.textContent);
    expect(cells).toEqual([
      'Upper Right — Q1',
      'Upper Left — Q2',
      ...['18', '17', '16', '15', '14', '13', '12', '11', '21', '22', '23', '24', '25', '26', '27', '28'],
      ...['48', '47', '46', '45', '44', '43', '42', '41', '31', '32', '33', '34', '35', '36', '37', '38'],
      'Lower Right — Q4',
      'Lower Left — Q3',
    ]);
    expect(Array.from(form.querySelectorAll('.tooth-btn.midline')).map((b) => b.textContent)).toEqual(['21', '31']);
    expect(Array.from(form.querySelectorAll('.tooth-btn')).every((b) => b.getAttribute('type') === 'button')).toBe(
      true,
    );
    expect(hidden().value).toBe('');
  });
});

describe('wiring and clicks', () => {
  beforeEach(() => wireToothCharts(form));

  it('starts the hidden value as an empty JSON list', () => {
    expect(hidden().value).toBe('[]');
    expect(collectMissingTeeth(form)).toEqual([]);
  });

  it('clicking tooth 36 twice leaves missing_teeth empty', () => {
    button('36').click();
    expect(collectMissingTeeth(form)).toEqual(['36']);
    button('36').click();
    expect(collectMissingTeeth(form)).toEqual([]);
    expect(button('36').classList.contains('missing')).toBe(false);
  });

  it('stores marked teeth in chart order, not click order', () => {
    for (const tooth of ['11', '48', '21']) button(tooth).click();
    expect(collectMissingTeeth(form)).toEqual(['11', '21', '48']);
  });
});

describe('prefillToothChart', () => {
  it.each([
    ['texts', ['36', '18']],
    ['numbers', [36, 18]],
  ])('marks exactly the listed teeth given as %s', (_case, teeth) => {
    wireToothCharts(form);
    button('11').click();
    prefillToothChart(form, teeth);
    expect(collectMissingTeeth(form)).toEqual(['18', '36']);
    expect(Array.from(form.querySelectorAll('.missing')).map((b) => b.textContent)).toEqual(['18', '36']);
  });

  it.each([null, undefined])('clears the chart for %s', (teeth) => {
    button('11').classList.add('missing');
    prefillToothChart(form, teeth);
    expect(collectMissingTeeth(form)).toEqual([]);
  });

  it('does nothing on a form without a chart', () => {
    const bare = document.createElement('form');
    prefillToothChart(bare, ['11']);
    expect(collectMissingTeeth(bare)).toEqual([]);
  });
});

describe('syncMissingTeeth', () => {
  it('writes nothing without a hidden input', () => {
    const chart = form.querySelector('[data-tooth-chart]')!;
    expect(() => syncMissingTeeth(chart, null)).not.toThrow();
  });
});
