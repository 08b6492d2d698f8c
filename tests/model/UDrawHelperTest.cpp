/*
 * Checks the quarter-turn helpers: turn counts add modulo 4, and points and rectangles are turned
 * inside a paper of given width and height. In a 60 x 40 paper, turn 1 maps (x, y) to (y, 60 - x),
 * turn 2 to (60 - x, 40 - y) and turn 3 to (40 - y, x). Undoing a turn needs the turned paper size
 * that TurnedPaper gives, and the rectangle, floating and edge forms must agree with the point
 * map.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/UDrawHelper.h"

namespace {

struct TTurnCase {
  int a;
  int b;
  int sum;
};

TEST(UDrawHelper, AddQuarterTurns)
{
  // Each sum is taken modulo 4, so 3 + 2 gives 1 and 1 + 3 gives 0.
  const TTurnCase cases[] = {{0, 0, 0}, {3, 2, 1}, {1, 3, 0}, {2, 2, 0}, {3, 3, 2}, {1, 1, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(AddQuarterTurns(c.a, c.b), c.sum) << c.a << "+" << c.b;
}

struct TPointCase {
  int turn;
  QPoint turned;
};

TEST(UDrawHelper, RotatePointInPaperAllTurns)
{
  // Paper 60 x 40, point (10, 5).
  const TPointCase cases[] = {{0, {10, 5}}, {1, {5, 50}}, {2, {50, 35}}, {3, {35, 10}}};
  for (const auto& c : cases)
    EXPECT_EQ(RotatePointInPaper({10, 5}, 60, 40, c.turn), c.turned) << c.turn;
}

// Width and height of the paper after a turn: the odd turns exchange the sides.
QSize TurnedPaper(int W, int H, int turn)
{
  return turn % 2 ? QSize(H, W) : QSize(W, H);
}

TEST(UDrawHelper, RotatePointRoundTrips)
{
  const int W = 60;
  const int H = 40;
  for (int turn = 0; turn < 4; ++turn)
    for (const QPoint p : {QPoint(0, 0), QPoint(10, 5), QPoint(60, 40), QPoint(33, 17)}) {
      const QPoint turned = RotatePointInPaper(p, W, H, turn);
      const QSize paper = TurnedPaper(W, H, turn);
      // (4 - turn) % 4 makes turn 0 undo with 0 rather than 4. For example, (10, 5) turned once
      // becomes (5, 50) in a 40 x 60 paper, and turn 3 there gives (60 - 50, 5).
      const int back = (4 - turn) % 4;
      EXPECT_EQ(RotatePointInPaper(turned, paper.width(), paper.height(), back), p) << turn;
    }
}

TEST(UDrawHelper, TwoSingleTurnsMakeAHalfTurnOnlyInASquarePaper)
{
  const QPoint p(10, 5);
  // Both single turns are given the same sides. So in 60 x 40 the second turn sends (5, 50) to
  // (50, 55), while a half turn gives (50, 35).
  EXPECT_EQ(RotatePointInPaper(RotatePointInPaper(p, 50, 50, 1), 50, 50, 1), RotatePointInPaper(p, 50, 50, 2));
  EXPECT_NE(RotatePointInPaper(RotatePointInPaper(p, 60, 40, 1), 60, 40, 1), RotatePointInPaper(p, 60, 40, 2));
}

struct TRectCase {
  int turn;
  TDotRect turned;
};

TEST(UDrawHelper, RotateRectInPaperAllTurns)
{
  const TDotRect r{10, 5, 30, 15}; // in a 60 x 40 paper
  // Turn 1 sends the corners to (5, 50) and (15, 30), and ordering them gives 5, 30, 15, 50. So
  // Left < Right and Top < Bottom hold after the turn.
  const TRectCase cases[] = {
    {0, {10, 5, 30, 15}}, {1, {5, 30, 15, 50}}, {2, {30, 25, 50, 35}}, {3, {25, 10, 35, 30}}};
  for (const auto& c : cases) {
    const TDotRect t = RotateRectInPaper(r, 60, 40, c.turn);
    EXPECT_EQ(t, c.turned) << c.turn;
    EXPECT_LT(t.Left, t.Right);
    EXPECT_LT(t.Top, t.Bottom);
    const QSize paper = TurnedPaper(60, 40, c.turn);
    EXPECT_EQ(RotateRectInPaper(t, paper.width(), paper.height(), (4 - c.turn) % 4), r) << c.turn;
  }
}

TEST(UDrawHelper, RectangleCornersFollowThePoints)
{
  const TDotRect r{10, 5, 30, 15};
  for (int turn = 0; turn < 4; ++turn) {
    const TDotRect t = RotateRectInPaper(r, 60, 40, turn);
    const QPoint a = RotatePointInPaper({r.Left, r.Top}, 60, 40, turn);
    const QPoint b = RotatePointInPaper({r.Right, r.Bottom}, 60, 40, turn);
    EXPECT_EQ(t, (TDotRect{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                           std::max(a.y(), b.y())}))
      << turn;
  }
}

TEST(UDrawHelper, FloatingRectAndEdgesAgreeWithTheIntegerMap)
{
  const TDotRect r{10, 5, 30, 15};
  for (int turn = 0; turn < 4; ++turn) {
    const TDotRect t = RotateRectInPaper(r, 60, 40, turn);
    // The floating form takes the turn before the paper sides, unlike the integer form.
    const QRectF f = RotateRectFInPaper(QRectF(QPointF(10, 5), QPointF(30, 15)), turn, 60, 40);
    EXPECT_EQ(f, QRectF(QPointF(t.Left, t.Top), QPointF(t.Right, t.Bottom))) << turn;
    double left = 10.5, right = 30.25, top = 5.5, bottom = 15.75;
    // The edges are rewritten in place and must match the floating rectangle even when they are
    // fractional.
    RotateEdgesInPaper(left, right, top, bottom, turn, 60, 40);
    const QRectF e = RotateRectFInPaper(QRectF(QPointF(10.5, 5.5), QPointF(30.25, 15.75)), turn, 60, 40);
    EXPECT_EQ(QRectF(QPointF(left, top), QPointF(right, bottom)), e) << turn;
  }
}

} // namespace
