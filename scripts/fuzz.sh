#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SECONDS
# Runs every fuzz target of BUILD_DIR/bin (fuzz_*) over its corpus in tests/fuzz/corpus/<target>
# (seeds from our writers and the reproducers of mended faults), then fuzzes it for SECONDS; one
# target per core at a time. New inputs and crash reproducers go to a throw-away folder. Exits
# non-zero when any target finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
seconds=${2:-30}
targets=("$build"/bin/fuzz_*)
if [ ! -x "${targets[0]}" ]; then
  echo "fuzz: no fuzz targets in $build (they need clang)"
  exit 0
fi
work=$(mktemp -d /tmp/vantrel-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

run_target() {
  local target=$1 seconds=$2 work=$3 name
  name=$(basename "$target")
  mkdir -p "$work/$name/new" "$work/$name/crash"
  if "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$work/$name/crash/" "$work/$name/new" "tests/fuzz/corpus/${name#fuzz_}" \
    >"$work/$name.log" 2>&1; then
    echo "fuzz: $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') inputs, no finding"
  else
    echo "fuzz: $name FAILED"
    tail -n 60 "$work/$name.log"
    for f in "$work/$name"/crash/*; do [ -e "$f" ] && echo "reproducer $(basename "$f"): $(base64 -w0 "$f" | head -c 2000)"; done
    return 1
  fi
}
export -f run_target
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$work"
