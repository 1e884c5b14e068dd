#!/usr/bin/env bash
# The Windows CLI under Wine, as an office runs it, against the Linux CLI of the same sources.
# Usage: cli_windows.sh samples|batch|check-template WINE_RUN WINE_PREFIX WINDOWS_CLI LINUX_CLI SAMPLES CHECK_ODT
# "samples": every form's full sample, made by both, is the same document but for its ZIP time
#   stamps, and passes the package checker; the record and the document are named with accents.
# "batch": a CSV list makes the same letters, with the same file names, and the same combined document.
# "check-template": exported templates pass, a template of another layout is refused with the
#   same findings, and a missing file is a clear error.
# "office-database": a build without the office database says so when one is named.
set -u
mode=$1 wine_run=$2 prefix=$3 windows_cli=$4 linux_cli=$5 samples=$6 checker=$7
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
fail() { echo "FAIL: $*"; exit 1; }
windows() { "$wine_run" "$prefix" "$windows_cli" "$@"; }
# Windows console text ends its lines in CRLF.
text() { tr -d '\r'; }
checked() { [ -z "$checker" ] || "$checker" "$1" >/dev/null || fail "$1 fails the package check"; }

cat > "$work/settings.json" <<'JSON'
{"settings": {"practice": {"name": "Clinique Dentaire Élan", "address_lines": ["12 rue Saint-Denis", "Montréal QC"]},
 "dentists": [{"id": 1, "name": "Dre Amélie Côté"}], "default_dentist_id": 1}}
JSON

case $mode in
samples)
  keys=$(windows forms | text)
  [ "$keys" = "$("$linux_cli" forms)" ] || fail "the form lists differ: $keys"
  for key in $keys; do
    mkdir -p "$work/$key"
    python3 -c 'import json, sys; json.dump(json.load(open(sys.argv[1]))["full"], open(sys.argv[2], "w"), ensure_ascii=False)' \
      "$samples/$key.json" "$work/$key/Amélie $key.json" || fail "no full sample for $key"
    windows generate --form "$key" --record "$work/$key/Amélie $key.json" --settings "$work/settings.json" \
      --out "$work/$key/Amélie windows.odt" || fail "the Windows CLI could not generate $key"
    "$linux_cli" generate --form "$key" --record "$work/$key/Amélie $key.json" --settings "$work/settings.json" \
      --out "$work/$key/linux.odt" || fail "the Linux CLI could not generate $key"
    python3 "$here/same_document.py" "$work/$key/Amélie windows.odt" "$work/$key/linux.odt" || fail "$key differs"
    checked "$work/$key/Amélie windows.odt"
    echo "ok $key"
  done
  ;;
batch)
  printf '\xef\xbb\xbfPatient Name,Email,Last Visit\r\n"Côté, Amélie",amelie@example.ca,2026-05-01\r\nBen Roy,,2026-04-02\r\n,nobody@example.ca,2026-01-01\r\n' \
    > "$work/patients.csv"
  for side in windows linux; do
    runner=windows
    [ $side = linux ] && runner=$linux_cli
    $runner batch --form recall_letter --csv "$work/patients.csv" --settings "$work/settings.json" \
      --out "$work/$side" --combined "$work/$side-all.odt" > "$work/$side.out" 2> "$work/$side.err" ||
      fail "$side batch failed: $(cat "$work/$side.err")"
  done
  [ "$(text < "$work/windows.out")" = "$(cat "$work/linux.out")" ] || fail "summaries differ: $(cat "$work/windows.out")"
  [ "$(text < "$work/windows.err")" = "$(cat "$work/linux.err")" ] || fail "skipped rows differ: $(cat "$work/windows.err")"
  [ "$(ls "$work/windows")" = "$(ls "$work/linux")" ] || fail "letter names differ: $(ls "$work/windows")"
  [ "$(ls "$work/windows" | wc -l)" -eq 2 ] || fail "expected two letters: $(ls "$work/windows")"
  for letter in "$work"/windows/*.odt; do
    python3 "$here/same_document.py" "$letter" "$work/linux/$(basename "$letter")" || fail "$(basename "$letter") differs"
    checked "$letter"
  done
  python3 "$here/same_document.py" "$work/windows-all.odt" "$work/linux-all.odt" || fail "the combined documents differ"
  checked "$work/windows-all.odt"
  echo "ok $(ls "$work/windows" | tr '\n' ' ')"
  ;;
check-template)
  windows export-templates "$work/templates" || fail "the Windows CLI could not export its templates"
  "$linux_cli" export-templates "$work/linux-templates" || fail "the Linux CLI could not export its templates"
  for template in "$work"/templates/*.ott; do
    cmp -s "$template" "$work/linux-templates/$(basename "$template")" || fail "$(basename "$template") differs"
  done
  windows check-template --form crown_pred "$work/templates/crown_pred.ott" > "$work/usable" ||
    fail "an exported template was refused: $(cat "$work/usable")"
  grep -q "can be used for crown_pred" "$work/usable" || fail "$(cat "$work/usable")"
  cp "$work/templates/recall_letter.ott" "$work/Élan lettre.ott"
  windows check-template --form crown_pred "$work/Élan lettre.ott" > "$work/windows-findings" &&
    fail "a template of another layout was accepted"
  "$linux_cli" check-template --form crown_pred "$work/Élan lettre.ott" > "$work/linux-findings"
  [ "$(text < "$work/windows-findings" | tail -n +2)" = "$(tail -n +2 "$work/linux-findings")" ] ||
    fail "the findings differ: $(cat "$work/windows-findings")"
  grep -q "^- " "$work/linux-findings" || fail "no findings listed: $(cat "$work/linux-findings")"
  windows check-template --form crown_pred "$work/missing.ott" 2> "$work/missing" && fail "a missing file was checked"
  grep -q "Cannot read .*missing.ott" "$work/missing" || fail "stderr: $(cat "$work/missing")"
  echo "ok check-template"
  ;;
office-database)
  python3 -c 'import json, sys; json.dump(json.load(open(sys.argv[1]))["full"], open(sys.argv[2], "w"))' \
    "$samples/crown_pred.json" "$work/crown.json" || fail "no full sample for crown_pred"
  windows generate --form crown_pred --record "$work/crown.json" --database "host=office dbname=tessaline" \
    --out "$work/crown.odt" 2> "$work/database" && fail "an office database was used by a build without one"
  grep -q "not available in this build" "$work/database" || fail "stderr: $(cat "$work/database")"
  [ ! -e "$work/crown.odt" ] || fail "a document was written"
  echo "ok office-database"
  ;;
*) fail "unknown mode $mode" ;;
esac
