#pragma once

// Ordinals are stored in label files.
enum class TQRCodeEncoding {
  qrAuto,
  qrNumeric,
  qrAlphanumeric,
  qrISO88591,
  qrUTF8NoBOM,
  qrUTF8BOM,
  qrShift_JIS,
  qrGS1QR,
};

enum class TQRErrorLevels { ecL, ecM, ecQ, ecH };
