#!/usr/bin/env bash
# Opens each form's full sample document in LibreOffice through the package checker.
# Usage: render_documents.sh CHECK_ODT DOCUMENT_FOLDER   (exit 77: no checker or no LibreOffice)
set -u
checker=$1 documents=$2
if [ -z "$checker" ] || ! command -v soffice >/dev/null; then
  echo "skipped: the package checker or LibreOffice is not installed"
  exit 77
fi
shopt -s nullglob
full=("$documents"/*-full.odt)
if [ ${#full[@]} -eq 0 ]; then
  echo "FAIL: no documents in $documents (the document test writes them)"
  exit 1
fi
failed=0
for document in "${full[@]}"; do
  if output=$("$checker" --render "$document" 2>&1); then
    echo "ok $(basename "$document")"
  else
    printf 'FAIL %s\n%s\n' "$(basename "$document")" "$output"
    failed=1
  fi
done
exit "$failed"
