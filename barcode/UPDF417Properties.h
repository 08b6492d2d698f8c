#pragma once

#include "barcode/UBarcode2DProperties.h"
#include "barcode/UBarcodePDF417.h"

// The options of a PDF417 encoder; size, level, code page and compaction re-encode its symbol (and may
// raise its failures), the module dimensions are stored unchecked.
class TfrxPDF417Properties : public TfrxBarcode2DProperties {
public:
  void Assign(const TfrxBarcode2DProperties& source) override;

  double AspectRatio() const;
  void SetAspectRatio(double ratio);
  int Columns() const;
  void SetColumns(int columns);
  int Rows() const;
  void SetRows(int rows);
  PDF417ErrorCorrection ErrorCorrection() const;
  void SetErrorCorrection(PDF417ErrorCorrection level);
  int CodePage() const;
  void SetCodePage(int codePage);
  PDF417CompactionMode CompactionMode() const;
  void SetCompactionMode(PDF417CompactionMode mode);
  int PixelWidth() const;
  void SetPixelWidth(int pixels);
  int PixelHeight() const;
  void SetPixelHeight(int pixels);

private:
  TfrxBarcodePDF417& PDF417() const;
};
