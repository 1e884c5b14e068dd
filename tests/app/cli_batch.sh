#!/usr/bin/env bash
# tessaline-cli batch as an office runs it: a patient list in, one recall letter per patient out.
# Usage: cli_batch.sh letters|failures|hostile CLI CHECK_ODT
# "letters": quoting, byte-order mark, CRLF, skipped rows, no overwrite, the combined document.
# "failures": bad lists are refused with a clear error and nothing is written.
# "hostile": files that are no files, names too long for a file system, outputs over inputs.
set -u
mode=$1 cli=$2 checker=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
fail() { echo "FAIL: $*"; exit 1; }

cat > "$work/settings.json" <<'JSON'
{"settings": {"practice": {"name": "Maple Dental"}, "dentists": [{"id": 1, "name": "Dr. Ada Lee"}],
 "default_dentist_id": 1}}
JSON
cat > "$work/base.json" <<'JSON'
{"date": "2026-12-01", "recommended_recall_interval_months": 6, "closing": "Warm regards,",
 "next_visit_includes": ["Bitewing radiographs"]}
JSON

# The body text of every letter in a document, one line per letter, and what each letter opens with.
letters() {
  python3 - "$1" <<'PY'
import sys, zipfile, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
S = '{urn:oasis:names:tc:opendocument:xmlns:style:1.0}'
F = '{urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0}'
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))
breaks = {s.get(S + 'name') for s in root.iter(S + 'style')
          if any(p.get(F + 'break-before') == 'page' for p in s.iter(S + 'paragraph-properties'))}
body = root.find('.//{urn:oasis:names:tc:opendocument:xmlns:office:1.0}text')
letters = []
for element in body:
    if element.get(T + 'style-name') in breaks or not letters:
        letters.append([])
    letters[-1].append(''.join(element.itertext()))
for letter in letters:
    print(' | '.join(letter))
PY
}

case $mode in
letters)
  printf '\xef\xbb\xbfPatient Name,Chart #,Address 1,Address 2,Last Visit,Interval (months)\r\n' > "$work/list.csv"
  printf '"Tremblay, Amélie",T-1,"45 Rue Saint-Paul","Montréal, QC\r\nH2Y 1Z8",2025-06-10,9\r\n' >> "$work/list.csv"
  printf ',T-2,,,2025-06-11,\r\n' >> "$work/list.csv"
  printf 'Ann Lee,,"12 ""The Oaks"" Rd",,2025-06-12,\r\n' >> "$work/list.csv"
  printf 'Ann Lee,T-4,,,,\r\n' >> "$work/list.csv"
  mkdir -p "$work/out"
  echo "an earlier letter" > "$work/out/ann-lee.odt"

  "$cli" batch --form recall_letter --csv "$work/list.csv" --out "$work/out" --record "$work/base.json" \
    --settings "$work/settings.json" --combined "$work/all.odt" > "$work/stdout" 2> "$work/stderr" \
    || fail "batch failed: $(cat "$work/stderr")"
  [ "$(cat "$work/stdout")" = "Written 3 letters, skipped 1 row." ] || fail "summary: $(cat "$work/stdout")"
  grep -q "^line 4 skipped: no patient name$" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
  [ "$(cat "$work/out/ann-lee.odt")" = "an earlier letter" ] || fail "an existing letter was overwritten"
  [ "$(LC_ALL=C ls "$work/out" | tr '\n' ' ')" = "ann-lee-2.odt ann-lee-3.odt ann-lee.odt tremblay-amelie.odt " ] \
    || fail "letters: $(ls "$work/out")"

  for document in "$work/out/tremblay-amelie.odt" "$work/all.odt"; do
    if [ -n "$checker" ]; then
      "$checker" "$document" > "$work/check" || fail "$(basename "$document") is not strictly valid: $(cat "$work/check")"
    fi
  done
  letters "$work/out/tremblay-amelie.odt" > "$work/one"
  grep -q "Tremblay, Amélie | 45 Rue Saint-Paul | Montréal, QC, H2Y 1Z8" "$work/one" || fail "address: $(cat "$work/one")"
  grep -q "your last visit on June 10, 2025, and our records show you are due for your 9-month" "$work/one" \
    || fail "the row's visit and interval: $(cat "$work/one")"
  grep -q "Warm regards," "$work/one" || fail "the base record's closing is missing"

  letters "$work/all.odt" > "$work/combined"
  [ "$(wc -l < "$work/combined")" -eq 3 ] || fail "the combined document does not hold 3 letters on their own pages"
  sed -n 1p "$work/combined" | grep -q "Tremblay, Amélie" || fail "letter 1: $(sed -n 1p "$work/combined")"
  sed -n 2p "$work/combined" | grep -q '12 "The Oaks" Rd.*6-month' || fail "letter 2: $(sed -n 2p "$work/combined")"
  sed -n 3p "$work/combined" | grep -q "Ann Lee.*appointment with us" || fail "letter 3: $(sed -n 3p "$work/combined")"
  echo "ok letters"
  ;;
failures)
  mkdir -p "$work/out"
  refused() {  # CSV, the expected error text
    if "$cli" batch --form recall_letter --csv "$1" --out "$work/out" --combined "$work/all.odt" \
        > /dev/null 2> "$work/stderr"; then
      fail "$(basename "$1") was accepted"
    fi
    grep -q -- "$2" "$work/stderr" || fail "$(basename "$1"): $(cat "$work/stderr")"
    [ -z "$(ls -A "$work/out")" ] && [ ! -e "$work/all.odt" ] || fail "$(basename "$1") left files behind"
  }
  cp "$0" "$work/script.odt"; printf 'PK\003\004\000\000' >> "$work/script.odt"
  refused "$work/script.odt" "not a CSV file: it holds binary data"
  printf 'Chart,Phone\nC1,555\n' > "$work/no-name.csv"
  refused "$work/no-name.csv" 'no column names the patient.*the columns are "Chart", "Phone"'
  truncate -s 50M "$work/huge.csv"
  refused "$work/huge.csv" "is larger than 20 MB"
  { echo "Name"; python3 -c 'print("Ann" + "," * 10000)'; } > "$work/wide.csv"
  refused "$work/wide.csv" "line 2 has more than 500 columns"
  printf 'Name\n"Ann Lee\n' > "$work/open-quote.csv"
  refused "$work/open-quote.csv" "quoted field that starts on line 2 is never closed"
  printf 'Name\n,\n' > "$work/nobody.csv"
  "$cli" batch --form recall_letter --csv "$work/nobody.csv" --out "$work/out" --combined "$work/all.odt" \
    > "$work/stdout" 2> "$work/stderr" && fail "an empty combined document was reported as made"
  grep -q "no combined document: no letter was written" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"

  printf 'Name\nAm\xe9lie Tremblay\n' > "$work/latin1.csv"
  "$cli" batch --form recall_letter --csv "$work/latin1.csv" --out "$work/out" 2> "$work/stderr" > /dev/null \
    || fail "a Windows-1252 list failed: $(cat "$work/stderr")"
  grep -q "read as Windows-1252" "$work/stderr" || fail "the encoding was not reported: $(cat "$work/stderr")"
  [ -f "$work/out/amelie-tremblay.odt" ] || fail "letters: $(ls "$work/out")"
  "$cli" batch --form referral_letter --csv "$work/latin1.csv" --out "$work/out" 2> "$work/stderr" \
    && fail "a form without batch letters was accepted"
  grep -q "recall letters only" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
  echo "ok failures"
  ;;
hostile)
  # Each reader refuses at once what is not a regular file, and a file past its limit before reading it.
  mkfifo "$work/pipe"
  mkdir "$work/folder"
  for input in /dev/zero "$work/pipe" "$work/folder"; do
    for command in "batch --form recall_letter --out $work/out --csv $input" \
                   "generate --form consent_form --out $work/out.odt --record $input" \
                   "generate --form recall_letter --record $work/base.json --out $work/out.odt --template $input" \
                   "check-template --form consent_form $input"; do
      # shellcheck disable=SC2086
      timeout 10 "$cli" $command > /dev/null 2> "$work/stderr"
      status=$?
      [ $status -eq 1 ] || fail "$command: status $status"
      grep -q "not a regular file" "$work/stderr" || fail "$command: $(cat "$work/stderr")"
    done
  done
  truncate -s 51M "$work/huge.ott"
  "$cli" check-template --form consent_form "$work/huge.ott" > /dev/null 2> "$work/stderr" && fail "a 51 MB template was read"
  grep -q "larger than 50 MB" "$work/stderr" || fail "huge template: $(cat "$work/stderr")"
  truncate -s 33M "$work/huge.json"
  "$cli" generate --form consent_form --record "$work/huge.json" --out "$work/out.odt" 2> "$work/stderr" \
    && fail "a 33 MB record was read"
  grep -q "larger than 32 MB" "$work/stderr" || fail "huge record: $(cat "$work/stderr")"

  # Names of any length each give a letter, readable and bounded, beside their neighbours.
  { echo "Name"; echo "Al"; python3 -c 'print("x" * 252)'; echo "Bo"; python3 -c 'print("y" * 1048576)';
    python3 -c 'print("x" * 240)'; } > "$work/long.csv"
  timeout 120 "$cli" batch --form recall_letter --csv "$work/long.csv" --out "$work/long" > "$work/stdout" \
    2> "$work/stderr" || fail "long names: $(cat "$work/stderr")"
  [ "$(cat "$work/stdout")" = "Written 5 letters, skipped 0 rows." ] || fail "long names: $(cat "$work/stdout")"
  x80=$(printf 'x%.0s' {1..80}) y80=$(printf 'y%.0s' {1..80})
  [ "$(LC_ALL=C ls "$work/long" | tr '\n' ' ')" = "al.odt bo.odt $x80-2.odt $x80.odt $y80.odt " ] \
    || fail "long names: $(ls "$work/long")"

  # No output replaces one of the run's inputs or outputs, whatever path names it.
  printf 'Name\nAnn Lee\nBo Chan\n' > "$work/list.csv"
  cp "$work/list.csv" "$work/list.before"
  ln -s "$work/list.csv" "$work/list-link.csv"
  cp "$work/base.json" "$work/base.before"
  for combined in "$work/list.csv" "$work/list-link.csv" "$work/../$(basename "$work")/list.csv" "$work/base.json"; do
    "$cli" batch --form recall_letter --csv "$work/list.csv" --record "$work/base.json" --out "$work/runs" \
      --combined "$combined" > /dev/null 2> "$work/stderr" && fail "--combined $combined was written"
    grep -q "is the file --.* reads; name another file" "$work/stderr" || fail "$combined: $(cat "$work/stderr")"
  done
  cmp -s "$work/list.csv" "$work/list.before" || fail "the list was overwritten"
  cmp -s "$work/base.json" "$work/base.before" || fail "the record was overwritten"
  [ ! -e "$work/runs" ] || fail "a refused run wrote letters: $(ls "$work/runs")"
  "$cli" generate --form recall_letter --record "$work/base.json" --out "$work/base.json" 2> "$work/stderr" \
    && fail "generate wrote over its record"
  grep -q -- "--out .* is the file --record reads" "$work/stderr" || fail "generate: $(cat "$work/stderr")"
  cmp -s "$work/base.json" "$work/base.before" || fail "generate overwrote the record"
  # The combined document beside the letters keeps its name: no letter takes it.
  printf 'Name\nAll\nAnn\n' > "$work/all.csv"
  "$cli" batch --form recall_letter --csv "$work/all.csv" --out "$work/beside" --combined "$work/beside/all.odt" \
    > /dev/null 2> "$work/stderr" || fail "combined beside the letters: $(cat "$work/stderr")"
  [ "$(LC_ALL=C ls "$work/beside" | tr '\n' ' ')" = "all-2.odt all.odt ann.odt " ] || fail "beside: $(ls "$work/beside")"
  [ "$(letters "$work/beside/all.odt" | wc -l)" -eq 2 ] || fail "all.odt is not the combined document"
  echo "ok hostile"
  ;;
esac
