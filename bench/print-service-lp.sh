#!/usr/bin/env bash
# One-label requests through CUPS beside `lp`, in the same run: the program started with its print
# service, a private cupsd on a Unix socket with a raw queue that throws the jobs away, and the bench
# label of one row (60 x 40 mm: a Chinese and Latin text, a Code 128 and a QR Code). The service answers
# once CUPS has accepted the job, as `lp` returns then; `lp` sends the PDF of that same label, as the
# service wrote it. One client and eight at once, alternating over several rounds; medians of requests
# per second, and the IPP requests cupsd logged per service request. Everything started here is stopped
# on exit.
#   bash bench/print-service-lp.sh [build folder] [requests per run] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
requests=${2:-400}
rounds=${3:-3}
for tool in vantrel bench-service-setup; do
  [ -x "$build/bin/$tool" ] || { echo "build first: $build/bin/$tool is missing" >&2; exit 1; }
done

source bench/service-program.sh
cups=$work/cups
# Every request in the access log, so that the look-ups can be counted; no job history to weigh on cupsd.
sed -i 's/^LogLevel warn$/LogLevel warn\nAccessLogLevel all\nPreserveJobHistory No/' "$cups/etc/cupsd.conf"
kill -HUP "${SERVICE_PIDS[0]}"
sleep 1
wait_for 10 sh -c 'lpstat -r | grep -q "is running"'
lpadmin -p LabelRaw -E -v "file:///dev/null" -m raw 2>/dev/null
# A queue that holds its jobs: the held job's spool file is the PDF that lp sends. (A stopped queue takes
# no job of the service's.)
lpadmin -p LabelKeep -E -v "file:///dev/null" -m raw -o job-hold-until-default=indefinite 2>/dev/null

port=$(free_port)
"$build/bin/bench-service-setup" "$prog" "$port" "$work/label.mpt" 1
QT_QPA_PLATFORM=offscreen "$prog/vantrel" >"$work/program.log" 2>&1 &
program_pid=$!
wait_for 30 listening "$port"

# "<service|lp> <clients> <count>": the seconds for count requests from that many clients at once.
cat >"$work/drive.py" <<'PY'
import socket, subprocess, sys, threading, time
kind, clients, count, port, label, queue, pdf = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), *sys.argv[5:8]
request = ('{"FILE_NAME":"%s","PRINTER_NAME":"%s"}' % (label, queue)).encode()
failed = []
def one():
    if kind == "lp":
        if subprocess.run(["lp", "-d", queue, "-t", "label", pdf], stdout=subprocess.DEVNULL).returncode:
            failed.append("lp")
        return
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(request)
    reply = b""
    while chunk := s.recv(65536):
        reply += chunk
    s.close()
    if not reply.startswith(b"OK,"):
        failed.append(reply.decode())
def client(n):
    for _ in range(n):
        one()
start = time.monotonic()
threads = [threading.Thread(target=client, args=(count // clients,)) for _ in range(clients)]
for t in threads: t.start()
for t in threads: t.join()
if failed:
    sys.exit("failed: " + failed[0])
print("%.6f" % (time.monotonic() - start))
PY
drive() { python3 "$work/drive.py" "$1" "$2" "$3" "$port" "$work/label.mpt" "${4:-LabelRaw}" "$work/label.pdf"; }
# The PDF that lp sends: the service's own job for the label.
drive service 1 1 LabelKeep >/dev/null
cp "$(ls "$cups"/spool/d*-001 | head -1)" "$work/label.pdf"
cancel -a LabelKeep
head -c 5 "$work/label.pdf" | grep -q '%PDF-' || { echo "no PDF spooled" >&2; exit 1; }

# Look-ups: the IPP requests of a few requests, after the first has looked the queue up.
drive service 1 1 >/dev/null
: >"$cups/log/access_log"
drive service 1 20 >/dev/null
ipp=$(awk '{ print $(NF-1) }' "$cups/log/access_log" | sort | uniq -c | awk '{ printf "%s %.1f, ", $2, $1 / 20 }')

declare -A seconds
for ((round = 1; round <= rounds; round++)); do
  for clients in 1 8; do
    for who in service lp; do
      seconds[$who$clients]+="$(drive "$who" "$clients" "$requests") "
      # The queue empties before the next run, so no run pays for the last one's backlog.
      wait_for 120 sh -c '[ -z "$(lpstat -o 2>/dev/null)" ]'
    done
  done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%-8s %-28s %10s %7s\n' clients sender requests/s ratio
for clients in 1 8; do
  s=$(median <<<"${seconds[service$clients]}")
  l=$(median <<<"${seconds[lp$clients]}")
  printf '%-8s %-28s %10.1f %7.2f\n' "$clients" "print service" "$(awk -v n="$requests" -v s="$s" 'BEGIN { print n / s }')" \
    "$(awk -v a="$l" -v b="$s" 'BEGIN { print a / b }')"
  printf '%-8s %-28s %10.1f\n' "$clients" "lp of the same PDF" "$(awk -v n="$requests" -v s="$l" 'BEGIN { print n / s }')"
done
echo "ratio: the service's requests per second over lp's; $requests requests a run, $rounds rounds, medians."
echo "IPP requests per service request: ${ipp%, }"
for key in "${!seconds[@]}"; do echo "$key seconds per run: ${seconds[$key]}"; done | sort
exit 0
