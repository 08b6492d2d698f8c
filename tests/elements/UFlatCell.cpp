/*
 * Renders a one-cell label once at a given resolution and page turn, then answers dot queries in
 * the unturned label's coordinates. Each dot is mapped by RotateRectInPaper to where it lands in
 * the turned image, so one expectation serves every turn, and the row, rectangle, ink-box and run
 * queries all go through Dark.
 */
#include "UFlatCell.h"

#include <cmath>

#include "model/UDrawHelper.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"

int Dots(double d, double mm)
{
  // Rounds to nearest, halves to even in the default mode: 8 dots/mm × 2.3 mm = 18.4 gives 18.
  return static_cast<int>(std::nearbyint(d * mm));
}

void SetOneCellPaper(TLabelPrint& doc, TLength width, TLength height)
{
  doc.FPaperWidth = doc.FWidth = width;
  doc.FPaperHeight = doc.FHeight = height;
  doc.FLeft = doc.FTop = TLength();
  doc.FRowCount = doc.FColumnCount = 1;
}

std::vector<TDpiTurn> EveryDpiAndTurn()
{
  std::vector<TDpiTurn> all;
  for (int dpi : {203, 300})
    for (int turn = 0; turn < 4; ++turn)
      all.push_back({dpi, turn});
  return all;
}

TFlatCell::TFlatCell(TLabelPrint& doc, int dpi, int turn) : FD(dpi / 25.4), FTurn(turn)
{
  // The turn must be on the document before rendering, while FW and FH stay the unturned paper
  // size.
  doc.FRotateAngle = turn;
  FW = Dots(FD, doc.FPaperWidth.ToMM());
  FH = Dots(FD, doc.FPaperHeight.ToMM());
  FImage = TLabelRender(doc).RenderCell(0, 0, FD, FD);
}

bool TFlatCell::Dark(int x, int y) const
{
  if (x < 0 || y < 0 || x >= FW || y >= FH)
    return false;
  const TDotRect dot = RotateRectInPaper({x, y, x + 1, y + 1}, FW, FH, FTurn);
  return qGray(FImage.pixel(dot.Left, dot.Top)) < 128;
}

int TFlatCell::DarkIn(const QRect& r) const
{
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += Dark(x, y);
  return n;
}

QRect TFlatCell::InkBox() const
{
  QRect box;
  for (int y = 0; y < FH; ++y)
    for (int x = 0; x < FW; ++x)
      if (Dark(x, y))
        box |= QRect(x, y, 1, 1);
  return box;
}

std::vector<int> TFlatCell::RowRuns(int y, int x0, int x1) const
{
  std::vector<int> runs;
  for (int x = x0; x < x1; ++x) {
    const bool d = Dark(x, y);
    if (runs.empty() && !d)
      continue;
    if (runs.empty() || d != Dark(x - 1, y))
      runs.push_back(0);
    ++runs.back();
  }
  return runs;
}
