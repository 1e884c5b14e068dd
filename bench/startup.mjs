// Start-up time and memory of the real program under Xvfb (a measurement, not a test).
//
// Start-up: from the moment the kernel started the `tessaline` process to the moment the page's
// main area holds the routed home page, read as the process's age when the content is first seen.
// The program runs under WebDriver, so the time includes the short automation handshake.
// Memory: the proportional set size (PSS) of tessaline and every process below it (WebKit's web
// and network processes), summed from /proc/<pid>/smaps_rollup once the home page has settled.

import { readFile, readdir } from 'node:fs/promises';

import { launchTessaline, startDisplay } from '../tests/e2e/harness.mjs';

const runs = Number(process.env.RUNS ?? 5);
const settleMs = 2000;
const clockTicksPerSecond = 100;

async function childrenOf(processId) {
  const tasks = await readdir(`/proc/${processId}/task`).catch(() => []);
  const children = [];
  for (const task of tasks) {
    const text = await readFile(`/proc/${processId}/task/${task}/children`, 'utf8').catch(() => '');
    children.push(...text.split(' ').filter(Boolean).map(Number));
  }
  return children;
}

async function commandName(processId) {
  return (await readFile(`/proc/${processId}/comm`, 'utf8')).trim();
}

async function descendants(processId) {
  const found = [processId];
  for (const child of await childrenOf(processId)) found.push(...(await descendants(child)));
  return found;
}

async function programProcessId(webDriverProcessId) {
  for (const child of await childrenOf(webDriverProcessId)) {
    if ((await commandName(child)) === 'tessaline') return child;
  }
  throw new Error('tessaline is not running under WebKitWebDriver');
}

// Seconds since the process started, at 1/100 s resolution.
async function processAgeSeconds(processId) {
  const stat = await readFile(`/proc/${processId}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  const startTicks = Number(fields[19]);
  const uptime = Number((await readFile('/proc/uptime', 'utf8')).split(' ')[0]);
  return uptime - startTicks / clockTicksPerSecond;
}

async function pssKilobytes(processId) {
  const rollup = await readFile(`/proc/${processId}/smaps_rollup`, 'utf8');
  return Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]);
}

const median = (values) => {
  const sorted = [...values].sort((left, right) => left - right);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const display = await startDisplay();
const startSeconds = [];
const memoryMegabytes = [];
try {
  for (let run = 1; run <= runs; run += 1) {
    const app = await launchTessaline(display);
    try {
      // launchTessaline returns as soon as the routed page is seen; the age is read right after.
      const programId = await programProcessId(app.webDriverProcessId);
      const age = await processAgeSeconds(programId);
      await new Promise((done) => setTimeout(done, settleMs));
      const tree = await descendants(programId);
      const parts = [];
      for (const processId of tree) parts.push([await commandName(processId), await pssKilobytes(processId)]);
      const total = parts.reduce((sum, [, kilobytes]) => sum + kilobytes, 0) / 1024;
      startSeconds.push(age);
      memoryMegabytes.push(total);
      const detail = parts.map(([name, kilobytes]) => `${name} ${(kilobytes / 1024).toFixed(1)}`).join(', ');
      console.log(`run ${run}: routed home page after ${age.toFixed(2)} s; PSS ${total.toFixed(1)} MB (${detail})`);
    } finally {
      await app.close();
    }
  }
} finally {
  await display.stop();
}
console.log(`median of ${runs}: start to routed home page ${median(startSeconds).toFixed(2)} s; ` +
  `PSS of the process tree ${median(memoryMegabytes).toFixed(1)} MB`);
