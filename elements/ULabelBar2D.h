#pragma once

#include <QImage>
#include <QSizeF>
#include <memory>

#include "barcode/UBarcode2DView.h"
#include "model/UDrawHelper.h"
#include "model/ULabelItem.h"

// The two-dimensional barcode element: a PDF417, Data Matrix or QR Code symbol of the resolved text,
// drawn at its natural module size and stretched into the element's rectangle, whose aspect follows
// the symbol's when it is sized. Every symbology's options are kept, so switching keeps the others'.
class TLabelBar2D : public TLabelItem {
public:
  explicit TLabelBar2D(TLabelPrint* _Owner);
  ~TLabelBar2D() override;

  QString ClassName() const override { return QStringLiteral("TLabelBar2D"); }

  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected) override;
  std::unique_ptr<TLabelItem> Copy() override;
  void StopSizing() override;
  void SizingRight_d(TLength X, TLength Y) override;
  void SizingBottom_d(TLength X, TLength Y) override;
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  void ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const override;
  QString ContentError() const override;
  QString PrintFitError(TLength xOff, TLength yOff, double dx, double dy, int Angle) const override;
  bool KeepsSquare() const override { return true; }
  void CreateMetaFile(const QString& sFileName) const override;
  void SetProp(TItemProp prop, const TPropValue& value) override;

  // The symbol at page quarter turn Angle (0..3) in dots per millimetre.
  void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle) override;
  // Pushes the chosen symbology's options into the view.
  void SetBarProp() const;
  // Cuts the longer side to the shorter side's scale; the other two set one side from the other.
  void AdjustWH();
  void AdjustHeight();
  void AdjustWidth();

  // The symbol's size in pixels at the element's own turn; empty while there is no symbol to keep
  // the aspect of (no value, a failed encoding).
  QSizeF SymbolSize() const;

  int Rotation() const { return FRotation; }
  void SetRotation(int value) { FRotation = value; }
  TfrxBarcode2DType BarcodeType() const { return FBarcodeType; }
  void SetBarcodeType(TfrxBarcode2DType value) { FBarcodeType = value; }
  bool IsCheckField() const { return FIsCheckField; }
  void SetIsCheckField(bool value) { FIsCheckField = value; }
  int QREncoding() const { return FQREncoding; }
  void SetQREncoding(int value) { FQREncoding = value; }
  int QRQuietZone() const { return FQRQuietZone; }
  void SetQRQuietZone(int value) { FQRQuietZone = value; }
  int QRErrorLevels() const { return FQRErrorLevels; }
  void SetQRErrorLevels(int value) { FQRErrorLevels = value; }
  int QRPixelSize() const { return FQRPixelSize; }
  void SetQRPixelSize(int value) { FQRPixelSize = value; }
  int DMPixelSize() const { return FDMPixelSize; }
  void SetDMPixelSize(int value) { FDMPixelSize = value; }
  int DMSymbolSize() const { return FDMSymbolSize; }
  void SetDMSymbolSize(int value) { FDMSymbolSize = value; }
  int DMEncoding() const { return FDMEncoding; }
  void SetDMEncoding(int value) { FDMEncoding = value; }
  int DMCodePage() const { return FDMCodePage; }
  void SetDMCodePage(int value) { FDMCodePage = value; }
  int PDFErrorCorrection() const { return FPDFErrorCorrection; }
  void SetPDFErrorCorrection(int value) { FPDFErrorCorrection = value; }
  int PDFColumns() const { return FPDFColumns; }
  void SetPDFColumns(int value) { FPDFColumns = value; }
  double PDFAspectRatio() const { return FPDFAspectRatio; }
  void SetPDFAspectRatio(double value) { FPDFAspectRatio = value; }
  int PDFPixelHeight() const { return FPDFPixelHeight; }
  void SetPDFPixelHeight(int value) { FPDFPixelHeight = value; }
  int PDFCodePage() const { return FPDFCodePage; }
  void SetPDFCodePage(int value) { FPDFCodePage = value; }
  int PDFPixelWidth() const { return FPDFPixelWidth; }
  void SetPDFPixelWidth(int value) { FPDFPixelWidth = value; }
  int PDFCompactionMode() const { return FPDFCompactionMode; }
  void SetPDFCompactionMode(int value) { FPDFCompactionMode = value; }
  int PDFRows() const { return FPDFRows; }
  void SetPDFRows(int value) { FPDFRows = value; }
  TfrxBarcode2DView& View() const { return *ObjBarcode; }

private:
  // Sets the options and the value v; raises what the encoder raises.
  void EncodeValue(const QString& v) const;
  // Sets the view to the value v at a rotation in degrees and answers the symbol's bounds at scale 1.
  QSizeF PrepareView(const QString& v, int degrees) const;
  // Draws the prepared view's symbol over the rectangle; the symbol's picture is made again only when
  // the symbol changed.
  void DrawSymbol(QPainter* Canvas, const TDotRect& rect, QSizeF bounds);
  void CopyOptions(TLabelBar2D& to) const;
  // The symbology options; false for any other property.
  bool SetOption(TItemProp prop, int value);

  int FRotation{0};
  TfrxBarcode2DType FBarcodeType{TfrxBarcode2DType::bcCodeQR};
  bool FIsCheckField{false};
  int FQREncoding{4};
  int FQRQuietZone{0};
  int FQRErrorLevels{0};
  int FQRPixelSize{4};
  int FDMPixelSize{4};
  int FDMSymbolSize{0};
  int FDMEncoding{0};
  int FDMCodePage{1251};
  int FPDFErrorCorrection{0};
  int FPDFColumns{0};
  double FPDFAspectRatio{0.5};
  int FPDFPixelHeight{8};
  int FPDFCodePage{437};
  int FPDFPixelWidth{2};
  int FPDFCompactionMode{0};
  int FPDFRows{0};
  // What the symbol's picture was made from.
  struct TSymbolKey {
    QByteArray Modules;
    int Columns{0};
    int Rows{0};
    int PixelWidth{0};
    int PixelHeight{0};
    int QuietZone{0};
    int Rotation{0};
    QSizeF Bounds;
    QString ErrorText;
    bool operator==(const TSymbolKey&) const = default;
  };

  std::unique_ptr<TfrxBarcode2DView> ObjBarcode;
  QImage bit;
  TSymbolKey FSymbolKey;
  TImageRects FSymbol;
  std::vector<QRect> FModules;
};
