#!/usr/bin/env bash
# The browser build's download, compressed as a server would send it (gzip -9), against the
# committed baseline: more than 10 % growth of the page's code or of the game's data fails,
# so a heavier download is always a decision, never an accident.
#   payload_size.sh SITE_DIR BASELINE_FILE      (CREASE_PAYLOAD_UPDATE=1 rewrites the baseline)
set -euo pipefail
site=$1
baseline=$2
if [ ! -f "$site/crease.wasm" ]; then
  echo "SKIPPED: no staged browser build in $site"
  exit 0
fi
gz() { local total=0 f; for f in "$@"; do total=$((total + $(gzip -9 -c "$site/$f" | wc -c))); done; echo "$total"; }
code=$(gz index.html page.js sw.js crease.js crease.wasm)
data=$(gz crease.data)
echo "page code (HTML, scripts, wasm): $code bytes gzip -9; game data: $data bytes gzip -9"
if [ "${CREASE_PAYLOAD_UPDATE:-0}" = 1 ]; then
  printf 'code %s\ndata %s\n' "$code" "$data" >"$baseline"
  echo "UPDATED: $baseline"
  exit 0
fi
status=0
while read -r name base; do
  [ -n "$name" ] || continue
  now=$code
  [ "$name" = data ] && now=$data
  limit=$((base + base / 10))
  if [ "$now" -gt "$limit" ]; then
    echo "FAIL: $name grew from $base to $now bytes (more than 10 %); if that is wanted, rerun with CREASE_PAYLOAD_UPDATE=1 and commit $baseline"
    status=1
  else
    echo "$name: $now bytes, baseline $base (limit $limit)"
  fi
done <"$baseline"
exit $status
