/*
 * Gives the drawing tests an element that paints its rectangle as one filled box and records the
 * hooks the document calls on it. RegisterDrawTestItems ties it to seven class names, so elements
 * made by class name become this one. AddDrawTestItem adds one at a millimetre rectangle. Drawing
 * and every printing turn go through DotRect, which rounds each edge to dots, and then Fill, which
 * paints black or, under IsConvert, inverts the canvas by XOR with white.
 */
#pragma once

#include <QFile>
#include <QPainter>
#include <cmath>

#include "model/UDrawHelper.h"
#include "model/ULabelItem.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"

// A small element of the tests' own: a filled box (black, or inverting what lies beneath when
// IsConvert) under any class name, with one key of its own and counters for the document's hooks.
class TDrawTestItem : public TLabelItem {
public:
  TDrawTestItem(TLabelPrint* owner, const QString& className) : TLabelItem(owner), FClassName(className)
  {
    // Only TLabelLine is not a regular rectangle, and only regular ones may be sized from the
    // left-bottom and right-top corners.
    IsRegularRect = className != "TLabelLine";
    CanSizingLeftBottom = IsRegularRect;
    CanSizingRightTop = IsRegularRect;
  }

  QString ClassName() const override { return FClassName; }

  void DrawSelf(QPainter* canvas, TLength xOff, TLength yOff, double, bool) override
  {
    // The last two arguments are ignored; both axes use the document's dots per millimetre.
    const double s = Owner()->DotsPerMM();
    Fill(canvas, DotRect(xOff, yOff, s, s));
  }
  // Each turn hands its index to RotateRectInPaper, together with the paper size in dots: 0 for
  // PrintSelf, then 1, 2 and 3 for 90, 180 and 270.
  void PrintSelf(QPainter* c, TLength x, TLength y, double dx, double dy) override { PrintTurn(c, x, y, dx, dy, 0); }
  void PrintSelf90(QPainter* c, TLength x, TLength y, double dx, double dy) override { PrintTurn(c, x, y, dx, dy, 1); }
  void PrintSelf180(QPainter* c, TLength x, TLength y, double dx, double dy) override { PrintTurn(c, x, y, dx, dy, 2); }
  void PrintSelf270(QPainter* c, TLength x, TLength y, double dx, double dy) override { PrintTurn(c, x, y, dx, dy, 3); }

  std::unique_ptr<TLabelItem> Copy() override
  {
    // The copy is shifted 5 mm right and down and keeps the name and Content; its counters and
    // recorded scales start fresh.
    auto copy = std::make_unique<TDrawTestItem>(Owner(), FClassName);
    copy->SetName(Name());
    copy->SetLeft(Left() + 5_mm);
    copy->SetTop(Top() + 5_mm);
    copy->SetRight(Right() + 5_mm);
    copy->SetBottom(Bottom() + 5_mm);
    copy->Content = Content;
    return copy;
  }

  void WidthChange() override { ++WidthChanges; }
  void HeightChange() override { ++HeightChanges; }
  void ChangeSizeByFontSize() override { ++Fits; }
  void GenDesignBits(double dotsPerMM) override { DesignDotsPerMM = dotsPerMM; }
  void GenPrintBits(int pageTurn, double dotsPerMM) override
  {
    PrintBitsTurn = pageTurn;
    PrintDotsPerMM = dotsPerMM;
  }
  void CreateMetaFile(const QString& fileName) const override
  {
    // Content PDF417 writes no file; otherwise Content goes in as UTF-8, and a file that cannot be
    // opened gets nothing.
    if (Content == "PDF417")
      return;
    QFile f(fileName);
    if (f.open(QIODevice::WriteOnly))
      f.write(Content.toUtf8());
  }

  void Save2Node(TXmlNode node) const override
  {
    TLabelItem::Save2Node(node);
    node.vecSetSonValue("Content", Content);
  }
  void Load4Node(TXmlNode node) override
  {
    TLabelItem::Load4Node(node);
    Content = node.vecGetSonValue("Content");
  }

  QString Content;
  int WidthChanges{0};
  int HeightChanges{0};
  int Fits{0};
  double DesignDotsPerMM{0};
  // Stays -1 until GenPrintBits has been called.
  int PrintBitsTurn{-1};
  double PrintDotsPerMM{0};

private:
  // Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2.
  static int Dots(double v) { return static_cast<int>(std::nearbyint(v)); }

  TDotRect DotRect(TLength xOff, TLength yOff, double dx, double dy) const
  {
    // Each edge plus its offset in mm is multiplied by the scale: at 300 dpi, about 11.81 dots per
    // mm, a 5 mm left edge with a 10 mm offset gives 177.2, so 177.
    return {Dots(dx * (Left() + xOff).ToMM()), Dots(dy * (Top() + yOff).ToMM()), Dots(dx * (Right() + xOff).ToMM()),
            Dots(dy * (Bottom() + yOff).ToMM())};
  }

  void PrintTurn(QPainter* canvas, TLength xOff, TLength yOff, double dx, double dy, int turn)
  {
    const TLabelPrint* doc = Owner();
    Fill(canvas, RotateRectInPaper(DotRect(xOff, yOff, dx, dy), Dots(dx * doc->FPaperWidth.ToMM()),
                                   Dots(dy * doc->FPaperHeight.ToMM()), turn));
  }

  void Fill(QPainter* canvas, const TDotRect& r) const
  {
    if (IsConvert()) {
      canvas->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      canvas->fillRect(r.ToQRect(), Qt::white);
    } else {
      canvas->fillRect(r.ToQRect(), Qt::black);
    }
  }

  QString FClassName;
};

// Registers the tests' element under the class names the document pastes and snapshots.
inline void RegisterDrawTestItems()
{
  for (const char* name : {"TLabelText", "TLabelBar1D", "TLabelBar2D", "TLabelLine", "TLabelRect", "TLabelPic",
                           "TLabelOther"}) {
    const QString className = QString::fromLatin1(name);
    // Each factory captures its own name, so an element made for TLabelBar2D reports TLabelBar2D.
    RegisterLabelItemClass(className, [className](TLabelPrint* owner) {
      return std::make_unique<TDrawTestItem>(owner, className);
    });
  }
}

// Adds an element of the tests' own at a rectangle given in millimetres (one undo state).
inline TDrawTestItem* AddDrawTestItem(TLabelPrint& doc, const QString& className, double l, double t, double r, double b)
{
  // The cast takes the pointer AddItem returns to be the element just handed to it. Its edges are
  // set afterwards, and setting the left leaves the right where it is.
  auto* item = static_cast<TDrawTestItem*>(doc.AddItem(std::make_unique<TDrawTestItem>(&doc, className)));
  item->SetLeft(TLength::FromMM(l));
  item->SetTop(TLength::FromMM(t));
  item->SetRight(TLength::FromMM(r));
  item->SetBottom(TLength::FromMM(b));
  doc.UpdateCurState(); // as if it had been added right there
  return item;
}
