#!/usr/bin/env bash
# tessaline-cli export-templates writes every built template, byte for byte, and refuses a
# destination that is not a folder.
# Usage: export_templates.sh TESSALINE_CLI TEMPLATE_FOLDER WORK_FOLDER
set -u
cli=$1 templates=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "FAIL $1"; failed=1; }

"$cli" export-templates "$work/nested/out" || fail "export into a new folder exited with $?"
diff <(cd "$templates" && ls) <(cd "$work/nested/out" && ls) > /dev/null || fail "the exported files differ from the built ones"
for template in "$templates"/*.ott; do
  cmp -s "$template" "$work/nested/out/$(basename "$template")" || fail "$(basename "$template") differs"
done

first=$(cd "$templates" && ls | head -n 1)
echo "stale" > "$work/nested/out/$first"
"$cli" export-templates "$work/nested/out" || fail "export over an earlier export exited with $?"
cmp -s "$templates/$first" "$work/nested/out/$first" || fail "an existing file was not replaced"

touch "$work/a-file"
if "$cli" export-templates "$work/a-file" 2> "$work/error.txt"; then fail "export into a file succeeded"; fi
grep -q "cannot make the folder" "$work/error.txt" || fail "unclear error: $(cat "$work/error.txt")"
if "$cli" export-templates 2> /dev/null; then fail "export without a folder succeeded"; fi

[ "$failed" -eq 0 ] && echo "ok export-templates"
exit "$failed"
