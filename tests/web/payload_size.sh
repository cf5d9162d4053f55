#!/usr/bin/env bash
# The browser build's download, as `crease serve` sends it to a browser that accepts brotli
# (the stored .br copy where the build wrote one, the file itself otherwise), against the
# committed baseline: more than 10 % growth of any figure fails, so a heavier download is
# always a decision, never an accident. Over that, the budget of a first visit holds whatever
# the baseline says: at most 500 KB before the first tap. The whole game's goal (5 MB) is
# reported.
#   code  the page and the game (index.html, sw.js, page.*.js, crease.*.js, crease.*.wasm)
#   boot  everything before the first tap: the code, the pack index and the boot pack
#   data  every pack of the content folder (the whole game is code + data)
#   payload_size.sh SITE_DIR BASELINE_FILE      (CREASE_PAYLOAD_UPDATE=1 rewrites the baseline)
set -euo pipefail
site=$1
baseline=$2
if [ ! -f "$site/index.html" ] || ! ls "$site"/crease.*.wasm >/dev/null 2>&1; then
  echo "SKIPPED: no staged browser build in $site"
  exit 0
fi
sent() {  # bytes on the wire for the named files (globs allowed)
  local total=0 f
  for f in "$@"; do
    [ -f "$f" ] || continue
    if [ -f "$f.br" ]; then total=$((total + $(stat -c %s "$f.br"))); else total=$((total + $(stat -c %s "$f"))); fi
  done
  echo "$total"
}
cd "$site"
code=$(sent index.html sw.js page.*.js crease.*.js crease.*.wasm)
boot_pack=$(sed -n 's/.*"boot":"\(packs\/boot\.[0-9a-f]*\.pack\)".*/\1/p' index.html | head -n 1)
boot=$((code + $(sent packs/index.*.json "$boot_pack")))
data=$(sent packs/*.pack)
echo "code $code bytes, before the first tap $boot bytes, content packs $data bytes (brotli as sent)"
cd - >/dev/null
if [ "${CREASE_PAYLOAD_UPDATE:-0}" = 1 ]; then
  printf 'code %s\nboot %s\ndata %s\n' "$code" "$boot" "$data" >"$baseline"
  echo "UPDATED: $baseline"
  exit 0
fi
status=0
# The budgets a phone on a slow link is promised, whatever the baseline says.
if [ "$boot" -gt 512000 ]; then
  echo "FAIL: $boot bytes before the first tap, over the 500 KB budget"
  status=1
fi
# The whole game's goal is reported, not enforced: most of it is level pictures, already at
# their smallest lossless size, and their number and detail are the content's to decide.
if [ $((code + data)) -gt 5242880 ]; then
  echo "NOTE: the whole game is $((code + data)) bytes, over the 5 MB goal"
fi
while read -r name base; do
  [ -n "$name" ] || continue
  case "$name" in
    code) now=$code ;;
    boot) now=$boot ;;
    data) now=$data ;;
    *) echo "FAIL: unknown figure '$name' in $baseline"; status=1; continue ;;
  esac
  limit=$((base + base / 10))
  if [ "$now" -gt "$limit" ]; then
    echo "FAIL: $name grew from $base to $now bytes (more than 10 %); if that is wanted, rerun with CREASE_PAYLOAD_UPDATE=1 and commit $baseline"
    status=1
  else
    echo "$name: $now bytes, baseline $base (limit $limit)"
  fi
done <"$baseline"
exit $status
