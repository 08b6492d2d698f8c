/*
 * Parameterised tests check that each method of the label document that sets a property on the
 * selection changes exactly the saved keys it should, on exactly the elements it should, and
 * leaves the modified flag and undo list alone. The fixture builds five elements, all holding
 * "12345678". Each case may first prepare the text, Code 128 and QR elements. The test then
 * snapshots every element's saved keys, runs the setter, checks the keys the case names, and
 * requires every element the case does not name to save exactly as before. A separate test does
 * the same for line and rectangle pen and shape setters.
 */
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "TestSupport.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelLine.h"
#include "elements/ULabelRect.h"
#include "elements/ULabelText.h"
#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"

namespace {

// The elements of every case: a selected text, Code 128 and QR Code, a selected but locked text and
// a text that is not selected.
enum TWho { T, B, Q, L, U, KWhoCount };
// Indexed by TWho, so the order must match the enum; used only in failure messages.
const char* const KWhoNames[] = {"text", "code128", "qr", "locked text", "unselected text"};

using TKeys = std::map<QString, QString>;

// Compares elements by their saved form. The item is written into a fresh "Item" node, and each
// child node's name maps to its text, so values read as saved text: a Left of 25_mm is expected as
// "25". A child name that appears twice keeps its last value.
TKeys KeysOf(const TLabelItem& item)
{
  TXmlDocument xml("Item");
  item.Save2Node(xml.Root());
  TKeys keys;
  for (pugi::xml_node n : xml.Root().Raw().children())
    keys[QString::fromUtf8(n.name())] = QString::fromUtf8(n.child_value());
  return keys;
}

// One "key=value" line per key in the map's sorted order, so two snapshots compare as plain
// strings and a failure prints every key of both.
std::string Printable(const TKeys& keys)
{
  std::string text;
  for (const auto& [k, v] : keys)
    text += (k + "=" + v + "\n").toStdString();
  return text;
}

// One key that must read Value on element Who once the setter has run.
struct TExpect {
  TWho Who;
  const char* Key;
  const char* Value;
};

// Empty Expected means no element may change at all, as in FontSizeOutOfTable or
// QREncodingGS1Refused.
struct TSetterCase {
  const char* Name;
  std::function<void(TLabelPrint&)> Set;
  // The keys that must hold these texts afterwards; an element not named here must not change at all.
  std::vector<TExpect> Expected;
  // Prepares the elements before the setter runs.
  std::function<void(TLabelText&, TLabelBar1D&, TLabelBar2D&)> Prepare{};
};

// Sets both automatic-size flags of a text, so cases can check whether a setter skips or clears
// them.
void AutoSizes(TLabelText& t, bool w, bool h)
{
  t.SetAutoWidth(w);
  t.SetAutoHeight(h);
}

class TSelectionSetters : public ::testing::TestWithParam<TSetterCase> {
protected:
  void SetUp() override
  {
    RegisterElementClasses();
    // Index B gets a linear barcode and Q a 2D symbol; every other index gets a text, including
    // the locked and unselected ones.
    for (int i = 0; i < KWhoCount; ++i) {
      std::unique_ptr<TLabelItem> item;
      if (i == B)
        item = std::make_unique<TLabelBar1D>(&doc);
      else if (i == Q)
        item = std::make_unique<TLabelBar2D>(&doc);
      else
        item = std::make_unique<TLabelText>(&doc);
      items[i] = doc.AddItem(std::move(item));
    }
    for (int i = 0; i < KWhoCount; ++i) {
      items[i]->SetText("12345678");
      // Left edges at 5, 25, 45, 65 and 85 mm for indices 0 to 4, all 5 mm from the top.
      items[i]->OffsetTo(TLength::FromWholeMM(5 + 20 * i), 5_mm);
      // Only U is unselected and only L is locked, so cases show which setters skip locked
      // elements (inversion) and which reach them (the lock itself).
      items[i]->SetSelected(i != U);
      items[i]->SetIsLock(i == L);
      // Texts get a fixed 10 x 5 mm with automatic sizes off, so the size and direction cases
      // start from known numbers.
      if (auto* text = dynamic_cast<TLabelText*>(items[i])) {
        AutoSizes(*text, false, false);
        text->SetWidth(10_mm);
        text->SetHeight(5_mm);
      }
    }
    // The modified flag is cleared so the test's own comparison starts from a known false.
    doc.CurPrintItem = items[T];
    doc.IsModified = false;
  }

  TLabelPrint doc;
  TLabelItem* items[KWhoCount]{};
};

TEST_P(TSelectionSetters, ChangeExactlyTheElementsThatHaveTheProperty)
{
  const TSetterCase& c = GetParam();
  if (c.Prepare)
    c.Prepare(dynamic_cast<TLabelText&>(*items[T]), dynamic_cast<TLabelBar1D&>(*items[B]),
              dynamic_cast<TLabelBar2D&>(*items[Q]));
  // Taken after Prepare, so changes Prepare made are part of the baseline rather than blamed on
  // the setter.
  TKeys before[KWhoCount];
  for (int i = 0; i < KWhoCount; ++i)
    before[i] = KeysOf(*items[i]);
  const bool modified = doc.IsModified;
  const QList<TLabelPrint::TUndoState> undo = doc.listContent;
  c.Set(doc);
  // A named element is checked only on its listed keys; any other key on it may change unchecked.
  bool named[KWhoCount]{};
  for (const TExpect& e : c.Expected) {
    named[e.Who] = true;
    EXPECT_EQ(KeysOf(*items[e.Who])[e.Key].toStdString(), e.Value) << KWhoNames[e.Who] << " " << e.Key;
  }
  for (int i = 0; i < KWhoCount; ++i) {
    if (!named[i]) {
      EXPECT_EQ(Printable(KeysOf(*items[i])), Printable(before[i])) << KWhoNames[i] << " changed";
    }
  }
  EXPECT_EQ(doc.IsModified, modified);
  EXPECT_EQ(doc.listContent, undo);
}

// Worked cases: Width 30 on the QR also makes its Height 30. A quarter turn of a 40 x 10 mm
// barcode saves it as 10 x 40, while a half turn keeps it. Text direction 3 turns the 10 x 5 mm
// text into 5 x 10, while 2 keeps it. Size index 3 writes FontHeight 14.761 and FontWidth 0, and
// index 18 changes nothing.
const TSetterCase KSetterCases[] = {
  {"Left", [](TLabelPrint& d) { d.SetSelectedItemLeft(25_mm); },
   {{T, "Left", "25"}, {B, "Left", "25"}, {Q, "Left", "25"}, {T, "Width", "10"}}},
  {"Top", [](TLabelPrint& d) { d.SetSelectedItemTop(TLength::FromMM(7.5)); },
   {{T, "Top", "7.5"}, {B, "Top", "7.5"}, {Q, "Top", "7.5"}}},
  {"WidthOfPlainText", [](TLabelPrint& d) { d.SetSelectedItemWidth(30_mm); },
   {{T, "Width", "30"}, {B, "Width", "30"}, {Q, "Width", "30"}, {Q, "Height", "30"}}},
  {"WidthSkipsAutomaticWidth", [](TLabelPrint& d) { d.SetSelectedItemWidth(30_mm); },
   {{T, "Width", "10"}, {B, "Width", "30"}, {Q, "Width", "30"}},
   [](TLabelText& t, TLabelBar1D&, TLabelBar2D&) { AutoSizes(t, true, false); }},
  {"HeightSkipsAutomaticHeight", [](TLabelPrint& d) { d.SetSelectedItemHeight(40_mm); },
   {{T, "Height", "5"}, {B, "Height", "40"}, {Q, "Width", "40"}},
   [](TLabelText& t, TLabelBar1D&, TLabelBar2D&) { AutoSizes(t, false, true); }},
  {"LockReachesLockedOnes", [](TLabelPrint& d) { d.SetSelectedItemIsLock(false); },
   {{T, "IsLock", "0"}, {B, "IsLock", "0"}, {Q, "IsLock", "0"}, {L, "IsLock", "0"}}},
  {"InversionSparesLockedOnes", [](TLabelPrint& d) { d.SetSelectedItemIsConvert(true); },
   {{T, "IsConvert", "1"}, {B, "IsConvert", "1"}, {Q, "IsConvert", "1"}}},
  {"GS1Template", [](TLabelPrint& d) { d.SetSelectedItemGS1Template(2); },
   {{T, "GS1Template", "2"}, {B, "GS1Template", "2"}, {Q, "GS1Template", "2"}}},
  {"BarcodeType", [](TLabelPrint& d) { d.SetSelectedItemBarcodeType(15); }, {{B, "BarcodeType", "15"}}},
  {"RotationQuarterSwaps", [](TLabelPrint& d) { d.SetSelectedItemRotation(1); },
   {{B, "Rotation", "1"}, {B, "Width", "10"}, {B, "Height", "40"}},
   [](TLabelText&, TLabelBar1D& b, TLabelBar2D&) {
     // Unequal sides, so the quarter turn's swap to 10 x 40 is visible.
     b.SetWidth(40_mm);
     b.SetHeight(10_mm);
   }},
  {"RotationHalfKeeps", [](TLabelPrint& d) { d.SetSelectedItemRotation(2); },
   {{B, "Rotation", "2"}, {B, "Width", "40"}, {B, "Height", "10"}},
   [](TLabelText&, TLabelBar1D& b, TLabelBar2D&) {
     // Same 40 x 10 start as the quarter turn, so the half turn shows no swap.
     b.SetWidth(40_mm);
     b.SetHeight(10_mm);
   }},
  {"PrintBetter", [](TLabelPrint& d) { d.SetSelectedItemPrintBetter(true); }, {{B, "PrintBetter", "1"}}},
  {"ShowText", [](TLabelPrint& d) { d.SetSelectedItemShowText(false); }, {{B, "ShowText", "0"}}},
  {"FontNameTextAndBarcode", [](TLabelPrint& d) { d.SetSelectedItemFontName("DejaVu Serif"); },
   {{T, "FontName", "DejaVu Serif"}, {B, "FontName", "DejaVu Serif"}}},
  {"FontSizeIndex3", [](TLabelPrint& d) { d.SetSelectedItemFontSize(3); },
   {{T, "FontHeight", "14.761"}, {T, "FontWidth", "0"}, {T, "FontSizeIndex", "3"},
    {B, "FontHeight", "14.761"}, {B, "FontWidth", "0"}, {B, "FontSizeIndex", "3"}}},
  {"FontSizeOutOfTable", [](TLabelPrint& d) { d.SetSelectedItemFontSize(18); }, {}},
  {"FontHeight", [](TLabelPrint& d) { d.SetSelectedItemFontHeight(TLength::FromMM(5.0049)); },
   {{T, "FontHeight", "5.0049"}, {B, "FontHeight", "5.0049"}}},
  {"FontWidth", [](TLabelPrint& d) { d.SetSelectedItemFontWidth(2_mm); },
   {{T, "FontWidth", "2"}, {B, "FontWidth", "2"}}},
  {"CharSpace", [](TLabelPrint& d) { d.SetSelectedItemCharSpace(1_mm); },
   {{T, "CharSpace", "1"}, {B, "CharSpace", "1"}}},
  {"HAlign", [](TLabelPrint& d) { d.SetSelectedItemHAlign(2); }, {{T, "HAlign", "2"}, {B, "HAlign", "2"}}},
  {"BoldOn", [](TLabelPrint& d) { d.SetSelectedItemFontWeight(true); },
   {{T, "FontWeight", "800"}, {B, "FontWeight", "800"}}},
  {"BoldOff", [](TLabelPrint& d) { d.SetSelectedItemFontWeight(false); }, {{T, "FontWeight", "400"}, {B, "FontWeight", "400"}},
   [](TLabelText& t, TLabelBar1D& b, TLabelBar2D&) {
     // Both start bold at 800, so switching bold off is seen as 400.
     t.SetFontWeight(800);
     b.SetFontWeight(800);
   }},
  {"LineSpace", [](TLabelPrint& d) { d.SetSelectedItemLineSpace(1_mm); }, {{T, "LineSpace", "1"}}},
  {"DirectionOddSwaps", [](TLabelPrint& d) { d.SetSelectedItemCharFace(3); },
   {{T, "CharFace", "3"}, {T, "Width", "5"}, {T, "Height", "10"}}},
  {"DirectionSameKeeps", [](TLabelPrint& d) { d.SetSelectedItemCharFace(0); }, {}},
  {"DirectionHalfKeeps", [](TLabelPrint& d) { d.SetSelectedItemCharFace(2); },
   {{T, "CharFace", "2"}, {T, "Width", "10"}, {T, "Height", "5"}}},
  {"VAlign", [](TLabelPrint& d) { d.SetSelectedItemVAlign(1); }, {{T, "VAlign", "1"}}},
  {"Italic", [](TLabelPrint& d) { d.SetSelectedItemItalic(true); }, {{T, "Italic", "1"}}},
  {"UnderLine", [](TLabelPrint& d) { d.SetSelectedItemUnderLine(true); }, {{T, "UnderLine", "1"}}},
  {"WordWrapEndsAutomaticWidth", [](TLabelPrint& d) { d.SetSelectedItemWordWrap(true); },
   {{T, "WordWrap", "1"}, {T, "AutoWidth", "0"}},
   [](TLabelText& t, TLabelBar1D&, TLabelBar2D&) { AutoSizes(t, true, false); }},
  {"AutomaticWidthEndsWordWrap", [](TLabelPrint& d) { d.SetSelectedItemAutoWidth(true); },
   {{T, "WordWrap", "0"}, {T, "AutoWidth", "1"}},
   [](TLabelText& t, TLabelBar1D&, TLabelBar2D&) { t.SetWordWrap(true); }},
  {"AutomaticHeight", [](TLabelPrint& d) { d.SetSelectedItemAutoHeight(true); }, {{T, "AutoHeight", "1"}}},
  {"ShrinkingEndsAutomaticSizes", [](TLabelPrint& d) { d.SetSelectedItemAutoSmall(true); },
   {{T, "AutoSmall", "1"}, {T, "AutoWidth", "0"}, {T, "AutoHeight", "0"}, {T, "Width", "10"}},
   [](TLabelText& t, TLabelBar1D&, TLabelBar2D&) { AutoSizes(t, true, true); }},
  {"Symbology2D", [](TLabelPrint& d) { d.SetSelectedItemBarcodeType2D(1); }, {{Q, "BarcodeType", "1"}}},
  {"Rotation2DNoSwap", [](TLabelPrint& d) { d.SetSelectedItemRotation2D(1); },
   {{Q, "Rotation", "1"}, {Q, "Width", "30"}, {Q, "Height", "20"}},
   [](TLabelText&, TLabelBar1D&, TLabelBar2D& q) {
     // Unequal sides, to show that a quarter turn of the 2D symbol keeps 30 x 20 instead of
     // swapping.
     q.SetWidth(30_mm);
     q.SetHeight(20_mm);
   }},
  {"PDFErrorCorrection", [](TLabelPrint& d) { d.SetSelectedItemPDFErrorCorrection(3); },
   {{Q, "PDFErrorCorrection", "3"}}},
  {"PDFCodePage", [](TLabelPrint& d) { d.SetSelectedItemPDFCodePage(936); }, {{Q, "PDFCodePage", "936"}}},
  {"PDFCompactionMode", [](TLabelPrint& d) { d.SetSelectedItemPDFCompactionMode(2); },
   {{Q, "PDFCompactionMode", "2"}}},
  {"DMCodePage", [](TLabelPrint& d) { d.SetSelectedItemDMCodePage(1252); }, {{Q, "DMCodePage", "1252"}}},
  {"DMSymbolSize", [](TLabelPrint& d) { d.SetSelectedItemDMSymbolSize(5); }, {{Q, "DMSymbolSize", "5"}}},
  {"DMEncoding", [](TLabelPrint& d) { d.SetSelectedItemDMEncoding(2); }, {{Q, "DMEncoding", "2"}}},
  {"QRErrorLevels", [](TLabelPrint& d) { d.SetSelectedItemQRErrorLevels(3); }, {{Q, "QRErrorLevels", "3"}}},
  {"QREncoding", [](TLabelPrint& d) { d.SetSelectedItemQREncoding(5); }, {{Q, "QREncoding", "5"}}},
  {"QREncodingGS1Refused", [](TLabelPrint& d) { d.SetSelectedItemQREncoding(7); }, {}},
  {"QREncodingOfGS1Refused", [](TLabelPrint& d) { d.SetSelectedItemQREncoding(5); }, {},
   [](TLabelText&, TLabelBar1D&, TLabelBar2D& q) {
     // The QR starts as GS1 with encoding 7; setting encoding 5 must then leave it unchanged.
     q.SetIsGS1(true);
     q.SetQREncoding(7);
   }},
  {"GS1OnSetsQREncoding", [](TLabelPrint& d) { d.SetSelectedItemIsGS1(true); },
   {{Q, "IsGS1", "1"}, {Q, "QREncoding", "7"}}},
  {"GS1OffSetsAutomatic", [](TLabelPrint& d) { d.SetSelectedItemIsGS1(false); },
   {{Q, "IsGS1", "0"}, {Q, "QREncoding", "0"}},
   [](TLabelText&, TLabelBar1D&, TLabelBar2D& q) {
     // Same GS1 start; switching GS1 off must also set QREncoding to 0.
     q.SetIsGS1(true);
     q.SetQREncoding(7);
   }},
  {"LineWidthReachesNoneOfThese", [](TLabelPrint& d) { d.SetSelectedItemLineWidth(1_mm); }, {}},
  {"TableCountReachesNoneOfThese", [](TLabelPrint& d) { d.SetSelectedItemRowCnt(3); }, {}},
  {"PictureTurnReachesNoneOfThese", [](TLabelPrint& d) { d.SetSelectedItemRotate(); }, {}},
};

// Each case's Name becomes the test name, so names must be unique and usable as gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, TSelectionSetters, ::testing::ValuesIn(KSetterCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Lines and shapes share the pen; caps are the line's, the outline's form the shape's.
TEST(TSelectionSettersOfShapes, ReachTheClassesThatHaveTheProperty)
{
  // Needed before elements are created and saved, as in the fixture above.
  RegisterElementClasses();
  TLabelPrint doc;
  auto* line = dynamic_cast<TLabelLine*>(doc.AddItem(std::make_unique<TLabelLine>(&doc)));
  auto* rect = dynamic_cast<TLabelRect*>(doc.AddItem(std::make_unique<TLabelRect>(&doc)));
  auto* locked = dynamic_cast<TLabelRect*>(doc.AddItem(std::make_unique<TLabelRect>(&doc)));
  // All three are selected before the third is locked, so it stays selected and only the lock can
  // make the setters skip it.
  doc.SelectAll();
  locked->SetIsLock(true);
  // Each setter reaches only the classes that have its property: caps on the line, shape, radius
  // and fill on the rectangle, pen width and style on both.
  doc.SetSelectedItemLineWidth(2_mm);
  doc.SetSelectedItemPenStyle(3);
  doc.SetSelectedItemCapStart(2);
  doc.SetSelectedItemCapEnd(1);
  doc.SetSelectedItemCapDash(1);
  doc.SetSelectedItemRectShape(1);
  doc.SetSelectedItemRadius(3_mm);
  doc.SetSelectedItemIsFill(true);
  EXPECT_EQ(line->LineWidth(), 2_mm);
  EXPECT_EQ(line->PenStyle(), 3);
  EXPECT_EQ(line->CapStart(), 2);
  EXPECT_EQ(line->CapEnd(), 1);
  EXPECT_EQ(line->CapDash(), 1);
  EXPECT_EQ(rect->LineWidth(), 2_mm);
  EXPECT_EQ(rect->PenStyle(), 3);
  EXPECT_EQ(rect->RectShape(), 1);
  EXPECT_EQ(rect->Radius(), 3_mm);
  EXPECT_TRUE(rect->IsFill());
  // The locked rectangle keeps its defaults: KDefaultLineWidth, shape 0 and no fill.
  EXPECT_EQ(locked->LineWidth(), TLabelRect::KDefaultLineWidth);
  EXPECT_EQ(locked->RectShape(), 0);
  EXPECT_FALSE(locked->IsFill());
}

} // namespace
