import { expect, it } from 'vitest';
import { formatTimestamp } from './format-timestamp';

// Local times, so the expectations hold in every time zone.
it.each([
  { label: 'afternoon', milliseconds: new Date(2024, 2, 5, 14, 5).getTime(), shown: /^2024-03-05 02:05\sp\.m\.$/ },
  {
    label: 'just after midnight',
    milliseconds: new Date(2023, 11, 31, 0, 7).getTime(),
    shown: /^2023-12-31 12:07\sa\.m\.$/,
  },
  { label: 'before 1970', milliseconds: new Date(1969, 6, 20, 9, 30).getTime(), shown: /^1969-07-20 09:30\sa\.m\.$/ },
])('$label', ({ milliseconds, shown }) => {
  expect(formatTimestamp(milliseconds)).toMatch(shown);
});

it.each([0, undefined, null, Number.NaN, Number.POSITIVE_INFINITY, '1700000000000', 8.64e15 + 1])(
  '%j has no time: "—"',
  (value) => {
    expect(formatTimestamp(value)).toBe('—');
  },
);
