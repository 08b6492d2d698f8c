#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "barcode/ULinearBarcode.h"
#include "model/UDrawHelper.h"
#include "model/ULabelItem.h"

// The linear barcode element: a symbol of one of the 25 linear symbologies over the element's
// rectangle, checked before it is drawn, optionally fitted to whole dots per module, with a
// human-readable line in the element's font (EAN and UPC digits in their standard zones).
class TLabelBar1D : public TLabelItem {
public:
  explicit TLabelBar1D(TLabelPrint* _Owner);
  ~TLabelBar1D() override;

  QString ClassName() const override { return QStringLiteral("TLabelBar1D"); }

  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected) override;
  std::unique_ptr<TLabelItem> Copy() override;
  void SizingRightFont_d(TLength X, TLength Y) override;
  void SizingBottomFont_d(TLength X, TLength Y) override;
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  void ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const override;
  void SetProp(TItemProp prop, const TPropValue& value) override;

  // Whether an 8-bit text suits a symbology.
  static bool CheckBarcodeStr(TfrxBarcodeType tp, const QByteArray& data);
  // The resolved value against the element's symbology; read by the print job, the data checks and
  // the panel.
  bool CheckContent() const override;
  // Also what the encoder refuses in a value of suitable characters (an odd Code 128 set C value).
  QString ContentError() const override;
  QString PrintFitError(TLength xOff, TLength yOff, double dx, double dy, int Angle) const override;
  // Bars, then the human-readable line, at page quarter turn Angle (0..3) in dots per millimetre.
  void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle) override;
  void Print_text_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle);
  // Cuts a rectangle so that its length along direction s is a whole multiple of n dots; a
  // rectangle shorter than n becomes n long.
  static void ApplyPrintBetter(TDotRect& rect, int s, int n);

  int Rotation() const { return FRotation; }
  void SetRotation(int value) { FRotation = value; }
  bool ShowText() const { return FShowText; }
  void SetShowText(bool value) { FShowText = value; }
  TfrxBarcodeType BarcodeType() const { return FBarcodeType; }
  // The Code 128 family and EAN-128 carry GS1 data.
  void SetBarcodeType(TfrxBarcodeType value);
  bool PrintBetter() const { return FPrintBetter; }
  void SetPrintBetter(bool value) { FPrintBetter = value; }
  bool IsCheckField() const { return FIsCheckField; }
  void SetIsCheckField(bool value) { FIsCheckField = value; }
  int HAlign() const { return FHAlign; }
  void SetHAlign(int value) { FHAlign = value; }
  int FontWeight() const { return FFontWeight; }
  void SetFontWeight(int value) { FFontWeight = value; }
  TLength FontHeight() const { return FFontHeight; }
  void SetFontHeight(TLength value) { FFontHeight = value; }
  const QString& FontName() const { return FFontName; }
  void SetFontName(const QString& value) { FFontName = value; }
  TLength FontWidth() const { return FFontWidth; }
  void SetFontWidth(TLength value) { FFontWidth = value; }
  TLength CharSpace() const { return FCharSpace; }
  void SetCharSpace(TLength value) { FCharSpace = value; }
  int FontSizeIndex() const { return FFontSizeIndex; }
  void SetFontSizeIndex(int value) { FFontSizeIndex = value; }
  const TfrxBarcode& Engine() const { return *ObjBarcode; }

  static constexpr TLength KDefaultFontHeight = TLength::FromRaw(31630);

  // Module count of the last encoding.
  int BarWidth{0};

private:
  // Hands the value to the engine at a quarter turn and fits the rectangle when PrintBetter is on.
  void PrepareEngine(int turn, TDotRect& rect);
  void FitRect(TDotRect& rect, int s) const;
  void DrawBars(QPainter* Canvas, int turn, TDotRect rect);
  void DrawContentError(QPainter* Canvas, const TDotRect& rect, double d) const;
  QString HumanReadableText() const;

  int FRotation{0};
  bool FShowText{true};
  TfrxBarcodeType FBarcodeType{TfrxBarcodeType::bcCode128};
  bool FPrintBetter{false};
  bool FIsCheckField{false};
  int FHAlign{1};
  int FFontWeight{400};
  TLength FFontHeight{KDefaultFontHeight};
  QString FFontName{QStringLiteral("微软雅黑")};
  TLength FFontWidth;
  TLength FCharSpace;
  int FFontSizeIndex{13};
  std::unique_ptr<TfrxBarcode> ObjBarcode;
};
