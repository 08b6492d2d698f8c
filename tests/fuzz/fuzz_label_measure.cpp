// The measure of a label file's XML, as opening a label takes it before parsing it: the counts are the
// same however the bytes arrive, and what it passes is parsed.
#include <cstdlib>

#include "FuzzSupport.h"
#include "model/UXmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzInitCore();
  const QByteArray bytes = FuzzBytes(data, size);
  TXmlShape whole(TXmlDocument::KLimits);
  whole.Feed(bytes);
  // The same bytes in two pieces, cut where the first byte says.
  const qsizetype cut = bytes.isEmpty() ? 0 : uchar(bytes[0]) * bytes.size() / 256;
  TXmlShape pieces(TXmlDocument::KLimits);
  if (pieces.Feed(QByteArrayView(bytes).first(cut)))
    pieces.Feed(QByteArrayView(bytes).sliced(cut));
  if (whole.Excess() != pieces.Excess() ||
      (whole.Excess() == TXmlShape::TExcess::None &&
       (whole.Elements() != pieces.Elements() || whole.Attributes() != pieces.Attributes() ||
        whole.Expanded() != pieces.Expanded() || whole.Texts() != pieces.Texts())))
    std::abort();
  TXmlDocument().LoadFromBytes(bytes);
  return 0;
}
