#!/usr/bin/env bash
# The print job against glabels-3-batch on the same label and rows, one core each, in the same run:
# a 60 x 40 mm label with a Chinese and Latin text, a Code 128 and a QR Code of one data field, printed
# to a PDF file from 1,000 and 10,000 rows. Reports labels per second, peak resident memory and PDF
# bytes per label of both, and the ratio. glabels (Debian package) is installed here when missing and
# the script runs as root; it is used by this script only.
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

# A counter of a Google Benchmark console line.
counter() { sed -n "s/.*$1=\([0-9.]*\)\([kM]\?\).*/\1 \2/p" | awk '{ m = $2 == "k" ? 1000 : ($2 == "M" ? 1000000 : 1); print $1 * m }'; }

pt() { awk -v mm="$1" 'BEGIN { printf "%.3fpt", mm * 72 / 25.4 }'; }

glabels_template() {
  local csv=$1 obj='a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"'
  cat <<EOF
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Vantrel" part="B60x40" size="Other" width="$(pt 60)" height="$(pt 40)" description="bench label">
    <Meta category="label"/>
    <Label-rectangle id="0" width="$(pt 60)" height="$(pt 40)" round="0pt" x_waste="0pt" y_waste="0pt">
      <Markup-margin size="0pt"/>
      <Layout nx="1" ny="1" x0="0pt" y0="0pt" dx="$(pt 60)" dy="$(pt 40)"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="$(pt 2)" y="$(pt 2)" w="$(pt 34)" h="$(pt 6)" $obj justify="Left" valign="Top" auto_shrink="False">
      <Span font_family="Sans" font_size="10" font_weight="Normal" font_italic="False" color="0x000000ff" line_spacing="1">标签 <Field name="1"/></Span>
    </Object-text>
    <Object-barcode x="$(pt 2)" y="$(pt 10)" w="$(pt 34)" h="$(pt 20)" $obj backend="gnu-barcode" style="Code128" text="False" checksum="True" color="0x000000ff" field="1"/>
    <Object-barcode x="$(pt 38)" y="$(pt 10)" w="$(pt 20)" h="$(pt 20)" $obj backend="libqrencode" style="IEC18004" text="False" checksum="True" color="0x000000ff" field="1"/>
  </Objects>
  <Merge type="Text/Comma" src="$csv"/>
</Glabels-document>
EOF
}

printf '%-9s %-14s %12s %14s %16s\n' labels program labels/s peak-MiB pdf-bytes/label
for n in 1000 10000; do
  line=$(QT_QPA_PLATFORM=offscreen "${core[@]}" "$bench" --benchmark_filter="BM_PrintRecordsToPdf/$n/" 2>/dev/null | grep BM_)
  ours=$(counter labels_per_s <<<"$line")
  printf '%-9s %-14s %12.0f %14.1f %16.0f\n' "$n" vantrel "$ours" "$(counter peak_rss_MB <<<"$line")" \
    "$(counter pdf_bytes_per_label <<<"$line")"
  command -v glabels-3-batch >/dev/null || continue
  seq -f 'VT%08g' 1 "$n" >"$work/rows$n.csv"
  glabels_template "$work/rows$n.csv" >"$work/label$n.glabels"
  /usr/bin/time -f '%e %M' -o "$work/time$n" "${core[@]}" glabels-3-batch -o "$work/glabels$n.pdf" \
    "$work/label$n.glabels" >/dev/null 2>&1
  read -r seconds kib <"$work/time$n"
  theirs=$(awk -v n="$n" -v s="$seconds" 'BEGIN { print n / s }')
  printf '%-9s %-14s %12.0f %14.1f %16.0f\n' "$n" glabels-3-batch "$theirs" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="$(stat -c %s "$work/glabels$n.pdf")" -v n="$n" 'BEGIN { print b / n }')"
  printf '%-9s %-14s %12.1f\n' "$n" ratio "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
done
