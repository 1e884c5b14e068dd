#!/usr/bin/env bash
# Installs the built package on this machine, runs the command-line program from /usr/bin on a
# sample record, and removes the package again, checking that nothing of it stays.
set -euo pipefail
package=$1
samples=$2
checker=${3:-}

if [[ $(id -u) != 0 ]]; then
  echo "installing a package needs root; skipped"
  exit 77
fi
if dpkg-query -W -f='${Status}' tessaline 2>/dev/null | grep -q "install ok installed"; then
  echo "a tessaline package is already installed here; skipped rather than replacing it"
  exit 77
fi

scratch=$(mktemp -d)
cleanup() {
  dpkg --purge tessaline >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

dpkg -i "$package"
installed=$(dpkg -L tessaline)

[[ $(/usr/bin/tessaline-cli --version) == "tessaline-cli $(dpkg-query -W -f='${Version}' tessaline)" ]]
[[ $(/usr/bin/tessaline --version) == "tessaline $(dpkg-query -W -f='${Version}' tessaline)" ]]
/usr/bin/tessaline-cli forms | grep -qx consent_form
python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))["full"]))' "$samples" >"$scratch/record.json"
HOME=$scratch XDG_DATA_HOME=$scratch/data \
  /usr/bin/tessaline-cli generate --form consent_form --record "$scratch/record.json" --out "$scratch/consent.odt"
unzip -p "$scratch/consent.odt" mimetype | grep -qx "application/vnd.oasis.opendocument.text"
if [[ -n $checker && -x $checker ]]; then
  "$checker" "$scratch/consent.odt"
fi
man -w tessaline-cli | grep -q "^/usr/share/man/man1/tessaline-cli.1.gz$"

dpkg --purge tessaline
if dpkg-query -W -f='${Status}' tessaline 2>/dev/null | grep -q "installed"; then
  echo "the package is still installed after purging it" >&2
  exit 1
fi
left=""
while IFS= read -r path; do
  if [[ -f $path || -L $path ]]; then left+="$path"$'\n'; fi
done <<<"$installed"
if [[ -n $left ]]; then
  echo "files left behind after removal:" >&2
  printf '%s' "$left" >&2
  exit 1
fi
echo "installed, ran and removed cleanly"
