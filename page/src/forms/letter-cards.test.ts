import { describe, expect, it } from 'vitest';
import { findForm } from '../toolkit/registry';
import './index';

describe('the letter and handout cards', () => {
  it.each([
    [
      'post_op_instructions',
      findForm('post_op_instructions')!,
      'Post-Operative Instructions',
      'Patient handout — what to expect, prescriptions, when to call us.',
      '\u{1F4DC}',
      ['prescriptions'],
    ],
    [
      'recall_letter',
      findForm('recall_letter')!,
      'Recall Letter',
      'Reminder letter for patients due for their next routine examination.',
      '\u{1F4EC}',
      [],
    ],
    [
      'referral_letter',
      findForm('referral_letter')!,
      'Referral Letter',
      'Refer a patient to a specialist (perio, OMFS, prostho, pediatric, oral medicine).',
      '\u2709\uFE0F',
      [],
    ],
  ])(
    '%s is registered with its title, subtitle, icon and empty rows',
    (key, definition, title, subtitle, icon, emptyRows) => {
      expect(findForm(key)).toBe(definition);
      expect(definition).toMatchObject({ title, subtitle, icon });
      expect(definition.emptyRows ?? []).toEqual(emptyRows);
      expect(definition.init).toBeUndefined();
    },
  );
});
