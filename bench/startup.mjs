// Start-up time and memory of the real program under Xvfb (a measurement, not a test).
//
// Each run starts `tessaline --trace-startup` with a fresh data folder holding practice settings,
// without WebDriver, and reads the milestones it prints: milliseconds from the moment the kernel
// started the process to each step, the last being the first frame painted after the routed home
// page is in the document. The processor time each process of the tree (tessaline, WebKit's web
// and network processes) used by then is read from /proc. Memory: the proportional set size (PSS)
// of the tree, summed from /proc/<pid>/smaps_rollup once the home page has settled. PSS shares the
// pages of a library among every process that maps it, so other WebKit programs running at the
// same time lower both it and the private memory (USS) beside it: runs that saw one are counted.

import { readFile, readdir } from 'node:fs/promises';
import { cpus, loadavg } from 'node:os';

import { PRACTICE_SETTINGS, launchTracedTessaline, startDisplay } from '../tests/e2e/harness.mjs';

const runs = Number(process.env.RUNS ?? 7);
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

async function descendants(processId) {
  const found = [processId];
  for (const child of await childrenOf(processId)) found.push(...(await descendants(child)));
  return found;
}

async function commandName(processId) {
  return (await readFile(`/proc/${processId}/comm`, 'utf8')).trim();
}

// User plus system processor time, in milliseconds.
async function processorMilliseconds(processId) {
  const stat = await readFile(`/proc/${processId}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / clockTicksPerSecond;
}

const rollupField = (rollup, name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)[1]) / 1024;

async function pssMegabytes(processId) {
  return rollupField(await readFile(`/proc/${processId}/smaps_rollup`, 'utf8'), 'Pss');
}

async function privateMegabytes(processId) {
  const rollup = await readFile(`/proc/${processId}/smaps_rollup`, 'utf8');
  return rollupField(rollup, 'Private_Clean') + rollupField(rollup, 'Private_Dirty');
}

// { name: value } per process of the tree, the values of processes of one name summed.
async function perProcess(processIds, read) {
  const values = {};
  for (const processId of processIds) {
    const name = await commandName(processId);
    values[name] = (values[name] ?? 0) + (await read(processId));
  }
  return values;
}

// WebKit processes of other programs (another test run) share the library pages with this tree.
async function otherWebKitProcesses(tree) {
  const others = [];
  for (const entry of await readdir('/proc')) {
    const processId = Number(entry);
    if (!Number.isInteger(processId) || tree.includes(processId)) continue;
    const name = await commandName(processId).catch(() => '');
    if (name.startsWith('WebKit')) others.push(processId);
  }
  return others;
}

const median = (values) => {
  const sorted = [...values].sort((left, right) => left - right);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const sum = (values) => Object.values(values).reduce((total, value) => total + value, 0);
const describe = (values, digits) =>
  Object.entries(values)
    .map(([name, value]) => `${name} ${value.toFixed(digits)}`)
    .join(', ');

const display = await startDisplay();
const samples = [];
const loadAtStart = loadavg();
try {
  for (let run = 1; run <= runs; run += 1) {
    const app = await launchTracedTessaline(display, { settings: PRACTICE_SETTINGS });
    try {
      const processor = await perProcess(await descendants(app.processId), processorMilliseconds);
      await new Promise((done) => setTimeout(done, settleMs));
      const tree = await descendants(app.processId);
      const memory = await perProcess(tree, pssMegabytes);
      const privateMemory = await perProcess(tree, privateMegabytes);
      const shared = (await otherWebKitProcesses(tree)).length > 0;
      samples.push({ milestones: app.milestones, processor, memory, privateMemory, shared });
      const rendered = app.milestones.at(-1).milliseconds;
      console.log(
        `run ${run}: home page rendered at ${rendered.toFixed(0)} ms; processor ${sum(processor).toFixed(0)} ms ` +
          `(${describe(processor, 0)}); PSS ${sum(memory).toFixed(1)} MB (${describe(memory, 1)}); ` +
          `private ${sum(privateMemory).toFixed(1)} MB${shared ? ' (other WebKit processes running)' : ''}`,
      );
    } finally {
      await app.stop();
    }
  }
} finally {
  await display.stop();
}

console.log(`median of ${runs} runs, milliseconds since the process started:`);
for (const [index, { name }] of samples[0].milestones.entries()) {
  const value = median(samples.map(({ milestones }) => milestones[index].milliseconds));
  console.log(`  ${name.padEnd(22)} ${value.toFixed(1).padStart(7)}`);
}
const medianPerProcess = (key) =>
  Object.fromEntries(
    Object.keys(samples[0][key]).map((name) => [name, median(samples.map((sample) => sample[key][name] ?? 0))]),
  );
console.log(
  `median start to rendered home page ${median(samples.map(({ milestones }) => milestones.at(-1).milliseconds)).toFixed(0)} ms; ` +
    `processor time by then ${median(samples.map(({ processor }) => sum(processor))).toFixed(0)} ms ` +
    `(${describe(medianPerProcess('processor'), 0)})`,
);
console.log(
  `median PSS of the process tree ${median(samples.map(({ memory }) => sum(memory))).toFixed(1)} MB ` +
    `(${describe(medianPerProcess('memory'), 1)}); private memory (USS) ` +
    `${median(samples.map(({ privateMemory }) => sum(privateMemory))).toFixed(1)} MB`,
);
const sharedRuns = samples.filter(({ shared }) => shared).length;
if (sharedRuns > 0) {
  console.log(`${sharedRuns} of ${runs} runs shared the libraries with other WebKit processes: memory reads low`);
}
const loadAtEnd = loadavg();
console.log(
  `machine load (1, 5, 15 min): ${loadAtStart.map((value) => value.toFixed(2)).join(' ')} at the start, ` +
    `${loadAtEnd.map((value) => value.toFixed(2)).join(' ')} at the end, on ${cpus().length} cores`,
);
