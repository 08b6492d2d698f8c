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

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

# The folder a path belongs to: workflows/<sub>/x.h is workflows/<sub>, workflows/x.h is workflows.
folder_of() {
  local dir
  dir=$(dirname "$1")
  [ -n "${rank[$dir]+x}" ] && echo "$dir"
}

breaches=0
for folder in "${!rank[@]}"; do
  for file in "$root/$folder"/*.cpp "$root/$folder"/*.h; do
    [ -e "$file" ] || continue
    while IFS=: read -r line header; do
      target=$(folder_of "$header") || continue
      [ "$target" = "$folder" ] && continue
      if [ "${rank[$target]}" -ge "${rank[$folder]}" ]; then
        echo "layering: ${file#"$root"/}:$line includes $header ($target does not come before $folder)"
        breaches=$((breaches + 1))
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
      sed 's/^\([0-9]*\):.*"\([^"]*\)".*/\1:\2/')
  done
done

if [ "$breaches" -gt 0 ]; then
  echo "layering: $breaches include(s) against the link order"
  exit 1
fi
echo "layering: every include follows the link order"
