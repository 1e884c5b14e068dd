// Renders the peer engine's template of the engine benchmark's filled document (.odt to .odt),
// RUNS times after a warm-up, and prints the median and 90th percentile in milliseconds as JSON.
// Usage: node bench/peer/render.mjs TEMPLATE.odt DATA.json [OUTPUT.odt]
import { readFile, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';

const require = createRequire(import.meta.url);
const carbone = require('carbone');

const [templatePath, dataPath, outputPath] = process.argv.slice(2);
const runs = Number(process.env.RUNS ?? 50);
const warmUp = 5;
const data = JSON.parse(await readFile(dataPath, 'utf8'));

const render = () =>
  new Promise((resolve, reject) =>
    carbone.render(templatePath, data, (error, result) => (error ? reject(error) : resolve(result))),
  );

const times = [];
let document;
for (let run = 0; run < warmUp + runs; run += 1) {
  const start = performance.now();
  document = await render();
  if (run >= warmUp) times.push(performance.now() - start);
}
if (outputPath) await writeFile(outputPath, document);
times.sort((left, right) => left - right);
const at = (fraction) => times[Math.min(times.length - 1, Math.floor(fraction * times.length))];
console.log(JSON.stringify({ median: at(0.5), p90: at(0.9), runs, bytes: document.length }));
