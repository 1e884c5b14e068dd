import { describe, expect, it } from 'vitest';
import type { Dentist, Settings } from '../../api/settings';
import {
  addDentist,
  addressLines,
  nextDentistId,
  removeDentist,
  settingsToSave,
  workingCopyOf,
  type PracticeFields,
} from './working-copy';

const dentist = (id: number, name: string, extra: Partial<Dentist> = {}): Dentist => ({ id, name, ...extra });
const settings = (dentists: Dentist[], defaultId: number | null): Settings => ({
  practice: { name: 'Maple', address_lines: ['1 Main'] },
  dentists,
  default_dentist_id: defaultId,
});
const ids = (copy: Settings) => copy.dentists.map((entry) => entry.id);

describe('workingCopyOf', () => {
  it('is a deep copy', () => {
    const stored = settings([dentist(1, 'Ana')], 1);
    const copy = workingCopyOf(stored);
    copy.dentists[0].name = 'Bea';
    copy.practice.address_lines.push('x');
    expect(stored.dentists[0].name).toBe('Ana');
    expect(stored.practice.address_lines).toEqual(['1 Main']);
  });

  it.each([
    { label: 'a default that names a dentist', dentists: [dentist(1, 'A'), dentist(3, 'B')], stored: 3, made: 3 },
    {
      label: 'a default naming no dentist: the first signs',
      dentists: [dentist(1, 'A'), dentist(3, 'B')],
      stored: 2,
      made: 1,
    },
    { label: 'no default but dentists: the first signs', dentists: [dentist(4, 'A')], stored: null, made: 4 },
    { label: 'a default without dentists', dentists: [], stored: 5, made: null },
  ])('$label', ({ dentists, stored, made }) => {
    expect(workingCopyOf(settings(dentists, stored)).default_dentist_id).toBe(made);
  });

  it('fills in what a hand-edited file left out', () => {
    const broken = {
      practice: { phone: '555' },
      dentists: [{ id: 2 }, 'junk'],
      default_dentist_id: 2,
    } as unknown as Settings;
    expect(workingCopyOf(broken)).toEqual({
      practice: { phone: '555', name: '', address_lines: [] },
      dentists: [{ id: 2, name: '' }],
      default_dentist_id: 2,
    });
    expect(workingCopyOf({} as Settings)).toEqual({
      practice: { name: '', address_lines: [] },
      dentists: [],
      default_dentist_id: null,
    });
  });
});

describe('dentist rows', () => {
  it.each([
    { ids: [], next: 1 },
    { ids: [1, 2], next: 3 },
    { ids: [5, 2], next: 6 },
  ])('the next id after $ids is $next', ({ ids: current, next }) => {
    expect(nextDentistId(current.map((id) => dentist(id, '')))).toBe(next);
  });

  it('gives a removed highest id again', () => {
    const copy = settings([dentist(1, 'A'), dentist(2, 'B')], 1);
    removeDentist(copy, copy.dentists[1]);
    expect(addDentist(copy)).toEqual({ id: 2, name: '' });
    expect(ids(copy)).toEqual([1, 2]);
    expect(copy.default_dentist_id).toBe(1);
  });

  it('makes the first added dentist the default', () => {
    const copy = settings([], null);
    addDentist(copy);
    addDentist(copy);
    expect(ids(copy)).toEqual([1, 2]);
    expect(copy.default_dentist_id).toBe(1);
  });

  it.each([
    { label: 'removing the default moves it to the first remaining', remove: 1, left: [2, 3], made: 2 },
    { label: 'removing another dentist keeps the default', remove: 0, left: [1, 3], made: 1 },
  ])('$label', ({ remove, left, made }) => {
    const copy = settings([dentist(2, 'A'), dentist(1, 'B'), dentist(3, 'C')], 1);
    removeDentist(copy, copy.dentists[remove]);
    expect(ids(copy)).toEqual(left);
    expect(copy.default_dentist_id).toBe(made);
  });

  it('removing the last dentist leaves no default', () => {
    const copy = settings([dentist(1, 'A')], 1);
    removeDentist(copy, copy.dentists[0]);
    expect(copy).toMatchObject({ dentists: [], default_dentist_id: null });
  });
});

describe('settingsToSave', () => {
  const fields: PracticeFields = {
    name: ' Maple Dental ',
    phone: ' 416 ',
    fax: '',
    email: ' a@b.example',
    website: 'maple.example  ',
    address: '',
  };

  it.each([
    {
      label: 'one line per row, each trimmed',
      address: '  12 King St  \n\nToronto ON \n  ',
      lines: ['12 King St', 'Toronto ON'],
    },
    { label: 'Windows and old Mac line breaks', address: 'a\r\nb\rc', lines: ['a', 'b', 'c'] },
    { label: 'an empty box', address: '  \n ', lines: [] },
  ])('address: $label', ({ address, lines }) => {
    expect(addressLines(address)).toEqual(lines);
    expect(settingsToSave(settings([], null), { ...fields, address }).practice.address_lines).toEqual(lines);
  });

  it('trims the practice fields, writes all four optional texts and keeps the logo', () => {
    const copy = settings([], null);
    copy.practice.logo_b64 = 'iVBO';
    copy.practice.logo_mime = 'image/png';
    expect(settingsToSave(copy, fields).practice).toEqual({
      name: 'Maple Dental',
      address_lines: [],
      phone: '416',
      fax: '',
      email: 'a@b.example',
      website: 'maple.example',
      logo_b64: 'iVBO',
      logo_mime: 'image/png',
    });
  });

  it('stores an empty practice name as empty text', () => {
    expect(settingsToSave(settings([], null), { ...fields, name: '   ' }).practice.name).toBe('');
  });

  it.each([
    {
      label: 'nameless dentists are dropped, names kept as typed',
      dentists: [dentist(1, ' Ana '), dentist(2, '  ', { cda_provider_no: '123' })],
      defaultId: 1,
      kept: [' Ana '],
      made: 1,
    },
    {
      label: 'a dropped default moves to the first kept',
      dentists: [dentist(1, ''), dentist(2, 'Bea'), dentist(3, 'Cy')],
      defaultId: 1,
      kept: ['Bea', 'Cy'],
      made: 2,
    },
    {
      label: 'a kept default stays',
      dentists: [dentist(1, 'Ana'), dentist(2, 'Bea')],
      defaultId: 2,
      kept: ['Ana', 'Bea'],
      made: 2,
    },
    { label: 'nothing kept leaves no default', dentists: [dentist(1, '')], defaultId: 1, kept: [], made: null },
  ])('$label', ({ dentists, defaultId, kept, made }) => {
    const copy = settings(dentists, defaultId);
    const saved = settingsToSave(copy, fields);
    expect(saved.dentists.map((entry) => entry.name)).toEqual(kept);
    expect(saved.default_dentist_id).toBe(made);
    // Kept dentists are the very records the rows edit.
    expect(saved.dentists.every((entry) => copy.dentists.includes(entry))).toBe(true);
  });
});
