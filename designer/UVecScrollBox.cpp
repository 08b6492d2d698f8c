/*
 * Wraps QScrollArea so that scrolling by the bars, ScrollLine or the position setters is reported
 * through a signal per axis, for the rulers to follow.
 */
#include "designer/UVecScrollBox.h"

#include <QScrollBar>

TVecScrollBox::TVecScrollBox(QWidget* parent) : QScrollArea(parent)
{
  // The design surface sizes itself to the zoom; the box only scrolls it.
  setWidgetResizable(false);
}

void TVecScrollBox::ScrollLine(Qt::Orientation orientation, int direction)
{
  QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  // Only the sign of direction counts: one single step either way.
  bar->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

int TVecScrollBox::HorzPosition() const
{
  return horizontalScrollBar()->value();
}

int TVecScrollBox::VertPosition() const
{
  return verticalScrollBar()->value();
}

void TVecScrollBox::SetHorzPosition(int value)
{
  horizontalScrollBar()->setValue(value);
}

void TVecScrollBox::SetVertPosition(int value)
{
  verticalScrollBar()->setValue(value);
}

void TVecScrollBox::scrollContentsBy(int dx, int dy)
{
  // Emits only for the axes that actually moved, after the contents have scrolled.
  QScrollArea::scrollContentsBy(dx, dy);
  if (dx != 0)
    emit OnHScroll(this);
  if (dy != 0)
    emit OnVScroll(this);
}
