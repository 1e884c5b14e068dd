#!/usr/bin/env bash
# Runs the benchmarks of a built tree: every C++ *_bench executable (median of 10 repetitions), the
# peer engine on the same filled document (installed from its lockfile into bench/peer only), the
# engine's ratios to its zlib floor and to the peer, then the batch letters, the page and start-up
# measurements where they can run.
# Usage: bench/run.sh [BUILD_FOLDER]   (default: $BUILD or build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD:-build}}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

found=0
while IFS= read -r program; do
  found=1
  name=$(basename "$program")
  echo "== $name"
  "$program" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json
done < <(find "$build/bench" -maxdepth 1 -type f -name '*_bench' -perm -u+x 2>/dev/null | sort)
[ "$found" = 1 ] || { echo "no benchmarks in $build/bench (configure with -DTESSALINE_BENCH=ON)" >&2; exit 1; }

peer="$results/peer.json"
if [ -x "$build/bench/engine_bench" ] && command -v npm >/dev/null; then
  echo "== peer engine"
  [ -d bench/peer/node_modules ] && [ bench/peer/node_modules/.package-lock.json -nt bench/peer/package-lock.json ] ||
    npm ci --prefix bench/peer --no-audit --no-fund --loglevel=error
  "$build/bench/engine_bench" --peer_template="$results/peer"
  node bench/peer/render.mjs "$results/peer/template.odt" "$results/peer/data.json" | tee "$peer"
fi

if [ -f "$results/engine_bench.json" ]; then
  python3 - "$results/engine_bench.json" "$peer" <<'PY'
import json, os, sys
# A shared machine stretches wall time; the processor time each took is printed beside it.
wall, cpu = {}, {}
for b in json.load(open(sys.argv[1]))['benchmarks']:
    if b.get('aggregate_name') == 'median':
        name = b['run_name'].split('/')[0]
        wall[name], cpu[name] = b['real_time'], b['cpu_time']
def both(name, scale=1.0, unit='ms'):
    return f"{wall[name] * scale:.2f} {unit} (cpu {cpu[name] * scale:.2f} {unit})"
generate, floor = wall['generateDocument'], wall['zlibFloor']
print(f"generateDocument median {both('generateDocument')}, zlib floor median {both('zlibFloor')}, "
      f"ratio {generate / floor:.2f}x (cpu {cpu['generateDocument'] / cpu['zlibFloor']:.2f}x)")
filled, first = wall['generateFilledDocument'], wall['generateFirstDocument']
print(f"filled document (grid, tooth chart, 50 fee rows, narrative, logo) median {both('generateFilledDocument')}; "
      f"first of its template {both('generateFirstDocument')}")
if os.path.exists(sys.argv[2]):
    peer = json.load(open(sys.argv[2]))
    print(f"peer engine on the same document median {peer['median']:.2f} ms (p90 {peer['p90']:.2f} ms): "
          f"engine {peer['median'] / filled:.1f}x faster, first document {peer['median'] / first:.1f}x faster")
print(f"1,000 documents of one template in one process: {both('thousandDocuments', 0.001, 's')}")
parse, copy = wall['parseContent'], wall['copyParsedContent']
print(f"parsing the content {both('parseContent')}, copying the parsed content {both('copyParsedContent')} "
      f"(copy {parse / copy:.1f}x faster; cpu {cpu['parseContent'] / cpu['copyParsedContent']:.1f}x)")
print(f"machine load (1, 5, 15 min): {' '.join(open('/proc/loadavg').read().split()[:3])} on {os.cpu_count()} cores")
PY
fi

if [ -f "$results/office_database_bench.json" ]; then
  python3 - "$results/office_database_bench.json" <<'PY'
import json, sys
wall = {b['run_name']: b['real_time'] for b in json.load(open(sys.argv[1]))['benchmarks']
        if b.get('aggregate_name') == 'median'}
for what in ('listTenThousand', 'saveOne'):
    folder, database = wall[f'{what}/folder'], wall[f'{what}/database']
    print(f"{what}: office database {database:.2f} ms, data folder {folder:.2f} ms, database/folder {database / folder:.2f}")
notify = next(value for name, value in wall.items() if name.startswith('notifyLatency'))
print(f"another computer's save counted after {notify:.2f} ms (the home page asks every 300 ms)")
PY
fi

if [ -x node_modules/.bin/vitest ] && ls bench/*.bench.ts >/dev/null 2>&1; then
  echo "== page benchmarks"
  npx vitest bench --config page/vite.config.ts --dir bench --run
fi
if [ -x "$build/cli/tessaline-cli" ]; then
  echo "== batch letters"
  bash bench/batch.sh "$build/cli/tessaline-cli"
fi
if [ -x "$build/host/tessaline" ] && command -v Xvfb >/dev/null; then
  echo "== start-up"
  bash bench/startup.sh "$build/host/tessaline"
fi
