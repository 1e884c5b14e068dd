// The start-up trace of the real program, run without WebDriver: every milestone is printed once,
// named, in the order the start-up passes them. Timings are for the benchmark, not checked here.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { PRACTICE_SETTINGS, launchTracedTessaline, startDisplay } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

test('--trace-startup prints the milestones from process start to the rendered home page', async (t) => {
  const app = await launchTracedTessaline(display, { settings: PRACTICE_SETTINGS });
  t.after(() => app.stop());
  assert.deepEqual(
    app.milestones.map(({ name }) => name),
    [
      'process start',
      'main entered',
      'gtk initialised',
      'application ready',
      'web view created',
      'window shown',
      'first load committed',
      'page script run',
      'home page rendered',
    ],
  );
  const times = app.milestones.map(({ milliseconds }) => milliseconds);
  assert.deepEqual(
    times,
    [...times].sort((left, right) => left - right),
    'each milestone is counted from the same start',
  );
});
