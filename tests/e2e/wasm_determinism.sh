#!/usr/bin/env bash
# The native driver and the browser build's (WebAssembly under node) give the same answers,
# byte for byte, to the same scripts: every end-to-end script of this folder and, when the
# autoplay benchmark is given, the whole game played through (CREASE_WASM_LEVELS=N: its first
# N levels), each followed by a `hash` of the whole world state. Screen points of `tap`
# answers are compared to the last printed digit with everything else.
#
#   wasm_determinism.sh CREASE NODE DRIVER_JS E2E_DIR [AUTOPLAY_BENCH]
#
# DRIVER_JS is build/web/apps/node/crease-node.js (cmake --build build/web --target
# crease_node). Where it or node is missing the test answers SKIPPED, unless
# CREASE_REQUIRE_WASM_DRIVER=1 (set by `./crease.sh test`, which builds it): then it fails.
set -u
crease=$1 node=$2 driver=$3 dir=$4 bench=${5:-}
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
crease=$(absolute "$crease") driver=$(absolute "$driver") dir=$(absolute "$dir")
[ -n "$bench" ] && bench=$(absolute "$bench")
command -v "$node" >/dev/null 2>&1 && node=$(command -v "$node")

missing() {
  if [ "${CREASE_REQUIRE_WASM_DRIVER:-0}" = 1 ]; then
    echo "FAIL: $1 (./crease.sh test builds it; is build/web up to date?)"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 0
}
[ -x "$node" ] || missing "node is not installed"
[ -f "$driver" ] || missing "no wasm driver at $driver: cmake --preset web && cmake --build build/web --target crease_node"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

header() {  # header NAME FILE -> the values of '# NAME:' lines, space separated
  sed -n "s/^# *$1: *//p" "$2" | tr '\n' ' '
}

failures=0 answers=0 taps=0 scripts=0
compare() {  # compare SCRIPT: both drivers, answers and exit status must agree
  local script=$1 name options store_from status_native status_node native_store=() node_store=()
  name=$(basename "$script" .jsonl)
  read -r -a options <<<"$(header options "$script")"
  store_from=$(header store-from "$script" | tr -d ' ')
  if [ -n "$store_from" ]; then
    for side in native node; do
      rm -f "$work/$side.store" "$work/$side.store.lock"
      cp "$(dirname "$script")/$store_from" "$work/$side.store"
    done
    native_store=(--store "$work/native.store")
    node_store=(--store "$work/node.store")
  fi
  (cd "$(dirname "$script")" &&
   { cat "$script"; echo; echo '{"op":"hash"}'; } |
     "$crease" headless "${options[@]}" "${native_store[@]}" >"$work/native.out" 2>/dev/null)
  status_native=$?
  (cd "$(dirname "$script")" &&
   { cat "$script"; echo; echo '{"op":"hash"}'; } |
     "$node" "$driver" "${options[@]}" "${node_store[@]}" >"$work/node.out" 2>"$work/node.err")
  status_node=$?
  scripts=$((scripts + 1))
  answers=$((answers + $(wc -l <"$work/native.out")))
  taps=$((taps + $(grep -c '^{"ok":true,"x":' "$work/native.out")))
  if [ "$status_native" != "$status_node" ] || ! cmp -s "$work/native.out" "$work/node.out"; then
    failures=$((failures + 1))
    echo "FAIL: $name: native (exit $status_native) and wasm (exit $status_node) answers differ:"
    diff "$work/native.out" "$work/node.out" | head -n 8 | cut -c 1-400
    tail -n 3 "$work/node.err"
  fi
}

for script in "$dir"/*.jsonl; do compare "$script"; done

if [ -n "$bench" ]; then
  # The whole game, as the autoplay bot played it natively.
  if CREASE_AUTOPLAY_SCRIPT="$work/autoplay.jsonl" CREASE_AUTOPLAY_LEVELS=${CREASE_WASM_LEVELS:-0} \
      "$bench" --benchmark_filter=WholeGame >"$work/bench.out" 2>&1; then
    compare "$work/autoplay.jsonl"
  else
    failures=$((failures + 1))
    echo "FAIL: the autoplay benchmark could not record its game:"
    tail -n 5 "$work/bench.out"
  fi
fi

echo "$scripts scripts, $answers answers ($taps tap points) compared: $failures differ"
[ "$failures" = 0 ]
