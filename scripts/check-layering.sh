#!/usr/bin/env bash
# Checks the link order of the source folders: a file includes headers of its own folder and of the
# folders before it, never of a folder after it or beside it. Exits non-zero and lists each breach.
#   check-layering.sh [ROOT]    ROOT defaults to the project folder
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# Folders in link order; folders on one line share a rank and must not include each other.
layers=(
  "platform"
  "formats"
  "model"
  "barcode"
  "elements"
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
