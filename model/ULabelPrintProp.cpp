/*
 * Sets one property on every selected element through SetSelectedProp, and maps font size indexes
 * to character heights. Each public setter only wraps its argument in a TPropValue and names the
 * property with a TItemProp. The argument may be a length, number, flag, text, or std::monostate
 * for actions that carry no value, and the element's SetProp applies it. An element whose own lock
 * is on takes no property except IsLock, so locking freezes it until it is unlocked.
 */
#include "model/ULabelPrint.h"

namespace {

// Type sizes from 72 down to 4.5 points, as the heights of their characters in millimetres.
constexpr int64_t KFontSizeRaw[KFontSizeCount] = {253050, 221420, 189790, 147610, 126530, 110710, 98410, 73810, 63260,
                                                  56230,  49200,  42180,  36900,  31630,  28120,  24160,  18450, 15810};

// The lock guards everything of an element, its inversion too; only unlocking reaches it.
bool PassesLock(TItemProp prop)
{
  // A true result lets a locked element take the property. IsLock is the only property that does,
  // so setting IsLock to false is how a locked element becomes editable again.
  return prop == TItemProp::IsLock;
}

} // namespace

bool FontSizeHeight(int index, TLength& height)
{
  // Indexes outside 0 to KFontSizeCount - 1 give false and leave height untouched, so callers must
  // test the result before using height.
  if (index < 0 || index >= KFontSizeCount)
    return false;
  height = TLength::FromRaw(KFontSizeRaw[index]);
  return true;
}

void TLabelPrint::SetSelectedProp(TItemProp prop, const TPropValue& value)
{
  // Visits all elements in stored order; with nothing selected it changes nothing. Only each
  // element's own lock is tested: the label-wide FIsLock that ApplyToMovable honours is not read
  // here.
  for (const auto& it : FItems)
    if (it->Selected() && (!it->IsLock() || PassesLock(prop)))
      it->SetProp(prop, value);
}

// Position and size go through the same lock test as every other property, so a locked element
// keeps its place even when it is selected with others that move.
void TLabelPrint::SetSelectedItemLeft(TLength cLeft)
{
  SetSelectedProp(TItemProp::Left, cLeft);
}

void TLabelPrint::SetSelectedItemTop(TLength cTop)
{
  SetSelectedProp(TItemProp::Top, cTop);
}

void TLabelPrint::SetSelectedItemWidth(TLength cWidth)
{
  SetSelectedProp(TItemProp::Width, cWidth);
}

void TLabelPrint::SetSelectedItemHeight(TLength cHeight)
{
  SetSelectedProp(TItemProp::Height, cHeight);
}

void TLabelPrint::SetSelectedItemIsLock(bool IsLock)
{
  // Reaches locked elements too, so it both locks and unlocks the whole selection.
  SetSelectedProp(TItemProp::IsLock, IsLock);
}

void TLabelPrint::SetSelectedItemIsConvert(bool IsConvert)
{
  SetSelectedProp(TItemProp::IsConvert, IsConvert);
}

// GS1Template is sent as a plain number and on its own; setting it does not touch IsGS1, which has
// its own setter.
void TLabelPrint::SetSelectedItemGS1Template(int GS1Template)
{
  SetSelectedProp(TItemProp::GS1Template, GS1Template);
}

void TLabelPrint::SetSelectedItemBarcodeType(int BarcodeType)
{
  SetSelectedProp(TItemProp::BarcodeType, BarcodeType);
}

void TLabelPrint::SetSelectedItemRotation(int Rotation)
{
  SetSelectedProp(TItemProp::Rotation, Rotation);
}

void TLabelPrint::SetSelectedItemPrintBetter(bool PrintBetter)
{
  SetSelectedProp(TItemProp::PrintBetter, PrintBetter);
}

void TLabelPrint::SetSelectedItemShowText(bool ShowText)
{
  SetSelectedProp(TItemProp::ShowText, ShowText);
}

void TLabelPrint::SetSelectedItemFontName(const QString& FontName)
{
  SetSelectedProp(TItemProp::FontName, QString(FontName));
}

void TLabelPrint::SetSelectedItemFontSize(int FontSizeIndex)
{
  // Carries a size index as an int, unlike FontHeight and FontWidth below, which carry lengths.
  SetSelectedProp(TItemProp::FontSize, FontSizeIndex);
}

void TLabelPrint::SetSelectedItemFontHeight(TLength FontHeight)
{
  // Character height and width are set separately, and changing one sends nothing for the other.
  SetSelectedProp(TItemProp::FontHeight, FontHeight);
}

void TLabelPrint::SetSelectedItemFontWidth(TLength FontWidth)
{
  SetSelectedProp(TItemProp::FontWidth, FontWidth);
}

void TLabelPrint::SetSelectedItemCharSpace(TLength CharSpace)
{
  SetSelectedProp(TItemProp::CharSpace, CharSpace);
}

void TLabelPrint::SetSelectedItemHAlign(int HAlign)
{
  SetSelectedProp(TItemProp::HAlign, HAlign);
}

void TLabelPrint::SetSelectedItemFontWeight(bool FontWeight)
{
  SetSelectedProp(TItemProp::FontWeight, FontWeight);
}

void TLabelPrint::SetSelectedItemLineSpace(TLength LineSpace)
{
  SetSelectedProp(TItemProp::LineSpace, LineSpace);
}

void TLabelPrint::SetSelectedItemCharFace(int CharFace)
{
  SetSelectedProp(TItemProp::CharFace, CharFace);
}

void TLabelPrint::SetSelectedItemVAlign(int VAlign)
{
  SetSelectedProp(TItemProp::VAlign, VAlign);
}

void TLabelPrint::SetSelectedItemItalic(bool Italic)
{
  SetSelectedProp(TItemProp::Italic, Italic);
}

void TLabelPrint::SetSelectedItemUnderLine(bool UnderLine)
{
  SetSelectedProp(TItemProp::UnderLine, UnderLine);
}

void TLabelPrint::SetSelectedItemWordWrap(bool WordWrap)
{
  SetSelectedProp(TItemProp::WordWrap, WordWrap);
}

void TLabelPrint::SetSelectedItemAutoWidth(bool bAutoWidth)
{
  SetSelectedProp(TItemProp::AutoWidth, bAutoWidth);
}

void TLabelPrint::SetSelectedItemAutoHeight(bool bAutoHeight)
{
  SetSelectedProp(TItemProp::AutoHeight, bAutoHeight);
}

void TLabelPrint::SetSelectedItemAutoSmall(bool bAutoSmall)
{
  SetSelectedProp(TItemProp::AutoSmall, bAutoSmall);
}

void TLabelPrint::SetSelectedItemBarcodeType2D(int BarcodeType)
{
  SetSelectedProp(TItemProp::BarcodeType2D, BarcodeType);
}

// Rotation2D is a separate property from Rotation, and both carry a value, while Rotate and
// Rotate2 below are actions without one.
void TLabelPrint::SetSelectedItemRotation2D(int Rotation)
{
  SetSelectedProp(TItemProp::Rotation2D, Rotation);
}

// The PDF, DM and QR settings that follow are plain ints passed on as given; nothing here checks
// their range.
void TLabelPrint::SetSelectedItemPDFErrorCorrection(int PDFErrorCorrection)
{
  SetSelectedProp(TItemProp::PDFErrorCorrection, PDFErrorCorrection);
}

void TLabelPrint::SetSelectedItemPDFCodePage(int PDFCodePage)
{
  SetSelectedProp(TItemProp::PDFCodePage, PDFCodePage);
}

void TLabelPrint::SetSelectedItemPDFCompactionMode(int PDFCompactionMode)
{
  SetSelectedProp(TItemProp::PDFCompactionMode, PDFCompactionMode);
}

void TLabelPrint::SetSelectedItemDMCodePage(int DMCodePage)
{
  SetSelectedProp(TItemProp::DMCodePage, DMCodePage);
}

void TLabelPrint::SetSelectedItemDMSymbolSize(int DMSymbolSize)
{
  SetSelectedProp(TItemProp::DMSymbolSize, DMSymbolSize);
}

void TLabelPrint::SetSelectedItemDMEncoding(int DMEncoding)
{
  SetSelectedProp(TItemProp::DMEncoding, DMEncoding);
}

void TLabelPrint::SetSelectedItemQRErrorLevels(int QRErrorLevels)
{
  SetSelectedProp(TItemProp::QRErrorLevels, QRErrorLevels);
}

void TLabelPrint::SetSelectedItemQREncoding(int QREncoding)
{
  SetSelectedProp(TItemProp::QREncoding, QREncoding);
}

void TLabelPrint::SetSelectedItemIsGS1(bool IsGS1)
{
  SetSelectedProp(TItemProp::IsGS1, IsGS1);
}

void TLabelPrint::SetSelectedItemIsJustShow(bool IsJustShow)
{
  SetSelectedProp(TItemProp::IsJustShow, IsJustShow);
}

void TLabelPrint::SetSelectedItemRotate()
{
  // std::monostate carries no value: the property names an action, so each call sends it once more
  // to every selected, unlocked element.
  SetSelectedProp(TItemProp::Rotate, std::monostate());
}

void TLabelPrint::SetSelectedItemRotate2()
{
  SetSelectedProp(TItemProp::Rotate2, std::monostate());
}

void TLabelPrint::SetSelectedItemKeepRatio(bool KeepRatio)
{
  SetSelectedProp(TItemProp::KeepRatio, KeepRatio);
}

void TLabelPrint::SetSelectedItemIsBlack(bool IsBlack)
{
  SetSelectedProp(TItemProp::IsBlack, IsBlack);
}

void TLabelPrint::SetSelectedItemPicPathPara(const QString& PathPara)
{
  SetSelectedProp(TItemProp::PicPathPara, QString(PathPara));
}

void TLabelPrint::SetSelectedItemPdfPathPara(const QString& PathPara)
{
  SetSelectedProp(TItemProp::PdfPathPara, QString(PathPara));
}

void TLabelPrint::SetSelectedItemLineWidth(TLength LineWidth)
{
  SetSelectedProp(TItemProp::LineWidth, LineWidth);
}

void TLabelPrint::SetSelectedItemPenStyle(int PenStyle)
{
  SetSelectedProp(TItemProp::PenStyle, PenStyle);
}

void TLabelPrint::SetSelectedItemCapStart(int CapStart)
{
  SetSelectedProp(TItemProp::CapStart, CapStart);
}

void TLabelPrint::SetSelectedItemCapEnd(int CapEnd)
{
  SetSelectedProp(TItemProp::CapEnd, CapEnd);
}

void TLabelPrint::SetSelectedItemCapDash(int CapDash)
{
  SetSelectedProp(TItemProp::CapDash, CapDash);
}

void TLabelPrint::SetSelectedItemRectShape(int RectShape)
{
  SetSelectedProp(TItemProp::RectShape, RectShape);
}

void TLabelPrint::SetSelectedItemRadius(TLength Radius)
{
  SetSelectedProp(TItemProp::Radius, Radius);
}

void TLabelPrint::SetSelectedItemIsFill(bool IsFill)
{
  SetSelectedProp(TItemProp::IsFill, IsFill);
}

void TLabelPrint::SetSelectedItemLineWidthBorder(TLength LineWidthBorder)
{
  SetSelectedProp(TItemProp::LineWidthBorder, LineWidthBorder);
}

void TLabelPrint::SetSelectedItemLineWidthInner(TLength LineWidthInner)
{
  SetSelectedProp(TItemProp::LineWidthInner, LineWidthInner);
}

void TLabelPrint::SetSelectedItemRowCnt(int RowCnt)
{
  SetSelectedProp(TItemProp::RowCnt, RowCnt);
}

void TLabelPrint::SetSelectedItemColumnCnt(int ColumnCnt)
{
  SetSelectedProp(TItemProp::ColumnCnt, ColumnCnt);
}

void TLabelPrint::SetSelectedItemRowHeights(const QString& RowHeights)
{
  // Per-row heights travel as one text, while RowHeight and ColumnWidth further down each carry a
  // single length.
  SetSelectedProp(TItemProp::RowHeights, QString(RowHeights));
}

void TLabelPrint::SetSelectedItemColumnWidths(const QString& ColumnWidths)
{
  SetSelectedProp(TItemProp::ColumnWidths, QString(ColumnWidths));
}

void TLabelPrint::SetSelectedItemEqualRows()
{
  // Like Rotate, this is an action without a value, sent to each selected, unlocked element.
  SetSelectedProp(TItemProp::EqualRows, std::monostate());
}

void TLabelPrint::SetSelectedItemEqualCols()
{
  SetSelectedProp(TItemProp::EqualCols, std::monostate());
}

void TLabelPrint::SetSelectedItemRowHeight(TLength h)
{
  SetSelectedProp(TItemProp::RowHeight, h);
}

void TLabelPrint::SetSelectedItemColumnWidth(TLength w)
{
  SetSelectedProp(TItemProp::ColumnWidth, w);
}

void TLabelPrint::SetSelectedItemHasTopLine(bool HasTopLine)
{
  // The six line flags are independent booleans, one property each, so setting one edge sends
  // nothing for the others.
  SetSelectedProp(TItemProp::HasTopLine, HasTopLine);
}

void TLabelPrint::SetSelectedItemHasLeftLine(bool HasLeftLine)
{
  SetSelectedProp(TItemProp::HasLeftLine, HasLeftLine);
}

void TLabelPrint::SetSelectedItemHasRightLine(bool HasRightLine)
{
  SetSelectedProp(TItemProp::HasRightLine, HasRightLine);
}

void TLabelPrint::SetSelectedItemHasBottomLine(bool HasBottomLine)
{
  SetSelectedProp(TItemProp::HasBottomLine, HasBottomLine);
}

void TLabelPrint::SetSelectedItemHasLineLB2RT(bool HasLineLB2RT)
{
  SetSelectedProp(TItemProp::HasLineLB2RT, HasLineLB2RT);
}

void TLabelPrint::SetSelectedItemHasLineLT2RB(bool HasLineLT2RB)
{
  SetSelectedProp(TItemProp::HasLineLT2RB, HasLineLT2RB);
}
