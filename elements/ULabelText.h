#pragma once

#include <QString>
#include <QStringList>

#include "elements/UTextLayout.h"
#include "model/ULabelItem.h"

// The text element: lines of resolved text in a font given in millimetres, with character and line
// spacing, alignment, word wrap, a direction of 0 to 3 quarter turns, and either the element fitted to
// the text (automatic width and height) or the text shrunk to the element.
class TLabelText : public TLabelItem {
public:
  explicit TLabelText(TLabelPrint* _Owner);

  QString ClassName() const override { return QStringLiteral("TLabelText"); }

  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected) override;
  std::unique_ptr<TLabelItem> Copy() override;
  void StartMoving(TLength X, TLength Y) override;
  bool IsMatch(TLength X, TLength Y) const override;
  void WidthChange() override;
  void StartSizing(TLength X, TLength Y) override;
  void StopSizing() override;
  void SizingRightFont_d(TLength X, TLength Y) override;
  void SizingBottomFont_d(TLength X, TLength Y) override;
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  void UpdateTextValue() override;
  void ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const override;
  bool SameFontAs(const TLabelItem* anchor) override;
  void ChangeSizeByFontSize() override;
  void SetProp(TItemProp prop, const TPropValue& value) override;

  // Printing at a page turn Angle (0..3) in dots per millimetre dx across and dy down the page.
  void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle) override;
  // Scales the font to the element against the size it had when the drag started.
  void ChangeFontSizeBySize();
  // The font and spacing in whole dots at d dots per millimetre: truncated when drawing, rounded when
  // refitting.
  TRotatedTextFont FontInDots(double d, bool rounded, int direction) const;
  // The resolved text laid out in a box of the target's axes; with automatic shrinking the font is made
  // smaller until the text fits (the font passed in comes back shrunk).
  TRotatedTextLayout LayoutInBox(const TDotRect& box, TRotatedTextFont& font) const;

  // The resolved text's lines, cut at CR LF, lone CR and lone LF; empty lines are kept.
  static QStringList SplitLines(const QString& text);
  // Whether a text holds a CJK ideograph, which printers show only in their Chinese fonts.
  static bool HasCJKChar(const QString& text);

  const QString& FontName() const { return FFontName; }
  void SetFontName(const QString& value) { FFontName = value; }
  TLength FontHeight() const { return FFontHeight; }
  void SetFontHeight(TLength value) { FFontHeight = value; }
  TLength FontWidth() const { return FFontWidth; }
  void SetFontWidth(TLength value) { FFontWidth = value; }
  int FontSizeIndex() const { return FFontSizeIndex; }
  void SetFontSizeIndex(int value) { FFontSizeIndex = value; }
  int FontWeight() const { return FFontWeight; }
  void SetFontWeight(int value) { FFontWeight = value; }
  int Escapement() const { return FEscapement; }
  void SetEscapement(int value) { FEscapement = value; }
  bool Italic() const { return FItalic; }
  void SetItalic(bool value) { FItalic = value; }
  bool UnderLine() const { return FUnderLine; }
  void SetUnderLine(bool value) { FUnderLine = value; }
  bool RightAlign() const { return FRightAlign; }
  void SetRightAlign(bool value) { FRightAlign = value; }
  int HAlign() const { return FHAlign; }
  void SetHAlign(int value) { FHAlign = value; }
  int VAlign() const { return FVAlign; }
  void SetVAlign(int value) { FVAlign = value; }
  TLength CharSpace() const { return FCharSpace; }
  void SetCharSpace(TLength value) { FCharSpace = value; }
  TLength LineSpace() const { return FLineSpace; }
  void SetLineSpace(TLength value) { FLineSpace = value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value) { FWordWrap = value; }
  bool AutoWidth() const { return FAutoWidth; }
  void SetAutoWidth(bool value) { FAutoWidth = value; }
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool value) { FAutoHeight = value; }
  bool AutoSmall() const { return FAutoSmall; }
  void SetAutoSmall(bool value) { FAutoSmall = value; }
  int CharFace() const { return FCharFace; }
  void SetCharFace(int value) { FCharFace = value; }

private:
  // Lays out, shrinks, draws and inverts the text in a box already turned to the target's axes.
  void DrawInBox(QPainter* Canvas, const TDotRect& box, double d, int direction) const;
  TDotRect ShiftOverhang(const TDotRect& laidOut, const TDotRect& box, int direction) const;
  void SaveStartMetrics();
  // The properties whose change re-fits the text; false for the others.
  bool SetFontProp(TItemProp prop, const TPropValue& value);
  bool SetLayoutProp(TItemProp prop, const TPropValue& value);

  QString FFontName;
  TLength FFontHeight;
  TLength FFontWidth;
  int FFontWeight{400};
  int FEscapement{0};
  bool FItalic{false};
  bool FUnderLine{false};
  bool FRightAlign{false};
  int FHAlign{0};
  int FVAlign{0};
  TLength FLineSpace;
  bool FWordWrap{false};
  TLength FCharSpace;
  int FCharFace{0};
  int FFontSizeIndex{10};
  bool FAutoWidth{false};
  bool FAutoHeight{false};
  bool FAutoSmall{false};
  TLength startFontHeight;
  TLength startFontWidth;
  TLength startCharSpace;
  TLength startLineSpace;
};
