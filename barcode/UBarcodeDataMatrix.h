#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "barcode/UBarcode2DBase.h"
#include "barcode/UDataMatrixEncodation.h"

struct TDataMatrixSymbolInfo;

// Symbol sizes, rows x columns, in the order of the automatic choice; the ordinals are stored.
enum class DatamatrixSymbolSize {
  AutoSize, Size10x10, Size12x12, Size8x18, Size14x14, Size8x32, Size16x16, Size12x26, Size18x18,
  Size20x20, Size12x36, Size22x22, Size16x36, Size24x24, Size26x26, Size16x48, Size32x32, Size36x36,
  Size40x40, Size44x44, Size48x48, Size52x52, Size64x64, Size72x72, Size80x80, Size88x88, Size96x96,
  Size104x104, Size120x120, Size132x132, Size144x144
};

// The Data Matrix ECC 200 encoder. It never raises: a failed encoding leaves the previous symbol and
// becomes the error text that the view draws instead.
class TfrxBarcodeDataMatrix : public TfrxBarcode2DBase {
public:
  TfrxBarcodeDataMatrix();

  void SetText(const QString& text) override;
  void Assign(const TfrxBarcode2DBase& src) override;

  int CodePage() const { return FCodePage; }
  void SetCodePage(int codePage);
  DatamatrixEncoding Encoding() const { return FEncoding; }
  void SetEncoding(DatamatrixEncoding encoding);
  DatamatrixSymbolSize SymbolSize() const { return FSymbolSize; }
  void SetSymbolSize(DatamatrixSymbolSize size);
  int PixelSize() const { return FPixelWidth; }
  void SetPixelSize(int pixels);

  // The codewords of the symbol: data, padding, then the interleaved error correction.
  const std::vector<uint8_t>& Codewords() const { return FCodewords; }

  // The text a GS1 element encodes: a leading group separator marks FNC1, and a value that already
  // starts with an FNC1 mark ("&1;" or the separator) keeps just that one.
  static QString GS1Text(const QString& value);

private:
  void Encode();
  // Step by step: the size that holds the data, padding, error correction, modules.
  const TDataMatrixSymbolInfo& ChooseSize(const QByteArray& data, bool fnc1, std::vector<uint8_t>& cw) const;
  static void Pad(std::vector<uint8_t>& cw, int capacity);
  static void AddErrorCorrection(std::vector<uint8_t>& cw, const TDataMatrixSymbolInfo& size);
  // The source of every module, row by row, each row filled up to whole bytes: the number of a bit of the
  // codewords followed by a codeword of ones (the patterns and fixed corners) and one of zeros (light).
  static const std::vector<uint16_t>& ModuleSources(const TDataMatrixSymbolInfo& size);
  void PlaceModules(const TDataMatrixSymbolInfo& size);

  DatamatrixSymbolSize FSymbolSize{DatamatrixSymbolSize::AutoSize};
  DatamatrixEncoding FEncoding{DatamatrixEncoding::Auto};
  int FCodePage{1251};
  std::vector<uint8_t> FCodewords;
};
