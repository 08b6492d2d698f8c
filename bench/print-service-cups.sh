#!/usr/bin/env bash
# The real print path against glabels-3-batch on the same label and rows, in the same run: the program
# started with its print service, a private cupsd on a Unix socket, and one request printing 1,000 and
# then 10,000 rows of a label file (60 x 40 mm: a Chinese and Latin text, a Code 128 and a QR Code of one
# data field; the rows are the file's own data table). Timed from the request to the reply and to CUPS
# completing the job on a raw queue that writes a file; the peer prints the same rows to a PDF file,
# 10,000 rows as 10 processes of 1,000 (one process grows by GiBs). The two alternate over several
# rounds; medians of labels per second, the program's peak resident memory and the ratios. Everything
# started here is stopped on exit. glabels (Debian package) is installed when missing and the script
# runs as root.
#   bash bench/print-service-cups.sh [build folder] [rounds]
#   VANTREL_BASELINE=/path/to/other/vantrel bash bench/print-service-cups.sh ...   (runs both)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
for tool in vantrel bench-service-setup; do
  [ -x "$build/bin/$tool" ] || { echo "build first: $build/bin/$tool is missing" >&2; exit 1; }
done
if ! command -v glabels-3-batch >/dev/null && [ "$(id -u)" = 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends glabels >/dev/null || true
fi

source bench/service-program.sh
source bench/glabels-label.sh
# A queue that keeps what it is sent, so that the job's completion times CUPS and not a driver's filters.
queue=LabelRaw
lpadmin -p "$queue" -E -v "file://$VANTREL_SERVICE_DIR/cups/out/raw.pdf" -m raw 2>/dev/null

# Another build of the program, run beside this one as "baseline" (say, before a change).
[ -n "${VANTREL_BASELINE:-}" ] && cp "$VANTREL_BASELINE" "$prog/baseline"
port=$(free_port)
for n in 1 1000 10000; do
  "$build/bin/bench-service-setup" "$prog" "$port" "$work/label$n.mpt" "$n"
  for ((part = 0; part < n / 1000; part++)); do
    seq -f 'VT%08g' $((part * 1000 + 1)) $(((part + 1) * 1000)) >"$work/rows$n-$part.csv"
    glabels_template "$work/rows$n-$part.csv" >"$work/label$n-$part.glabels"
  done
done

# Starts a program binary with fresh copies of the labels (printing moves the current record and saves
# the label). A first request of one label is timed on its own: the first print sets up fonts and the
# printer, which a running service has done long before.
start_program() {
  local binary=$1 n=$2 first
  cp "$work/label$n.mpt" "$work/job.mpt"
  cp "$work/label1.mpt" "$work/first.mpt"
  QT_QPA_PLATFORM=offscreen "$prog/$binary" >"$work/program.log" 2>&1 &
  program_pid=$!
  wait_for 30 listening "$port"
  first=$(serve_rows 1 "$work/first.mpt")
  first_s[$binary]+="${first%% *} "
}

# One request for n rows of a label; prints "reply-seconds done-seconds peak-MiB" or fails with the reply.
# The client times the request itself: starting an interpreter can take longer than a short job.
serve_rows() {
  local n=$1 label=$2 i out replied done peak
  out=$(python3 -c '
import socket, sys, time
start = time.monotonic()
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(sys.argv[2].encode())
reply = b""
while chunk := s.recv(65536):
    reply += chunk
sys.stdout.write("%.6f %s" % (time.monotonic() - start, reply.decode()))' "$port" \
    "{\"FILE_NAME\":\"$label\",\"PRINTER_NAME\":\"$queue\",\"PRINT_COUNT\":\"$n\"}")
  replied=$(date +%s.%N)
  [[ ${out#* } == OK,* ]] || { echo "request for $n rows failed: ${out#* }" >&2; return 1; }
  peak=$(awk '/^VmHWM/ { print $2 / 1024 }' "/proc/$program_pid/status")
  # A job that CUPS stops stays listed: give up after five minutes.
  for ((i = 0; i < 15000; i++)); do
    [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && break
    sleep 0.02
  done
  [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] || { echo "CUPS did not complete the job of $n rows" >&2; return 1; }
  done=$(date +%s.%N)
  echo "${out%% *}" "$(awk -v r="${out%% *}" -v a="$replied" -v b="$done" 'BEGIN { print r + b - a }')" "$peak"
}

# glabels-3-batch over the parts of n rows one after another; prints "seconds peak-MiB".
glabels_rows() {
  local n=$1 part seconds kib total=0 peak=0
  for ((part = 0; part < n / 1000; part++)); do
    /usr/bin/time -f '%e %M' -o "$work/time" glabels-3-batch -o "$work/glabels.pdf" \
      "$work/label$n-$part.glabels" >/dev/null 2>&1
    read -r seconds kib <"$work/time"
    total=$(awk -v a="$total" -v b="$seconds" 'BEGIN { print a + b }')
    peak=$(awk -v a="$peak" -v b="$kib" 'BEGIN { print (b / 1024 > a) ? b / 1024 : a }')
  done
  echo "$total $peak"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A first_s reply_s done_s peak_mib
contenders=(vantrel)
[ -n "${VANTREL_BASELINE:-}" ] && contenders+=(baseline)
command -v glabels-3-batch >/dev/null && contenders+=(glabels)
for ((round = 1; round <= rounds; round++)); do
  for n in 1000 10000; do
    # The order turns every round, so that none always runs on a warmer machine.
    for ((i = 0; i < ${#contenders[@]}; i++)); do
      who=${contenders[$(((i + round) % ${#contenders[@]}))]}
      if [ "$who" = glabels ]; then
        out=$(glabels_rows "$n")
        read -r s p <<<"$out"
        reply_s[$who$n]+="$s "; peak_mib[$who$n]+="$p "
        continue
      fi
      start_program "$who" "$n"
      out=$(serve_rows "$n" "$work/job.mpt")
      stop_program
      read -r r d p <<<"$out"
      reply_s[$who$n]+="$r "; done_s[$who$n]+="$d "; peak_mib[$who$n]+="$p "
    done
  done
done

rate() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.0f", n / s }'; }
med() { tr ' ' '\n' <<<"$1" | grep . | median; }
printf '%-7s %-30s %9s %9s %7s\n' labels program labels/s peak-MiB ratio
for n in 1000 10000; do
  g=$(med "${reply_s[glabels$n]:-}")
  for who in "${contenders[@]}"; do
    r=$(med "${reply_s[$who$n]}")
    if [ "$who" = glabels ]; then
      printf '%-7s %-30s %9s %9.0f\n' "$n" glabels-3-batch "$(rate "$n" "$r")" "$(med "${peak_mib[$who$n]}")"
      continue
    fi
    d=$(med "${done_s[$who$n]}")
    printf '%-7s %-30s %9s %9.0f %7s\n' "$n" "$who, to the reply" "$(rate "$n" "$r")" "$(med "${peak_mib[$who$n]}")" \
      "$([ -n "$g" ] && awk -v a="$g" -v b="$r" 'BEGIN { printf "%.1f", a / b }')"
    printf '%-7s %-30s %9s %9s %7s\n' "$n" "$who, to CUPS completing" "$(rate "$n" "$d")" "" \
      "$([ -n "$g" ] && awk -v a="$g" -v b="$d" 'BEGIN { printf "%.1f", a / b }')"
  done
done
echo "ratio: the program's labels per second over glabels-3-batch's; $rounds rounds, medians."
for who in "${contenders[@]}"; do
  [ "$who" = glabels ] || echo "$who: first request after start (1 label): $(med "${first_s[$who]}") s"
  for n in 1000 10000; do
    echo "$who $n seconds per round: ${reply_s[$who$n]}${done_s[$who$n]:+(CUPS completing: ${done_s[$who$n]})}"
  done
done
exit 0
