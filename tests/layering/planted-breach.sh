#!/usr/bin/env bash
# The layering check passes on the project and fails on a copy with one include against the link
# order planted in each kind of place: a lower folder naming a higher one, and two folders of one
# rank naming each other. Its check of the built libraries fails on a library that makes a widget.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$root/scripts/check-layering.sh" "$root"

plant() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$root"/{platform,formats,model,barcode,elements,ui,designer,workflows,app} "$work/tree/"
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
plant model/UGSet.cpp ui/UFmLog.h
plant formats/UPlainFile.cpp platform/desktop/USystemServices.h
plant ui/UKoloForm.cpp platform/desktop/USystemServices.h

# A model library whose one object makes a widget, beside empty libraries of the other folders.
libs=$work/build
for lib in platform/libvantrel_platform formats/libvantrel_formats model/libvantrel_model \
  barcode/libvantrel_barcode elements/libvantrel_elements; do
  mkdir -p "$libs/$(dirname "$lib")"
  ar rc "$libs/$lib.a"
done
printf '#include <QWidget>\nvoid MakeWindow() { QWidget window; window.show(); }\n' >"$work/window.cpp"
# shellcheck disable=SC2046
g++ -std=c++20 -fPIC -c "$work/window.cpp" -o "$work/window.o" $(pkg-config --cflags Qt6Widgets)
ar rc "$libs/model/libvantrel_model.a" "$work/window.o"
# An elements library whose object makes a printer, which brings in Qt Widgets.
printf '#include <QPrinter>\nint PrinterDpi() { QPrinter printer; return printer.resolution(); }\n' >"$work/printer.cpp"
# shellcheck disable=SC2046
g++ -std=c++20 -fPIC -c "$work/printer.cpp" -o "$work/printer.o" $(pkg-config --cflags Qt6PrintSupport)
ar rc "$libs/elements/libvantrel_elements.a" "$work/printer.o"
if bash "$root/scripts/check-layering.sh" --libraries "$libs" >"$work/out" 2>&1; then
  echo "planted widget and printer in the lower libraries were not found"
  exit 1
fi
for use in "model/libvantrel_model.a uses QWidget::show()" "elements/libvantrel_elements.a uses QPrinter::resolution() const"; do
  grep -qF "layering: $libs/$use" "$work/out" || { cat "$work/out"; exit 1; }
done
echo "planted breaches found"
