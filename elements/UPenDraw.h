#pragma once

#include <QPointF>
#include <QTransform>
#include <QVector>

#include "model/UDrawHelper.h"
#include "model/ULength.h"

class QPainter;
class QPainterPath;
class TLabelItem;

// Pen drawing of the line and shape elements in device dots. Every stroke is built as filled areas
// and filled without antialiasing, so widths, dash lengths and caps fall on whole dots on the screen
// and in pictures, while a printer still receives vectors. Drawing happens in the unturned label
// ("flat") and reaches the target through the page's quarter turn.

// A line pen: width in dots, dash style 0..4 (solid, dash, dot, dash-dot, dash-dot-dot), line caps
// 0..8 at either end (flat, square, round, triangle, no anchor, square, round, diamond and arrow
// anchors) and the dash cap 0..2 (flat, round, triangle).
struct TLinePen {
  int Width{1};
  int Style{0};
  int CapStart{0};
  int CapEnd{0};
  int CapDash{0};
};

// Dash and gap lengths of a dash style in pen widths; empty for solid and any unknown style.
QVector<qreal> PenDashPattern(int style);

// The element's rectangle in dots, x edges at dx and y edges at dy per millimetre, not turned.
TDotRect ItemDots(const TLabelItem& item, TLength xOff, TLength yOff, double dx, double dy);
// A quarter turn of a paper of W x H dots as a transform of continuous dot coordinates: the area of a
// dot maps onto the area of the dot that RotateRectInPaper gives.
QTransform PaperTurnTransform(int W, int H, int turn);
// The quarter turn of the element's document paper at dx and dy dots per millimetre.
QTransform ItemPaperTurn(const TLabelItem& item, double dx, double dy, int turn);

// A line between two dots (whole-dot coordinates); it covers the dots from the start up to, not
// including, the end along its length and exactly Width dots across when it runs along an axis.
void DrawPenLine(QPainter* canvas, QPoint start, QPoint end, const TLinePen& pen, const QTransform& turn);

// Fills an area given in flat dots black, without antialiasing.
void FillFlat(QPainter* canvas, const QPainterPath& area, const QTransform& turn);
