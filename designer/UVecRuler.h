#pragma once

#include <QFrame>
#include <QPair>
#include <vector>

enum class TVecRulerUnits { ruCM, ruInches, ruPixels, ruChars };

// The millimetre ruler beside the design surface. Its scale follows the surface's zoom and scroll
// position (Start is the millimetre value at the scale's first pixel), and a black mark shows the
// extent of the current element. The scale is millimetres whatever Units holds.
class TVecRuler : public QFrame {
  Q_OBJECT
public:
  // One stroke of the scale: the millimetre value, its pixel and its length across the band.
  struct TTick {
    int mm;
    int pos;
    int len;
  };

  explicit TVecRuler(Qt::Orientation orientation, QWidget* parent = nullptr);

  int Offset() const { return FOffset; }
  double Scale() const { return FScale; }
  double Start() const { return FStart; }
  TVecRulerUnits Units() const { return FUnits; }
  double Position() const { return FPosition; }
  int Size() const { return FSize; }
  int DPI() const { return FDPI; }
  bool IsVertical() const { return FOrientation == Qt::Vertical; }
  void SetOffset(int value);
  void SetScale(double value);
  void SetStart(double value);
  void SetUnits(TVecRulerUnits value);
  void SetPosition(double value);
  void SetSize(int value);
  void SetDPI(int value);
  // The mark in millimetres; a negative length ends at the start.
  void SetBlackArea(double StartBlack, double LenBlack, bool IsShowBlack);
  double StartBlack() const { return FStartBlack; }
  double LenBlack() const { return FLenBlack; }
  bool IsShowBlack() const { return FIsShowBlack; }

  // The geometry that Paint draws: pixels per millimetre, the pixel of a value, the strokes, the mark.
  double PixelsPerMM() const { return FDPI / 25.4 * FScale; }
  int PosOf(double mm) const;
  std::vector<TTick> Ticks() const;
  // Along the scale: first pixel and length (at least 1) of the mark.
  QPair<int, int> BlackSpan() const;
  // Along the scale: the centre of a number of this width at a stroke, kept whole inside the ruler.
  int LabelCentre(int pos, int textWidth) const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int ScaleLength() const;
  void DrawLabels(class QPainter& canvas, const std::vector<TTick>& ticks) const;

  Qt::Orientation FOrientation;
  int FOffset{0};
  double FScale{1.0};
  double FStart{0};
  TVecRulerUnits FUnits{TVecRulerUnits::ruCM};
  double FPosition{0};
  int FSize{0};
  double FStartBlack{0};
  double FLenBlack{0};
  bool FIsShowBlack{false};
  int FDPI{300};
};
