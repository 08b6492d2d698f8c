#!/usr/bin/env bash
# The print job against glabels-3-batch on the same label and rows, one core each, in the same run:
# a 60 x 40 mm label with a Chinese and Latin text, a Code 128 and a QR Code of one data field, printed
# to a PDF file from 1,000 and 10,000 rows. Reports labels per second, peak resident memory and PDF
# bytes per label of both, and the ratio. The peer prints 10,000 rows as 10 processes of 1,000, one after
# another (one process on 10,000 rows grows by GiBs); its time is their sum, its peak the largest.
# glabels (Debian package) is installed here when missing and the script runs as root; it is used by
# the benches only.
#   bash bench/print-compare.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bin/bench_print_job"
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
core=(taskset -c 0)
command -v taskset >/dev/null || core=()

if ! command -v glabels-3-batch >/dev/null && [ "$(id -u)" = 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends glabels >/dev/null || true
fi

source bench/glabels-label.sh

# A counter of a Google Benchmark console line.
counter() { sed -n "s/.*$1=\([0-9.]*\)\([kM]\?\).*/\1 \2/p" | awk '{ m = $2 == "k" ? 1000 : ($2 == "M" ? 1000000 : 1); print $1 * m }'; }

printf '%-9s %-14s %12s %14s %16s\n' labels program labels/s peak-MiB pdf-bytes/label
for n in 1000 10000; do
  line=$(QT_QPA_PLATFORM=offscreen "${core[@]}" "$bench" --benchmark_filter="BM_PrintRecordsToPdf/$n/" 2>/dev/null | grep BM_)
  ours=$(counter labels_per_s <<<"$line")
  printf '%-9s %-14s %12.0f %14.1f %16.0f\n' "$n" vantrel "$ours" "$(counter peak_rss_MB <<<"$line")" \
    "$(counter pdf_bytes_per_label <<<"$line")"
  command -v glabels-3-batch >/dev/null || continue
  seconds=0 kib=0 bytes=0
  for ((part = 0; part < n / 1000; part++)); do
    seq -f 'VT%08g' $((part * 1000 + 1)) $(((part + 1) * 1000)) >"$work/rows.csv"
    glabels_template "$work/rows.csv" >"$work/label.glabels"
    /usr/bin/time -f '%e %M' -o "$work/time" "${core[@]}" glabels-3-batch -o "$work/glabels.pdf" \
      "$work/label.glabels" >/dev/null 2>&1
    read -r s k <"$work/time"
    seconds=$(awk -v a="$seconds" -v b="$s" 'BEGIN { print a + b }')
    kib=$(awk -v a="$kib" -v b="$k" 'BEGIN { print (b > a) ? b : a }')
    bytes=$((bytes + $(stat -c %s "$work/glabels.pdf")))
  done
  theirs=$(awk -v n="$n" -v s="$seconds" 'BEGIN { print n / s }')
  printf '%-9s %-14s %12.0f %14.1f %16.0f\n' "$n" glabels-3-batch "$theirs" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="$bytes" -v n="$n" 'BEGIN { print b / n }')"
  printf '%-9s %-14s %12.1f\n' "$n" ratio "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
done
