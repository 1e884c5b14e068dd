import { describe, expect, it } from 'vitest';
import catalogueFile from '../../../forms/catalogue.json';
import type { FormDefinition } from '../toolkit/form-definition';
import { allForms } from '../toolkit/registry';
import { catalogueCard } from './catalogue';
import { FORM_DEFINITIONS } from './index';

const ENTRIES = catalogueFile.forms;
const CATALOGUED_KEYS = ENTRIES.map((entry) => entry.key);

// Every module of this folder that holds form definitions, read apart from the registration.
const FORM_MODULES = import.meta.glob<Record<string, unknown>>(
  ['./*.ts', '!./*.test.ts', '!./index.ts', '!./catalogue.ts'],
  { eager: true },
);

function isFormDefinition(value: unknown): value is FormDefinition {
  return (
    typeof value === 'object' &&
    value !== null &&
    ['key', 'html', 'collect', 'prefill', 'print'].every((name) => name in value)
  );
}

describe('the page agrees with the form catalogue', () => {
  it('registers exactly the catalogued forms, in catalogue order', () => {
    expect(allForms().map((form) => form.key)).toEqual(CATALOGUED_KEYS);
  });

  it('shows each form with the title, subtitle and icon of its entry', () => {
    expect(allForms().map(({ key, title, subtitle, icon }) => ({ key, title, subtitle, icon }))).toEqual(
      ENTRIES.map(({ key, title, subtitle, icon }) => ({ key, title, subtitle, icon })),
    );
  });

  it('has one definition for every catalogued form and none beside', () => {
    expect([...FORM_DEFINITIONS.keys()].sort()).toEqual([...CATALOGUED_KEYS].sort());
    expect(new Set(CATALOGUED_KEYS).size).toBe(CATALOGUED_KEYS.length);
  });

  it('builds every form from its description: no form file exports a definition of its own', () => {
    expect(Object.keys(FORM_MODULES)).toContain('./cdcp-pred.ts');
    const exported = Object.values(FORM_MODULES).flatMap((module) => Object.values(module).filter(isFormDefinition));
    expect(exported.map((definition) => definition.key)).toEqual([]);
  });
});

describe('catalogueCard', () => {
  it('gives the card of an entry without its template', () => {
    const [first] = ENTRIES;
    expect(catalogueCard(first!.key)).toEqual({
      key: first!.key,
      title: first!.title,
      subtitle: first!.subtitle,
      icon: first!.icon,
    });
  });

  it('throws for a key the catalogue lacks', () => {
    expect(() => catalogueCard('no_such_form')).toThrow('the form catalogue has no form "no_such_form"');
  });
});
