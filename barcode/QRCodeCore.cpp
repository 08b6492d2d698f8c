/*
 * Turns a text into a QR module matrix. Segments picks the mode and writes each segment's data
 * bits, and VersionFor finds a version whose data codewords hold them. EncodeQR then writes mode
 * indicators, count fields and data, pads with TerminateBits and adds Reed-Solomon blocks in
 * InterleaveWithECBytes. Finally it builds the matrix and applies the mask with the lowest trial
 * penalty. FEncoderError is the one piece of shared state: EncodeQR clears it, Segments,
 * KanjiSegments and AppendLengthInfo set it, and once set no symbol is built. GenerateQRCode wraps
 * all this into rows of booleans.
 */
#include "QRCodeCore.h"

#include "barcode/UBitArray.h"
#include "barcode/UCodePage.h"
#include "barcode/UGenericGF.h"
#include "barcode/UQRMaskUtil.h"
#include "barcode/UQRMatrixUtil.h"
#include "barcode/UQRVersion.h"
#include "barcode/UReedSolomonEncoder.h"

namespace {

constexpr int MaxVersion = 40;
constexpr int ShiftJISCodePage = 932;
constexpr int GroupSeparator = 29;
const QString FNC1Escape = QStringLiteral("&1;");


// The 4-bit mode indicator written before a segment; it differs from the TMode ordinals (Kanji is
// ordinal 6 but indicator 0b1000), and byte mode falls to the default 0b0100.
unsigned ModeBits(TMode mode)
{
  switch (mode) {
  case TMode::qmNumeric: return 0b0001;
  case TMode::qmAlphanumeric: return 0b0010;
  case TMode::qmKanji: return 0b1000;
  case TMode::qmFNC1FirstPosition: return 0b0101;
  default: return 0b0100;
  }
}

bool IsDigit(QChar c)
{
  return c >= u'0' && c <= u'9';
}

template <typename Pred>
bool AllOf(const QString& text, Pred pred)
{
  for (QChar c : text)
    if (!pred(c))
      return false;
  return true;
}

// Built on the first call and shared by every later encoding; a function-local static is
// initialised once, even across threads.
const TReedSolomonEncoder& QRCodeReedSolomon()
{
  static const TReedSolomonEncoder encoder(TGenericGF::CreateQRCodeField256());
  return encoder;
}

} // namespace

int TEncoder::AlphanumericCode(QChar c)
{
  static constexpr int table[96] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    36, -1, -1, -1, 37, 38, -1, -1, -1, -1, 39, 40, -1, 41, 42, 43,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 44, -1, -1, -1, -1, -1,
    -1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1, -1, -1,
  };
  // Only code units below 96 are looked up, so a lowercase letter such as 'a' (97) always gives
  // -1.
  return c.unicode() < 96 ? table[c.unicode()] : -1;
}

// A forced numeric, alphanumeric or Shift_JIS encoding returns its mode without looking at the
// text; FitsQRMode or KanjiSegments check it later. Auto tries numeric, then alphanumeric, then
// Latin-1 bytes, then UTF-8 bytes, rewriting encoding for the byte cases so Append8BitBytes knows
// which form to write. Example: "12a" fails numeric, and 'a' fails alphanumeric, but all are below
// 256, so it becomes ISO-8859-1 byte mode. Empty text under auto ends in UTF-8 byte mode.
TMode TEncoder::ChooseQRMode(const QString& text, TQRCodeEncoding& encoding)
{
  switch (encoding) {
  case TQRCodeEncoding::qrNumeric: return TMode::qmNumeric;
  case TQRCodeEncoding::qrAlphanumeric: return TMode::qmAlphanumeric;
  case TQRCodeEncoding::qrShift_JIS: return TMode::qmKanji;
  case TQRCodeEncoding::qrAuto: break;
  default: return TMode::qmByte;
  }
  if (!text.isEmpty() && AllOf(text, IsDigit))
    return TMode::qmNumeric;
  if (!text.isEmpty() && AllOf(text, [](QChar c) { return AlphanumericCode(c) >= 0; }))
    return TMode::qmAlphanumeric;
  if (!text.isEmpty() && AllOf(text, [](QChar c) { return c.unicode() < 256; })) {
    encoding = TQRCodeEncoding::qrISO88591;
    return TMode::qmByte;
  }
  encoding = TQRCodeEncoding::qrUTF8NoBOM;
  return TMode::qmByte;
}

bool TEncoder::FitsQRMode(const QString& text, TMode mode, TQRCodeEncoding encoding)
{
  switch (mode) {
  // Kanji passes here because KanjiSegments does its own mapping check.
  case TMode::qmKanji: return true;
  case TMode::qmNumeric: return AllOf(text, IsDigit);
  case TMode::qmAlphanumeric: return AllOf(text, [](QChar c) { return AlphanumericCode(c) >= 0; });
  default: break;
  }
  if (encoding == TQRCodeEncoding::qrISO88591)
    return AllOf(text, [](QChar c) { return c.unicode() < 256; });
  // UTF-8 holds every character, but a lone surrogate is none.
  return text.isValidUtf16();
}

// Example: "&1;01x&1;10" becomes "01x", byte 29, "10"; only one leading escape is dropped.
QString TEncoder::PrepareGS1(const QString& text)
{
  QString prepared = text.startsWith(FNC1Escape) ? text.mid(FNC1Escape.size()) : text;
  prepared.replace(FNC1Escape, QString(QChar(GroupSeparator)));
  return prepared;
}

int TEncoder::CharacterCountBits(TMode mode, int version)
{
  // Versions 1-9, 10-26 and 27-40.
  static constexpr int numeric[] = {10, 12, 14};
  static constexpr int alphanumeric[] = {9, 11, 13};
  static constexpr int kanji[] = {8, 10, 12};
  static constexpr int byte[] = {8, 16, 16};
  // Example: version 10 falls in the second range, so a numeric count takes 12 bits.
  const int range = version <= 9 ? 0 : (version <= 26 ? 1 : 2);
  switch (mode) {
  case TMode::qmNumeric: return numeric[range];
  case TMode::qmAlphanumeric: return alphanumeric[range];
  case TMode::qmKanji: return kanji[range];
  default: return byte[range];
  }
}

int TEncoder::ChooseVersion(int numInputBits, const TErrorCorrectionLevel& level)
{
  // Bits round up to whole codewords: 81 bits need 11 bytes.
  const int bytes = (numInputBits + 7) / 8;
  for (int v = 1; v <= MaxVersion; ++v)
    if (TVersion::ForNumber(v).NumDataCodewords(level) >= bytes)
      return v;
  return 0;
}

// A segment costs its 4-bit mode indicator, a count field whose width depends on the version, and
// its data bits. A fixed version is only checked, giving 0 when it is above 40 or too small.
// Otherwise the first pass sizes with the narrow version-1 count fields, and the second re-sizes
// with the widths of the version just found.
int TEncoder::VersionFor(int fixedBits, const std::vector<TSegment>& segments, const TErrorCorrectionLevel& level,
                         int fixedVersion)
{
  const auto bitsAt = [&](int v) {
    int bits = fixedBits;
    for (const TSegment& segment : segments)
      bits += 4 + CharacterCountBits(segment.Mode, v) + segment.Data.Size();
    return bits;
  };
  const auto fits = [&](int v) { return bitsAt(v) <= TVersion::ForNumber(v).NumDataCodewords(level) * 8; };
  if (fixedVersion > 0)
    return fixedVersion <= MaxVersion && fits(fixedVersion) ? fixedVersion : 0;
  int v = ChooseVersion(bitsAt(1), level);
  if (v != 0)
    v = ChooseVersion(bitsAt(v), level);
  // The second pass can reach a version with a longer count field: the data must still fit there.
  while (v != 0 && !fits(v))
    v = v < MaxVersion ? v + 1 : 0;
  return v;
}

// Digits go in threes as 10-bit numbers, with a remaining pair in 7 bits or a single digit in 4.
// Example: "12345" gives 123 in 10 bits and 45 in 7, 17 bits in all.
void TEncoder::AppendNumericBytes(const QString& text, TBitArray& bits)
{
  const auto digit = [&](int i) { return static_cast<unsigned>(text[i].unicode() - u'0'); };
  int i = 0;
  const int n = static_cast<int>(text.size());
  for (; i + 2 < n; i += 3)
    bits.AppendBits(digit(i) * 100 + digit(i + 1) * 10 + digit(i + 2), 10);
  if (n - i == 2)
    bits.AppendBits(digit(i) * 10 + digit(i + 1), 7);
  else if (n - i == 1)
    bits.AppendBits(digit(i), 4);
}

// Pairs go as 45 × first + second in 11 bits, and a trailing single character in 6. Every
// character must already have a code of 0 or more, which FitsQRMode guarantees before this is
// reached.
void TEncoder::AppendAlphanumericBytes(const QString& text, TBitArray& bits)
{
  int i = 0;
  const int n = static_cast<int>(text.size());
  for (; i + 1 < n; i += 2)
    bits.AppendBits(static_cast<unsigned>(45 * AlphanumericCode(text[i]) + AlphanumericCode(text[i + 1])), 11);
  if (i < n)
    bits.AppendBits(static_cast<unsigned>(AlphanumericCode(text[i])), 6);
}

// ISO-8859-1 keeps the low byte of each character. Every other encoding is written as UTF-8, and
// qrUTF8BOM puts the three BOM bytes first; Segments counts them in the segment's byte count.
void TEncoder::Append8BitBytes(const QString& text, TQRCodeEncoding encoding, TBitArray& bits)
{
  if (encoding == TQRCodeEncoding::qrISO88591) {
    for (QChar c : text)
      bits.AppendBits(c.unicode() & 0xFF, 8);
    return;
  }
  if (encoding == TQRCodeEncoding::qrUTF8BOM)
    bits.AppendBits(0xEFBBBF, 24);
  for (char b : text.toUtf8())
    bits.AppendBits(static_cast<unsigned char>(b), 8);
}

std::vector<TEncoder::TSegment> TEncoder::KanjiSegments(const QString& text)
{
  int unmapped = 0;
  const QByteArray bytes = TCodePage::FromUnicode(text, ShiftJISCodePage, &unmapped);
  if (unmapped > 0) {
    // A character that Shift_JIS lacks would become another one.
    FEncoderError = true;
    return {};
  }
  // Pairs in the two double-byte ranges are Kanji; every other byte goes into byte segments.
  std::vector<TSegment> segments;
  // Runs of the same mode share one segment; a change of mode starts a new one.
  const auto segment = [&](TMode mode) -> TSegment& {
    if (segments.empty() || segments.back().Mode != mode)
      segments.push_back({mode, 0, {}});
    return segments.back();
  };
  for (qsizetype i = 0; i < bytes.size();) {
    const int high = static_cast<unsigned char>(bytes[i]);
    const bool lead = (high >= 0x81 && high <= 0x9F) || (high >= 0xE0 && high <= 0xFC);
    // v is -1 when the byte is not a lead byte or is the last byte, so that byte alone goes to a
    // byte segment.
    const int v = lead && i + 1 < bytes.size() ? (high << 8 | static_cast<unsigned char>(bytes[i + 1])) : -1;
    int subtracted = -1;
    // Example: the pair 0x935F minus 0x8140 is 0x121F, written as 0x12 × 0xC0 + 0x1F = 3487 in 13
    // bits.
    if (v >= 0x8140 && v <= 0x9FFC)
      subtracted = v - 0x8140;
    else if (v >= 0xE040 && v <= 0xEBBF)
      subtracted = v - 0xC140;
    if (subtracted >= 0) {
      TSegment& kanji = segment(TMode::qmKanji);
      kanji.Data.AppendBits(static_cast<unsigned>((subtracted >> 8) * 0xC0 + (subtracted & 0xFF)), 13);
      ++kanji.Count;
      i += 2;
      continue;
    }
    // A lead byte whose pair lies outside both Kanji ranges still moves both bytes into the byte
    // segment together.
    const int length = v >= 0 ? 2 : 1;
    TSegment& byte = segment(TMode::qmByte);
    for (int k = 0; k < length; ++k)
      byte.Data.AppendBits(static_cast<unsigned char>(bytes[i + k]), 8);
    byte.Count += length;
    i += length;
  }
  // Empty text still yields one Kanji segment with count 0, so the symbol gets a mode indicator
  // and count.
  if (segments.empty())
    segments.push_back({TMode::qmKanji, 0, {}});
  return segments;
}

void TEncoder::AppendBytes(const QString& text, TMode mode, TQRCodeEncoding encoding, TBitArray& bits)
{
  switch (mode) {
  case TMode::qmNumeric: AppendNumericBytes(text, bits); break;
  case TMode::qmAlphanumeric: AppendAlphanumericBytes(text, bits); break;
  default: Append8BitBytes(text, encoding, bits); break;
  }
}

// VersionFor does not test counts against their field width, so this can still fail. Example: 256
// bytes at version 9 need more than the 8-bit byte count field, which sets the error and makes
// EncodeQR return false.
void TEncoder::AppendLengthInfo(int count, int version, TMode mode, TBitArray& bits)
{
  const int numBits = CharacterCountBits(mode, version);
  if (count >= (1 << numBits)) {
    FEncoderError = true;
    return;
  }
  bits.AppendBits(static_cast<unsigned>(count), numBits);
}

// Up to four zero terminator bits go in while there is room, then zeros to a byte boundary, then
// alternating 0xEC and 0x11 up to capacity. Example: with 140 bits and capacity 152, four zeros
// give 144 and one 0xEC reaches 152.
void TEncoder::TerminateBits(int numDataBytes, TBitArray& bits)
{
  const int capacity = numDataBytes * 8;
  for (int i = 0; i < 4 && bits.Size() < capacity; ++i)
    bits.AppendBit(false);
  while (bits.Size() % 8 != 0)
    bits.AppendBit(false);
  for (bool first = true; bits.Size() < capacity; first = !first)
    bits.AppendBits(first ? 0xEC : 0x11, 8);
}

// Example: 134 total bytes in 4 blocks with 86 data bytes gives 2 blocks of 21 data bytes and 2 of
// 22, each with 12 EC bytes. The output takes byte i from each block in turn; the extra last data
// byte comes only from the longer blocks, and the EC bytes follow the same way.
TBitArray TEncoder::InterleaveWithECBytes(const TBitArray& bits, int numTotalBytes, int numDataBytes, int numRSBlocks)
{
  const std::vector<unsigned char>& data = bits.ToBytes();
  // Blocks of group 2 hold one data byte more; the shorter blocks come first.
  const int numGroup2 = numTotalBytes % numRSBlocks;
  const int numGroup1 = numRSBlocks - numGroup2;
  const int dataInGroup1 = numDataBytes / numRSBlocks;
  const int ecPerBlock = numTotalBytes / numRSBlocks - dataInGroup1;
  std::vector<unsigned char> ec(static_cast<size_t>(numRSBlocks) * static_cast<size_t>(ecPerBlock));
  std::vector<size_t> offsets(static_cast<size_t>(numRSBlocks));
  size_t offset = 0;
  for (int b = 0; b < numRSBlocks; ++b) {
    const size_t size = static_cast<size_t>(dataInGroup1 + (b < numGroup1 ? 0 : 1));
    offsets[static_cast<size_t>(b)] = offset;
    QRCodeReedSolomon().Encode(data.data() + offset, size, ec.data() + static_cast<size_t>(b) * ecPerBlock, ecPerBlock);
    offset += size;
  }
  TBitArray result;
  result.Reserve(numTotalBytes * 8);
  for (int i = 0; i <= dataInGroup1; ++i)
    for (int b = 0; b < numRSBlocks; ++b)
      if (i < dataInGroup1 || b >= numGroup1)
        result.AppendBits(data[offsets[static_cast<size_t>(b)] + static_cast<size_t>(i)], 8);
  for (int i = 0; i < ecPerBlock; ++i)
    for (int b = 0; b < numRSBlocks; ++b)
      result.AppendBits(ec[static_cast<size_t>(b) * ecPerBlock + static_cast<size_t>(i)], 8);
  return result;
}

// A strict comparison keeps the lower mask on a tie.
int TEncoder::LowestPenalty(const std::array<int, 8>& penalties)
{
  int best = 0;
  for (int mask = 1; mask < 8; ++mask)
    if (penalties[static_cast<size_t>(mask)] < penalties[static_cast<size_t>(best)])
      best = mask;
  return best;
}

int TEncoder::ChooseMaskPattern(const TByteMatrix& unmasked, const std::vector<uint8_t>& isData,
                                const TErrorCorrectionLevel& level)
{
  // The format modules depend on the mask number, so each of the eight trials gets its own set.
  std::array<std::array<TFormatModule, 30>, 8> format;
  for (int mask = 0; mask < 8; ++mask)
    format[static_cast<size_t>(mask)] = TMatrixUtil::TypeInfoModules(level, mask, unmasked.Width());
  return LowestPenalty(TMaskUtil::TrialPenalties(unmasked, isData, format));
}

// For GS1 the FNC1 indicator is counted in fixedBits (4) and the data goes as ISO-8859-1 bytes
// counted in bytes.
std::vector<TEncoder::TSegment> TEncoder::Segments(const QString& text, TQRCodeEncoding encoding, TQRCode& code,
                                                  int& fixedBits)
{
  fixedBits = 0;
  if (encoding == TQRCodeEncoding::qrGS1QR) {
    code.FMode = TMode::qmFNC1FirstPosition;
    fixedBits = 4;
    const QString prepared = PrepareGS1(text);
    // GS1 data is single bytes: a wider character would lose its high byte.
    if (!AllOf(prepared, [](QChar c) { return c.unicode() < 256; })) {
      FEncoderError = true;
      return {};
    }
    TSegment segment{TMode::qmByte, 0, {}};
    Append8BitBytes(prepared, TQRCodeEncoding::qrISO88591, segment.Data);
    segment.Count = segment.Data.Size() / 8;
    return {std::move(segment)};
  }
  TQRCodeEncoding chosen = encoding;
  const TMode mode = ChooseQRMode(text, chosen);
  code.FMode = mode;
  if (mode == TMode::qmKanji)
    return KanjiSegments(text);
  // A forced mode that cannot take a character would drop it: the symbol would read as another value.
  if (!FitsQRMode(text, mode, chosen)) {
    FEncoderError = true;
    return {};
  }
  TSegment segment{mode, 0, {}};
  AppendBytes(text, mode, chosen, segment.Data);
  // A byte count is in bytes, not characters: "é" counts 2 in UTF-8. Numeric and alphanumeric
  // counts are in characters.
  segment.Count = mode == TMode::qmByte ? segment.Data.Size() / 8 : static_cast<int>(text.size());
  return {std::move(segment)};
}

// FEncoderError is cleared on every call, so a TEncoder can be reused. The FNC1 indicator is
// written before the first segment's own mode indicator.
bool TEncoder::EncodeQR(const QString& text, TQRCodeEncoding encoding, TQRCode& code, const TErrorCorrectionLevel& level,
                        int version)
{
  FEncoderError = false;
  int fixedBits = 0;
  const std::vector<TSegment> segments = Segments(text, encoding, code, fixedBits);
  // Data the encoding cannot hold as it stands gives no symbol rather than one that reads differently.
  if (FEncoderError)
    return false;
  const int v = VersionFor(fixedBits, segments, level, version);
  if (v == 0)
    return false;
  const TVersion& ver = TVersion::ForNumber(v);
  const int numDataBytes = ver.NumDataCodewords(level);
  TBitArray bits;
  bits.Reserve(numDataBytes * 8);
  if (fixedBits > 0)
    bits.AppendBits(ModeBits(TMode::qmFNC1FirstPosition), 4);
  for (const TSegment& segment : segments) {
    bits.AppendBits(ModeBits(segment.Mode), 4);
    AppendLengthInfo(segment.Count, v, segment.Mode, bits);
    bits.AppendBitArray(segment.Data);
  }
  TerminateBits(numDataBytes, bits);
  if (FEncoderError)
    return false;
  const TECBlocks ec = ver.ECBlocksForLevel(level);
  const TBitArray finalBits = InterleaveWithECBytes(bits, ver.TotalCodewords(), numDataBytes, ec.NumBlocks);

  code.FECLevel = level.Ordinal();
  code.FVersion = v;
  code.FMatrixWidth = ver.DimensionForVersion();
  code.FNumTotalBytes = ver.TotalCodewords();
  code.FNumDataBytes = numDataBytes;
  code.FNumECBytes = ver.TotalCodewords() - numDataBytes;
  code.FNumRSBlocks = ec.NumBlocks;
  code.FQRCodeError = FEncoderError;
  TByteMatrix unmasked(code.FMatrixWidth, code.FMatrixWidth);
  std::vector<uint8_t> isData;
  // isData, filled here, is passed to both the penalty trials and ApplyMask.
  TMatrixUtil::BuildUnmaskedMatrix(finalBits, ver, unmasked, isData);
  code.FMatrix = TByteMatrix(code.FMatrixWidth, code.FMatrixWidth);
  code.FMaskPattern = ChooseMaskPattern(unmasked, isData, level);
  TMatrixUtil::ApplyMask(unmasked, isData, level, code.FMaskPattern, code.FMatrix);
  return true;
}

// encoderError is written even when nothing was built, so a caller can tell an encoder error
// (true) from data that fits no version (false). A module value of 1 becomes true (dark); Get
// takes the column first.
TBoolMatrix GenerateQRCode(const QString& text, TQRCodeEncoding encoding, const TErrorCorrectionLevel& level, int version,
                           bool* encoderError)
{
  TEncoder encoder;
  TQRCode code;
  const bool built = encoder.EncodeQR(text, encoding, code, level, version);
  if (encoderError)
    *encoderError = encoder.EncoderError();
  if (!built)
    return {};
  const TByteMatrix& m = code.FMatrix;
  TBoolMatrix rows(static_cast<size_t>(m.Height()), std::vector<bool>(static_cast<size_t>(m.Width())));
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = m.Get(x, y) == 1;
  return rows;
}
