#!/usr/bin/env bash
# The delivery benchmark of the browser build: builds what is missing (the native `crease`
# for its server, the browser build, playwright-core for the browser) and prints one table of
# bytes and times to the first tap, on loopback and on emulated slow 4G, first and repeat
# visits. See docs/web-delivery.md.
#   bench/web/run.sh [--runs N] [--profiles loopback,slow4g] [--site DIR] [--json FILE]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
site=build/web/site
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --site) site=$2; shift 2 ;;
    *) extra+=("$1"); shift ;;
  esac
done
cmake --preset release >&2
cmake --build build/release --target crease >&2
if [ "$site" = build/web/site ]; then
  cmake --preset web >&2
  cmake --build build/web >&2
fi
if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >&2)
fi
exec node bench/web/delivery.mjs \
  --crease build/release/apps/crease/crease --site "$site" --runs 3 "${extra[@]}"
