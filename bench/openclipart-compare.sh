#!/usr/bin/env bash
# Draws every drawing of Debian's openclipart-svg package as Qt's own renderer draws the file and as
# the program does (the drawing filter, then the same renderer), compares the rasters, and counts:
# drawn alike, drawn otherwise, refused by the program (by reason), refused by Qt.
#   bench/openclipart-compare.sh [FOLDER]   (default /usr/share/openclipart/svg; needs build/bin/svg-compare)
# The lines of every file go to $OUT (default /tmp/openclipart-compare.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-/usr/share/openclipart/svg}
out=${OUT:-/tmp/openclipart-compare.txt}
[ -d "$folder" ] || { echo "no $folder: apt-get install openclipart-svg" >&2; exit 1; }
[ -x build/bin/svg-compare ] || cmake --build build --target svg-compare
export QT_QPA_PLATFORM=offscreen
: >"$out"
find -L "$folder" -type f \( -name '*.svg' -o -name '*.svgz' \) -print0 | sort -z |
  xargs -0 -n 200 -P "$(nproc)" build/bin/svg-compare >>"$out" 2>/dev/null
echo "drawings: $(wc -l <"$out")"
echo "drawn alike: $(grep -c '^alike ' "$out" || true)"
echo "drawn otherwise: $(grep -c '^differ ' "$out" || true)"
grep '^differ ' "$out" | sed 's/^/  /' || true
echo "refused by the program, drawn by Qt: $(grep -c '^refused ' "$out" || true)"
grep '^refused ' "$out" | cut -d' ' -f3- | sort | uniq -c | sed 's/^/  /' || true
echo "refused by both: $(grep -c '^both-refused ' "$out" || true)"
grep '^both-refused ' "$out" | cut -d' ' -f3- | sort | uniq -c | sed 's/^/  /' || true
echo "refused by Qt, drawn by the program: $(grep -c '^qt-refused ' "$out" || true)"
grep '^qt-refused ' "$out" | sed 's/^/  /' || true
