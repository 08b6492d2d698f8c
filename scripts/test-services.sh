#!/usr/bin/env bash
# Real peers for the tests, on loopback only, in a throw-away folder. Sourced by scripts/test.sh,
# which calls start_services before ctest and stop_services on exit.

SERVICE_PIDS=()

wait_for() {
  local seconds=$1; shift
  local i
  for ((i = 0; i < seconds * 20; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "service did not come up: $*" >&2
  return 1
}

start_services() {
  export VANTREL_SERVICE_DIR
  VANTREL_SERVICE_DIR=$(mktemp -d /tmp/vantrel-services.XXXXXX)
  export XDG_RUNTIME_DIR=$VANTREL_SERVICE_DIR/xdg
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
}

stop_services() {
  local pid
  for pid in "${SERVICE_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${SERVICE_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  SERVICE_PIDS=()
  [ -n "${VANTREL_SERVICE_DIR:-}" ] && rm -rf "$VANTREL_SERVICE_DIR"
  return 0
}
