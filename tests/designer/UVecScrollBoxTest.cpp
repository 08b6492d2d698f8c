/*
 * Checks that TVecScrollBox emits OnHScroll or OnVScroll once for each real change of position,
 * with itself as sender. Its setters must also move the inner widget.
 */
#include <QScrollBar>
#include <gtest/gtest.h>

#include "designer/UVecScrollBox.h"

TEST(TVecScrollBoxTest, ReportsEachScrollOnce)
{
  TVecScrollBox box;
  box.resize(200, 200);
  auto* inner = new QWidget;
  inner->resize(1000, 1000);
  box.setWidget(inner);
  box.show();
  int h = 0, v = 0;
  // Only signals whose sender is this box are counted.
  QObject::connect(&box, &TVecScrollBox::OnHScroll, [&](TVecScrollBox* sender) { h += sender == &box; });
  QObject::connect(&box, &TVecScrollBox::OnVScroll, [&](TVecScrollBox* sender) { v += sender == &box; });
  box.SetHorzPosition(100);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(inner->x(), -100);
  box.SetHorzPosition(100); // releasing the thumb where it is moves nothing
  box.horizontalScrollBar()->setSliderDown(true);
  box.horizontalScrollBar()->setSliderDown(false);
  EXPECT_EQ(h, 1);
  box.ScrollLine(Qt::Vertical, 1);
  box.ScrollLine(Qt::Vertical, -1);
  // A line down and a line back up are two scrolls and end at 0.
  EXPECT_EQ(v, 2);
  EXPECT_EQ(box.VertPosition(), 0);
}
