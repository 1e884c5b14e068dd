import { describe, expect, it } from 'vitest';
import palette from '../styles/palette.css?raw';
import { PRINT_CSS } from './print-css';

function rules(): CSSRule[] {
  const style = document.createElement('style');
  style.textContent = PRINT_CSS;
  document.head.appendChild(style);
  const parsed = Array.from(style.sheet!.cssRules);
  style.remove();
  return parsed;
}

function styleRule(selector: string, within: CSSRule[] = rules()): CSSStyleRule | undefined {
  return within.find(
    (rule): rule is CSSStyleRule => rule instanceof CSSStyleRule && rule.selectorText.split(/,\s*/).includes(selector),
  );
}

describe('PRINT_CSS', () => {
  it('parses into the expected number of top-level rules without losing any', () => {
    const openings = PRINT_CSS.match(/\{/g)!.length;
    const nested = rules().reduce(
      (count, rule) => count + ('cssRules' in rule ? (rule as CSSMediaRule).cssRules.length : 0),
      0,
    );
    expect(rules().length + nested).toBe(openings);
  });

  it('prints in the greens the screen uses', () => {
    const screenGreens = Array.from(palette.matchAll(/(--primary[\w-]*):\s*([^;]+);/g), ([, name, value]) => [
      name,
      value,
    ]);
    expect(screenGreens.length).toBeGreaterThan(0);
    const root = styleRule(':root')!;
    for (const [name, value] of screenGreens) expect([name, root.style.getPropertyValue(name!)]).toEqual([name, value]);
  });

  it('hides the print footer on screen only', () => {
    const screen = rules().find(
      (rule): rule is CSSMediaRule => rule instanceof CSSMediaRule && rule.media.mediaText === 'screen',
    )!;
    expect(styleRule('.print-footer', Array.from(screen.cssRules))!.style.display).toBe('none');
    const footer = styleRule('.print-footer')!;
    expect([footer.style.position, footer.style.bottom]).toEqual(['fixed', '-0.7in']);
  });

  it.each([
    ['.kv-grid', 'grid-template-columns', '48% 48%'],
    ['.kv-grid .field.wide', 'grid-column', '1 / -1'],
    ['.kv-grid.three', 'grid-template-columns', '31% 31% 31%'],
    ['table.tooth-chart td.missing', 'text-decoration', 'line-through'],
    ['table.tooth-chart td.midline', 'border-left', '1.5pt solid var(--primary)'],
    ['.narrative-box', 'white-space', 'pre-wrap'],
    ['.signatures', 'break-inside', 'avoid'],
    ['.choice.selected', 'font-weight', 'bold'],
  ])('%s sets %s: %s', (selector, property, value) => {
    expect(styleRule(selector)!.style.getPropertyValue(property)).toBe(value);
  });
});
