#!/usr/bin/env bash
# tessaline-cli generate as a user runs it.
# Usage: cli_generate.sh failures|document CLI FIXTURE_WRITER CHECK_ODT
# "failures": refused generations leave no output and keep an existing file.
# "document": the first form the CLI lists is generated from its exported template and checked;
# exits 77 (skipped) while no form can be generated.
# "pdf": an output named .pdf is rendered by LibreOffice; without it nothing is written
# (exits 77 when LibreOffice or poppler-utils is not installed).
set -u
mode=$1 cli=$2 writer=$3 checker=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
fail() { echo "FAIL: $*"; exit 1; }

echo '{}' > "$work/record.json"
case $mode in
failures)
  "$writer" "$work/fixture.ott" || fail "could not write the fixture template"
  if "$cli" generate --form no_such_form --record "$work/record.json" --template "$work/fixture.ott" \
      --out "$work/out.odt" 2> "$work/stderr"; then
    fail "an unknown form was generated"
  else
    [ $? -eq 1 ] || fail "exit status is not 1"
  fi
  grep -q "unknown template: no_such_form" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
  [ ! -e "$work/out.odt" ] || fail "a failed generation left an output file"

  echo "not a package" > "$work/broken.ott"
  echo "previous document" > "$work/existing.odt"
  "$cli" generate --form no_such_form --record "$work/record.json" --template "$work/broken.ott" \
    --out "$work/existing.odt" 2> "$work/stderr" && fail "a broken template was accepted"
  grep -q "invalid zip data" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
  [ "$(cat "$work/existing.odt")" = "previous document" ] || fail "a failed generation changed an existing file"

  python3 -c 'print("{\"a\": " + "[" * 100000 + "]" * 100000 + "}")' > "$work/deep.json"
  "$cli" generate --form no_such_form --record "$work/deep.json" --template "$work/fixture.ott" \
    --out "$work/existing.odt" 2> "$work/stderr"
  [ $? -eq 1 ] || fail "a record nested 100000 deep did not end with status 1"
  grep -q "nested deeper than 512 levels" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"

  leftovers=$(ls -A "$work" | grep -v -x -e record.json -e deep.json -e fixture.ott -e broken.ott -e existing.odt -e stderr)
  [ -z "$leftovers" ] || fail "temporary files left: $leftovers"
  echo "ok failures"
  ;;
document)
  key=$("$cli" forms | head -n 1)
  if [ -z "$key" ]; then echo "skip: no form can be generated yet"; exit 77; fi
  "$cli" export-templates "$work/templates" || fail "could not export the templates"
  cat > "$work/settings.json" <<'JSON'
{"settings": {"practice": {"name": "Maple & Sons", "address_lines": ["1 Main St"]},
 "dentists": [{"id": 1, "name": "Dr. Ada Lee"}, {"id": 2, "name": "Dr. Ben Roy"}], "default_dentist_id": 1}}
JSON
  "$cli" generate --form "$key" --record "$work/record.json" --template "$work/templates/$key.ott" \
    --settings "$work/settings.json" --dentist 2 --out "$work/$key.odt" || fail "generation of $key failed"
  python3 - "$work/$key.odt" <<'PY' || fail "the document does not carry the practice and the chosen dentist"
import sys, zipfile
content = zipfile.ZipFile(sys.argv[1]).read('content.xml').decode()
sys.exit(0 if 'Maple &amp; Sons' in content and 'Dr. Ben Roy' in content and '{{' not in content else 1)
PY
  if [ -n "$checker" ]; then "$checker" "$work/$key.odt" || fail "package check of $key"; fi
  echo "ok document $key"
  ;;
pdf)
  if ! command -v soffice >/dev/null || ! command -v pdftotext >/dev/null; then
    echo "skip: LibreOffice or poppler-utils is not installed"; exit 77
  fi
  echo '{"patient": {"name": "Zoë Tremblay"}, "subject": "Your Personalized Treatment Plan"}' > "$work/plan.json"
  "$cli" generate --form treatment_plan --record "$work/plan.json" --out "$work/plan.pdf" 2> "$work/stderr" \
    || fail "PDF generation failed: $(cat "$work/stderr")"
  pdfinfo "$work/plan.pdf" | grep -q 'Page size: *612 x 792' || fail "not US Letter: $(pdfinfo "$work/plan.pdf")"
  first_page=$(pdftotext -f 1 -l 1 "$work/plan.pdf" -)
  grep -q "Your Personalized Treatment Plan" <<< "$first_page" || fail "page 1 lacks the title: $first_page"
  grep -q "Zoë Tremblay" <<< "$first_page" || fail "page 1 lacks the patient: $first_page"

  # Ticks are drawn on the page, not left to form fields that several viewers draw empty: with
  # annotations hidden, ticked boxes still add ink.
  documents='["Periapical radiograph", "Bitewing radiograph", "Panoramic radiograph", "CBCT", "Endodontic report"]'
  echo '{"patient": {"name": "Ann Lee"}, "supporting_documents": []}' > "$work/none.json"
  echo "{\"patient\": {\"name\": \"Ann Lee\"}, \"supporting_documents\": $documents}" > "$work/ticked.json"
  for name in none ticked; do
    "$cli" generate --form crown_pred --record "$work/$name.json" --out "$work/$name.pdf" 2> "$work/stderr" \
      || fail "PDF generation failed: $(cat "$work/stderr")"
    ! pdfinfo "$work/$name.pdf" | grep -q 'Form: *AcroForm' || fail "$name.pdf holds form fields"
    pdftoppm -hide-annotations -gray -r 50 "$work/$name.pdf" "$work/$name"
  done
  ink() { python3 -c 'import sys
total = 0
for name in sys.argv[1:]:
    data = open(name, "rb").read()
    header, width, height, depth = data.split(maxsplit=3)[:4]
    pixels = data[len(data) - int(width) * int(height):]
    total += sum(1 for value in pixels if value < 128)
print(total)' "$@"; }
  [ "$(ink "$work"/ticked-*.pgm)" -gt "$(ink "$work"/none-*.pgm)" ] || fail "the ticked boxes show no ink"
  rm -f "$work"/none* "$work"/ticked*

  mkdir "$work/no-office"
  echo "previous document" > "$work/existing.pdf"
  PATH="$work/no-office" "$cli" generate --form treatment_plan --record "$work/plan.json" \
    --out "$work/existing.pdf" 2> "$work/stderr" && fail "a PDF was reported written without LibreOffice"
  grep -q "needs LibreOffice" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
  [ "$(cat "$work/existing.pdf")" = "previous document" ] || fail "a failed PDF changed an existing file"
  leftovers=$(ls -A "$work" | grep -v -x -e record.json -e plan.json -e plan.pdf -e no-office -e existing.pdf -e stderr)
  [ -z "$leftovers" ] || fail "temporary files left: $leftovers"
  echo "ok pdf"
  ;;
*) fail "unknown mode $mode" ;;
esac
