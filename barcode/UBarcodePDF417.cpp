#include "UBarcodePDF417.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>

#include "barcode/UCodePage.h"
#include "barcode/UPdf417Clusters.h"
#include "platform/UError.h"

namespace {

constexpr int Prime = 929;
constexpr int MaxBytes = 5421;
constexpr int MaxLevel = 8;
constexpr int PadCodeword = 900;

// Start 81111113 and stop 711311121, as bars and spaces of 17 and 18 modules.
constexpr uint32_t StartPattern = 0x1fea8;
constexpr int StartModules = 17;
constexpr uint32_t StopPattern = 0x3fa29;
constexpr int StopModules = 18;

int ErrorCount(int level)
{
  return 2 << level;
}

// The largest level whose error codewords fit in the room, -1 when none does.
int LargestLevel(int room)
{
  int level = -1;
  while (level < MaxLevel && ErrorCount(level + 1) <= room)
    ++level;
  return level;
}

// Coefficients, highest power first, of the product of (x - 3^i) for i = 1..2^(level + 1).
const std::vector<int>& Generator(int level)
{
  static const std::array<std::vector<int>, MaxLevel + 1> generators = [] {
    std::array<std::vector<int>, MaxLevel + 1> all;
    for (int l = 0; l <= MaxLevel; ++l) {
      std::vector<int> g{1};
      int root = 1;
      for (int i = 0; i < ErrorCount(l); ++i) {
        root = root * 3 % Prime;
        g.push_back(0);
        for (size_t j = g.size() - 1; j > 0; --j)
          g[j] = (g[j] + Prime - root * g[j - 1] % Prime) % Prime;
      }
      all[static_cast<size_t>(l)] = std::move(g);
    }
    return all;
  }();
  return generators[static_cast<size_t>(level)];
}

// Row indicators of a row: the row group, then rows, level and columns spread over the three clusters.
std::array<int, 2> RowIndicators(int row, int rows, int columns, int level)
{
  const int base = 30 * (row / 3);
  const std::array<int, 3> parts{(rows - 1) / 3, level * 3 + (rows - 1) % 3, columns - 1};
  const size_t k = static_cast<size_t>(row % 3);
  return {base + parts[k], base + parts[(k + 2) % 3]};
}

EVantrelError TooBig()
{
  return EVantrelError(QStringLiteral("The text is too big."));
}

} // namespace

TfrxBarcodePDF417::TfrxBarcodePDF417()
{
  FPixelWidth = 2;
  FPixelHeight = 8;
  Encode();
}

void TfrxBarcodePDF417::SetText(const QString& text)
{
  if (text == FText)
    return;
  FText = text;
  Encode();
}

void TfrxBarcodePDF417::Assign(const TfrxBarcode2DBase& src)
{
  TfrxBarcode2DBase::Assign(src);
  if (const auto* pdf = dynamic_cast<const TfrxBarcodePDF417*>(&src)) {
    FAspectRatio = pdf->FAspectRatio;
    FColumns = pdf->FColumns;
    FRows = pdf->FRows;
    FCodePage = pdf->FCodePage;
    FCompactionMode = pdf->FCompactionMode;
    FErrorCorrection = pdf->FErrorCorrection;
  }
  // The symbol follows the copied text and options.
  Encode();
}

void TfrxBarcodePDF417::SetAspectRatio(double ratio)
{
  if (ratio == FAspectRatio)
    return;
  FAspectRatio = ratio;
  Encode();
}

void TfrxBarcodePDF417::SetColumns(int columns)
{
  if (columns == FColumns)
    return;
  FColumns = columns;
  Encode();
}

void TfrxBarcodePDF417::SetRows(int rows)
{
  if (rows == FRows)
    return;
  FRows = rows;
  Encode();
}

void TfrxBarcodePDF417::SetErrorCorrection(PDF417ErrorCorrection level)
{
  if (level == FErrorCorrection)
    return;
  FErrorCorrection = level;
  Encode();
}

void TfrxBarcodePDF417::SetCodePage(int codePage)
{
  if (codePage == FCodePage)
    return;
  FCodePage = codePage;
  Encode();
}

void TfrxBarcodePDF417::SetCompactionMode(PDF417CompactionMode mode)
{
  if (mode == FCompactionMode)
    return;
  FCompactionMode = mode;
  Encode();
}

std::vector<int> TfrxBarcodePDF417::ErrorCodewords(const std::vector<int>& data, int level)
{
  const std::vector<int>& g = Generator(level);
  const size_t k = g.size() - 1;
  // The remainder of data(x) x^k divided by the generator, negated: a shift register over the negated
  // coefficients. A register cell takes at most k products below 929^2 before it leaves at the front,
  // so it is reduced modulo 929 only there (k <= 512 keeps it inside 32 bits).
  std::vector<unsigned> negG(k + 1);
  for (size_t i = 0; i <= k; ++i)
    negG[i] = static_cast<unsigned>((Prime - g[i]) % Prime);
  std::vector<unsigned> rest(k, 0);
  unsigned* r = rest.data();
  const unsigned* ng = negG.data();
  for (const int d : data) {
    const unsigned t = (static_cast<unsigned>(d) + r[0]) % Prime;
    for (size_t i = 0; i + 1 < k; ++i)
      r[i] = r[i + 1] + t * ng[i + 1];
    r[k - 1] = t * ng[k];
  }
  for (size_t i = 0; i < k; ++i)
    r[i] %= Prime;
  std::vector<int> ec(k);
  for (size_t i = 0; i < k; ++i)
    ec[i] = static_cast<int>((Prime - r[i]) % Prime);
  return ec;
}

void TfrxBarcodePDF417::Encode()
{
  // A failed value leaves no symbol, only its message as the error text.
  try {
    EncodeSymbol();
    FErrorText.clear();
  } catch (const EVantrelError& e) {
    FImage.Reset(0, 0);
    codewords.clear();
    segmentList.clear();
    lenCodewords = 0;
    FErrorText = e.Message();
    throw;
  }
}

void TfrxBarcodePDF417::EncodeSymbol()
{
  const QByteArray data = TCodePage::FromUnicodeWhole(FText, FCodePage);
  if (data.isEmpty())
    throw EVantrelError(QStringLiteral("Text cannot be null."));
  if (data.size() >= MaxBytes)
    throw TooBig();
  TSegmentList segments = TPdf417Compaction::Segments(data, FCompactionMode);
  std::vector<int> cw{0};
  const std::vector<int> body = TPdf417Compaction::Codewords(data, segments);
  cw.insert(cw.end(), body.begin(), body.end());
  // The smallest error correction must still fit beside the data: checked before any row is built.
  const int n = static_cast<int>(cw.size());
  if (LargestLevel(MaxCodewords - n) < 0)
    throw TooBig();
  const TSymbolSize size = ChooseSize(n + ErrorCount(RequestedLevel(n)));
  const int total = size.Columns * size.Rows;
  // Spare room raises the level; pad codewords fill what is left.
  const int level = LargestLevel(total - n);
  cw.resize(static_cast<size_t>(total - ErrorCount(level)), PadCodeword);
  cw[0] = static_cast<int>(cw.size());
  const std::vector<int> ec = ErrorCodewords(cw, level);
  lenCodewords = cw[0];
  cw.insert(cw.end(), ec.begin(), ec.end());
  codewords = std::move(cw);
  segmentList = std::move(segments);
  errorLevel = level;
  codeColumns = size.Columns;
  Paint(size.Rows);
}

int TfrxBarcodePDF417::RequestedLevel(int dataCount) const
{
  int level = static_cast<int>(FErrorCorrection) - 1;
  if (FErrorCorrection == PDF417ErrorCorrection::AutoCorr)
    level = dataCount <= 40 ? 2 : dataCount <= 160 ? 3 : dataCount <= 320 ? 4 : 5;
  return qMin(level, LargestLevel(MaxCodewords - dataCount));
}

TfrxBarcodePDF417::TSymbolSize TfrxBarcodePDF417::ChooseSize(int needed) const
{
  TSymbolSize size = FColumns == 0 || FRows == 0 ? AutomaticSize(needed) : GivenSize(needed);
  // A symbol holds 928 codewords at most.
  if (size.Columns * size.Rows > MaxCodewords)
    size = size.Columns < 22 ? TSymbolSize{16, 58} : TSymbolSize{29, 32};
  return size;
}

TfrxBarcodePDF417::TSymbolSize TfrxBarcodePDF417::AutomaticSize(int needed) const
{
  const double a = std::clamp(FAspectRatio, 0.001, 1000.0);
  const double g = FPixelWidth == 0 ? 3.0 : static_cast<double>(FPixelHeight) / FPixelWidth;
  const double h = 73 * a - 4;
  const double columns = std::trunc((std::sqrt(h * h + 68 * a * g * needed) - h) / (34 * a) + 0.5);
  TSymbolSize size;
  // Unchecked module sizes may leave no real answer: one column then.
  size.Columns = std::isfinite(columns) ? static_cast<int>(std::clamp(columns, 1.0, double{MaxColumns})) : 1;
  size.Rows = qMax(MinRows, (needed - 1) / size.Columns + 1);
  if (size.Rows > MaxRows) {
    size.Rows = MaxRows;
    size.Columns = (needed - 1) / MaxRows + 1;
  }
  return size;
}

TfrxBarcodePDF417::TSymbolSize TfrxBarcodePDF417::GivenSize(int needed) const
{
  TSymbolSize size{std::clamp(FColumns, 1, MaxColumns), std::clamp(FRows, MinRows, MaxRows)};
  if (size.Columns * size.Rows > MaxCodewords)
    size = size.Columns < 22 ? TSymbolSize{16, 58} : TSymbolSize{29, 32};
  if (size.Columns * size.Rows < needed) {
    // The rows stay; the columns grow, and past 30 the rows grow instead.
    size.Columns = (needed - 1) / size.Rows + 1;
    if (size.Columns > MaxColumns) {
      size.Columns = MaxColumns;
      size.Rows = (needed - 1) / MaxColumns + 1;
    }
  }
  return size;
}

void TfrxBarcodePDF417::Paint(int rows)
{
  FImage.Reset(TPdf417Clusters::PatternModules * codeColumns + 69, rows);
  for (int r = 0; r < rows; ++r)
    PaintRow(r, rows);
}

namespace {

// Writes the patterns of one row into its bitmap bytes, most significant module first.
class TRowWriter {
public:
  explicit TRowWriter(uchar* row) : FOut(row) {}
  ~TRowWriter()
  {
    if (FBits > 0)
      *FOut = static_cast<uchar>(FAcc << (8 - FBits));
  }

  void Put(uint32_t pattern, int modules)
  {
    FAcc = FAcc << modules | pattern;
    FBits += modules;
    while (FBits >= 8) {
      FBits -= 8;
      *FOut++ = static_cast<uchar>(FAcc >> FBits);
    }
  }

private:
  uchar* FOut;
  uint64_t FAcc{0};
  int FBits{0};
};

} // namespace

void TfrxBarcodePDF417::PaintRow(int row, int rows)
{
  const int cluster = row % 3;
  const std::array<int, 2> indicators = RowIndicators(row, rows, codeColumns, errorLevel);
  const auto codeword = [&](int value) { return TPdf417Clusters::Pattern(cluster, value); };
  constexpr int m = TPdf417Clusters::PatternModules;
  TRowWriter writer(FImage.Data() + static_cast<ptrdiff_t>(row) * FImage.RowBytes());
  writer.Put(StartPattern, StartModules);
  writer.Put(codeword(indicators[0]), m);
  for (int c = 0; c < codeColumns; ++c)
    writer.Put(codeword(codewords[static_cast<size_t>(row * codeColumns + c)]), m);
  writer.Put(codeword(indicators[1]), m);
  writer.Put(StopPattern, StopModules);
}
