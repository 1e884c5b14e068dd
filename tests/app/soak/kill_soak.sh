#!/usr/bin/env bash
# Kills the save driver KILLS times while it saves, half of them at a random moment and half (when
# strace is there) exactly as it enters its Nth rename or link, the moments that decide what is left
# on disk. After every kill: each file is whole and holds at least the last save the driver printed;
# the template is the one brought in; every letter is a whole package. Then the driver starts again
# (its --restart run saves each document once more) and nothing may be left behind: no temporary
# file in any folder, no scratch folder.
# Usage: kill_soak.sh DRIVER RECALL_TEMPLATE KILLS
set -euo pipefail
driver=$1 template=$2 kills=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data documents=$work/documents
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
patient=$data/submissions/consent_form_ada-lovelace_2024-03-05.json
injections=0

# The last count the driver printed for a save; nothing when a kill came before its first one.
last_count() { { grep "^$1 " "$work/out" || true; } | tail -n 1 | cut -d' ' -f2; }

check_whole() {
  python3 - "$work/out" "$data" "$documents" "$template" "$patient" <<'PY'
import json, os, sys, zipfile
out, data, documents, template, patient = sys.argv[1:]
acknowledged = {}
for line in open(out):
    kind, count = line.split()
    acknowledged[kind] = int(count)
def count_in(path, member=None):
    value = json.load(open(path))
    return value[member]["count"] if member else value["count"]
stores = {"settings": (os.path.join(data, "settings.json"), "settings"), "patient": (patient, "data"),
          "document": (os.path.join(documents, "plan.odt"), None), "pdf": (os.path.join(documents, "plan.pdf"), None)}
for kind, (path, member) in stores.items():
    if kind not in acknowledged:
        continue
    try:
        stored = count_in(path, member)
    except Exception as error:
        sys.exit(f"{kind}: {path} is not whole: {error}")
    if stored < acknowledged[kind]:
        sys.exit(f"{kind}: {path} holds {stored}, {acknowledged[kind]} was acknowledged")
office = os.path.join(data, "templates", "recall_letter.ott")
if "template" in acknowledged and open(office, "rb").read() != open(template, "rb").read():
    sys.exit("the office template is not the one brought in")
letters = os.path.join(documents, "letters")
for name in os.listdir(letters) if os.path.isdir(letters) else []:
    path = os.path.join(letters, name)
    if not name.endswith(".odt") or name.startswith("."):
        sys.exit(f"a letter's folder holds {name}")
    try:
        if zipfile.ZipFile(path).testzip() is not None:
            raise ValueError("a damaged entry")
    except Exception as error:
        sys.exit(f"letter {name} is not whole: {error}")
PY
}

for ((kill = 1; kill <= kills; kill++)); do
  if ((kill % 2 == 0)) && command -v strace > /dev/null; then
    # Killed as it enters its Nth rename or link: the last step of a save.
    strace -f -qq --seccomp-bpf -o /dev/null -e trace=rename,linkat -e inject=rename,linkat:signal=KILL:when=$((RANDOM % 60 + 1)) \
      "$driver" "$data" "$documents" "$template" > "$work/out" 2>/dev/null &
    pid=$!
    injections=$((injections + 1))
    # A kill it never reached comes from here instead, to the driver first: a tracer that dies
    # lets its tracee run on.
    rm -f "$work/children"
    (
      sleep 5
      cat "/proc/$pid/task/$pid/children" > "$work/children" 2>/dev/null
      for child in $(cat "$work/children"); do kill -9 "$child" 2>/dev/null; done
      kill -9 "$pid" 2>/dev/null
    ) &
    watchdog=$!
    wait "$pid" 2>/dev/null || true
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    # The driver is strace's child, not ours: it may still be exiting, its locks held, once strace is gone.
    for child in $(cat "$work/children" 2>/dev/null); do
      while grep -qs '^State:[[:space:]]*[^Z]' "/proc/$child/status"; do sleep 0.05; done
    done
  else
    "$driver" "$data" "$documents" "$template" > "$work/out" 2>/dev/null &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 250 + 10)))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
  fi
  check_whole || { echo "kill $kill: $(tail -n 1 "$work/out")"; exit 1; }

  "$driver" "$data" "$documents" "$template" --restart || { echo "kill $kill: the next start failed"; exit 1; }
  left=$(find "$data" "$documents" "$TMPDIR" \( -name '.*.tmp-*' -o -path "$TMPDIR/tessaline-pdf-*" -prune \) -print)
  [[ -z $left ]] || { echo "kill $kill: left behind after the next start: $left"; exit 1; }
done

echo "$kills kills ($injections at a rename or link): every file whole, holding at least the last acknowledged save; nothing left behind"
