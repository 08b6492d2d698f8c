#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "model/UDrawHelper.h"

class QPainter;

// The font and spacing of a block of text lines, all in whole dots of the target device: height is the
// character cell height (0 lets the device choose), width the average character width (0 natural),
// character space the extra after every character, line space the extra between two lines. Direction is
// the quarter turn the lines read in: 0 normal, 1 upwards, 2 upside down, 3 downwards.
struct TRotatedTextFont {
  QString FaceName;
  int FontWidth{0};
  int FontHeight{0};
  int Weight{400};
  int Direction{0};
  bool Italic{false};
  bool UnderLine{false};
  bool StrikeOut{false};
  int CharSpace{0};
  int LineSpace{0};

  // The font as the device draws and measures it: no kerning, so extents add up character by character.
  QFont ToQFont() const;
};

// What the layout decided: the lines to draw, the rectangle they occupy (anchored at the corner where
// the text starts), the space they need across the device's x and y axes, whether a punctuation
// mark was left hanging past the line length, and whether lines past what shows were left out.
struct TRotatedTextLayout {
  QStringList Lines;
  TDotRect Rect;
  int NeedWidth{0};
  int NeedHeight{0};
  bool Overhang{false};
  bool Truncated{false};
};

// How much of a block in a box of fixed size across its lines is broken and measured: all of it, the
// lines the box shows from the start of the block, or the lines that a block centred or at the end
// places exactly. A placed block is held to as many lines as the box shows 16 times over, so that the
// text's size bounds neither time nor memory: text broken past them is left out as if it ended there;
// unbroken lines, which their number alone places, are all kept but only that many are measured.
enum class TLinesLaidOut { All, Shown, Placed };

// Measures a block of lines in a box: with AutoWidth the lines stay as they are and the box's length
// along the lines is ignored; otherwise WordWrap breaks them at any character to that length. With
// AutoHeight the rectangle across the lines is the block's and every line is laid out; otherwise it is
// the box's, LaidOut bounds the lines broken and measured, and Truncated tells that some may be
// missing. Nothing is drawn.
TRotatedTextLayout LayoutRotatedText(const QStringList& lines, const TDotRect& box, const TRotatedTextFont& font,
                                     bool AutoWidth, bool AutoHeight, bool WordWrap,
                                     TLinesLaidOut LaidOut = TLinesLaidOut::All);

// Draws laid-out lines in a rectangle, each line's cell opaque white under black glyphs, clipped to the
// rectangle (widened by half a font height past the line ends for italic); lines that lie wholly
// outside it across the lines are not measured. HAlign places each line along
// its direction (0 start, 1 centre, 2 end), VAlign the block across the lines; other values act as 0.
// The painter's state is left as it was.
void DrawRotatedText(QPainter* Canvas, const QStringList& lines, const TDotRect& rect, const TRotatedTextFont& font,
                     int HAlign, int VAlign);
