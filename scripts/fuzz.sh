#!/usr/bin/env bash
# The libFuzzer targets of tests/fuzz, built with clang into build-asan (BUILD_DIR overrides).
#   fuzz.sh ci [SECONDS]        builds them, runs every target over its seed and regression corpora,
#                               then fuzzes each for SECONDS (default 30), targets in parallel over
#                               the cores; exits non-zero on any finding (crash, sanitizer report,
#                               time-out, memory beyond the limit).
#   fuzz.sh replay BIN_DIR      runs every target of BIN_DIR once over its seed and regression
#                               corpora (the test suite does, in every build).
#   fuzz.sh run TARGET [ARG...] fuzzes one target (fuzz_tags, ...) from its corpora with libFuzzer's
#                               ARGs, e.g. -runs=1000000; new inputs and findings go to a kept folder.
# The corpora are written afresh by fuzz-seeds: seeds made by our own writers, and the reproducers
# of faults once found (tests/common/HostileInputs.h), which must pass every run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitize-env.sh
export BUILD_DIR=${BUILD_DIR:-build-asan}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Per input: no more than this memory and time, however hostile the bytes. Leaks are left to the
# sanitized test suite: a check between inputs takes Qt's per-thread font and collator caches for
# leaks, and a real leak still ends a long run at the memory limit.
export FUZZ_LIMITS="-rss_limit_mb=2048 -timeout=30 -detect_leaks=0"

fuzz_env() {
  sanitize_env
  export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0
}

usage() {
  sed -n '2,12p' "$0" >&2
  exit 2
}

targets() {
  local t found=0
  for t in "$BUILD_DIR"/bin/fuzz_*; do
    [ -x "$t" ] && { echo "$t"; found=1; }
  done
  if [ $found = 0 ]; then
    echo "fuzz: no fuzz targets in $BUILD_DIR (clang-14 missing? run scripts/install-deps.sh)" >&2
    return 1
  fi
}

# Every seed and reproducer once, whatever its size; then fuzzing from the seeds with small inputs.
run_target() {
  local target=$1 seconds=$2 work=$3 name
  name=$(basename "$target")
  local corpus=$work/corpus/${name#fuzz_} out=$work/$name
  mkdir -p "$out/new" "$out/finding"
  if "$target" $FUZZ_LIMITS -artifact_prefix="$out/finding/" "$corpus"/*/* \
    >"$out/corpus.log" 2>&1 &&
    "$target" $FUZZ_LIMITS -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
      -artifact_prefix="$out/finding/" "$out/new" "$corpus/seed" >"$out/fuzz.log" 2>&1; then
    echo "fuzz: $name: $(ls "$corpus/seed" | wc -l) seeds and $(ls "$corpus/regress" 2>/dev/null | wc -l)" \
      "reproducers passed; $(grep -o 'number_of_executed_units: *[0-9]*' "$out/fuzz.log" | grep -o '[0-9]*$')" \
      "inputs fuzzed in ${seconds} s, no finding"
  else
    echo "fuzz: $name FAILED"
    tail -n 80 "$out/corpus.log" "$out/fuzz.log" 2>/dev/null
    local f
    for f in "$out"/finding/*; do
      [ -e "$f" ] && echo "finding $(basename "$f") (base64): $(base64 -w0 "$f" | head -c 100000)"
    done
    return 1
  fi
}

ci() {
  local seconds=${1:-30}
  bash scripts/build-sanitize.sh
  fuzz_env
  local list
  list=$(targets)
  work=$(mktemp -d /tmp/vantrel-fuzz.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  "$BUILD_DIR/bin/fuzz-seeds" "$work/corpus"
  export -f run_target
  echo "$list" | xargs -P "$(nproc)" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$work"
}

run_one() {
  local name=${1:-}
  [ -n "$name" ] || usage
  shift
  fuzz_env
  local target=$BUILD_DIR/bin/$name
  [ -x "$target" ] || { echo "fuzz: no $target" >&2; exit 1; }
  local work
  work=$(mktemp -d "/tmp/vantrel-fuzz-$name.XXXXXX")
  "$BUILD_DIR/bin/fuzz-seeds" "$work/corpus"
  mkdir -p "$work/new" "$work/finding"
  echo "fuzz: $name: new inputs and findings in $work"
  local corpus=$work/corpus/${name#fuzz_}
  "$target" $FUZZ_LIMITS -max_len=16384 -print_final_stats=1 -artifact_prefix="$work/finding/" "$@" \
    "$work/new" "$corpus/seed" "$corpus/regress"
}

replay() {
  local bin=${1:-}
  [ -d "$bin" ] || usage
  fuzz_env
  work=$(mktemp -d /tmp/vantrel-replay.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  "$bin/fuzz-seeds" "$work"
  local t name
  for t in "$bin"/fuzz_*; do
    name=$(basename "$t")
    if "$t" "$work/${name#fuzz_}"/*/* >"$work/$name.log" 2>&1; then
      echo "fuzz: $name: $(ls "$work/${name#fuzz_}"/*/* | wc -l) seeds and reproducers passed"
    else
      echo "fuzz: $name FAILED"
      tail -n 80 "$work/$name.log"
      return 1
    fi
  done
}

case ${1:-} in
  ci) shift; ci "$@" ;;
  replay) shift; replay "$@" ;;
  run) shift; run_one "$@" ;;
  *) usage ;;
esac
