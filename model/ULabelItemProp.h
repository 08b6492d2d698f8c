#pragma once

#include <QString>
#include <variant>

#include "model/ULength.h"

// The properties that the document's selection setters hand to its elements. An element takes the ones
// its class has and ignores the rest, so the document applies one edit to a mixed selection without
// knowing the element classes.
enum class TItemProp {
  // Every element.
  Left, Top, Width, Height, IsLock, IsConvert, GS1Template,
  // Linear barcodes; the font ones texts too.
  BarcodeType, Rotation, PrintBetter, ShowText, FontName, FontSize, FontHeight, FontWidth, CharSpace, HAlign,
  FontWeight,
  // Texts.
  LineSpace, CharFace, VAlign, Italic, UnderLine, WordWrap, AutoWidth, AutoHeight, AutoSmall,
  // Two-dimensional barcodes.
  BarcodeType2D, Rotation2D, PDFErrorCorrection, PDFCodePage, PDFCompactionMode, DMCodePage, DMSymbolSize,
  DMEncoding, QRErrorLevels, QREncoding, IsGS1,
  // Pictures and PDF pages.
  IsJustShow, Rotate, Rotate2, KeepRatio, IsBlack, PicPathPara, PdfPathPara,
  // Lines and shapes.
  LineWidth, PenStyle, CapStart, CapEnd, CapDash, RectShape, Radius, IsFill,
  // Simple tables.
  LineWidthBorder, LineWidthInner, RowCnt, ColumnCnt, RowHeights, ColumnWidths, EqualRows, EqualCols,
  // Cell tables; the border lines simple tables too.
  RowHeight, ColumnWidth, HasTopLine, HasLeftLine, HasRightLine, HasBottomLine, HasLineLB2RT, HasLineLT2RB,
};

// A property's new value: a flag, an ordinal or count, a length or a text; none for the commands
// (Rotate, Rotate2, EqualRows, EqualCols).
using TPropValue = std::variant<std::monostate, bool, int, TLength, QString>;

inline bool PropBool(const TPropValue& v) { return std::get<bool>(v); }
inline int PropInt(const TPropValue& v) { return std::get<int>(v); }
inline TLength PropLength(const TPropValue& v) { return std::get<TLength>(v); }
inline const QString& PropText(const TPropValue& v) { return std::get<QString>(v); }

// The type sizes that the panels offer, by index, as font heights; an index out of the table has none.
constexpr int KFontSizeCount = 18;
bool FontSizeHeight(int index, TLength& height);

// Quarter turns of one parity lie the same way; a change of parity turns the element's box.
inline bool TurnsBox(int oldTurn, int newTurn) { return (oldTurn - newTurn) % 2 != 0; }
