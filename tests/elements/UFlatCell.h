#pragma once

#include <QImage>
#include <QRect>
#include <vector>

#include "model/ULength.h"

class TLabelPrint;

// A one-cell label rendered through the shared renderer at a resolution and page turn, read back in
// the dots of the unturned label, so that one expectation holds for every turn.
class TFlatCell {
public:
  TFlatCell(TLabelPrint& doc, int dpi, int turn);

  // Dots per millimetre.
  double D() const { return FD; }
  bool Dark(int x, int y) const;
  // Dark dots within a rectangle of dots.
  int DarkIn(const QRect& r) const;
  // The smallest rectangle holding every dark dot; empty for a blank cell.
  QRect InkBox() const;
  // Lengths of the dark and light runs along row y from column x0 to x1 (excluded), starting with a
  // dark one.
  std::vector<int> RowRuns(int y, int x0, int x1) const;
  // Dark dots of a row or a column.
  int DarkInRow(int y) const { return DarkIn(QRect(0, y, FW, 1)); }
  int DarkInColumn(int x) const { return DarkIn(QRect(x, 0, 1, FH)); }
  int Width() const { return FW; }
  int Height() const { return FH; }
  const QImage& Image() const { return FImage; }

private:
  double FD;
  int FTurn;
  int FW;
  int FH;
  QImage FImage;
};

// Millimetres to dots as the elements round them.
int Dots(double d, double mm);

// A document whose paper is one label cell of the size given, at the sheet's origin.
void SetOneCellPaper(TLabelPrint& doc, TLength width, TLength height);

// Resolutions and page turns every drawing test runs at.
struct TDpiTurn {
  int Dpi;
  int Turn;
};
std::vector<TDpiTurn> EveryDpiAndTurn();
