// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { findByAttribute } from './query';

describe('findByAttribute', () => {
  it.each(['plain', 'with "quotes"', 'back\\slash', 'line\nfeed', 'a] , b[x'])('matches %j exactly', (value) => {
    const root = document.createElement('div');
    const decoy = document.createElement('span');
    decoy.setAttribute('data-section', `${value}x`);
    const target = document.createElement('span');
    target.setAttribute('data-section', value);
    root.append(decoy, target);
    expect(findByAttribute(root, 'data-section', value)).toBe(target);
  });
});
