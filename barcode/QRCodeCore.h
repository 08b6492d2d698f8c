#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "barcode/UByteMatrix.h"
#include "barcode/UErrorCorrectionLevel.h"
#include "barcode/UQRCodeTypes.h"

#include "barcode/UBitArray.h"

// Modes the encoder chooses, with the ordinals of its mode table.
enum class TMode {
  qmNumeric = 1,
  qmAlphanumeric = 2,
  qmByte = 4,
  qmKanji = 6,
  qmFNC1FirstPosition = 7,
};

// The result of one encoding; unset numbers are -1.
struct TQRCode {
  TMode FMode{TMode::qmByte};
  int FECLevel{-1};
  int FVersion{-1};
  int FMatrixWidth{-1};
  int FMaskPattern{-1};
  int FNumTotalBytes{-1};
  int FNumDataBytes{-1};
  int FNumECBytes{-1};
  int FNumRSBlocks{-1};
  TByteMatrix FMatrix;
  bool FQRCodeError{false};
};

// The steps that turn a text into a QR symbol (one segment, no ECI).
class TEncoder {
public:
  // Fills code and returns true; false (and no matrix) when no version holds the data. A version of
  // 1..40 asks for that version only; 0 takes the smallest that holds the data.
  bool EncodeQR(const QString& text, TQRCodeEncoding encoding, TQRCode& code, const TErrorCorrectionLevel& level,
                int version = 0);
  // Set when the data holds what the encoding cannot take as it stands (a character Shift_JIS lacks, a
  // GS1 character above 255, a letter in numeric mode); no symbol is built then.
  bool EncoderError() const { return FEncoderError; }

  static TMode ChooseQRMode(const QString& text, TQRCodeEncoding& encoding);
  // Whether the mode and encoding take every character of the text as it stands.
  static bool FitsQRMode(const QString& text, TMode mode, TQRCodeEncoding encoding);
  // The first version 1..40 whose data codewords hold the bits at the level; 0 when none does.
  static int ChooseVersion(int numInputBits, const TErrorCorrectionLevel& level);
  static int CharacterCountBits(TMode mode, int version);
  // The mask with the lowest penalty; an equal penalty keeps the earlier mask.
  static int LowestPenalty(const std::array<int, 8>& penalties);
  // Value 0..44 of a character of the alphanumeric set, -1 for any other.
  static int AlphanumericCode(QChar c);
  // The GS1 form: a leading FNC1 escape "&1;" is dropped, every other one becomes byte 29.
  static QString PrepareGS1(const QString& text);

private:
  // One segment of the data: its mode, character count and data bits.
  struct TSegment {
    TMode Mode;
    int Count;
    TBitArray Data;
  };

  // The data as segments; fixedBits are the bits before the first segment (the GS1 FNC1 indicator).
  std::vector<TSegment> Segments(const QString& text, TQRCodeEncoding encoding, TQRCode& code, int& fixedBits);
  // Shift_JIS text as Kanji segments for the double-byte ranges and byte segments for the rest.
  std::vector<TSegment> KanjiSegments(const QString& text);
  static int VersionFor(int fixedBits, const std::vector<TSegment>& segments, const TErrorCorrectionLevel& level,
                        int fixedVersion);
  void AppendBytes(const QString& text, TMode mode, TQRCodeEncoding encoding, TBitArray& bits);
  static void AppendNumericBytes(const QString& text, TBitArray& bits);
  static void AppendAlphanumericBytes(const QString& text, TBitArray& bits);
  static void Append8BitBytes(const QString& text, TQRCodeEncoding encoding, TBitArray& bits);
  void AppendLengthInfo(int count, int version, TMode mode, TBitArray& bits);
  static void TerminateBits(int numDataBytes, TBitArray& bits);
  static TBitArray InterleaveWithECBytes(const TBitArray& bits, int numTotalBytes, int numDataBytes, int numRSBlocks);
  static int ChooseMaskPattern(const TByteMatrix& unmasked, const std::vector<uint8_t>& isData,
                               const TErrorCorrectionLevel& level);

  bool FEncoderError{false};
};

// Rows of modules, true = dark.
using TBoolMatrix = std::vector<std::vector<bool>>;

// The entry of the QR matrix facade: the symbol, or an empty matrix when no matrix was built; encoderError
// tells an encoder error from data that does not fit.
TBoolMatrix GenerateQRCode(const QString& text, TQRCodeEncoding encoding, const TErrorCorrectionLevel& level,
                           int version = 0, bool* encoderError = nullptr);
