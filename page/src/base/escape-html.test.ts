import { expect, it } from 'vitest';
import { escapeHtml } from './escape-html';

it.each([
  [null, ''],
  [undefined, ''],
  ['', ''],
  [0, '0'],
  [12.5, '12.5'],
  [false, 'false'],
  ['Smith & Jones', 'Smith &amp; Jones'],
  ['<img src=x onerror=alert(1)>', '&lt;img src=x onerror=alert(1)&gt;'],
  ['say "ah"', 'say &quot;ah&quot;'],
  ["O'Brien", "O'Brien"],
  ['&amp;', '&amp;amp;'],
  ['&lt;"', '&amp;lt;&quot;'],
  ['Café — 36', 'Café — 36'],
])('escapeHtml(%j) is %j', (value, escaped) => {
  expect(escapeHtml(value)).toBe(escaped);
});
