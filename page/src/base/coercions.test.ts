import { describe, expect, it } from 'vitest';
import { joinLines, splitLines, toNumberOrNull, toStringList, toValueOrNull } from './coercions';

describe('toNumberOrNull', () => {
  it.each([
    ['', null],
    [null, null],
    [undefined, null],
    ['12', 12],
    ['0', 0],
    ['-3.5', -3.5],
    [7, 7],
  ])('%j gives %j', (input, expected) => {
    expect(toNumberOrNull(input)).toBe(expected);
  });

  it.each(['abc', '12abc', ' '])('text that is not a number (%j) gives NaN, stored as null', (input) => {
    const value = toNumberOrNull(input);
    expect(value).toBeNaN();
    expect(JSON.stringify({ value })).toBe('{"value":null}');
  });
});

describe('toValueOrNull', () => {
  it.each([
    ['', null],
    [null, null],
    [undefined, null],
    ['x', 'x'],
    [0, 0],
    [false, false],
  ])('%j gives %j', (input, expected) => {
    expect(toValueOrNull(input)).toBe(expected);
  });
});

describe('splitLines', () => {
  it.each([
    ['  12 Main St \n\n  Unit 4  ', ['12 Main St', 'Unit 4']],
    ['one\r\ntwo', ['one', 'two']],
    ['', []],
    [null, []],
    [undefined, []],
    ['\n  \n', []],
  ])('%j gives %j', (input, expected) => {
    expect(splitLines(input)).toEqual(expected);
  });
});

describe('joinLines', () => {
  it.each([
    [['12 Main St', 'Unit 4'], '12 Main St\nUnit 4'],
    [[], ''],
    ['already text', 'already text'],
    ['', ''],
    [null, ''],
    [undefined, ''],
    [5, 5],
  ])('%j gives %j', (input, expected) => {
    expect(joinLines(input)).toEqual(expected);
  });
});

describe('toStringList', () => {
  it.each([
    ['', []],
    [null, []],
    [undefined, []],
    [
      [16, '26'],
      ['16', '26'],
    ],
    ['16, 26 ,, 36 ', ['16', '26', '36']],
    ['31', ['31']],
  ])('%j gives %j', (input, expected) => {
    expect(toStringList(input)).toEqual(expected);
  });
});
