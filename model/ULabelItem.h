#pragma once

#include <QRectF>
#include <QString>
#include <algorithm>
#include <memory>

#include "model/ULabelItemProp.h"
#include "model/ULength.h"

class QPainter;
class TLabelPrint;
class TXmlNode;
struct TDotRect;

// The base of every element of a label: its rectangle in millimetres, its name and z-order, the
// template text with its resolved values and the shared flags. The document draws, prints, sizes,
// saves and loads its elements only through the virtual operations below.
class TLabelItem {
public:
  explicit TLabelItem(TLabelPrint* _Owner);
  virtual ~TLabelItem();
  TLabelItem(const TLabelItem&) = delete;
  TLabelItem& operator=(const TLabelItem&) = delete;

  // The class name that label files, snapshots and the clipboard store for the element.
  virtual QString ClassName() const { return QStringLiteral("TLabelItem"); }

  virtual void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected);
  // Printing at the page's quarter turn 0, 1, 2 or 3: each goes to Print_com with its turn.
  virtual void PrintSelf(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy);
  virtual void PrintSelf90(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy);
  virtual void PrintSelf180(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy);
  virtual void PrintSelf270(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy);
  // A copy of the element's own class shifted 5 mm right and down; the base offers none.
  virtual std::unique_ptr<TLabelItem> Copy();
  virtual void StartMoving(TLength X, TLength Y);
  virtual bool IsMatch(TLength X, TLength Y) const;
  virtual void WidthChange() {}
  virtual void HeightChange() {}
  virtual void StartSizing(TLength X, TLength Y);
  virtual void StopSizing();
  virtual void SizingRight_d(TLength X, TLength Y);
  virtual void SizingBottom_d(TLength X, TLength Y);
  virtual void SizingRightFont_d(TLength, TLength) {}
  virtual void SizingBottomFont_d(TLength, TLength) {}
  virtual void Save2Node(TXmlNode node) const;
  virtual void Load4Node(TXmlNode node);
  virtual void UpdateTextValue();
  virtual void ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const;

  // Hooks through which the document treats some element classes specially without knowing them.
  // A symbol that keeps its aspect takes an equal width as its height too, and the other way round.
  virtual bool KeepsSquare() const { return false; }
  // Cell tables: forget the selected cells, or select the cells a Ctrl band overlaps (true when handled).
  virtual void ClearCellSelection() {}
  virtual bool SelectCellsInBand(const QRectF&) { return false; }
  // Text elements take the anchor's font; false for any other class.
  virtual bool SameFontAs(const TLabelItem*) { return false; }
  // Pictures and PDF pages: the template of their file path, which may hold tags.
  virtual QString PathPara() const { return QString(); }
  virtual void SetPathPara(const QString&) {}
  // Linear barcodes: false when their current content cannot be encoded.
  virtual bool CheckContent() const { return true; }
  // Barcodes: why the symbol cannot be made from the current value (refused, too long for its
  // symbology and size, empty); empty when it can. The print job refuses such a record.
  virtual QString ContentError() const;
  // Barcodes: why the symbol would not print readable in the label cell at xOff, yOff, at dx and dy dots
  // per millimetre and the sheet's quarter turn Angle: it runs past the cell's edge (once widened to
  // whole dots) or its modules are narrower than a dot. Empty when it prints whole; the print job
  // refuses the record otherwise.
  virtual QString PrintFitError(TLength xOff, TLength yOff, double dx, double dy, int Angle) const;
  // Text elements re-fit their size to their font and text.
  virtual void ChangeSizeByFontSize() {}
  // Pictures and PDF pages rebuild their design bitmap at their own turn, or their print bitmap at their
  // turn plus the page's, at a number of dots per millimetre.
  virtual void GenDesignBits(double) {}
  virtual void GenPrintBits(int, double) {}
  // Pictures and PDF pages: why the print bitmap made last cannot print, when the content exists but
  // cannot be read or drawn; empty when it prints (a file that does not exist prints nothing). The
  // print job refuses the record then.
  virtual QString PrintError() const { return QString(); }
  // Two-dimensional symbols other than PDF417 write themselves to a file as an SVG picture.
  virtual void CreateMetaFile(const QString&) const {}
  // An element that inverts what lies beneath it needs raster operations, which printers lack: a cell
  // holding one is printed as a picture of the cell instead of vectors.
  virtual bool NeedsRasterCell() const { return FIsConvert; }
  // Takes a property of the document's selection setters and keeps the element consistent after it;
  // a property that the class lacks changes nothing. The base takes the ones every element has.
  virtual void SetProp(TItemProp prop, const TPropValue& value);

  void DoingMoving(TLength X, TLength Y);
  void Offset(TLength offsetX, TLength offsetY);
  void OffsetTo(TLength X, TLength Y);
  void SizingLeft(TLength X, TLength Y);
  void SizingTop(TLength X, TLength Y);
  void SizingRight(TLength X, TLength Y);
  void SizingBottom(TLength X, TLength Y);
  void SizingLeftTop(TLength X, TLength Y);
  void SizingLeftBottom(TLength X, TLength Y);
  void SizingRightTop(TLength X, TLength Y);
  void SizingRightBottom(TLength X, TLength Y);
  // The base keys without "Selected", for layout snapshots.
  void Save2NodeRoot(TXmlNode node) const;
  void Load4NodeRoot(TXmlNode node);
  // Exchanges width and height, the left-top corner kept: an orientation turned by a quarter.
  void SwapWidthHeight();

  TLabelPrint* Owner() const { return FOwner; }
  int Order() const { return FOrder; }
  void SetOrder(int value) { FOrder = value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  TLength Left() const { return FLeft; }
  TLength Top() const { return FTop; }
  TLength Right() const { return FRight; }
  TLength Bottom() const { return FBottom; }
  void SetLeft(TLength value) { FLeft = value; }
  void SetTop(TLength value) { FTop = value; }
  void SetRight(TLength value) { FRight = value; }
  void SetBottom(TLength value) { FBottom = value; }
  TLength Width() const { return FRight - FLeft; }
  TLength Height() const { return FBottom - FTop; }
  void SetWidth(TLength value) { FRight = FLeft + value; }
  void SetHeight(TLength value) { FBottom = FTop + value; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool value) { FSelected = value; }
  bool IsLock() const { return FIsLock; }
  void SetIsLock(bool value) { FIsLock = value; }
  bool IsGS1() const { return FIsGS1; }
  void SetIsGS1(bool value) { FIsGS1 = value; }
  bool IsConvert() const { return FIsConvert; }
  void SetIsConvert(bool value) { FIsConvert = value; }
  int GS1Template() const { return FGS1Template; }
  void SetGS1Template(int value) { FGS1Template = value; }
  const QString& Text() const { return FText; }
  void SetText(const QString& value);
  const QString& TextValue() const { return FTextValue; }
  const QString& TextValueGS1() const { return FTextValueGS1; }
  // The characters its expanded values take; what the label's limit counts.
  qsizetype TextValueSize() const { return std::max(FTextValue.size(), FTextValueGS1.size()); }
  // Drops the expanded values of a label whose values were refused.
  void ClearTextValue();
  QRectF ItemRect() const;

  bool CanSizingLeftTop{true};
  bool CanSizingLeftBottom{true};
  bool CanSizingRightTop{true};
  bool CanSizingRightBottom{true};
  bool IsRegularRect{false};
  bool IsSizing{false};

protected:
  // The element printed at the page's quarter turn Angle; the base prints nothing.
  virtual void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle);
  // A copy sits 5 mm right and down of its original, with the same order and name.
  void CopyPlacementTo(TLabelItem& copy) const;
  void SaveBaseKeys(TXmlNode node, bool withSelected) const;
  void LoadBaseKeys(TXmlNode node, bool withSelected);
  // The element's rectangle offset by xOff, yOff in dots at dx per millimetre on both axes, turned Angle
  // quarter turns in the paper (of dx by dy dots per millimetre): where the element prints.
  TDotRect PrintRect(TLength xOff, TLength yOff, double dx, double dy, int Angle) const;
  // Whether a symbol printed over rect (in the dots of PrintRect) stays on the label cell at xOff, yOff.
  bool OnLabelCell(const TDotRect& rect, TLength xOff, TLength yOff, double dx, double dy, int Angle) const;

  TLabelPrint* FOwner{nullptr};
  int FOrder{0};
  QString FName;
  TLength FLeft;
  TLength FTop;
  TLength FRight;
  TLength FBottom;
  bool FSelected{false};
  QString FTextValue;
  QString FTextValueGS1;
  QString FText;
  bool FIsGS1{false};
  bool FIsLock{false};
  bool FIsConvert{false};
  int FGS1Template{0};
  TLength startX;
  TLength startY;
  TLength startLeft;
  TLength startTop;
  TLength startRight;
  TLength startBottom;
};
