/*
 * Reads and writes a Data Matrix barcode's code page, symbol size, encodation and pixel size by
 * forwarding each call to the TfrxBarcodeDataMatrix that FWhose points to. Each setter calls
 * Changed() after writing its value.
 */
#include "UDataMatrixProperties.h"

#include <QtGlobal>

TfrxBarcodeDataMatrix& TfrxDataMatrixProperties::DataMatrix() const
{
  auto* dm = dynamic_cast<TfrxBarcodeDataMatrix*>(FWhose);
  // Q_ASSERT checks only in debug builds, so the owner must be a Data Matrix barcode.
  Q_ASSERT(dm);
  return *dm;
}

void TfrxDataMatrixProperties::Assign(const TfrxBarcode2DProperties& source)
{
  const auto* src = dynamic_cast<const TfrxDataMatrixProperties*>(&source);
  // Options from another kind of 2D barcode are ignored. Copying goes through the setters, so
  // Changed() runs four times.
  if (!src)
    return;
  SetCodePage(src->CodePage());
  SetSymbolSize(src->SymbolSize());
  SetEncoding(src->Encoding());
  SetPixelSize(src->PixelSize());
}

int TfrxDataMatrixProperties::CodePage() const
{
  return DataMatrix().CodePage();
}

void TfrxDataMatrixProperties::SetCodePage(int codePage)
{
  DataMatrix().SetCodePage(codePage);
  Changed();
}

DatamatrixSymbolSize TfrxDataMatrixProperties::SymbolSize() const
{
  return DataMatrix().SymbolSize();
}

void TfrxDataMatrixProperties::SetSymbolSize(DatamatrixSymbolSize size)
{
  DataMatrix().SetSymbolSize(size);
  Changed();
}

DatamatrixEncoding TfrxDataMatrixProperties::Encoding() const
{
  return DataMatrix().Encoding();
}

void TfrxDataMatrixProperties::SetEncoding(DatamatrixEncoding encoding)
{
  DataMatrix().SetEncoding(encoding);
  Changed();
}

int TfrxDataMatrixProperties::PixelSize() const
{
  return DataMatrix().PixelSize();
}

void TfrxDataMatrixProperties::SetPixelSize(int pixels)
{
  DataMatrix().SetPixelSize(qMax(2, pixels));
  Changed();
}
