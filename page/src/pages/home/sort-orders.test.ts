import { describe, expect, it } from 'vitest';
import { isSortOrder, sortFiles, SORT_ORDERS, type SortableFile, type SortOrder } from './sort-orders';

// Listing order (newest first, then the host's folder order); names stand in for the files.
const listing: (SortableFile & { id: string })[] = [
  { id: 'a', patient: 'émile roy', template: 'crown_pred', mtime: 500 },
  { id: 'b', patient: 'bob lee', template: 'bridge_pred', mtime: 400 },
  { id: 'c', patient: '', template: 'cdcp_pred', mtime: 400 },
  { id: 'd', patient: 'zoe park', template: 'crown_pred', mtime: 300 },
  { id: 'e', patient: 'bob lee', template: 'bridge_pred', mtime: 300 },
  { id: 'f', patient: 'eli stone', template: '', mtime: 0 },
].map((file, position) => ({ ...file, position }));

describe('sortFiles', () => {
  it.each<{ order: SortOrder; ids: string; why: string }>([
    { order: 'mtime-desc', ids: 'abcdef', why: 'equal times keep the listing order' },
    { order: 'mtime-asc', ids: 'fdebca', why: 'equal times still keep the listing order, not its reverse' },
    { order: 'patient-asc', ids: 'cbefad', why: 'empty name first; é sorts with e, before f and z' },
    { order: 'patient-desc', ids: 'dafbec', why: 'the two "bob lee" files keep the listing order' },
    {
      order: 'template',
      ids: 'fbecad',
      why: 'by key (bridge, cdcp, crown), not title; within a key newest first; empty key first',
    },
  ])('$order: $why', ({ order, ids }) => {
    expect(
      sortFiles(listing, order)
        .map((file) => file.id)
        .join(''),
    ).toBe(ids);
  });

  it('leaves the given list as it was', () => {
    const before = listing.map((file) => file.id);
    sortFiles(listing, 'patient-asc');
    expect(listing.map((file) => file.id)).toEqual(before);
  });

  it('stays stable when every key ties', () => {
    const same = Array.from({ length: 50 }, (_, position) => ({ patient: 'x', template: 'k', mtime: 1, position }));
    for (const { value } of SORT_ORDERS) {
      expect(sortFiles([...same].reverse(), value).map((file) => file.position)).toEqual(
        same.map((file) => file.position),
      );
    }
  });
});

it('knows the five orders and nothing else', () => {
  expect(SORT_ORDERS.map(({ value, text }) => `${value}=${text}`)).toEqual([
    'mtime-desc=Newest first',
    'mtime-asc=Oldest first',
    'patient-asc=Patient A–Z',
    'patient-desc=Patient Z–A',
    'template=By form type',
  ]);
  expect(['mtime-desc', 'template', 'toString', 'constructor', ''].map(isSortOrder)).toEqual([
    true,
    true,
    false,
    false,
    false,
  ]);
});
