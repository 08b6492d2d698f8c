#pragma once

#include <vector>

#include "barcode/UBarcode2DBase.h"
#include "barcode/UPdf417Compaction.h"

// Error-correction levels in their stored order: automatic, then levels 0 to 8.
enum class PDF417ErrorCorrection { AutoCorr, Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8 };

// The PDF417 encoder. Unlike the Data Matrix encoder it raises its failures ("Text cannot be null.",
// "The text is too big.") to the caller as EVantrelError; the symbol is then empty and the message
// stays as the error text until an encoding succeeds.
class TfrxBarcodePDF417 : public TfrxBarcode2DBase {
public:
  static constexpr int MaxCodewords = 928;
  static constexpr int MaxColumns = 30;
  static constexpr int MinRows = 3;
  static constexpr int MaxRows = 90;

  TfrxBarcodePDF417();

  void SetText(const QString& text) override;
  void Assign(const TfrxBarcode2DBase& src) override;

  // Each setter re-encodes when the value differs.
  double AspectRatio() const { return FAspectRatio; }
  void SetAspectRatio(double ratio);
  int Columns() const { return FColumns; }
  void SetColumns(int columns);
  int Rows() const { return FRows; }
  void SetRows(int rows);
  PDF417ErrorCorrection ErrorCorrection() const { return FErrorCorrection; }
  void SetErrorCorrection(PDF417ErrorCorrection level);
  int CodePage() const { return FCodePage; }
  void SetCodePage(int codePage);
  PDF417CompactionMode CompactionMode() const { return FCompactionMode; }
  void SetCompactionMode(PDF417CompactionMode mode);

  // The symbol: the length descriptor, data and pad codewords, then the error correction.
  const std::vector<int>& Codewords() const { return codewords; }
  int LenCodewords() const { return lenCodewords; }
  int ErrorLevel() const { return errorLevel; }
  int CodeColumns() const { return codeColumns; }
  const TSegmentList& SegmentList() const { return segmentList; }

  // The 2^(level + 1) Reed-Solomon codewords modulo 929 of the data codewords.
  static std::vector<int> ErrorCodewords(const std::vector<int>& data, int level);

private:
  struct TSymbolSize {
    int Columns{1};
    int Rows{MinRows};
  };

  void Encode();
  void EncodeSymbol();
  // The level asked for or chosen by the data count, no higher than the room left allows.
  int RequestedLevel(int dataCount) const;
  // Columns and rows for the data and error codewords, with no more than 928 codewords in all.
  TSymbolSize ChooseSize(int needed) const;
  TSymbolSize AutomaticSize(int needed) const;
  TSymbolSize GivenSize(int needed) const;
  void Paint(int rows);
  void PaintRow(int row, int rows);

  int codeColumns{1};
  int FRows{0};
  int FColumns{0};
  std::vector<int> codewords;
  int lenCodewords{0};
  int errorLevel{0};
  PDF417ErrorCorrection FErrorCorrection{PDF417ErrorCorrection::AutoCorr};
  PDF417CompactionMode FCompactionMode{PDF417CompactionMode::AutoCompaction};
  double FAspectRatio{0.5};
  int FCodePage{437};
  TSegmentList segmentList;
};
