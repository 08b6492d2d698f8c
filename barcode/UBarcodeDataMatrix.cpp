#include "UBarcodeDataMatrix.h"

#include <array>
#include <cstring>
#include <mutex>

#include "barcode/UCodePage.h"
#include "barcode/UDataMatrixPlacement.h"
#include "barcode/UDataMatrixSymbol.h"
#include "barcode/UGenericGF.h"
#include "barcode/UReedSolomonEncoder.h"
#include "platform/UError.h"

namespace {

const QString FNC1Mark = QStringLiteral("&1;");
constexpr QChar GroupSeparator{29};
constexpr int FirstPad = 129;

// ECC 200 error correction: GF(256) over x^8 + x^5 + x^3 + x^2 + 1, generator roots from alpha^1.
const TReedSolomonEncoder& DataMatrixReedSolomon()
{
  static const TGenericGF field(0x12D, 256, 1);
  static const TReedSolomonEncoder encoder(field);
  return encoder;
}

// A leading FNC1 mark becomes the FNC1 codeword; later marks become group separators.
QString MarkDataMatrixFNC1(const QString& text, bool& fnc1)
{
  QString t = text;
  fnc1 = t.startsWith(FNC1Mark) || t.startsWith(GroupSeparator);
  if (fnc1)
    t.remove(0, t.startsWith(FNC1Mark) ? FNC1Mark.size() : 1);
  // Most texts hold no '&' at all, which is found faster than the mark.
  if (t.contains(FNC1Mark.front()) && t.contains(FNC1Mark))
    t.replace(FNC1Mark, QString(GroupSeparator));
  return t;
}

QString MessageOf(const std::exception& e)
{
  if (const auto* v = dynamic_cast<const EVantrelError*>(&e))
    return v->Message();
  return QString::fromLocal8Bit(e.what());
}

} // namespace

TfrxBarcodeDataMatrix::TfrxBarcodeDataMatrix()
{
  FPixelWidth = 4;
  FPixelHeight = 4;
  Encode();
}

void TfrxBarcodeDataMatrix::SetText(const QString& text)
{
  if (text == FText)
    return;
  FText = text;
  Encode();
}

void TfrxBarcodeDataMatrix::Assign(const TfrxBarcode2DBase& src)
{
  TfrxBarcode2DBase::Assign(src);
  if (const auto* dm = dynamic_cast<const TfrxBarcodeDataMatrix*>(&src)) {
    FSymbolSize = dm->FSymbolSize;
    FEncoding = dm->FEncoding;
    FCodePage = dm->FCodePage;
  }
  // The symbol follows the copied text and options.
  Encode();
}

void TfrxBarcodeDataMatrix::SetCodePage(int codePage)
{
  if (codePage == FCodePage)
    return;
  FCodePage = codePage;
  Encode();
}

void TfrxBarcodeDataMatrix::SetEncoding(DatamatrixEncoding encoding)
{
  if (encoding == FEncoding)
    return;
  FEncoding = encoding;
  Encode();
}

void TfrxBarcodeDataMatrix::SetSymbolSize(DatamatrixSymbolSize size)
{
  if (size == FSymbolSize)
    return;
  FSymbolSize = size;
  Encode();
}

void TfrxBarcodeDataMatrix::SetPixelSize(int pixels)
{
  FPixelWidth = pixels;
  FPixelHeight = pixels;
}

QString TfrxBarcodeDataMatrix::GS1Text(const QString& value)
{
  if (value.startsWith(GroupSeparator) || value.startsWith(FNC1Mark))
    return value;
  return GroupSeparator + value;
}

void TfrxBarcodeDataMatrix::Encode()
{
  try {
    bool fnc1 = false;
    const QByteArray data = TCodePage::FromUnicodeWhole(MarkDataMatrixFNC1(FText, fnc1), FCodePage);
    SetErrorText(QString());
    // The codewords are made in a buffer that changes places with the symbol's on success.
    thread_local std::vector<uint8_t> cw;
    const TDataMatrixSymbolInfo& size = ChooseSize(data, fnc1, cw);
    Pad(cw, size.DataCodewords);
    AddErrorCorrection(cw, size);
    std::swap(FCodewords, cw);
    PlaceModules(size);
  } catch (const std::exception& e) {
    SetErrorText(MessageOf(e));
  }
}

const TDataMatrixSymbolInfo& TfrxBarcodeDataMatrix::ChooseSize(const QByteArray& data, bool fnc1,
                                                               std::vector<uint8_t>& cw) const
{
  const auto sizes = TDataMatrixSymbolInfo::All();
  TDataMatrixEncodation::TCounts largest;
  const int count =
    TDataMatrixEncodation::Encode(FEncoding, data, fnc1, sizes.back().DataCodewords, cw, nullptr, &largest);
  if (count < 0)
    throw EVantrelError(QStringLiteral("The text is too big."));
  const auto again = [&](const TDataMatrixSymbolInfo& s) {
    return TDataMatrixEncodation::Encode(FEncoding, data, fnc1, s.DataCodewords, cw, &largest) >= 0;
  };
  if (FSymbolSize != DatamatrixSymbolSize::AutoSize) {
    const TDataMatrixSymbolInfo& fixed = sizes[static_cast<size_t>(FSymbolSize) - 1];
    if (!again(fixed))
      throw EVantrelError(QStringLiteral(" The text is too big."));
    return fixed;
  }
  // The end of a C40, Text, X12 or EDIFACT stretch depends on the room left, so the data is encoded
  // again for the chosen size, unless three codewords stay free: no encodation then meets the end of
  // the room, and none that does could be shorter, so the codewords for the largest size stand.
  for (const TDataMatrixSymbolInfo& s : sizes)
    if (s.DataCodewords >= count && (s.DataCodewords >= count + 3 || again(s)))
      return s;
  throw EVantrelError(QStringLiteral("The text is too big."));
}

void TfrxBarcodeDataMatrix::Pad(std::vector<uint8_t>& cw, int capacity)
{
  if (static_cast<int>(cw.size()) < capacity)
    cw.push_back(FirstPad);
  while (static_cast<int>(cw.size()) < capacity) {
    const int position = static_cast<int>(cw.size()) + 1;
    int pad = FirstPad + (149 * position) % 253 + 1;
    if (pad > 254)
      pad -= 254;
    cw.push_back(static_cast<uint8_t>(pad));
  }
}

void TfrxBarcodeDataMatrix::AddErrorCorrection(std::vector<uint8_t>& cw, const TDataMatrixSymbolInfo& size)
{
  const size_t blocks = static_cast<size_t>(size.Blocks);
  const size_t dataCount = cw.size();
  cw.resize(static_cast<size_t>(size.TotalCodewords()), 0);
  // A block holds at most 255 codewords.
  std::array<unsigned char, 256> blockData;
  std::array<unsigned char, 256> ec;
  // Codeword i belongs to block i mod blocks, for the data and the error correction alike.
  for (size_t b = 0; b < blocks; ++b) {
    size_t count = 0;
    for (size_t i = b; i < dataCount; i += blocks)
      blockData[count++] = cw[i];
    DataMatrixReedSolomon().Encode(blockData.data(), count, ec.data(), size.ErrorCodewords);
    // 144x144 has 1558 data codewords, so its error correction starts with block 8.
    const size_t first = dataCount + (b + blocks - dataCount % blocks) % blocks;
    for (size_t j = 0; j < static_cast<size_t>(size.ErrorCodewords); ++j)
      cw[first + j * blocks] = ec[j];
  }
}

void TfrxBarcodeDataMatrix::PlaceModules(const TDataMatrixSymbolInfo& size)
{
  const std::vector<uint16_t>& sources = ModuleSources(size);
  // One byte per codeword bit, most significant first, then the ones and the zeros.
  static const auto spread = [] {
    std::array<std::array<unsigned char, 8>, 256> t{};
    for (size_t v = 0; v < 256; ++v)
      for (size_t k = 0; k < 8; ++k)
        t[v][k] = static_cast<unsigned char>(v >> (7 - k) & 1);
    return t;
  }();
  thread_local std::vector<unsigned char> bits;
  bits.resize(8 * (FCodewords.size() + 2));
  unsigned char* b = bits.data();
  for (const uint8_t cw : FCodewords) {
    std::memcpy(b, spread[cw].data(), 8);
    b += 8;
  }
  std::memcpy(b, spread[0xFF].data(), 8);
  std::memcpy(b + 8, spread[0].data(), 8);
  FImage.Reset(size.Columns, size.Rows);
  uchar* image = FImage.Data();
  const uint16_t* source = sources.data();
  const unsigned char* bit = bits.data();
  // The eight modules of a byte as independent terms, so that their loads overlap.
  for (size_t i = 0; i < sources.size(); i += 8, source += 8)
    image[i / 8] = static_cast<uchar>(bit[source[0]] << 7 | bit[source[1]] << 6 | bit[source[2]] << 5
                                      | bit[source[3]] << 4 | bit[source[4]] << 3 | bit[source[5]] << 2
                                      | bit[source[6]] << 1 | bit[source[7]]);
}

const std::vector<uint16_t>& TfrxBarcodeDataMatrix::ModuleSources(const TDataMatrixSymbolInfo& size)
{
  static constexpr size_t Sizes = 30;
  static std::array<std::once_flag, Sizes> built;
  static std::array<std::vector<uint16_t>, Sizes> made;
  const auto index = static_cast<size_t>(&size - TDataMatrixSymbolInfo::All().data());
  std::call_once(built[index], [&] {
    std::vector<uint16_t>& sources = made[index];
    const int rowBytes = (size.Columns + 7) / 8;
    const auto ones = static_cast<uint16_t>(8 * size.TotalCodewords());
    const auto zeros = static_cast<uint16_t>(ones + 8);
    sources.assign(static_cast<size_t>(8 * rowBytes * size.Rows), zeros);
    const auto put = [&](int row, int column, int source) {
      sources[static_cast<size_t>(8 * rowBytes * row + column)] = static_cast<uint16_t>(source);
    };
    const int rh = size.RegionRows;
    const int rw = size.RegionColumns;
    // Finder and timing patterns of each region: solid left and bottom edges, alternating top and right.
    for (int r = 0; r < size.Rows; ++r)
      for (int c = 0; c < size.Columns; ++c) {
        const int y = r % (rh + 2);
        const int x = c % (rw + 2);
        if (x == 0 || y == rh + 1 || (y == 0 && x % 2 == 0) || (x == rw + 1 && y % 2 == 1))
          put(r, c, ones);
      }
    // Data modules: a codeword bit, or dark for the fixed corner modules; the mapping matrix skips the two
    // pattern modules between regions.
    const std::vector<int> place = TDataMatrixPlacement::Build(size.MappingRows(), size.MappingColumns());
    const int mappingColumns = size.MappingColumns();
    for (int r = 0; r < size.MappingRows(); ++r)
      for (int c = 0; c < mappingColumns; ++c) {
        const int v = place[static_cast<size_t>(r * mappingColumns + c)];
        const int row = r / rh * (rh + 2) + 1 + r % rh;
        const int column = c / rw * (rw + 2) + 1 + c % rw;
        if (v == 1)
          put(row, column, ones);
        else if (v >= 8)
          put(row, column, v - 8);
      }
  });
  return made[index];
}
