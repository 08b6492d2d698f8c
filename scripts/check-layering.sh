#!/usr/bin/env bash
# Checks the link order of the source folders: a file includes headers of its own folder and of the
# folders before it, never of a folder after it or beside it. Every include form counts: quoted,
# angle-bracketed, and relative to the including file. Inside the folders that must have no include
# cycle, no unit reaches itself through the includes of its header and sources. Exits non-zero and
# lists each breach.
#   check-layering.sh [ROOT]                ROOT defaults to the project folder
# With --libraries, checks instead that the built libraries below the user interface use no symbol that
# Qt's widget library or its print support defines (classes and free functions alike), and that the
# tools and fuzz targets below the user interface need neither library.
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

# The programs that need no window, in the build folder's bin: the test tools that draw, save and
# measure, the program's helpers, and every fuzz program but the print service's.
widget_free_programs=(barcode-png label-png label-resave quit-signal-probe run-measured vantrel-xls vantrel-pdf)
ui_fuzz_programs=(fuzz_print_request)

# The libraries a program below the user interface must not need.
widget_libraries='libQt6(Widgets|PrintSupport)\.so'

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

# The symbols a shared library defines, mangled and without their version.
defined_symbols() {
  nm -D --defined-only "$1" | awk 'NF >= 3 { sub(/@.*/, "", $3); print $3 }'
}

# The widget symbols: those that Qt Widgets and Qt Print Support (which needs Widgets) define and
# Qt Gui and Core do not define too.
widget_symbols_of_qt() {
  local lib=$1
  comm -23 \
    <(cat <(defined_symbols "$lib/libQt6Widgets.so.6") <(defined_symbols "$lib/libQt6PrintSupport.so.6") | sort -u) \
    <(cat <(defined_symbols "$lib/libQt6Gui.so.6") <(defined_symbols "$lib/libQt6Core.so.6") | sort -u)
}

# Lists each symbol that archive $1 leaves undefined and file $2 names; fails when there is one.
widget_symbols() {
  local archive=$1 symbols=$2 found
  found=$(nm --undefined-only "$archive" 2>/dev/null | awk 'NF == 2 { print $2 }' | sort -u |
    comm -12 - "$symbols" | c++filt || true)
  [ -z "$found" ] && return 0
  head -n 20 <<<"$found" | sed "s|^|layering: $archive uses |"
  echo "layering: $archive uses $(wc -l <<<"$found") widget symbol(s)"
  return 1
}

# Fails, naming them, when program $1 needs the widget or print support library, directly or through
# the libraries it loads.
widget_needs() {
  local program=$1 needed
  needed=$(ldd "$program" 2>/dev/null | awk '{ print $1 }' | grep -E "^$widget_libraries" || true)
  [ -z "$needed" ] && return 0
  sed "s|^|layering: $program needs |" <<<"$needed"
  return 1
}

# The programs of bin folder $1 that must need no window library, one per line.
widget_free_programs_in() {
  local bin=$1 name program
  for name in "${widget_free_programs[@]}"; do echo "$bin/$name"; done
  for program in "$bin"/fuzz_* "$bin"/fuzz-*; do
    [ -e "$program" ] || continue
    name=${program##*/}
    [[ " ${ui_fuzz_programs[*]} " == *" $name "* ]] || echo "$program"
  done
}

check_libraries() {
  local build=$1 symbols breaches=0 archive program
  symbols=$(mktemp)
  trap 'rm -f "$symbols"' RETURN
  widget_symbols_of_qt "$(qt_lib_dir "$build")" >"$symbols"
  [ -s "$symbols" ] || { echo "layering: no widget symbols found in the Qt libraries"; return 1; }
  for archive in "${widget_free[@]}"; do
    if [ ! -f "$build/$archive" ]; then
      echo "layering: $build/$archive is not built"
      breaches=$((breaches + 1))
    elif ! widget_symbols "$build/$archive" "$symbols"; then
      breaches=$((breaches + 1))
    fi
  done
  while read -r program; do
    if [ ! -f "$program" ]; then
      echo "layering: $program is not built"
      breaches=$((breaches + 1))
    elif ! widget_needs "$program"; then
      breaches=$((breaches + 1))
    fi
  done < <(widget_free_programs_in "$build/bin")
  if [ "$breaches" -gt 0 ]; then
    echo "layering: $breaches librar(y/ies) or program(s) below the user interface use widgets"
    return 1
  fi
  echo "layering: the libraries and programs below the user interface use no widget"
}

if [ "${1:-}" = "--libraries" ]; then
  check_libraries "${2:-$here/build}"
  exit
fi

root=${1:-$here}

# The awk function that drops "." and resolves ".." in a path relative to the project folder.
normal_path='
  function normal(path,   n, parts, i, out, depth, kept) {
    n = split(path, parts, "/")
    depth = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == ".." && depth > 0 && kept[depth] != "..") { depth--; continue }
      kept[++depth] = parts[i]
    }
    out = ""
    for (i = 1; i <= depth; i++) out = out (i > 1 ? "/" : "") kept[i]
    return out
  }'

# Folders whose units include each other one way only, so that each can be read and tested without
# those that use it. A unit is a header with the sources of its name: X.h, X.cpp and sources named
# X... that have no header of their own (ULabelDesignInput.cpp belongs to ULabelDesign).
acyclic=(designer)

# Prints "unit unit" for each unit of folder $1 and each unit of the folder it includes, in any form.
unit_includes() {
  local folder=$1
  (cd "$root" && grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$folder"/*.h "$folder"/*.cpp) |
    awk -v folder="$folder" -v headers="$(cd "$root/$folder" && ls -- *.h 2>/dev/null | tr '\n' ' ')" "$normal_path"'
      # The unit of a file name without its folder: its own header, else the longest header name that
      # starts it.
      function unit(name,   stem, best, h) {
        stem = name; sub(/\.[^.]*$/, "", stem)
        if (stem in header) return stem
        best = ""
        for (h in header) if (index(stem, h) == 1 && length(h) > length(best)) best = h
        return best == "" ? stem : best
      }
      BEGIN {
        n = split(headers, list, " ")
        for (i = 1; i <= n; i++) { h = list[i]; sub(/\.h$/, "", h); header[h] = 1 }
      }
      {
        file = $0; sub(/:.*/, "", file)
        text = $0; sub(/^[^:]*:/, "", text)
        quoted = text ~ /^[^<"]*"/
        included = text
        if (quoted) { sub(/^[^"]*"/, "", included); sub(/".*$/, "", included) }
        else { sub(/^[^<]*</, "", included); sub(/>.*$/, "", included) }
        path = normal(included)
        if (quoted && (included !~ /\// || included ~ /^\.\.?\//)) path = normal(folder "/" included)
        name = path; sub(/^.*\//, "", name)
        if (path != folder "/" name || !(substr(name, 1, length(name) - 2) in header)) next
        from = file; sub(/^.*\//, "", from)
        print unit(from), unit(name)
      }'
}

cycles=0
for folder in "${acyclic[@]}"; do
  if ! loops=$(unit_includes "$folder" | tsort 2>&1 >/dev/null); then
    echo "layering: $folder/ has an include cycle among the units$(sed -n 's/^tsort: \([^-].*\)/ \1/p' <<<"$loops" |
      awk '!seen[$0]++' | tr -d '\n')"
    cycles=$((cycles + 1))
  fi
done

# Folders in link order; folders on one line share a rank and must not include each other. The
# barcode encoders stand beside the label model: neither needs the other.
layers=(
  "platform"
  "formats"
  "model barcode"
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

# grep prints file:line:text of every include; awk first reads the list of the tree's files, so that
# a quoted include resolves as the compiler resolves it: beside the including file when it lies there
# (or is written relative to it), else from the project folder, where angle brackets always look.
(cd "$root" && grep -Hn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${files[@]}") |
  awk -v ranks="$ranks" "$normal_path"'
    function folder(path) { if (path !~ /\//) return ""; sub(/\/[^\/]*$/, "", path); return path }
    BEGIN {
      n = split(ranks, entries, " ")
      for (i = 1; i <= n; i++) { split(entries[i], kv, "="); rank[kv[1]] = kv[2] }
    }
    FNR == NR { tree[$0] = 1; next }
    {
      file = $0; sub(/:.*/, "", file)
      line = $0; sub(/^[^:]*:/, "", line); text = line; sub(/:.*/, "", line); sub(/^[^:]*:/, "", text)
      quoted = text ~ /^[^<"]*"/
      header = text
      if (quoted) { sub(/^[^"]*"/, "", header); sub(/".*$/, "", header) }
      else { sub(/^[^<]*</, "", header); sub(/>.*$/, "", header) }
      from = folder(file)
      path = normal(header)
      beside = normal(from "/" header)
      if (quoted && (beside in tree || header ~ /^\.\.?\//)) path = beside
      to = folder(path)
      if (!(to in rank) || to == from || rank[to] < rank[from]) next
      printf "layering: %s:%s includes %s (%s does not come before %s)\n", file, line, header, to, from
      breaches++
    }
    END {
      if (breaches) { printf "layering: %d include(s) against the link order\n", breaches; exit 1 }
      print "layering: every include follows the link order"
    }' <(printf '%s\n' "${files[@]}") -
if [ "$cycles" -gt 0 ]; then
  exit 1
fi
echo "layering: no include cycle in ${acyclic[*]}"
