/*
 * Draws and edits a simple ruled table whose row heights and column widths are lists of lengths,
 * with the element's width and height kept equal to the lists' sums. Setting a list, a count or a
 * copy recomputes the size from the lists, while sizing the element rescales the lists to the new
 * size. LineWalk turns the lists into dot coordinates once, and both drawing and the printer
 * command text read from it. Loading starts from default lists, applies the counts, then the
 * lists, and logs bad values instead of failing.
 */
#include "elements/ULabelGrid.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "elements/UPenDraw.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"
#include "platform/UError.h"

namespace {

constexpr TLength KCopyShift = 5_mm;
// Line width used when a file lacks either line width key.
constexpr TLength KDefaultLineWidth = TLength::FromRaw(5000);
// A square cap fills the corners where the outer lines meet.
constexpr int KLineCap = 1;
// Start lists for a file load; a count from the file cuts or extends them before any list from the
// file replaces them.
const QString KDefaultFileList = QStringLiteral("10,8,8");
const QString KNewList = QStringLiteral("10,10,10");

// A value of a label file that the table cannot take is logged, never raised out of the load.
void LogBadValue(const QString& key, const QString& value)
{
  if (!gLog)
    return;
  try {
    gLog->WriteString(QStringLiteral("TLabelGrid: %1 \"%2\" cannot be read; the default is used").arg(key, value));
  } catch (const EVantrelError&) {
  }
}

// Pen width in dots for a length at s dots per millimetre, floored at one dot so that a very thin
// line still shows.
int PenDots(double s, TLength width)
{
  return std::max(1, RoundDots(s * width.ToMM()));
}

} // namespace

// A new table has three rows and three columns of ten, and setting the lists makes it 30 by 30
// from its 10 mm corner.
TLabelGrid::TLabelGrid(TLabelPrint* _Owner) : TLabelItem(_Owner)
{
  FLeft = 10_mm;
  FTop = 10_mm;
  IsRegularRect = true;
  SetRowHeights(KNewList);
  SetColumnWidths(KNewList);
}

TLength TLabelGrid::Sum(const QList<TLength>& list)
{
  TLength sum;
  for (TLength v : list)
    sum += v;
  return sum;
}

QString TLabelGrid::ListText(const QList<TLength>& list)
{
  // The locale's decimal point becomes ".", so in a locale that writes "2,5" the entry reads "2.5"
  // and the "," between entries stays unambiguous.
  const QString point = QLocale().decimalPoint();
  QStringList entries;
  for (TLength v : list)
    entries << LengthToStr(v).replace(point, QStringLiteral("."));
  return entries.join(',');
}

bool TLabelGrid::ParseList(const QString& text, QList<TLength>& list)
{
  // More entries than KMaxCount are refused before any entry is read.
  const QStringList entries = text.split(',');
  if (entries.size() > KMaxCount)
    return false;
  QList<TLength> parsed;
  for (const QString& e : entries) {
    TLength v;
    // A negative length is refused like text that is no length.
    if (!TryStrToLength(e, v) || v < TLength())
      return false;
    parsed << v;
  }
  // The list is replaced only after every entry has parsed, so a refused text leaves it as it was.
  list = parsed;
  return true;
}

// ParseList failing throws before SetWidth, so neither the widths nor the width change.
void TLabelGrid::SetColumnWidths(const QString& value)
{
  if (!ParseList(value, FColumnWidths))
    throw EVantrelError(QStringLiteral("\"%1\" is not a list of widths").arg(value));
  SetWidth(Sum(FColumnWidths));
}

void TLabelGrid::SetRowHeights(const QString& value)
{
  if (!ParseList(value, FRowHeights))
    throw EVantrelError(QStringLiteral("\"%1\" is not a list of heights").arg(value));
  SetHeight(Sum(FRowHeights));
}

// Example: widths 10,8 with count 4 become 10,8,8,8; count 0 is raised to 1 and keeps only 10.
void TLabelGrid::SetCount(QList<TLength>& list, int count)
{
  count = std::clamp(count, 1, KMaxCount);
  // An empty list has no last entry, so it grows with zero lengths.
  const TLength last = list.isEmpty() ? TLength() : list.back();
  list.resize(count, last);
}

void TLabelGrid::SetColumnCnt(int value)
{
  SetCount(FColumnWidths, value);
  SetWidth(Sum(FColumnWidths));
}

void TLabelGrid::SetRowCnt(int value)
{
  SetCount(FRowHeights, value);
  SetHeight(Sum(FRowHeights));
}

// Each entry gets the total divided by the count and rounded, so the sum can differ from total by
// the rounding.
void TLabelGrid::Equalise(QList<TLength>& list, TLength total)
{
  const TLength each = total.DivRound(list.size());
  for (TLength& v : list)
    v = each;
}

// Width is not recomputed here, so the element keeps its size.
void TLabelGrid::EqualCols()
{
  Equalise(FColumnWidths, Width());
}

void TLabelGrid::EqualRows()
{
  Equalise(FRowHeights, Height());
}

void TLabelGrid::Rescale(QList<TLength>& list, TLength total)
{
  const TLength sum = Sum(list);
  // A table of no size has nothing to scale from.
  if (sum <= TLength())
    return;
  // The factor is rounded to four decimals. Example: widths 10,10,10 sized to 45 mm give 1.5, and
  // each width becomes 15.
  const double factor = std::nearbyint(static_cast<double>(total.Raw()) / sum.Raw() * 10000) / 10000;
  for (TLength& v : list)
    v = TLength::FromMM(v.ToMM() * factor);
}

void TLabelGrid::WidthChange()
{
  Rescale(FColumnWidths, Width());
}

void TLabelGrid::HeightChange()
{
  Rescale(FRowHeights, Height());
}

void TLabelGrid::SetProp(TItemProp prop, const TPropValue& value)
{
  switch (prop) {
  case TItemProp::LineWidthBorder:
    FLineWidthBorder = PropLength(value);
    break;
  case TItemProp::LineWidthInner:
    FLineWidthInner = PropLength(value);
    break;
  case TItemProp::RowCnt:
    SetRowCnt(PropInt(value));
    break;
  case TItemProp::ColumnCnt:
    SetColumnCnt(PropInt(value));
    break;
  case TItemProp::RowHeights:
  case TItemProp::ColumnWidths:
    // A text that is no list throws, and the exception is swallowed here so that the property
    // change simply has no effect.
    try {
      if (prop == TItemProp::RowHeights)
        SetRowHeights(PropText(value));
      else
        SetColumnWidths(PropText(value));
    } catch (const EVantrelError&) {
    }
    break;
  case TItemProp::EqualRows:
    EqualRows();
    break;
  case TItemProp::EqualCols:
    EqualCols();
    break;
  case TItemProp::HasTopLine:
    FHasTopLine = PropBool(value);
    break;
  case TItemProp::HasLeftLine:
    FHasLeftLine = PropBool(value);
    break;
  case TItemProp::HasRightLine:
    FHasRightLine = PropBool(value);
    break;
  case TItemProp::HasBottomLine:
    FHasBottomLine = PropBool(value);
    break;
  default:
    TLabelItem::SetProp(prop, value);
  }
}

// Corners are rounded once, but inner and far lines lie at running sums of the rounded sizes.
// Example at 8 dots per millimetre with rows 10,10,10: by is 80, inner lines lie at T+80 and
// T+160, and the bottom line at T+240.
std::vector<TLabelGrid::TGridLine> TLabelGrid::LineWalk(double s, TLength xOff, TLength yOff) const
{
  const int L = RoundDots(s * (FLeft + xOff).ToMM());
  const int T = RoundDots(s * (FTop + yOff).ToMM());
  const int R = RoundDots(s * (FRight + xOff).ToMM());
  const int B = RoundDots(s * (FBottom + yOff).ToMM());
  std::vector<TGridLine> lines;
  // One pass down the rows and one across the columns: the outer line, the inner lines at the
  // accumulated sizes, the far outer line.
  auto pass = [&](QPoint p, QPoint q, QPoint step, const QList<TLength>& sizes, bool first, bool last) {
    if (first)
      lines.push_back({p, q, FLineWidthBorder});
    for (qsizetype k = 0; k < sizes.size(); ++k) {
      // Each size is rounded on its own before it is added, so the rounding of a step does not
      // carry into the next.
      const int by = RoundDots(s * sizes[k].ToMM());
      p += step * by;
      q += step * by;
      // Only the last step can give the far outer line, so a single row or column draws no inner
      // line.
      if (k + 1 < sizes.size())
        lines.push_back({p, q, FLineWidthInner});
      else if (last)
        lines.push_back({p, q, FLineWidthBorder});
    }
  };
  // Row pass: horizontal lines from L to R stepping down; column pass: vertical lines from T to B
  // stepping right.
  pass(QPoint(L, T), QPoint(R, T), QPoint(0, 1), FRowHeights, FHasTopLine, FHasBottomLine);
  pass(QPoint(L, T), QPoint(L, B), QPoint(1, 0), FColumnWidths, FHasLeftLine, FHasRightLine);
  return lines;
}

void TLabelGrid::DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool)
{
  Print_com(Canvas, xOff, yOff, FOwner->DotsPerMM(), FOwner->DotsPerMM(), 0);
}

void TLabelGrid::Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double, int Angle)
{
  // Both scales of the turn are dx; dy is not used for the positions or the widths.
  const QTransform turn = ItemPaperTurn(*this, dx, dx, Angle);
  for (const TGridLine& line : LineWalk(dx, xOff, yOff)) {
    TLinePen pen;
    pen.Width = PenDots(dx, line.Width);
    pen.CapStart = pen.CapEnd = KLineCap;
    DrawPenLine(Canvas, line.P, line.Q, pen, turn);
  }
}

void TLabelGrid::ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const
{
  const double d = dx;
  for (const TGridLine& line : LineWalk(d, xOff, yOff)) {
    // A width of under two dots is sent as one, so a zero width still gives a visible line.
    int width = RoundDots(d * line.Width.ToMM());
    if (width < 2)
      width = 1;
    sb += QStringLiteral("LINE %1 %2 %3 %4 %5\r\n")
            .arg(line.P.x())
            .arg(line.P.y())
            .arg(line.Q.x())
            .arg(line.Q.y())
            .arg(width);
  }
}

std::unique_ptr<TLabelItem> TLabelGrid::Copy()
{
  // The copy is offset by KCopyShift on both axes so that it does not lie exactly over the
  // original.
  auto copy = std::make_unique<TLabelGrid>(FOwner);
  copy->FOrder = FOrder;
  copy->FName = FName;
  copy->FLeft = FLeft + KCopyShift;
  copy->FTop = FTop + KCopyShift;
  copy->FLineWidthBorder = FLineWidthBorder;
  copy->FLineWidthInner = FLineWidthInner;
  copy->FRowHeights = FRowHeights;
  copy->FColumnWidths = FColumnWidths;
  copy->SetWidth(Sum(FColumnWidths));
  copy->SetHeight(Sum(FRowHeights));
  copy->FHasTopLine = FHasTopLine;
  copy->FHasLeftLine = FHasLeftLine;
  copy->FHasRightLine = FHasRightLine;
  copy->FHasBottomLine = FHasBottomLine;
  return copy;
}

void TLabelGrid::Save2Node(TXmlNode node) const
{
  TLabelItem::Save2Node(node);
  node.SetSonLength("LineWidthBorder", FLineWidthBorder);
  node.SetSonLength("LineWidthInner", FLineWidthInner);
  // Counts are written along with the lists; on load the lists, when they parse, decide the
  // counts.
  node.SetSonInt("RowCnt", RowCnt());
  node.SetSonInt("ColumnCnt", ColumnCnt());
  node.vecSetSonValue("RowHeights", RowHeights());
  node.vecSetSonValue("ColumnWidths", ColumnWidths());
  node.SetSonBool("HasTopLine", FHasTopLine);
  node.SetSonBool("HasLeftLine", FHasLeftLine);
  node.SetSonBool("HasRightLine", FHasRightLine);
  node.SetSonBool("HasBottomLine", FHasBottomLine);
}

void TLabelGrid::Load4Node(TXmlNode node)
{
  TLabelItem::Load4Node(node);
  FLineWidthBorder = node.GetSonLength("LineWidthBorder", KDefaultLineWidth);
  FLineWidthInner = node.GetSonLength("LineWidthInner", KDefaultLineWidth);
  // The defaults are put in place first so that a file without lists still gets a table.
  FRowHeights.clear();
  FColumnWidths.clear();
  ParseList(KDefaultFileList, FRowHeights);
  ParseList(KDefaultFileList, FColumnWidths);
  // The counts first, then the lists, which decide the counts and the size.
  for (const auto& [key, setCount] : {std::pair{"RowCnt", &TLabelGrid::SetRowCnt},
                                      std::pair{"ColumnCnt", &TLabelGrid::SetColumnCnt}}) {
    // A missing count reads as 3; an out-of-range one is logged and then clamped by the setter.
    const int count = node.GetSonInt(key, 3);
    if (count < 1 || count > KMaxCount)
      LogBadValue(key, QString::number(count));
    (this->*setCount)(count);
  }
  for (const auto& [key, setList] : {std::pair{"RowHeights", &TLabelGrid::SetRowHeights},
                                     std::pair{"ColumnWidths", &TLabelGrid::SetColumnWidths}}) {
    // Example: RowCnt 5 with a bad RowHeights keeps the count-extended default 10,8,8,8,8 and logs
    // the text.
    const QString list = node.vecGetSonValue(key, KDefaultFileList);
    try {
      (this->*setList)(list);
    } catch (const EVantrelError&) {
      LogBadValue(key, list);
    }
  }
  // Outer lines absent from a file are off, although a new table starts with all four on.
  FHasTopLine = node.GetSonBool("HasTopLine", false);
  FHasLeftLine = node.GetSonBool("HasLeftLine", false);
  FHasRightLine = node.GetSonBool("HasRightLine", false);
  FHasBottomLine = node.GetSonBool("HasBottomLine", false);
}
