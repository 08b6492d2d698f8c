#!/usr/bin/env bash
# The layering check passes on the project and fails on a copy with one include against the link
# order planted in each kind of place and written in each form: a lower folder naming a higher one, two
# folders of one rank naming each other, with quotes, angle brackets or a path relative to the file.
# Its check of the built libraries fails on a library that uses a widget class or a free function of
# Qt Widgets or Print Support, and on a tool or fuzz program below the user interface that needs either.
# It finds a unit of the designer that includes, on some way, a unit that includes it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$root/scripts/check-layering.sh" "$root"

# check_planted FILE FORM: the check fails on a copy of the tree whose FILE also includes FORM; its
# findings are in $work/out.
check_planted() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$root"/{platform,formats,model,barcode,elements,ui,designer,workflows,app} "$work/tree/"
  echo "#include $2" >>"$work/tree/$1"
  if bash "$root/scripts/check-layering.sh" "$work/tree" >"$work/out" 2>&1; then
    echo "planted include of $2 in $1 was not found"
    exit 1
  fi
}

# plant FILE HEADER [FORM]: FILE includes HEADER written as FORM (quoted when none is given).
plant() {
  check_planted "$1" "${3:-\"$2\"}"
  grep -F "layering: $1:" "$work/out" | grep -qF " includes $2 (" || { cat "$work/out"; exit 1; }
}

plant model/UGSet.cpp designer/UMainDesign.h
plant formats/UPlainFile.h model/UGLang.h
plant workflows/scan/UScanWork.h workflows/service/UPrintServer.h
plant model/UGSet.cpp ui/UFmLog.h
plant formats/UPlainFile.cpp platform/desktop/USystemServices.h
plant ui/UKoloForm.cpp platform/desktop/USystemServices.h
# The barcode encoders and the label model share a rank: neither names the other.
plant barcode/UCode128.cpp model/ULabelItem.h
plant model/ULabelItem.cpp barcode/UCode128.h
# Angle brackets and paths relative to the including file.
plant model/UGSet.cpp ui/UFmLog.h "<ui/UFmLog.h>"
plant model/UGSet.cpp ../designer/UMainDesign.h '"../designer/UMainDesign.h"'
plant elements/ULabelText.cpp ./../ui/UKoloForm.h '"./../ui/UKoloForm.h"'

# plant_cycle FILE FORM: FILE of the designer includes the header FORM names, which includes FILE's unit
# on some way; the check names both units in the cycle it finds.
plant_cycle() {
  check_planted "designer/$1" "$2"
  local line
  line=$(grep -F "layering: designer/ has an include cycle among the units" "$work/out") || { cat "$work/out"; exit 1; }
  for unit in "$3" "$4"; do
    grep -qw "$unit" <<<"$line" || { cat "$work/out"; exit 1; }
  done
}

# The designer's units include each other one way only: the surface (its sources too) and the panels
# name no window or panel that names them, in any include form.
plant_cycle UVecRuler.cpp '"designer/UMainDesign.h"' UVecRuler UMainDesign
plant_cycle ULabelDesignInput.cpp '<designer/UFmPropFrame.h>' ULabelDesign UFmPropFrame
plant_cycle UPropText.h '"UPaperProp.h"' UPropText UPaperProp

# A model library whose objects make a widget and call a free function of Qt Widgets, beside empty
# libraries of the other folders.
libs=$work/build
for lib in platform/libvantrel_platform formats/libvantrel_formats model/libvantrel_model \
  barcode/libvantrel_barcode elements/libvantrel_elements; do
  mkdir -p "$libs/$(dirname "$lib")"
  ar rc "$libs/$lib.a"
done
# compile NAME MODULE SOURCE: an object of the source, with the headers of the Qt module.
compile() {
  printf '%b' "$3" >"$work/$1.cpp"
  # shellcheck disable=SC2046
  g++ -std=c++20 -fPIC -c "$work/$1.cpp" -o "$work/$1.o" $(pkg-config --cflags "$2")
}
compile window Qt6Widgets '#include <QWidget>\nvoid MakeWindow() { QWidget window; window.show(); }\n'
compile frame Qt6Widgets '#include <QPainter>\n#include <qdrawutil.h>\nvoid Frame(QPainter* p) { qDrawPlainRect(p, 0, 0, 4, 4, Qt::black); }\n'
ar rc "$libs/model/libvantrel_model.a" "$work/window.o" "$work/frame.o"
# An elements library whose object makes a printer, which brings in Qt Widgets.
compile printer Qt6PrintSupport '#include <QPrinter>\nint PrinterDpi() { QPrinter printer; return printer.resolution(); }\n'
ar rc "$libs/elements/libvantrel_elements.a" "$work/printer.o"
# Programs in the bin folder: a tool that needs Qt Widgets and a fuzz target that needs Print Support
# are found; the print service's fuzz target may need them, and a tool without Qt passes.
compile tool Qt6Core 'void MakeWindow();\nint main(int argc, char**) { if (argc > 5) MakeWindow(); }\n'
compile target Qt6Core 'int PrinterDpi();\nint main(int argc, char**) { return argc > 5 ? PrinterDpi() : 0; }\n'
compile plain Qt6Core 'int main() {}\n'
mkdir -p "$libs/bin"
# shellcheck disable=SC2046
g++ "$work/tool.o" "$work/window.o" -o "$libs/bin/label-png" $(pkg-config --libs Qt6Widgets)
# shellcheck disable=SC2046
g++ "$work/target.o" "$work/printer.o" -o "$libs/bin/fuzz_tags" $(pkg-config --libs Qt6PrintSupport)
cp "$libs/bin/label-png" "$libs/bin/fuzz_print_request"
g++ "$work/plain.o" -o "$libs/bin/run-measured"
if bash "$root/scripts/check-layering.sh" --libraries "$libs" >"$work/out" 2>&1; then
  echo "planted widget and printer in the lower libraries and programs were not found"
  exit 1
fi
for use in "model/libvantrel_model.a uses QWidget::show()" \
  "model/libvantrel_model.a uses qDrawPlainRect(QPainter*, int, int, int, int, QColor const&, int, QBrush const*)" \
  "elements/libvantrel_elements.a uses QPrinter::resolution() const" \
  "bin/label-png needs libQt6Widgets.so.6" "bin/fuzz_tags needs libQt6PrintSupport.so.6"; do
  grep -qF "layering: $libs/$use" "$work/out" || { cat "$work/out"; exit 1; }
done
for allowed in bin/fuzz_print_request bin/run-measured; do
  ! grep -F "layering: $libs/$allowed " "$work/out" || exit 1
done
echo "planted breaches found"
