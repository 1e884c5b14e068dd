#!/usr/bin/env bash
# 1,000 recall letters from one patient list in one process (per-patient files, then with the
# combined document too) against 1,000 separate `tessaline-cli generate` runs of one letter.
# Usage: bench/batch.sh [path/to/tessaline-cli]   (wall seconds, median of 3 for the batch runs)
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(readlink -f "${1:-build/cli/tessaline-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
count=1000

echo '{"date": "2026-12-01", "recommended_recall_interval_months": 6}' > "$work/base.json"
python3 - "$work/list.csv" "$count" <<'PY'
import sys
with open(sys.argv[1], 'w', newline='') as out:
    out.write('Patient Name,Chart,Address 1,Address 2,Last Visit,Interval (months)\r\n')
    for n in range(int(sys.argv[2])):
        out.write(f'"Patient {n:04d}, Test",C-{n},"{n} Main St","Ottawa, ON  K1A 0B1",2025-06-10,6\r\n')
PY
echo '{"patient": {"name": "Patient 0001, Test", "address": ["1 Main St"]}, "date": "2026-12-01"}' > "$work/one.json"

seconds() {  # wall seconds of one run of the command
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  awk "BEGIN { printf \"%.2f\", $end - $start }"
}
median3() {  # label, command...
  local label=$1
  shift
  local runs=()
  for run in 1 2 3; do
    rm -rf "$work/out" "$work/all.odt"
    runs+=("$(seconds "$@")")
  done
  printf '%s: %s s (median of 3: %s)\n' "$label" "$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)" "${runs[*]}"
}

median3 "batch, $count per-patient files" \
  "$cli" batch --form recall_letter --csv "$work/list.csv" --out "$work/out" --record "$work/base.json"
median3 "batch, $count per-patient files and the combined document" \
  "$cli" batch --form recall_letter --csv "$work/list.csv" --out "$work/out" --record "$work/base.json" \
  --combined "$work/all.odt"
start=$(date +%s.%N)
for n in $(seq "$count"); do
  "$cli" generate --form recall_letter --record "$work/one.json" --out "$work/one.odt"
done
end=$(date +%s.%N)
echo "$count separate generate processes: $(awk "BEGIN { printf \"%.2f\", $end - $start }") s"
