// The drawing filter, as pictures from label files, picture files and the clipboard reach it: the
// bytes of a drawing file. A drawing it passes is passed again, the same, from the text a label stores
// of it, and the renderer reads what it passes.
#include <QSvgRenderer>
#include <cstdlib>

#include "FuzzSupport.h"
#include "elements/USvgFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzInit();
  const TSvgFilter filter(FuzzBytes(data, size));
  if (!filter.Ok())
    return 0;
  if (TSvgFilter(QString::fromUtf8(filter.Text())).Svg() != filter.Svg())
    std::abort();
  const QSvgRenderer renderer(filter.Svg());
  return 0;
}
