// @vitest-environment jsdom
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
    // Page margin boxes are read by the page layout script, not by the browser's own parser.
    const marginBoxes = PRINT_CSS.match(/@(top|bottom|left|right)-[\w-]+\s*\{/g)!.length;
    const openings = PRINT_CSS.match(/\{/g)!.length - marginBoxes;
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
  });

  it('runs the print footer in the bottom margin of every page, 0.7in under the content area', () => {
    expect(styleRule('.print-footer')!.style.position).toBe('running(footer)');
    const page = /@page \{([^]*?)\n\}/.exec(PRINT_CSS)![1]!;
    expect(page).toContain('size: letter;');
    expect(page).toContain('margin: 0.75in 0.75in 1in 0.75in;');
    expect(page).toContain(
      '@bottom-center { content: element(footer); vertical-align: bottom; padding-bottom: 0.3in; }',
    );
  });

  it.each([
    ['.kv-grid', 'grid-template-columns', '48% 48%'],
    ['.kv-grid .field.wide', 'grid-column', '1 / -1'],
    ['.kv-grid.three', 'grid-template-columns', '31% 31% 31%'],
    ['table.tooth-chart td.missing', 'text-decoration', 'line-through'],
    ['table.tooth-chart td.midline', 'border-left', '1.5pt solid var(--primary)'],
    ['.narrative-box', 'white-space', 'pre-wrap'],
    ['.signatures', 'break-inside', 'avoid'],
    ['tr', 'break-inside', 'avoid'],
    ['td', 'break-inside', 'avoid'],
    ['table.tooth-chart', 'break-inside', 'avoid'],
    ['h2', 'break-after', 'avoid'],
    ['.choice.selected', 'font-weight', 'bold'],
  ])('%s sets %s: %s', (selector, property, value) => {
    expect(styleRule(selector)!.style.getPropertyValue(property)).toBe(value);
  });
});
