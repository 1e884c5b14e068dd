import { describe, expect, it } from 'vitest';
import type { Settings } from '../api/settings';
import { printContext } from './print-context';

function settings(overrides: Partial<Settings['practice']> = {}): Settings {
  return {
    practice: { name: 'Maple Dental', address_lines: [], ...overrides },
    dentists: [
      { id: 1, name: 'Dr. First' },
      { id: 3, name: 'Dr. Third' },
    ],
    default_dentist_id: 3,
  };
}

describe('printContext', () => {
  it.each([
    ['the dentist with the given id', 3, 'Dr. Third'],
    ['none for an id no dentist has', 7, null],
    ['the first dentist without an id', null, 'Dr. First'],
  ])('picks %s', (_case, dentistId, name) => {
    expect(printContext(settings(), dentistId).dentist?.name ?? null).toBe(name);
  });

  it('has no dentist when there are none', () => {
    expect(printContext({ ...settings(), dentists: [], default_dentist_id: null }, null).dentist).toBeNull();
  });

  it('keeps the practice record as stored', () => {
    const stored = settings({ phone: '555-0100' });
    expect(printContext(stored, null).practice).toBe(stored.practice);
  });

  it.each([
    ['both parts', { logo_mime: 'image/png', logo_b64: 'iVBORw0=' }, 'data:image/png;base64,iVBORw0='],
    ['data without a type', { logo_b64: 'iVBORw0=' }, undefined],
    ['a type without data', { logo_mime: 'image/jpeg' }, undefined],
    ['empty data', { logo_mime: 'image/png', logo_b64: '' }, undefined],
  ])('makes the logo data URL from %s', (_case, logo, expected) => {
    const context = printContext(settings(logo), null);
    expect(context.logoDataUrl).toBe(expected);
    expect('logoDataUrl' in context).toBe(expected !== undefined);
  });
});
