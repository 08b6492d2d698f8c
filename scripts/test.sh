#!/usr/bin/env bash
# Installs what is missing, builds, runs every test in the normal build and again in the sanitizer
# build (AddressSanitizer and UndefinedBehaviorSanitizer, halting on the first error), then every
# fuzz target over its corpora and a short fuzzing run. Exits non-zero when anything fails.
# Both builds compile at once, and both suites share one start of the services. Each phase says how
# long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
took() { echo "test: $1 took $((SECONDS - $2)) s"; }

# LeakSanitizer's own tracer now and then crashes while it stops a test's threads at exit on a
# loaded machine, after the test passed ("LeakSanitizer has encountered a fatal error", no finding).
# When every failed test of the suite in build folder $1 is such a case, each runs once more; any
# other failure stands.
rerun_tracer_crashes() {
  local dir=$1 n
  local failed=$dir/Testing/Temporary/LastTestsFailed.log log=$dir/Testing/Temporary/LastTest.log
  [ -s "$failed" ] || return 1
  local numbers
  numbers=$(cut -d: -f1 "$failed")
  for n in $numbers; do
    awk -v n="$n" '$0 ~ "^" n "/[0-9]+ Testing: " {on = 1} on {print} on && /time elapsed/ {exit}' \
      "$log" >"$dir/rerun-section.log"
    grep -q 'LeakSanitizer has encountered a fatal error' "$dir/rerun-section.log" || return 1
    grep -q '^\[  PASSED  \]' "$dir/rerun-section.log" || return 1
    ! grep -q '^\[  FAILED  \]' "$dir/rerun-section.log" || return 1
    ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:' "$dir/rerun-section.log" || return 1
  done
  for n in $numbers; do
    echo "test: test #$n passed, then LeakSanitizer's tracer crashed at exit; running it once more"
    (cd "$dir" && ctest --output-on-failure -I "$n,$n" --timeout 900) || return 1
  done
}

bash scripts/check-layering.sh

t=$SECONDS
bash scripts/install-deps.sh
took "installing dependencies" "$t"

logs=$(mktemp -d /tmp/vantrel-test.XXXXXX)
# Both builds treat warnings as errors.
export VANTREL_WERROR=ON
t=$SECONDS
bash scripts/build-sanitize.sh >"$logs/build-sanitize.log" 2>&1 &
sanitize_build=$!
bash scripts/build.sh
took "normal build" "$t"
# The libraries below the user interface, as built, make no widget.
bash scripts/check-layering.sh --libraries build
if ! wait "$sanitize_build"; then
  tail -n 200 "$logs/build-sanitize.log"
  echo "test: sanitizer build FAILED"
  exit 1
fi
grep -E 'warning:|error:' "$logs/build-sanitize.log" || true
took "both builds" "$t"

source scripts/test-services.sh
source scripts/sanitize-env.sh
trap 'stop_services; rm -rf "$logs"' EXIT
t=$SECONDS
start_services
took "starting services" "$t"

# One suite after the other: timing tests of either would suffer from the other's load.
export QT_QPA_PLATFORM=offscreen
status=0
t=$SECONDS
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 600) || status=1
took "normal suite" "$t"
# The first sanitizer finding ends its test with the report; leaks are suppressed only inside
# third-party libraries (tests/sanitize/lsan.supp).
t=$SECONDS
(sanitize_env && cd build-asan && ctest --output-on-failure -j "$(nproc)" --timeout 900) ||
  (sanitize_env && rerun_tracer_crashes build-asan) || status=1
took "sanitized suite" "$t"
stop_services
[ "$status" -eq 0 ] || { echo "test: tests FAILED"; exit 1; }

t=$SECONDS
bash scripts/fuzz.sh ci
took "fuzzing" "$t"
took "everything" "$start"
