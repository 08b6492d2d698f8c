/*
 * Turns barcode text into an element string and then into rotated bar polygons. Each element byte
 * picks one of four widths from modules: '0' to '3' is a space, '5' to '8' a bar, and 'A' to 'D' a
 * half-height bar. MakeData reuses the cached FLast or runs Encode, which computes modules, checks
 * numeric types and dispatches to one encoder per symbology. Encoders may rewrite FText and set
 * FTextReal. PrepareBitmap sets FHeight, FLeft and FTop, which DoLines then reads to place each
 * bar.
 */
#include "barcode/ULinearBarcode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "barcode/UCode128.h"
#include "barcode/ULinearTables.h"
#include "platform/UError.h"

// One name and numeric flag per type, indexed by the type's ordinal, so the order must follow
// TfrxBarcodeType. A true flag makes Encode trim the text and require digits.
const std::array<TBCdata, BarcodeTypeCount> BCdata{{
  {"2_5_interleaved", true}, {"2_5_industrial", true}, {"2_5_matrix", true}, {"Code39", false},
  {"Code39 Extended", false}, {"Code128", false}, {"Code128A", false}, {"Code128B", false},
  {"Code128C", true}, {"Code93", false}, {"Code93 Extended", false}, {"MSI", true},
  {"PostNet", true}, {"Codebar", false}, {"EAN8", true}, {"EAN13", true},
  {"UPC_A", true}, {"UPC_E0", true}, {"UPC_E1", true}, {"UPC Supp2", true},
  {"UPC Supp5", true}, {"EAN128", false}, {"EAN128A", false}, {"EAN128B", false},
  {"EAN128C", true},
}};

namespace {

const char* const ClassName = "TfrxBarcode";
// Screen resolution that turns the font's point size into its pixel height.
constexpr int ScreenPixelsPerInch = 96;

int Round(double v)
{
  return static_cast<int>(std::nearbyint(v));
}

int Digit(char c)
{
  return c - '0';
}

bool IsDigits(const QByteArray& text)
{
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Leading and trailing blanks and control characters removed.
QByteArray Trimmed(const QByteArray& text)
{
  // Bytes at or below a space count as blank. Comparing them unsigned keeps bytes from 128 up.
  // When both ends are already non-blank, the text is returned without scanning.
  if (text.isEmpty() || (static_cast<unsigned char>(text.front()) > ' ' && static_cast<unsigned char>(text.back()) > ' '))
    return text;
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
    ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
    --last;
  return text.mid(first, last - first);
}

const TCode39Row* Code39Row(char c)
{
  // Row of each byte, looked up once per character of every symbol.
  static const std::array<const TCode39Row*, 256> rows = [] {
    std::array<const TCode39Row*, 256> all{};
    for (const TCode39Row& r : Code39Table)
      all[static_cast<unsigned char>(r.Char)] = &r;
    return all;
  }();
  return rows[static_cast<unsigned char>(c)];
}

int Code93Value(char c)
{
  const auto it = std::find_if(Code93Table.begin(), Code93Table.end(), [c](const TCode93Row& r) { return r.Char == c; });
  return it == Code93Table.end() ? -1 : static_cast<int>(it - Code93Table.begin());
}

// Full ASCII sequences of the characters below 128; the others have none.
QByteArray FullAscii(const QByteArray& text, bool code93)
{
  QByteArray out;
  for (char ch : text) {
    const int c = static_cast<unsigned char>(ch);
    if (c >= 128)
      throw EVantrelError(QString("%1:Code%2 Extended bad Data <%3>")
                            .arg(ClassName, code93 ? "93" : "39", QString::fromLatin1(text)));
    QByteArray seq = Code39FullAscii[c];
    // For Code 93, the first byte of a two-byte sequence, one of $ % / +, is replaced by the byte
    // at the same position in "[]{}", so '%' becomes ']'.
    if (code93 && seq.size() == 2)
      seq[0] = "[]{}"[QByteArray("$%/+").indexOf(seq[0])];
    out += seq;
  }
  return out;
}

// Weighted sum modulo 47 of Code 93 values counted from the rightmost, weights 1..maxWeight repeating
// from first; reduced as it goes, so that no length of text overflows it.
int Code93Check(const QList<int>& values, int first, int maxWeight)
{
  // With first 1, the values {10, 20, 30} give 30*1 + 20*2 + 10*3 = 100, and 100 mod 47 = 6. With
  // maxWeight 20, the 21st value from the right gets weight 1 again.
  int sum = 0;
  int weight = first;
  for (qsizetype i = values.size() - 1; i >= 0; --i) {
    sum = (sum + values[i] * weight) % 47;
    weight = weight == maxWeight ? 1 : weight + 1;
  }
  return sum;
}

// UPC-E digits 1..6 with a number system expanded to the 11 digits of UPC-A before its check digit.
QByteArray ExpandUpcE(char numberSystem, const QByteArray& d)
{
  const QByteArray head = QByteArray(1, numberSystem);
  // The last of the six digits decides where the zeros go. With system '0', "123455" takes the
  // default branch and gives "01234500005", while "123452" gives "01220000345".
  switch (d[5]) {
  case '0':
  case '1':
  case '2': return head + d.mid(0, 2) + d[5] + "0000" + d.mid(2, 3);
  case '3': return head + d.mid(0, 3) + "00000" + d.mid(3, 2);
  case '4': return head + d.mid(0, 4) + "00000" + d[4];
  default: return head + d.mid(0, 5) + "0000" + d[5];
  }
}

// G pattern (the R pattern read backwards) or L pattern of a digit.
const char* EvenOrOdd(char digit, bool even)
{
  return even ? EanG[Digit(digit)] : EanL[Digit(digit)];
}

// Weights 3, 1, 3, ... run from the rightmost digit, and the sum is kept mod 10. For "1234567" the
// sum is 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60, so the check digit is '0'.
char Mod10CheckDigit(const char* digits, qsizetype n)
{
  int sum = 0;
  for (qsizetype i = 0; i < n; ++i)
    sum = (sum + Digit(digits[n - 1 - i]) * (i % 2 == 0 ? 3 : 1)) % 10;
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

const char* TypeName(TfrxBarcodeType typ)
{
  return BCdata[static_cast<size_t>(typ)].Name;
}

// A value longer than the symbol holds would lose digits.
[[noreturn]] void BadLength(TfrxBarcodeType typ)
{
  throw EVantrelError(QString("Invalid Text len (%1)").arg(TypeName(typ)));
}

// A given check digit that is wrong would be replaced, and the symbol would read as another number.
void CheckGivenDigit(TfrxBarcodeType typ, char given, char computed)
{
  if (given != computed)
    throw EVantrelError(QString("Invalid check digit (%1): %2 given, %3 expected")
                          .arg(TypeName(typ), QChar::fromLatin1(given), QChar::fromLatin1(computed)));
}

// The data between a start and a stop character that the value may give itself (Code 39 "*", Codabar
// A to D): both ends or neither; anywhere else they would end the symbol early.
QByteArray BetweenStartAndStop(const QByteArray& text, TfrxBarcodeType typ, bool (*isStartStop)(char),
                               const char* startStop)
{
  // "*AB*" yields "AB". "*AB" keeps its '*' and is refused below, as is a lone "*", which is too
  // short to have both ends.
  const bool own = text.size() >= 2 && isStartStop(text.front()) && isStartStop(text.back());
  const QByteArray data = own ? text.mid(1, text.size() - 2) : text;
  if (std::any_of(data.begin(), data.end(), isStartStop))
    throw EVantrelError(QString("Invalid Barcode (%1): %2 only as both the first and the last character")
                          .arg(TypeName(typ), startStop));
  if (data.isEmpty())
    throw EVantrelError(QString("Invalid Barcode (%1): no data between the start and stop characters")
                          .arg(TypeName(typ)));
  return data;
}

bool IsCode39StartStop(char c)
{
  return c == '*';
}

bool IsCodabarStartStop(char c)
{
  return c >= 'A' && c <= 'D';
}

} // namespace

// "1234567" becomes "12345670". An empty input gets '0', because its sum is 0.
QByteArray AppendMod10CheckDigit(const QByteArray& digits)
{
  QByteArray out(digits.size() + 1, Qt::Uninitialized);
  std::memcpy(out.data(), digits.constData(), static_cast<size_t>(digits.size()));
  out[digits.size()] = Mod10CheckDigit(digits.constData(), digits.size());
  return out;
}

// Weights 3 and 9 alternate from the rightmost digit, and the check digit is the sum mod 10
// itself: "12345" gives 15 + 36 + 9 + 18 + 3 = 81, so the result is "123451".
QByteArray AppendSupplementCheck(const QByteArray& digits)
{
  int sum = 0;
  for (qsizetype i = 0; i < digits.size(); ++i)
    sum = (sum + Digit(digits[digits.size() - 1 - i]) * (i % 2 == 0 ? 3 : 9)) % 10;
  return digits + static_cast<char>('0' + sum % 10);
}

int TfrxBarcode::FontHeight() const
{
  return -Round(FFontSize * ScreenPixelsPerInch / 72.0);
}

// Copies the settings but not FLast, modules, FTextReal or FFontSize. A kept FLast is reused only
// if the copied fields match it.
void TfrxBarcode::Assign(const TfrxBarcode& source)
{
  FHeight = source.FHeight;
  FText = source.FText;
  FTop = source.FTop;
  FLeft = source.FLeft;
  FModul = source.FModul;
  FRatio = source.FRatio;
  FRatioSet = source.FRatioSet;
  FTyp = source.FTyp;
  FCheckSum = source.FCheckSum;
  FAngle = source.FAngle;
  FColor = source.FColor;
  FColorBar = source.FColorBar;
  FCheckSumMethod = source.FCheckSumMethod;
}

double TfrxBarcode::DefaultRatio(TfrxBarcodeType typ)
{
  // Ordinals up to bcCode_2_5_matrix, which are the three 2 of 5 types, default to 3.0, and all
  // others to 2.0.
  return static_cast<int>(typ) <= static_cast<int>(TfrxBarcodeType::bcCode_2_5_matrix) ? 3.0 : 2.0;
}

void TfrxBarcode::MakeModules()
{
  const int t = static_cast<int>(FTyp);
  // By BCdata order these are 2 of 5 interleaved and industrial, Code 39 in both forms, Codabar,
  // EAN, UPC and both supplements. For them the wide element stays between 2 and 3 narrow ones.
  const bool twoToThree = t <= 1 || t == 3 || t == 4 || (t >= 13 && t <= 20);
  double ratio = Ratio();
  if (twoToThree)
    ratio = std::clamp(ratio, 2.0, 3.0);
  else if (FTyp == TfrxBarcodeType::bcCode_2_5_matrix)
    ratio = std::clamp(ratio, 2.25, 3.0);
  // A ratio set by the caller is stored clamped; the default follows the symbology.
  if (FRatioSet)
    FRatio = ratio;
  // Widths are narrow, wide, 1.5 wide and 2 wide. FModul 2 with ratio 2.5 gives w1 = 5 and modules
  // {2, 5, 7, 10}, where the 7 comes from integer division.
  const int w1 = Round(FModul * ratio);
  modules = {static_cast<int8_t>(FModul), static_cast<int8_t>(w1), static_cast<int8_t>(w1 * 3 / 2),
             static_cast<int8_t>(2 * w1)};
}

// A ratio matches either before or after clamping, because a set ratio is stored clamped by the
// encoding.
bool TfrxBarcode::IsLastEncoding() const
{
  // The text an encoding left behind (trimmed, a check digit added) stands for the same symbol.
  return FLast && (FLast->Text == FText || FLast->TextAfter == FText) && FLast->Typ == FTyp &&
         FLast->CheckSum == FCheckSum && FLast->CheckSumMethod == FCheckSumMethod && FLast->Modul == FModul &&
         (FLast->Ratio == Ratio() || FLast->RatioAfter == Ratio());
}

QByteArray TfrxBarcode::MakeData()
{
  // A hit restores every side effect Encode would have had: the rewritten text, FTextReal, the
  // clamped ratio when one was set, and the module widths.
  if (IsLastEncoding()) {
    FText = FLast->TextAfter;
    FTextReal = FLast->TextReal;
    if (FRatioSet)
      FRatio = FLast->RatioAfter;
    modules = FLast->Modules;
    return FLast->Data;
  }
  TEncoding last;
  last.Text = FText;
  last.Typ = FTyp;
  last.CheckSum = FCheckSum;
  last.CheckSumMethod = FCheckSumMethod;
  last.Modul = FModul;
  last.Ratio = Ratio();
  // Clearing the cache first means a throwing Encode leaves no entry, so the next call encodes
  // again.
  FLast.reset();
  last.Data = Encode();
  // Read after Encode, because encoders rewrite FText and MakeModules may clamp the ratio.
  last.TextAfter = FText;
  last.TextReal = FTextReal;
  last.RatioAfter = Ratio();
  last.Modules = modules;
  FLast = std::move(last);
  return FLast->Data;
}

QByteArray TfrxBarcode::Encode()
{
  MakeModules();
  const int t = static_cast<int>(FTyp);
  if (t < 0 || t >= BarcodeTypeCount)
    throw EVantrelError(QString("%1: wrong BarcodeType").arg(ClassName));
  if (BCdata[t].num)
    CheckNumeric();
  return Dispatch();
}

void TfrxBarcode::CheckNumeric()
{
  // Only numeric types are trimmed, and FText is replaced only when trimming removed something.
  const QByteArray trimmed = Trimmed(FText);
  if (trimmed.size() != FText.size())
    FText = trimmed;
  // Code 128 C and EAN-128 C may hold the escapes below. They are removed only for this check, so
  // "&1;0123" passes as "0123" while FText keeps them.
  if (FTyp != TfrxBarcodeType::bcCode128C && FTyp != TfrxBarcodeType::bcCodeEAN128C) {
    if (!IsDigits(FText))
      throw EVantrelError("Barcode must be numeric");
    return;
  }
  QByteArray digits = FText;
  for (const char* escape : {"&A;", "&B;", "&C;", "&S;", "&1;", "&2;", "&3;", "&4;"})
    digits.replace(escape, "");
  if (!IsDigits(digits))
    throw EVantrelError("Barcode must be numeric");
}

QByteArray TfrxBarcode::Dispatch()
{
  using T = TfrxBarcodeType;
  switch (FTyp) {
  case T::bcCode_2_5_interleaved: return Code_2_5_interleaved();
  case T::bcCode_2_5_industrial: return Code_2_5_industrial();
  case T::bcCode_2_5_matrix: return Code_2_5_matrix();
  case T::bcCode39: return Code_39();
  case T::bcCode39Extended: return Code_39Extended();
  case T::bcCode93: return Code_93();
  case T::bcCode93Extended: return Code_93Extended();
  case T::bcCodeMSI: return Code_MSI();
  case T::bcCodePostNet: return Code_PostNet();
  case T::bcCodeCodabar: return Code_Codabar();
  case T::bcCodeEAN8: return Code_EAN8();
  case T::bcCodeEAN13: return Code_EAN13();
  case T::bcCodeUPC_A: return Code_UPC_A();
  case T::bcCodeUPC_E0: return Code_UPC_E0();
  case T::bcCodeUPC_E1: return Code_UPC_E1();
  case T::bcCodeUPC_Supp2: return Code_Supp2();
  case T::bcCodeUPC_Supp5: return Code_Supp5();
  default: return Code_128();
  }
}

int TfrxBarcode::GetWidth()
{
  return WidthOf(MakeData());
}

int TfrxBarcode::WidthOf(const QByteArray& data) const
{
  int width = 0;
  for (char code : data) {
    int w = 0;
    TfrxBarLineType lt{};
    OneBarProps(code, w, lt);
    width += w;
  }
  return width;
}

void TfrxBarcode::OneBarProps(char code, int& Width, TfrxBarLineType& lt) const
{
  // '4', '9' and any other byte fall outside the three ranges and raise an internal error.
  if (code >= '0' && code <= '3') {
    Width = modules[code - '0'];
    lt = TfrxBarLineType::white;
  } else if (code >= '5' && code <= '8') {
    Width = modules[code - '5'];
    lt = TfrxBarLineType::black;
  } else if (code >= 'A' && code <= 'D') {
    Width = modules[code - 'A'];
    lt = TfrxBarLineType::black_half;
  } else {
    throw EVantrelError(QString("%1: internal Error").arg(ClassName));
  }
}

QByteArray TfrxBarcode::DoCheckSumming(const QByteArray& data) const
{
  // Only csmNone leaves the data as it is; any other method appends the weight-3 mod 10 digit.
  return FCheckSumMethod == TfrxCheckSumMethod::csmNone ? data : AppendMod10CheckDigit(data);
}

QByteArray TfrxBarcode::SetLen(int pI) const
{
  // Text at least pI long is returned whole and never cut. Shorter text gets leading zeros, so
  // "123" with pI 5 gives "00123".
  if (FText.size() >= pI)
    return FText;
  QByteArray padded(pI, '0');
  std::memcpy(padded.data() + (pI - FText.size()), FText.constData(), static_cast<size_t>(FText.size()));
  return padded;
}

QByteArray TfrxBarcode::WithCheckDigit(int dataLength) const
{
  // With dataLength 12, "123" is padded to "000000000123" and gets its check digit. A text of 13
  // digits has its last digit verified instead.
  if (FText.size() <= dataLength)
    return AppendMod10CheckDigit(SetLen(dataLength));
  const char computed = Mod10CheckDigit(FText.constData(), dataLength);
  CheckGivenDigit(FTyp, FText[dataLength], computed);
  return FText;
}

TBarcodeBitmap TfrxBarcode::PrepareBitmap(QSize target, bool ShowText)
{
  const QByteArray data = MakeData();
  const int n = WidthOf(data);
  FLeft = 0;
  FTop = 0;
  const bool horizontal = FAngle == 0 || FAngle == 180;
  const int along = horizontal ? target.width() : target.height();
  // Empty data or no room along the bars gives an empty size and leaves FHeight as it was.
  if (n == 0 || along <= 0)
    return {data, QSize()};
  // a is pixels per module unit: a 300-pixel-wide target for 100 units gives a = 3, and a height
  // of 150 pixels then gives 50 units.
  const double a = static_cast<double>(along) / n;
  const QSize size = horizontal ? QSize(n, Round(target.height() / a)) : QSize(Round(target.width() / a), n);
  FHeight = horizontal ? size.height() : size.width();
  if (ShowText) {
    // t is the text line height. A 10 pt font gives t = 2 + 13 = 15, so most types lose 17 units
    // of bar height while EAN and UPC lose 7.
    const int t = 2 - FontHeight();
    const int type = static_cast<int>(FTyp);
    // EAN and UPC bars run down between the digits, so they give up only half a text line.
    const bool eanUpc = type >= 14 && type <= 18;
    FHeight -= eanUpc ? t / 2 : t + 2;
    const int away = eanUpc ? (t + 2) / 2 : t + 2;
    // At 180 degrees the bars move down by away, and at 270 degrees they move right by away. At 0
    // and 90 degrees they stay at the origin.
    if (FAngle == 180)
      FTop = away;
    else if (FAngle == 270)
      FLeft = away;
  }
  return {data, size};
}

QPoint TfrxBarcode::RotatedBoxOrigin(int n, double s, double c) const
{
  // The signs of sine and cosine choose the shift that keeps the rotated n by FHeight box at
  // non-negative coordinates. With s = 1 and c = 0, a point (px, py) maps to (py, -px), and the
  // returned (0, n) lifts it.
  if (s >= 0 && c >= 0)
    return {0, Round(n * s)};
  if (s >= 0)
    return {-Round(n * c), Round(n * s - FHeight * c)};
  if (c >= 0)
    return {-Round(FHeight * s), 0};
  return {-Round(n * c) - Round(FHeight * s), -Round(FHeight * c)};
}

std::vector<TBarPolygon> TfrxBarcode::DoLines(const QByteArray& data) const
{
  const double r = FAngle / 180 * std::numbers::pi;
  const double s = std::sin(r);
  const double c = std::cos(r);
  QPoint o = QPoint(FLeft, FTop) + RotatedBoxOrigin(WidthOf(data), s, c);
  // Corners reach only n - 1, so at a quarter turn the shifted y runs from 1 to n. The one-pixel
  // nudge brings it to 0 to n - 1, and does the same for x at a half turn.
  if (FAngle == 90)
    o += QPoint(0, -1);
  else if (FAngle == 180)
    o += QPoint(-1, 0);
  std::vector<TBarPolygon> polygons;
  polygons.reserve(data.size());
  int x = 0;
  for (char code : data) {
    TBarPolygon p;
    int w = 0;
    OneBarProps(code, w, p.LineType);
    const bool half = p.LineType == TfrxBarLineType::black_half;
    // Half bars are two fifths high and hang from the bottom. With FHeight 50 they span y from 30
    // to 50, because py is mirrored as FHeight - y.
    const int h = half ? FHeight * 2 / 5 : FHeight;
    // Corners are inclusive pixels, so a bar of width w covers x to x + w - 1, and the next
    // element starts at x + w.
    const std::array<QPoint, 4> corners{QPoint(x, 0), QPoint(x, h), QPoint(x + w - 1, h), QPoint(x + w - 1, 0)};
    for (size_t i = 0; i < corners.size(); ++i) {
      const int px = corners[i].x();
      const int py = half ? FHeight - corners[i].y() : corners[i].y();
      p.Corners[i] = QPoint(Round(px * c + py * s), Round(-px * s + py * c)) + o;
    }
    polygons.push_back(p);
    x += w;
  }
  return polygons;
}

bool TfrxBarcode::CheckBarcodeStr(TfrxBarcodeType tp, const QByteArray& data)
{
  using T = TfrxBarcodeType;
  // Empty text is always refused. Types without their own case fall back to the numeric flag
  // below.
  if (data.isEmpty())
    return false;
  // "*" and the Codabar letters A to D are the symbols' start and stop characters, which a value may
  // give itself; the encoders refuse them anywhere else.
  static const QByteArray code39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
  static const QByteArray code93 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  static const QByteArray codabar = "0123456789ABCD-$:/.+";
  auto all = [&data](auto pred) {
    return std::all_of(data.begin(), data.end(), [&](char ch) { return pred(static_cast<unsigned char>(ch)); });
  };
  switch (tp) {
  case T::bcCode39: return all([](int c) { return c != 0 && code39.contains(static_cast<char>(c)); });
  case T::bcCode93: return all([](int c) { return c != 0 && code93.contains(static_cast<char>(c)); });
  case T::bcCodeCodabar: return all([](int c) { return c != 0 && codabar.contains(static_cast<char>(c)); });
  case T::bcCode128A:
  // Set A takes bytes 0 to 95. Bytes are compared unsigned, so anything from 128 up fails every
  // Code 128 check.
  case T::bcCodeEAN128A: return all([](int c) { return c <= 95; });
  case T::bcCode128B:
  case T::bcCodeEAN128B: return all([](int c) { return c >= 32 && c <= 127; });
  case T::bcCode39Extended:
  case T::bcCode128:
  case T::bcCode93Extended:
  case T::bcCodeEAN128: return all([](int c) { return c <= 127; });
  default: break;
  }
  const int t = static_cast<int>(tp);
  // Numeric types need digits only, with no trimming and no escapes, unlike CheckNumeric. An
  // ordinal outside BCdata passes.
  return t < 0 || t >= BarcodeTypeCount || !BCdata[t].num || IsDigits(data);
}

QByteArray TfrxBarcode::Code_2_5_interleaved()
{
  // With a checksum, an odd count gains its check digit and becomes even, so "12345" becomes
  // "123457". An even count is left without one.
  if (FCheckSum && FText.size() % 2 == 1)
    FText = AppendMod10CheckDigit(FText);
  // Digits go in pairs: an odd one would be left out.
  if (FText.size() % 2 == 1)
    BadLength(FTyp);
  FTextReal = FText;
  QByteArray r = "5050";
  // Each pair interleaves: the first digit's five elements become bars ('6' wide, '5' narrow), and
  // the second's become the spaces between them ('1' wide, '0' narrow).
  for (qsizetype i = 0; i + 1 < FText.size(); i += 2) {
    const char* a = Code25Table[Digit(FText[i])];
    const char* b = Code25Table[Digit(FText[i + 1])];
    for (int j = 0; j < 5; ++j) {
      r += a[j] == '1' ? '6' : '5';
      r += b[j] == '1' ? '1' : '0';
    }
  }
  return r + "605";
}

QByteArray TfrxBarcode::Code_2_5_industrial()
{
  FTextReal = FText;
  // Each digit element is a bar followed by a narrow space: "60" when wide and "50" when narrow.
  QByteArray r = "55055050";
  for (char d : FText) {
    for (int j = 0; j < 5; ++j)
      r += Code25Table[Digit(d)][j] == '1' ? "60" : "50";
  }
  return r + "55050550";
}

QByteArray TfrxBarcode::Code_2_5_matrix()
{
  FTextReal = FText;
  QByteArray r = "705050";
  for (char d : FText) {
    for (int j = 0; j < 5; ++j)
      r += static_cast<char>(Code25Table[Digit(d)][j] + (j % 2 == 0 ? 5 : 0));
    r += '0';
  }
  return r + "70505";
}

QByteArray TfrxBarcode::Code39Of(const QByteArray& text)
{
  // Nine elements and a gap per character: start, data, check character and stop.
  const TCode39Row* star = Code39Row('*');
  // Leaves room for start, every character, a check character and stop, at ten bytes each. The
  // truncate below drops the unused bytes, such as the check slot when FCheckSum is off and the
  // stop's gap.
  QByteArray r(10 * (text.size() + 3), Qt::Uninitialized);
  char* out = r.data();
  const auto put = [&](const TCode39Row* row, bool gap) {
    std::memcpy(out, row->Pattern, 9);
    out += 9;
    if (gap)
      *out++ = '0';
  };
  put(star, true);
  int sum = 0;
  for (char c : text) {
    const TCode39Row* row = Code39Row(c);
    // A '*' inside the data would read as the stop, and bytes without a row cannot be drawn.
    if (row == nullptr || row == star)
      throw EVantrelError(QString("%1:Code39 bad Data <%2>").arg(ClassName, QString::fromLatin1(FText)));
    put(row, true);
    // The check character is the row whose value equals the sum of all values mod 43.
    sum = (sum + row->Value) % 43;
  }
  if (FCheckSum) {
    const auto check = std::find_if(Code39Table.begin(), Code39Table.end(),
                                    [sum](const TCode39Row& row) { return row.Value == sum % 43; });
    put(&*check, true);
  }
  put(star, false);
  r.truncate(out - r.constData());
  return r;
}

QByteArray TfrxBarcode::Code_39()
{
  FTextReal = FText;
  return Code39Of(BetweenStartAndStop(FText, FTyp, IsCode39StartStop, "\"*\""));
}

QByteArray TfrxBarcode::Code_39Extended()
{
  FTextReal = FText;
  return Code39Of(FullAscii(FText, false));
}

QByteArray TfrxBarcode::Code93Of(const QByteArray& text) const
{
  QList<int> values;
  for (char c : text) {
    const int v = Code93Value(c);
    if (v < 0)
      throw EVantrelError(QString("%1:Code93 bad Data <%2>").arg(ClassName, QString::fromLatin1(FText)));
    values << v;
  }
  // The second check character covers the data and the first check character, with weights up to
  // 15 instead of 20.
  const int check1 = Code93Check(values, 1, 20);
  values << check1;
  const int check2 = Code93Check(values, 1, 15);
  values << check2;
  // Start, characters and stop are written as width digits and converted in one step at the end.
  QByteArray widths = "111141";
  for (int v : values)
    widths += Code93Table[v].Widths;
  return WidthDigitsToModules(widths + "1111411");
}

QByteArray TfrxBarcode::Code_93()
{
  FTextReal = FText;
  return Code93Of(FText);
}

QByteArray TfrxBarcode::Code_93Extended()
{
  FTextReal = FText;
  return Code93Of(FullAscii(FText, true));
}

QByteArray TfrxBarcode::Code_MSI()
{
  // Doubled are the digits at odd positions counted from the right, so that a reader's check agrees.
  int sum = 0;
  for (qsizetype i = 0; i < FText.size(); ++i) {
    const int d = Digit(FText[FText.size() - 1 - i]);
    // A doubled digit adds the sum of its own digits, so 7 doubles to 14 and adds 5. For "1234"
    // the sum is 8 + 3 + 4 + 1 = 16, so the check digit is '4'.
    sum = (sum + (i % 2 == 0 ? (2 * d) / 10 + (2 * d) % 10 : d)) % 10;
  }
  const char check = static_cast<char>('0' + (10 - sum % 10) % 10);
  QByteArray r = "60";
  for (char d : FText + check)
    r += MsiTable[Digit(d)];
  FTextReal = FText + check;
  return r + "515";
}

QByteArray TfrxBarcode::Code_PostNet()
{
  FTextReal = FText;
  QByteArray r = "51";
  for (char d : FText)
    r += PostNetTable[Digit(d)];
  return r + "5";
}

QByteArray TfrxBarcode::Code_Codabar()
{
  auto pattern = [](char c) -> const char* {
    const auto it = std::find_if(CodabarTable.begin(), CodabarTable.end(), [c](const TCodabarRow& r) { return r.Char == c; });
    return it == CodabarTable.end() ? nullptr : it->Pattern;
  };
  FTextReal = FText;
  const QByteArray data = BetweenStartAndStop(FText, FTyp, IsCodabarStartStop, "A, B, C and D");
  // A value without its own start and stop letters takes A and B.
  const bool own = data.size() != FText.size();
  // "A123B" uses its own A and B, while "123" gets A before it and B after it.
  QByteArray r = QByteArray(pattern(own ? FText.front() : 'A')) + "0";
  for (char c : data) {
    if (pattern(c) == nullptr)
      throw EVantrelError(QString("%1:Codabar bad Data <%2>").arg(ClassName, QString::fromLatin1(FText)));
    r += QByteArray(pattern(c)) + "0";
  }
  return r + pattern(own ? FText.back() : 'B');
}

QByteArray TfrxBarcode::Code_EAN8()
{
  // Up to seven digits take their check digit; eight digits give it, and it must be theirs.
  if (FText.size() > 8)
    BadLength(FTyp);
  // Without a checksum, the text is only padded to eight digits and its last digit is drawn
  // unchecked.
  const QByteArray data = FCheckSum ? WithCheckDigit(7) : SetLen(8);
  FTextReal = data;
  QByteArray r = "505";
  for (int i = 0; i < 4; ++i)
    r += EanL[Digit(data[i])];
  r += "05050";
  for (int i = 4; i < 8; ++i)
    r += EanR[Digit(data[i])];
  return r + "505";
}

QByteArray TfrxBarcode::Code_EAN13()
{
  // Up to twelve digits take their check digit; thirteen give it, and it must be theirs.
  if (FText.size() > 13)
    BadLength(FTyp);
  FText = FCheckSum ? WithCheckDigit(12) : SetLen(13);
  const QByteArray data = FText;
  FTextReal = data;
  // The first digit gets no bars of its own. It chooses the L or G pattern of each of the next six
  // digits, and a 'B' in its parity row picks G.
  const char* parity = Ean13Parity[Digit(data[0])];
  // Guards of 3, 5 and 3 elements and twelve digits of 4.
  QByteArray r(59, Qt::Uninitialized);
  char* out = r.data();
  const auto put = [&](const char* pattern, int n) {
    std::memcpy(out, pattern, static_cast<size_t>(n));
    out += n;
  };
  put("505", 3);
  for (int i = 1; i < 7; ++i)
    put(EvenOrOdd(data[i], parity[i - 1] == 'B'), 4);
  put("05050", 5);
  for (int i = 7; i < 13; ++i)
    put(EanR[Digit(data[i])], 4);
  put("505", 3);
  return r;
}

QByteArray TfrxBarcode::Code_UPC_A()
{
  // Up to eleven digits take their check digit; twelve give it, and it must be theirs.
  if (FText.size() > 12)
    BadLength(FTyp);
  FText = FCheckSum ? WithCheckDigit(11) : SetLen(12);
  const QByteArray data = FText;
  FTextReal = data;
  QByteArray r = "505";
  for (int i = 0; i < 6; ++i)
    r += EanL[Digit(data[i])];
  r += "05050";
  for (int i = 6; i < 12; ++i)
    r += EanR[Digit(data[i])];
  return r + "505";
}

QByteArray TfrxBarcode::CodeUPC_E(bool numberSystem1)
{
  // Up to six digits are the symbol's own digits; seven add their check digit and eight also put the
  // number system before them, as readers give them back; what is given must be the symbol's.
  const char numberSystem = numberSystem1 ? '1' : '0';
  if (FText.size() > 8)
    BadLength(FTyp);
  if (FText.size() == 8 && FText[0] != numberSystem)
    throw EVantrelError(QString("Invalid number system (%1): %2 given, %3 expected")
                          .arg(TypeName(FTyp), QChar::fromLatin1(FText[0]), QChar::fromLatin1(numberSystem)));
  const QByteArray given = FText.size() == 8 ? FText.mid(1) : FText;
  // Shorter values are padded with leading zeros. Seven digits keep their first six as data and
  // the seventh as the given check digit.
  const QByteArray six = given.size() <= 6 ? QByteArray(6 - given.size(), '0') + given : given.left(6);
  // The check digit belongs to the expanded UPC-A number, as readers compute it.
  const QByteArray computed = AppendMod10CheckDigit(ExpandUpcE(numberSystem, six)).right(1);
  if (given.size() == 7)
    CheckGivenDigit(FTyp, given[6], computed[0]);
  const QByteArray data = six + computed;
  if (FCheckSum)
    FText = data;
  // The check digit is not drawn. It only selects the parity row, and number system 1 inverts each
  // choice through the comparison with numberSystem1.
  const char* parity = UpcEParity[Digit(computed[0])];
  QByteArray r = "505";
  for (int i = 0; i < 6; ++i)
    r.append(EvenOrOdd(data[i], (parity[i] == 'E') != numberSystem1));
  FTextReal = numberSystem1 ? FText : data;
  return r + "050505";
}

QByteArray TfrxBarcode::Code_UPC_E0()
{
  return CodeUPC_E(false);
}

QByteArray TfrxBarcode::Code_UPC_E1()
{
  return CodeUPC_E(true);
}

QByteArray TfrxBarcode::Code_Supp5()
{
  // Five digits; a sixth is their check digit, as an encoding leaves them.
  if (FText.size() > 6)
    BadLength(FTyp);
  FText = SetLen(5);
  const QByteArray data = AppendSupplementCheck(FText.left(5));
  if (FText.size() == 6)
    CheckGivenDigit(FTyp, FText[5], data[5]);
  if (FCheckSum)
    FText = data;
  // The check digit is drawn only through the parity of the five digits, where a 'G' picks the G
  // pattern.
  const char* parity = Supp5Parity[Digit(data[5])];
  QByteArray r = "506";
  for (int i = 0; i < 5; ++i) {
    if (i > 0)
      r += "05";
    r.append(EvenOrOdd(data[i], parity[i] == 'G'));
  }
  FTextReal = FText;
  return r;
}

QByteArray TfrxBarcode::Code_Supp2()
{
  if (FText.size() > 2)
    BadLength(FTyp);
  FText = SetLen(2);
  // The value mod 4 chooses the patterns. "34" gives 2, so the first digit takes G and the second
  // takes L; 3 would give G to both.
  const int parity = (Digit(FText[0]) * 10 + Digit(FText[1])) % 4;
  FTextReal = FText;
  return QByteArray("506").append(EvenOrOdd(FText[0], parity >= 2)).append("05").append(EvenOrOdd(FText[1], parity % 2 == 1));
}

QByteArray TfrxBarcode::Code_128()
{
  using T = TfrxBarcodeType;
  using S = TCode128::TSet;
  FTextReal = TCode128::TextReal(FText);
  S set = S::Auto;
  if (FTyp == T::bcCode128A || FTyp == T::bcCodeEAN128A)
    set = S::A;
  else if (FTyp == T::bcCode128B || FTyp == T::bcCodeEAN128B)
    set = S::B;
  else if (FTyp == T::bcCode128C || FTyp == T::bcCodeEAN128C)
    set = S::C;
  // Ordinals from bcCodeEAN128 on are the EAN-128 types, which are passed on with the gs1 flag
  // set.
  const bool gs1 = static_cast<int>(FTyp) >= static_cast<int>(T::bcCodeEAN128);
  return TCode128::Modules(TCode128::Values(FText, set, gs1));
}
