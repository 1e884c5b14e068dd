import { describe, expect, it } from 'vitest';
import { printMoney } from './print-money';

describe('printMoney', () => {
  it.each([
    ['$1,234.5', '$1,234.50'],
    [0, '$0.00'],
    [-5, '$-5.00'],
    ['-5', '$-5.00'],
    [1234567.891, '$1,234,567.89'],
    [12, '$12.00'],
    ['CAD 99.999', '$100.00'],
    ['1.2.3', '$1.20'],
    ['12-5', '$12.00'],
    [-0.001, '$0.00'],
    ['no digits', ''],
    ['', ''],
    [null, ''],
    [undefined, ''],
    ['-', ''],
    ['.', ''],
    [Number.NaN, ''],
  ])('%j gives %j', (value, expected) => {
    expect(printMoney(value)).toBe(expected);
  });
});
