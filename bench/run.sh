#!/usr/bin/env bash
# Runs the benchmarks of a built tree: every C++ *_bench executable (median of 10 repetitions), the
# engine's ratio to its zlib floor, then the batch letters, the page and start-up measurements where
# they can run.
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

if [ -f "$results/engine_bench.json" ]; then
  python3 - "$results/engine_bench.json" <<'PY'
import json, sys
medians = {b['run_name']: b['real_time'] for b in json.load(open(sys.argv[1]))['benchmarks']
           if b.get('aggregate_name') == 'median'}
generate, floor = medians['generateDocument'], medians['zlibFloor']
print(f"generateDocument median {generate:.2f} ms, zlib floor median {floor:.2f} ms, ratio {generate / floor:.2f}x")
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
