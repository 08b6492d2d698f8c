// A label file as the designer, the print service and label-png open it, then its first cell drawn
// as printing draws it.
#include <exception>

#include "FuzzSupport.h"
#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"

namespace {

// Two dots per millimetre; a cell image larger than this is not drawn by the harness.
constexpr double KDotsPerMM = 2.0;
constexpr double KMaxCellDots = 4e6;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzInit();
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  try {
    doc.LoadFromStream(FuzzBytes(data, size));
  } catch (const std::exception&) {
    return 0;
  }
  const double w = doc.FWidth.ToMM() * KDotsPerMM, h = doc.FHeight.ToMM() * KDotsPerMM;
  if (w * h > KMaxCellDots)
    return 0;
  try {
    TLabelRender(doc).RenderCell(0, 0, KDotsPerMM, KDotsPerMM);
  } catch (const std::exception&) {
  }
  return 0;
}
