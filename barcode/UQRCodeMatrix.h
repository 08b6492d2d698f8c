#pragma once

#include <QString>

#include "barcode/QRCodeCore.h"

// Holds a QR text with its options, re-encodes whenever one of them changes and answers, module by
// module, whether a position of the symbol including its quiet zone is dark.
class TQRCodeMatrix {
public:
  const QString& Data() const { return FData; }
  // Re-encodes only when the text differs.
  void SetData(const QString& data);
  TQRCodeEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TQRCodeEncoding encoding);
  TQRErrorLevels ErrorLevels() const { return FErrorLevels; }
  // Always re-encodes.
  void SetErrorLevels(TQRErrorLevels level);
  int QuietZone() const { return FQuietZone; }
  // Modules 0..100; other values are ignored.
  void SetQuietZone(int modules);
  // 0 takes the smallest version that holds the data; 1..40 asks for that version only.
  int Version() const { return FVersion; }
  void SetVersion(int version);

  // Symbol size in modules plus twice the quiet zone.
  int Rows() const { return FRows; }
  int Columns() const { return FColumns; }
  // True when the last encoding built no symbol: the data did not fit, or it holds what the encoding
  // cannot take (EncoderError).
  bool IsEmpty() const { return FElements.empty(); }
  bool EncoderError() const { return FEncoderError; }
  bool GetIsBlack(int row, int column) const;
  int EncodeCount() const { return FEncodeCount; }

private:
  void Update();

  QString FData;
  TQRCodeEncoding FEncoding{TQRCodeEncoding::qrAuto};
  int FQuietZone{4};
  int FRows{0};
  int FColumns{0};
  TQRErrorLevels FErrorLevels{TQRErrorLevels::ecL};
  TErrorCorrectionLevel FLevel;
  TBoolMatrix FElements;
  int FVersion{0};
  int FEncodeCount{0};
  bool FEncoderError{false};
};
