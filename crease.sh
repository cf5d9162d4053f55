#!/usr/bin/env bash
# Crease: build, play and test from a fresh Debian machine.
#
#   ./crease.sh play [ARGS]       install what is missing, build the release and open the game in
#                                 a window; without a display, build the browser version and
#                                 serve it on http://127.0.0.1:8080 (`crease serve`)
#   ./crease.sh test              install what is missing, build everything with warnings as
#                                 errors (preset ci) and run every test; non-zero on any failure
#   ./crease.sh headless [ARGS]   build the release and run the headless driver (standard input
#                                 and output are the driver's; build output goes to stderr)
#   ./crease.sh simulate [ARGS]   build the release and run `crease simulate` (bot players into
#                                 an analytics file); likewise `report` and `collect`
#                                 (docs/analytics.md)
#   ./crease.sh build [PRESET]    configure and build one preset (default: debug)
#   ./crease.sh asan              build and test under address and undefined-behaviour sanitizers
#                                 (the suite of `test`'s sanitizer stage: all but the browser test)
#   ./crease.sh fuzz              build the fuzz targets (clang) and run each for a bounded time
#
# Set CREASE_NO_INSTALL=1 to skip the package step (for machines you manage yourself).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$ROOT"

# --- Debian packages: the one list to extend ----------------------------------------------
# Everything a build of the whole tree needs (the default build includes tests and benchmarks;
# libtweeny-dev is the tween benchmark's peer, used by nothing else).
PACKAGES=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  libsqlite3-dev libcpp-httplib-dev libvorbis-dev
  libtweeny-dev
)
# Extra packages for `play`: the window (SDL2, OpenGL ES, OpenAL), HTTP (libcurl) and the browser build
# (Emscripten, whose optimiser needs Debian's acorn for node).
PLAY_PACKAGES=(libsdl2-dev libgles-dev libopenal-dev libcurl4-openssl-dev emscripten node-acorn nodejs)
# Extra packages for `test` (browser and virtual-display tests add theirs here).
# The window under a virtual X display, the browser build in chromium (playwright-core from npm);
# clang and its runtime libraries build the fuzz targets (libFuzzer).
TEST_PACKAGES=(clang libclang-rt-dev libsdl2-dev libgles-dev libegl-dev libopenal-dev libcurl4-openssl-dev xvfb xauth emscripten node-acorn nodejs chromium)

say() { echo "crease.sh: $*" >&2; }

apt_updated=0
install_packages() {
  [ "${CREASE_NO_INSTALL:-0}" = 1 ] && return 0
  if ! command -v dpkg-query >/dev/null 2>&1; then
    say "not a Debian system: install these yourself if the build fails: $*"
    return 0
  fi
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null 2>&1 || { say "need root (or sudo) to install: ${missing[*]}"; exit 1; }
    sudo=(sudo)
  fi
  say "installing ${missing[*]}"
  if [ "$apt_updated" = 0 ]; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    apt_updated=1
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

configure() {  # configure PRESET
  cmake --preset "$1" >&2
}

build() {  # build PRESET [TARGET...]
  local preset=$1
  shift
  configure "$preset"
  if [ $# -gt 0 ]; then
    cmake --build "build/$preset" --target "$@" >&2
  else
    cmake --build "build/$preset" >&2
  fi
}

# npm comes with some node packages and separately with Debian's; ask for it only when missing.
need_npm() {
  command -v npm >/dev/null 2>&1 || install_packages npm
}

# The browser build: the game page staged in build/web/site (incremental after the first),
# and the driver built for node that the native one is compared with (e2e.wasm_determinism).
build_web() {
  cmake --preset web >&2
  cmake --build build/web >&2
  cmake --build build/web --target crease_node >&2
}

# The browser build and its test driver, one stage of `test`.
build_web_for_tests() {
  build_web
  install_browser_driver
}

# playwright-core for the browser tests, at the version of tests/web/package-lock.json; it
# drives the system's chromium, so no browser is downloaded.
install_browser_driver() {
  need_npm
  if [ ! -d tests/web/node_modules/playwright-core ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >&2)
  fi
}

has_display() {
  [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}

# --- A readable run: each stage with its time, one summary line at the end -------------------
# Counts of tests passed and failed, one "passed failed" line per test run; a file, because
# each stage runs in a subshell of its own.
TEST_COUNTS=""
STAGES_DONE=0
RUN_START=$SECONDS

begin_run() {
  mkdir -p build
  TEST_COUNTS=build/test-counts
  : >"$TEST_COUNTS"
  RUN_START=$SECONDS
}

minutes() {  # minutes SECONDS -> "12m05s"
  printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}

# Passes a test run's output through, shorter, and notes its counts. ctest pads every result
# line with dots to the longest test name; one space is enough, and the "Start" lines say
# again what the result lines say. Everything else (a failing test's own output, the list of
# failures) passes unchanged.
test_output() {  # test_output ctest|gtest
  awk -v mode="$1" -v counts="$TEST_COUNTS" '
    mode == "ctest" && /^ +Start +[0-9]+: / { next }
    mode == "ctest" && /Test +#[0-9]+: / { sub(/ \.+ */, "  ") }
    mode == "ctest" && match($0, /tests passed, [0-9]+ tests? failed out of [0-9]+/) {
      n = split(substr($0, RSTART, RLENGTH), w, " ")
      failed += w[3]; passed += w[n] - w[3]
    }
    mode == "gtest" && /^\[  PASSED  \] [0-9]+ tests?/ { passed += $4 }
    mode == "gtest" && /^\[  FAILED  \] [0-9]+ tests?,/ { failed += $4 }
    { print; fflush() }
    END { if (counts != "") print passed + 0, failed + 0 >> counts }'
}

summary() {  # summary [FAILED STAGE]
  local passed=0 failed=0 p f
  while read -r p f; do
    passed=$((passed + p))
    failed=$((failed + f))
  done <"$TEST_COUNTS"
  local outcome="all passed"
  [ $# -gt 0 ] && outcome="FAILED in stage '$1'"
  say "summary: $outcome; $STAGES_DONE stages run, $passed tests passed, $failed failed, $(minutes $((SECONDS - RUN_START)))"
}

stage() {  # stage TITLE COMMAND [ARGS...]: one stage, timed; a failure ends the run after the summary
  local title=$1 start=$SECONDS status
  shift
  say "stage: $title"
  # A subshell with errexit of its own: inside `if` or `||` a function would run without it.
  set +e
  (set -e; "$@")
  status=$?
  set -e
  STAGES_DONE=$((STAGES_DONE + 1))
  if [ "$status" != 0 ]; then
    say "stage failed: $title ($(minutes $((SECONDS - start))))"
    summary "$title"
    exit "$status"
  fi
  say "stage passed: $title ($(minutes $((SECONDS - start))))"
}

run_ctest() {  # run_ctest PRESET [CTEST ARGS...]
  local preset=$1
  shift
  ctest --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)" "$@" | test_output ctest
}

# Every fuzz target for a bounded time (CREASE_FUZZ_SECONDS each, default 25) from its seed
# corpus; new inputs go to a scratch folder, never into the repository's corpus. A crash
# leaves its input in build/fuzz/artifacts/ and fails the stage.
FUZZ_TARGETS=(records_fuzz remote_config_fuzz scene_file_fuzz driver_lines_fuzz)
run_fuzz() {
  build fuzz "${FUZZ_TARGETS[@]}"
  local seconds=${CREASE_FUZZ_SECONDS:-25} t scratch
  mkdir -p build/fuzz/artifacts
  for t in "${FUZZ_TARGETS[@]}"; do
    scratch=$(mktemp -d)
    say "fuzzing ${t%_fuzz} for ${seconds} s"
    # The game's targets reach tens of thousands of coverage features; past 16 hits a feature
    # no longer counts as rare, so the entropic schedule stops re-weighting common ones after
    # every input (that book-keeping was most of a driver-lines run).
    if ! "build/fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
        -entropic_feature_frequency_threshold=16 \
        -artifact_prefix="build/fuzz/artifacts/$t-" -print_final_stats=1 \
        "$scratch" "fuzz/corpus/${t%_fuzz}" >"build/fuzz/$t.log" 2>&1; then
      tail -n 60 "build/fuzz/$t.log" >&2
      rm -rf "$scratch"
      say "fuzz target $t failed (input in build/fuzz/artifacts/)"
      return 1
    fi
    grep -E '^(stat::number_of_executed_units|Done )' "build/fuzz/$t.log" >&2 || true
    rm -rf "$scratch"
  done
}

# The whole suite under the sanitizers. The browser tests drive the browser build, which the
# sanitizers do not instrument (and a fresh clone may not have): it runs with the ci suite.
run_asan_suite() {
  build asan
  # The browser tests drive the browser build, which the sanitizers do not instrument; they
  # run in the ci stage, as does the comparison of the native driver with the browser build's.
  run_ctest asan -E '^(web\.(browser|phone_screens|delivery)|e2e\.wasm_determinism)$'
}

# Long seeded soak runs of the driver (CREASE_SOAK_HOURS simulated hours each, default 2),
# then the real program killed CREASE_SOAK_KILLS times (default 1,000) during boots and saves.
run_soak() {  # run_soak PRESET
  local seed
  for seed in 2 3; do
    say "soak: seed $seed, ${CREASE_SOAK_HOURS:-2} simulated hours"
    CREASE_SOAK_SEED=$seed CREASE_SOAK_HOURS=${CREASE_SOAK_HOURS:-2} \
      "build/$1/tests/e2e/crease_driver_tests" --gtest_filter='Soak.*' --gtest_brief=1 | test_output gtest
  done
  say "soak: ${CREASE_SOAK_KILLS:-1000} kills during boots and saves"
  CREASE_SOAK_SEED=2 CREASE_SOAK_KILLS=${CREASE_SOAK_KILLS:-1000} \
    "build/$1/tests/e2e/crease_driver_tests" --gtest_filter='SoakKills.*' --gtest_brief=1 | test_output gtest
}

cmd=${1:-help}
[ $# -gt 0 ] && shift
case "$cmd" in
  play)
    install_packages "${PACKAGES[@]}" "${PLAY_PACKAGES[@]}"
    build release crease
    if ! has_display && command -v emcc >/dev/null 2>&1; then
      say "no display here: building the browser version and serving it on this machine"
      build_web
      exec "build/release/apps/crease/crease" serve
    fi
    exec "build/release/apps/crease/crease" play "$@"
    ;;
  test)
    install_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    # Stages, in order; the first that fails ends the run (after the summary line).
    begin_run
    stage "every include points down the layer order" tools/check_layers.sh
    stage "the build with warnings as errors" build ci
    if command -v emcc >/dev/null 2>&1; then
      stage "the browser build" build_web_for_tests
      # Built just now: the native-against-wasm comparison must run, not skip.
      export CREASE_REQUIRE_WASM_DRIVER=1
    fi
    stage "every test" run_ctest ci
    stage "the whole suite under address and undefined-behaviour sanitizers" run_asan_suite
    stage "fuzz targets" run_fuzz
    stage "soak" run_soak ci
    summary
    ;;
  asan)
    install_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    begin_run
    stage "the whole suite under address and undefined-behaviour sanitizers" run_asan_suite
    summary
    ;;
  fuzz)
    install_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    run_fuzz
    ;;
  headless)
    install_packages "${PACKAGES[@]}"
    build release crease
    exec "build/release/apps/crease/crease" headless "$@"
    ;;
  simulate|report|collect)
    install_packages "${PACKAGES[@]}"
    build release crease
    exec "build/release/apps/crease/crease" "$cmd" "$@"
    ;;
  build)
    install_packages "${PACKAGES[@]}"
    build "${1:-debug}"
    ;;
  help|-h|--help)
    # The comment block at the top of this file, whatever its length.
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
    ;;
  *)
    say "unknown command '$cmd' (try: play, test, headless, build, asan, fuzz)"
    exit 2
    ;;
esac
