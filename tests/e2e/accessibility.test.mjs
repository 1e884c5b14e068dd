// Every page and every form of the catalogue, as the program shows them: free of serious and
// critical accessibility violations, with at most a few minor ones in all.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { accessibilityViolations, PRACTICE_SETTINGS, programSession, repositoryRoot } from './harness.mjs';

const catalogue = JSON.parse(await readFile(join(repositoryRoot, 'forms/catalogue.json'), 'utf8'));
const pages = [
  ['the home page', '#/'],
  ['the settings page', '#/settings'],
  ...catalogue.forms.map((form) => [`the ${form.title} form`, `#/form/${form.key}`]),
];

// Minor findings all the pages together may keep; anything above this is a fault to mend.
const MINOR_AT_MOST = 3;

describe('accessibility', () => {
  const session = programSession({ settings: PRACTICE_SETTINGS });
  const minor = [];
  for (const [name, hash] of pages) {
    test(`${name} has no violations above minor`, async () => {
      await session.app.goTo(hash);
      const violations = await accessibilityViolations(session.app.driver);
      assert.deepEqual(
        violations.filter((line) => !line.startsWith('minor ')),
        [],
      );
      minor.push(...violations.map((line) => `${name}: ${line}`));
    });
  }
  test(`all the pages together have at most ${MINOR_AT_MOST} minor violations`, () => {
    assert.ok(minor.length <= MINOR_AT_MOST, minor.join('\n'));
  });
});
