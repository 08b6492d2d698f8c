#pragma once

#include "elements/UPenDraw.h"
#include "model/ULabelItem.h"

// The line element: a straight line from (Left, Top) to (Right, Bottom) with a width, a dash style
// and caps. Its rectangle is not normalised (the end may lie left of or above the start) and has no
// 1 mm floor, so only the two corner handles at its ends size it.
class TLabelLine : public TLabelItem {
public:
  explicit TLabelLine(TLabelPrint* _Owner);

  QString ClassName() const override { return QStringLiteral("TLabelLine"); }

  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected) override;
  std::unique_ptr<TLabelItem> Copy() override;
  // The box of the two ends grown by 1 mm, so that horizontal and vertical lines can be picked.
  bool IsMatch(TLength X, TLength Y) const override;
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  void SetProp(TItemProp prop, const TPropValue& value) override;
  // "LINE x1 y1 x2 y2 width".
  void ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const override;

  // The line at page quarter turn Angle (0..3) in dots per millimetre; the pen width follows dx.
  void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle) override;

  TLength LineWidth() const { return FLineWidth; }
  void SetLineWidth(TLength value) { FLineWidth = value; }
  int PenStyle() const { return FPenStyle; }
  void SetPenStyle(int value) { FPenStyle = value; }
  int CapStart() const { return FCapStart; }
  void SetCapStart(int value) { FCapStart = value; }
  int CapEnd() const { return FCapEnd; }
  void SetCapEnd(int value) { FCapEnd = value; }
  int CapDash() const { return fCapDash; }
  void SetCapDash(int value) { fCapDash = value; }

  static constexpr TLength KDefaultLineWidth = TLength::FromRaw(5000);

private:
  // The pen at d dots per millimetre: a width that rounds to 0 still draws one dot.
  TLinePen PenAt(double d) const;

  TLength FLineWidth{KDefaultLineWidth};
  int FPenStyle{0};
  int FCapEnd{0};
  int FCapStart{0};
  int fCapDash{0};
};
