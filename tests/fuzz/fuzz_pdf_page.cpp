// A PDF page element whose stored document is the input, read and drawn as the designer, the print
// service and label-png draw it: through the helper program, whose time and memory are limited.
#include "FuzzSupport.h"
#include "elements/ULabelPdf.h"
#include "model/ULabelPrint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzInit();
  TLabelPrint doc;
  TLabelPdf pdf(&doc);
  pdf.SetRight(pdf.Left() + 20_mm);
  pdf.SetBottom(pdf.Top() + 20_mm);
  if (pdf.LoadImageFromData(FuzzBytes(data, size), QStringLiteral("pdf")))
    pdf.GenDesignBits(2.0);
  return 0;
}
