import { describe, expect, it } from 'vitest';
import { printDate } from './print-date';

describe('printDate', () => {
  it.each([
    ['2024-03-07', false, 'March 7, 2024'],
    ['2024-03-07', true, '2024-03-07'],
    ['2024-03-07T10:00', false, 'March 7, 2024'],
    ['2024-03-07T10:00', true, '2024-03-07'],
    ['2024-12-31', false, 'December 31, 2024'],
    ['2025-01-01', false, 'January 1, 2025'],
    ['next Tuesday', false, 'next Tuesday'],
    ['07/03/2024', true, '07/03/2024'],
    ['2024-13-01', false, '2024-13-01'],
    ['', false, ''],
    [null, false, ''],
    [undefined, true, ''],
  ])('%j (ISO %s) gives %j', (value, iso, expected) => {
    expect(printDate(value, iso)).toBe(expected);
  });
});
