// Every page and every form of the catalogue, as the program shows them, free of serious and
// critical accessibility violations.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { PRACTICE_SETTINGS, programSession, repositoryRoot, seriousAccessibilityViolations } from './harness.mjs';

const catalogue = JSON.parse(await readFile(join(repositoryRoot, 'forms/catalogue.json'), 'utf8'));
const pages = [
  ['the home page', '#/'],
  ['the settings page', '#/settings'],
  ...catalogue.forms.map((form) => [`the ${form.title} form`, `#/form/${form.key}`]),
];

describe('accessibility', () => {
  const session = programSession({ settings: PRACTICE_SETTINGS });
  for (const [name, hash] of pages) {
    test(`${name} has no serious violations`, async () => {
      await session.app.goTo(hash);
      assert.deepEqual(await seriousAccessibilityViolations(session.app.driver), []);
    });
  }
});
