#!/usr/bin/env bash
# Runs `crease headless` on end-to-end scripts and checks what it answers.
#
#   run_e2e.sh CREASE CONTENT compare SCRIPT.jsonl      answers must equal SCRIPT.expected
#   run_e2e.sh CREASE CONTENT twice SCRIPT.jsonl        two runs (script file, then standard
#                                                       input) must give the same bytes
#   run_e2e.sh CREASE CONTENT exit CODE [ARGS...]       `crease headless ARGS` with empty input
#                                                       must exit with CODE and answer nothing
#
# CONTENT is the game's content folder, for `# requires-scene:` lines. Scripts are run from
# their own folder, so paths in them are relative to it. Header lines a script may carry:
#   # options: --seed 7 --content content     options for `crease headless`
#   # requires-scene: Fixture_WorkedOrder     skip (exit 77) while the game content lacks it
#   # exit: 0                                 the expected exit status (default 0)
#   # store-from: store/at_level_6.json       start from a copy of this store file (the run
#                                             writes to the copy, never to the file itself)
#   # relaunch: --now 2026-01-02T12:00:00+00:00
#                                             ends the run here and starts the game again on
#                                             the same store (a fresh one unless store-from
#                                             gives it), with these options in place of the
#                                             header's options of the same name; the answers
#                                             of every run are compared together
# With CREASE_E2E_UPDATE=1, `compare` rewrites the expected file instead of checking it.
set -u
crease=$1 content=$2 mode=$3
shift 3

fail() { echo "FAIL: $*" >&2; exit 1; }

header() {  # header NAME FILE -> the values of '# NAME:' lines, space separated
  sed -n "s/^# *$1: *//p" "$2" | tr '\n' ' '
}

needs_scenes() {
  local scene
  for scene in $(header requires-scene "$1"); do
    if [ ! -f "$content/Scenes/$scene.json" ]; then
      echo "SKIP: the game content has no scene '$scene' yet"
      exit 77
    fi
  done
}

case "$mode" in
  compare|twice)
    script=$1
    [ -f "$script" ] || fail "no script '$script'"
    needs_scenes "$script"
    cd "$(dirname "$script")" || fail "cannot enter the folder of '$script'"
    name=$(basename "$script" .jsonl)
    read -r -a options <<<"$(header options "$name.jsonl")"
    want_exit=$(header exit "$name.jsonl" | tr -d ' ')
    want_exit=${want_exit:-0}
    out=$(mktemp) err=$(mktemp) store=$(mktemp -u)
    trap 'rm -f "$out" "$err" "$out.2" "$store"' EXIT
    store_from=$(header store-from "$name.jsonl" | tr -d ' ')
    if [ -n "$store_from" ]; then
      [ -f "$store_from" ] || fail "$name: no store file '$store_from'"
      cp "$store_from" "$store"
      options+=(--store "$store")
    fi
    if grep -q '^# *relaunch:' "$name.jsonl"; then
      # One script file per run; later runs add the options of their relaunch line.
      runs=$(mktemp -d)
      trap 'rm -rf "$out" "$err" "$out.2" "$store" "$runs"' EXIT
      [ -n "$store_from" ] || options+=(--store "$store")
      awk -v dir="$runs" 'BEGIN { n = 1 }
        /^# *relaunch:/ { n++; sub(/^# *relaunch: */, ""); print > (dir "/" n ".options"); next }
        { print > (dir "/" n ".jsonl") }' "$name.jsonl"
      : >"$out"
      for ((n = 1; ; n++)); do
        [ "$n" = 1 ] || [ -f "$runs/$n.options" ] || break
        touch "$runs/$n.jsonl"
        extra=()
        [ ! -f "$runs/$n.options" ] || read -r -a extra <"$runs/$n.options"
        # A relaunch option replaces the same option of the header (with its value).
        run_options=()
        for ((i = 0; i < ${#options[@]}; i++)); do
          if [[ " ${extra[*]} " == *" ${options[i]} "* && ${options[i]} == --* ]]; then
            [[ $((i + 1)) -ge ${#options[@]} || ${options[i + 1]} == --* ]] || i=$((i + 1))
            continue
          fi
          run_options+=("${options[i]}")
        done
        "$crease" headless "${run_options[@]}" "${extra[@]}" --script "$runs/$n.jsonl" >>"$out" 2>>"$err"
        code=$?
        [ "$code" = "$want_exit" ] || break
      done
      [ "$mode" != twice ] || fail "$name: a script with relaunch lines cannot be run twice"
    else
      "$crease" headless "${options[@]}" --script "$name.jsonl" >"$out" 2>"$err"
      code=$?
    fi
    if [ "$code" != "$want_exit" ]; then
      cat "$err" >&2
      fail "$name: exit status $code, expected $want_exit"
    fi
    if [ "$mode" = twice ]; then
      [ -z "$store_from" ] || cp "$store_from" "$store"
      "$crease" headless "${options[@]}" <"$name.jsonl" >"$out.2" 2>/dev/null
      if ! cmp -s "$out" "$out.2"; then
        diff "$out" "$out.2" >&2
        fail "$name: a second run answered differently"
      fi
      echo "PASS: $name answers the same bytes twice ($(wc -l <"$out") answers)"
      exit 0
    fi
    if [ "${CREASE_E2E_UPDATE:-}" = 1 ]; then
      cp "$out" "$name.expected"
      echo "UPDATED: $name.expected"
      exit 0
    fi
    [ -f "$name.expected" ] || fail "$name: no expected file '$name.expected' (run with CREASE_E2E_UPDATE=1)"
    if ! diff -u "$name.expected" "$out" >&2; then
      echo "--- standard error of the run:" >&2
      tail -n 20 "$err" >&2
      fail "$name: the answers differ from $name.expected (- expected, + actual)"
    fi
    echo "PASS: $name ($(wc -l <"$out") answers)"
    ;;
  exit)
    want=$1
    shift
    out=$(mktemp) err=$(mktemp)
    trap 'rm -f "$out" "$err"' EXIT
    "$crease" headless "$@" </dev/null >"$out" 2>"$err"
    code=$?
    [ "$code" = "$want" ] || { cat "$err" >&2; fail "crease headless $*: exit status $code, expected $want"; }
    [ ! -s "$out" ] || { cat "$out" >&2; fail "crease headless $*: wrote to standard output"; }
    if [ "$want" != 0 ] && [ ! -s "$err" ]; then fail "crease headless $*: failed without saying why"; fi
    echo "PASS: crease headless $* exits $want: $(head -n 1 "$err")"
    ;;
  *)
    fail "unknown mode '$mode'"
    ;;
esac
