# Sourced by the benches of the real print path: a throw-away folder ($work) with a private cupsd, the
# program copied from the build folder ($build) into a folder of its own ($prog, so that its settings,
# logs and databases are the bench's), and stop_program, run on exit with the services' stop.
source scripts/test-services.sh
export VANTREL_SERVICE_DIR
VANTREL_SERVICE_DIR=$(mktemp -d /tmp/vantrel-bench.XXXXXX)
program_pid=
stop_program() {
  local i
  [ -n "$program_pid" ] || return 0
  kill -TERM "$program_pid" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}
trap 'stop_program; stop_services' EXIT
work=$VANTREL_SERVICE_DIR
export XDG_RUNTIME_DIR=$work/xdg
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
start_cups >/dev/null
prog=$work/program
mkdir -p "$prog"
cp "$build/bin/vantrel" "$prog/"
for item in Language ImageStore kolo.db3; do
  [ -e "$build/bin/$item" ] && cp -r "$build/bin/$item" "$prog/"
done
