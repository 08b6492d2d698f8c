#!/usr/bin/env bash
# Checks the link order of the source folders: a file includes headers of its own folder and of the
# folders before it, never of a folder after it or beside it. Exits non-zero and lists each breach.
#   check-layering.sh [ROOT]                ROOT defaults to the project folder
# With --libraries, checks instead that the built libraries below the user interface name no class of
# Qt's widget library or of its print support.
#   check-layering.sh --libraries [BUILD]   BUILD defaults to the project's folder build
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# The libraries that need no window, as the build folder holds them.
widget_free=(
  platform/libvantrel_platform.a
  formats/libvantrel_formats.a
  model/libvantrel_model.a
  barcode/libvantrel_barcode.a
  elements/libvantrel_elements.a
)

# The folder of the Qt libraries the build folder $1 was configured with.
qt_lib_dir() {
  local dir
  dir=$(sed -n 's/^Qt6Core_DIR:PATH=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
  if [ -n "$dir" ]; then
    (cd "$dir/../.." && pwd)
  else
    pkg-config --variable=libdir Qt6Core
  fi
}

# Class names a shared library defines.
defined_classes() {
  nm -DC --defined-only "$1" | grep -oE '\bQ[A-Za-z0-9_]+::' | tr -d ':' | sort -u
}

# The widget classes: those of Qt Widgets and Qt Print Support (which needs Widgets) that Qt Gui and
# Core do not define too.
widget_classes() {
  local lib=$1
  comm -23 \
    <(cat <(defined_classes "$lib/libQt6Widgets.so.6") <(defined_classes "$lib/libQt6PrintSupport.so.6") | sort -u) \
    <(cat <(defined_classes "$lib/libQt6Gui.so.6") <(defined_classes "$lib/libQt6Core.so.6") | sort -u)
}

# Lists each undefined symbol of archive $1 that names a class of file $2; fails when there is one.
widget_symbols() {
  local archive=$1 classes=$2 found
  found=$(nm -C --undefined-only "$archive" 2>/dev/null | sed -n 's/^ *U //p' | sort -u |
    grep -wFf "$classes" || true)
  [ -z "$found" ] && return 0
  head -n 20 <<<"$found" | sed "s|^|layering: $archive uses |"
  echo "layering: $archive uses $(wc -l <<<"$found") widget symbol(s)"
  return 1
}

check_libraries() {
  local build=$1 classes breaches=0 archive
  classes=$(mktemp)
  trap 'rm -f "$classes"' RETURN
  widget_classes "$(qt_lib_dir "$build")" | sort -u >"$classes"
  [ -s "$classes" ] || { echo "layering: no widget classes found in the Qt libraries"; return 1; }
  for archive in "${widget_free[@]}"; do
    if [ ! -f "$build/$archive" ]; then
      echo "layering: $build/$archive is not built"
      breaches=$((breaches + 1))
    elif ! widget_symbols "$build/$archive" "$classes"; then
      breaches=$((breaches + 1))
    fi
  done
  if [ "$breaches" -gt 0 ]; then
    echo "layering: $breaches librar(y/ies) below the user interface use widgets"
    return 1
  fi
  echo "layering: the libraries below the user interface use no widget"
}

if [ "${1:-}" = "--libraries" ]; then
  check_libraries "${2:-$here/build}"
  exit
fi

root=${1:-$here}

# Folders in link order; folders on one line share a rank and must not include each other.
layers=(
  "platform"
  "formats"
  "model"
  "barcode"
  "elements"
  "ui platform/desktop"
  "designer"
  "workflows/editors"
  "workflows/data"
  "workflows/sources workflows/scan workflows/service"
  "workflows"
  "app"
)

ranks=""
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do ranks+="$folder=$i "; done
done

files=()
for entry in $ranks; do
  for file in "$root/${entry%=*}"/*.cpp "$root/${entry%=*}"/*.h; do
    [ -e "$file" ] && files+=("${file#"$root"/}")
  done
done

# grep prints file:line:text of every quoted include; a header's folder is the path without its name.
(cd "$root" && grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}") |
  awk -v ranks="$ranks" '
    function folder(path) { sub(/\/[^\/]*$/, "", path); return path }
    BEGIN {
      n = split(ranks, entries, " ")
      for (i = 1; i <= n; i++) { split(entries[i], kv, "="); rank[kv[1]] = kv[2] }
    }
    {
      split($0, parts, ":")
      file = parts[1]; line = parts[2]
      header = $0; sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
      from = folder(file); to = folder(header)
      if (!(to in rank) || to == from || rank[to] < rank[from]) next
      printf "layering: %s:%s includes %s (%s does not come before %s)\n", file, line, header, to, from
      breaches++
    }
    END {
      if (breaches) { printf "layering: %d include(s) against the link order\n", breaches; exit 1 }
      print "layering: every include follows the link order"
    }'
