#pragma once

#include "barcode/UBarcode2DProperties.h"
#include "barcode/UBarcodeDataMatrix.h"

// The options of a Data Matrix encoder; code page, size and encodation re-encode its symbol.
class TfrxDataMatrixProperties : public TfrxBarcode2DProperties {
public:
  void Assign(const TfrxBarcode2DProperties& source) override;

  int CodePage() const;
  void SetCodePage(int codePage);
  DatamatrixSymbolSize SymbolSize() const;
  void SetSymbolSize(DatamatrixSymbolSize size);
  DatamatrixEncoding Encoding() const;
  void SetEncoding(DatamatrixEncoding encoding);
  int PixelSize() const;
  // Values below 2 become 2.
  void SetPixelSize(int pixels);

private:
  TfrxBarcodeDataMatrix& DataMatrix() const;
};
