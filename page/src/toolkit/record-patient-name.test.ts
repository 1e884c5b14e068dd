import { describe, expect, it } from 'vitest';
import { recordPatientName } from './record-patient-name';

describe('recordPatientName', () => {
  it.each([
    ['the patient name', { patient: { name: 'Ada' }, recipient: { name: 'Dr. Bob' } }, 'Ada'],
    [
      'the recipient when the patient name is empty',
      { patient: { name: '' }, recipient: { name: 'Dr. Bob' } },
      'Dr. Bob',
    ],
    [
      'the recipient when the patient name is null',
      { patient: { name: null }, recipient: { name: 'Dr. Bob' } },
      'Dr. Bob',
    ],
    ['the recipient when there is no patient', { recipient: { name: 'Dr. Bob' } }, 'Dr. Bob'],
    ['empty text for an empty record', {}, ''],
    ['empty text for no record', null, ''],
    ['empty text when the sub-records are not records', { patient: 'Ada', recipient: ['x'] }, ''],
  ])('gives %s', (_case, record, expected) => {
    expect(recordPatientName(record)).toBe(expected);
  });
});
