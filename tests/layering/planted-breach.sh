#!/usr/bin/env bash
# The layering check passes on the project and fails on a copy with one include against the link
# order planted in each kind of place: a lower folder naming a higher one, and two folders of one
# rank naming each other.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$root/scripts/check-layering.sh" "$root"

plant() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$root"/{platform,formats,model,barcode,elements,designer,workflows,app} "$work/tree/"
  echo "#include \"$2\"" >>"$work/tree/$1"
  if bash "$root/scripts/check-layering.sh" "$work/tree" >"$work/out" 2>&1; then
    echo "planted include of $2 in $1 was not found"
    exit 1
  fi
  grep -q "^layering: $1:.* includes $2" "$work/out" || { cat "$work/out"; exit 1; }
}

plant model/UGSet.cpp designer/UMainDesign.h
plant formats/UPlainFile.h model/UGLang.h
plant workflows/scan/UScanWork.h workflows/service/UPrintServer.h
echo "planted breaches found"
