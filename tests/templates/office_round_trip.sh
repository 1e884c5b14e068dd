#!/usr/bin/env bash
# An office's round trip: export a template, re-save it in LibreOffice, edit a text in it (a
# placeholder cut across spans, a paragraph of its own), check it, bring it into the data folder
# and generate from it. The document must hold in its tables and boxes exactly what the built-in
# template gives, and pass the package check with LibreOffice's extensions allowed.
# Usage: office_round_trip.sh CLI CHECK_ODT SAMPLES_FOLDER WORK_FOLDER
# Exits 77 (skipped) when LibreOffice is not installed.
set -u
cli=$1 checker=$2 samples=$3 work=$4
fail() { echo "FAIL: $*"; exit 1; }
command -v soffice > /dev/null || { echo "skip: LibreOffice is not installed"; exit 77; }
rm -rf "$work"
mkdir -p "$work/saved" "$work/edited" "$work/documents"
export XDG_DATA_HOME=$work/data
office=$XDG_DATA_HOME/com.vantorel.tessaline
mkdir -p "$office/templates"
cat > "$office/settings.json" <<'JSON'
{"settings": {"practice": {"name": "Maple Dental", "address_lines": ["12 King St", "Toronto ON"],
 "phone": "416-555-0100"}, "dentists": [{"id": 1, "name": "Dr. Ada Lee"}], "default_dentist_id": 1}}
JSON

# One form of each layout: the common predetermination, the implant, the treatment plan, the
# handout and the addressed letter.
forms="crown_pred implant_pred treatment_plan consent_form recall_letter"
"$cli" export-templates "$work/exported" || fail "could not export the templates"
originals=()
for key in $forms; do originals+=("$work/exported/$key.ott"); done
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to ott --outdir "$work/saved" \
  "${originals[@]}" > "$work/soffice.log" 2>&1 || fail "LibreOffice could not re-save: $(cat "$work/soffice.log")"

for key in $forms; do
  [ -s "$work/saved/$key.ott" ] || fail "LibreOffice wrote no $key.ott: $(cat "$work/soffice.log")"
  python3 - "$work/saved/$key.ott" "$work/edited/$key.ott" <<'PY' || fail "could not edit $key"
import sys, zipfile
source, target = sys.argv[1:3]
with zipfile.ZipFile(source) as package:
    entries = [(info, package.read(info.filename)) for info in package.infolist()]
with zipfile.ZipFile(target, "w") as package:
    for info, data in entries:
        if info.filename == "content.xml":
            text = data.decode()
            assert "{{DENTIST_NAME}}" in text, "LibreOffice lost the dentist placeholder"
            text = text.replace("{{DENTIST_NAME}}", "{{DENTIST_<text:span>NAME}}</text:span>", 1)
            end = text.rindex("</office:text>")
            text = text[:end] + "<text:p>Our own note to the patient.</text:p>" + text[end:]
            data = text.encode()
        method = zipfile.ZIP_STORED if info.filename == "mimetype" else zipfile.ZIP_DEFLATED
        package.writestr(info.filename, data, compress_type=method)
PY
  "$cli" check-template --form "$key" "$work/edited/$key.ott" > "$work/check.txt" \
    || fail "check-template refused the edited $key: $(cat "$work/check.txt")"
  cp "$work/edited/$key.ott" "$office/templates/$key.ott"

  python3 -c 'import json, sys; json.dump(json.load(open(sys.argv[1]))["full"], open(sys.argv[2], "w"))' \
    "$samples/$key.json" "$work/record.json" || fail "no full sample for $key"
  "$cli" generate --form "$key" --record "$work/record.json" --out "$work/documents/$key-office.odt" 2> "$work/error.txt" \
    || fail "generation of $key from the office template failed: $(cat "$work/error.txt")"
  "$cli" generate --form "$key" --record "$work/record.json" --template "$work/exported/$key.ott" \
    --out "$work/documents/$key-built-in.odt" || fail "generation of $key from the built-in template failed"
  "$checker" --extended "$work/documents/$key-office.odt" > "$work/check-odt.txt" \
    || fail "the $key document from the office template: $(grep FAIL "$work/check-odt.txt")"

  python3 - "$work/documents/$key-built-in.odt" "$work/documents/$key-office.odt" <<'PY' || fail "the fills of $key moved"
import sys, zipfile
import xml.etree.ElementTree as ET
NS = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
      "form": "urn:oasis:names:tc:opendocument:xmlns:form:1.0"}
def text_of(element):
    return " ".join("".join(element.itertext()).split())
def filled(path):
    root = ET.fromstring(zipfile.ZipFile(path).read("content.xml"))
    tables = {}
    for table in root.iter("{%s}table" % NS["table"]):
        rows = table.findall("table:table-row", NS)
        tables[table.get("{%s}name" % NS["table"])] = [[text_of(cell) for cell in row.findall("table:table-cell", NS)] for row in rows]
    boxes = sorted((box.get("{%s}label" % NS["form"]) or "", box.get("{%s}current-state" % NS["form"]) or "unchecked")
                   for box in root.iter("{%s}checkbox" % NS["form"]))
    body = text_of(root)
    return tables, boxes, body
built_in, office = filled(sys.argv[1]), filled(sys.argv[2])
if built_in[0] != office[0]:
    for name in built_in[0]:
        if built_in[0][name] != office[0].get(name):
            print("table", name, "differs:", built_in[0][name], "|", office[0].get(name))
    sys.exit(1)
if built_in[1] != office[1]:
    print("boxes differ:", [pair for pair in built_in[1] if pair not in office[1]])
    sys.exit(1)
for expected in ("Dr. Ada Lee", "Our own note to the patient.", "12 King St"):
    if expected not in office[2]:
        print("missing:", expected)
        sys.exit(1)
if "{{" in office[2]:
    print("a placeholder is left:", office[2][office[2].index("{{"):][:40])
    sys.exit(1)
PY
  echo "ok $key"
done

# A template that lost a table the fill needs is refused, the table named, and generation from it
# makes no document.
python3 - "$work/edited/crown_pred.ott" "$office/templates/crown_pred.ott" <<'PY' || fail "could not break the template"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as package:
    entries = [(info, package.read(info.filename)) for info in package.infolist()]
with zipfile.ZipFile(sys.argv[2], "w") as package:
    for info, data in entries:
        if info.filename == "content.xml":
            data = data.replace(b'table:name="ProcedureCodes"', b'table:name="Fees"')
        package.writestr(info.filename, data, compress_type=zipfile.ZIP_STORED if info.filename == "mimetype" else zipfile.ZIP_DEFLATED)
PY
if "$cli" check-template --form crown_pred "$office/templates/crown_pred.ott" > "$work/check.txt"; then
  fail "check-template accepted a template without its fee table"
fi
grep -q -x -e "- table ProcedureCodes is missing" "$work/check.txt" || fail "unclear findings: $(cat "$work/check.txt")"
python3 -c 'import json, sys; json.dump(json.load(open(sys.argv[1]))["full"], open(sys.argv[2], "w"))' \
  "$samples/crown_pred.json" "$work/record.json"
if "$cli" generate --form crown_pred --record "$work/record.json" --out "$work/documents/refused.odt" 2> "$work/error.txt"; then
  fail "a document was made from a refused template"
fi
grep -q "table ProcedureCodes is missing" "$work/error.txt" || fail "unclear error: $(cat "$work/error.txt")"
[ ! -e "$work/documents/refused.odt" ] || fail "a refused generation left a document"
echo "ok refused"
