#include "model/UDrawHelper.h"

int AddQuarterTurns(int a, int b)
{
  return ((a + b) % 4 + 4) % 4;
}

QPoint RotatePointInPaper(QPoint point, int W, int H, int turn)
{
  switch (turn) {
  case 1:
    return QPoint(point.y(), W - point.x());
  case 2:
    return QPoint(W - point.x(), H - point.y());
  case 3:
    return QPoint(H - point.y(), point.x());
  default:
    return point;
  }
}

TDotRect RotateRectInPaper(const TDotRect& r, int W, int H, int turn)
{
  switch (turn) {
  case 1:
    return {r.Top, W - r.Right, r.Bottom, W - r.Left};
  case 2:
    return {W - r.Right, H - r.Bottom, W - r.Left, H - r.Top};
  case 3:
    return {H - r.Bottom, r.Left, H - r.Top, r.Right};
  default:
    return r;
  }
}

QRectF RotateRectFInPaper(const QRectF& rect, int turn, double W, double H)
{
  double left = rect.left();
  double right = rect.right();
  double top = rect.top();
  double bottom = rect.bottom();
  RotateEdgesInPaper(left, right, top, bottom, turn, W, H);
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void RotateEdgesInPaper(double& left, double& right, double& top, double& bottom, int turn, double W, double H)
{
  const double l = left;
  const double r = right;
  const double t = top;
  const double b = bottom;
  switch (turn) {
  case 1:
    left = t;
    right = b;
    top = W - r;
    bottom = W - l;
    break;
  case 2:
    left = W - r;
    right = W - l;
    top = H - b;
    bottom = H - t;
    break;
  case 3:
    left = H - b;
    right = H - t;
    top = l;
    bottom = r;
    break;
  default:
    break;
  }
}
