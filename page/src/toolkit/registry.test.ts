import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { FormDefinition } from './form-definition';

type Registry = typeof import('./registry');
let registry: Registry;

beforeEach(async () => {
  vi.resetModules();
  registry = await import('./registry');
});

function definition(key: string, title = key): FormDefinition {
  return { key, title, subtitle: '', icon: '', html: '', collect: () => ({}), prefill: () => {}, print: () => '' };
}

describe('form registry', () => {
  it('lists forms in registration order', () => {
    for (const key of ['treatment_plan', 'crown_pred', 'implant_pred']) registry.registerForm(definition(key));
    expect(registry.allForms().map((form) => form.key)).toEqual(['treatment_plan', 'crown_pred', 'implant_pred']);
  });

  it('replaces a re-registered form in its first position', () => {
    registry.registerForm(definition('a', 'first'));
    registry.registerForm(definition('b'));
    registry.registerForm(definition('a', 'second'));
    expect(registry.allForms().map((form) => [form.key, form.title])).toEqual([
      ['a', 'second'],
      ['b', 'b'],
    ]);
    expect(registry.findForm('a')!.title).toBe('second');
  });

  it('finds nothing for an unknown key', () => {
    registry.registerForm(definition('a'));
    expect(registry.findForm('zzz')).toBeUndefined();
  });
});
