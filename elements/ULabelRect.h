#pragma once

#include <QPainterPath>

#include <QTransform>

#include "model/UDrawHelper.h"
#include "model/ULabelItem.h"

// The shape element: a rectangle, a rounded rectangle or an ellipse filling the element's rectangle,
// outlined in black with a pen width and style and optionally filled black. Shapes have no printer
// command form.
class TLabelRect : public TLabelItem {
public:
  explicit TLabelRect(TLabelPrint* _Owner);

  QString ClassName() const override { return QStringLiteral("TLabelRect"); }

  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected) override;
  std::unique_ptr<TLabelItem> Copy() override;
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  void SetProp(TItemProp prop, const TPropValue& value) override;

  // The shape at page quarter turn Angle (0..3) in dots per millimetre; pen and corner follow dx.
  void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle) override;

  TLength LineWidth() const { return FLineWidth; }
  void SetLineWidth(TLength value) { FLineWidth = value; }
  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 no outline, 6 solid inside the rectangle.
  int PenStyle() const { return FPenStyle; }
  void SetPenStyle(int value) { FPenStyle = value; }
  // 0 rectangle, 1 rounded rectangle, 2 ellipse; any other value draws a rectangle.
  int RectShape() const { return FRectShape; }
  void SetRectShape(int value) { FRectShape = value; }
  // Width and height of the ellipse that rounds each corner of a rounded rectangle.
  TLength Radius() const { return FRadius; }
  void SetRadius(TLength value) { FRadius = value; }
  bool IsFill() const { return FIsFill; }
  void SetIsFill(bool value) { FIsFill = value; }

  static constexpr TLength KDefaultLineWidth = TLength::FromRaw(5000);

private:
  // Outline and fill of the flat rectangle in dots with pen width w and corner size r.
  void DrawShape(QPainter* Canvas, const TDotRect& rect, int w, int r, const QTransform& turn) const;
  // The four sides of a rectangle as lines of their own, each from its corner's outer edge on.
  static QPainterPath CornerSides(const QRectF& box, double halfPen);

  TLength FLineWidth{KDefaultLineWidth};
  int FPenStyle{0};
  int FRectShape{0};
  TLength FRadius{2_mm};
  bool FIsFill{false};
};
