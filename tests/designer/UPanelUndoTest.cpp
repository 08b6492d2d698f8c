/*
 * Drives the designer's property panel through its named widgets, as a user would, and checks that
 * each panel edit adds exactly one undo state, which undo and redo then step over. TPanelUndoTest
 * supplies the helpers: add an item, reset the undo list to a single state, select an item so the
 * panel shows its controls, and type, click or choose in a control found by name.
 * TPanelUndoCaseTest builds on it: before each case it adds and selects an item of the parameter's
 * class, and each case applies one edit through its lambda. Undo goes through Ctrl+Z on the
 * designer and redo through the ActionReDo action, so both paths are exercised.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "designer/UFmPropFrame.h"
#include "designer/ULabelDesign.h"
#include "elements/ULabelGridEx.h"
#include "model/ULabelItemClasses.h"

// Declared ahead so that TPanelEdit's function can take the case fixture before that fixture is
// defined.
class TPanelUndoCaseTest;

namespace {

// Undo and redo step over property-panel edits one at a time, like every other edit of the label.
class TPanelUndoTest : public TMainWindowTest {
protected:
  void SetUp() override
  {
    TMainWindowTest::SetUp();
    // A fixed resolution makes edits given in dots, such as the TextTopDots case, convert to the
    // same length in every run.
    Doc().FDPI = 300;
  }

  TLabelDesign* Design() { return FWindow->aDesigner; }
  TLabelItem* Add(const QString& className, TLength left)
  {
    TLabelItem* item = Doc().AddItem(CreateLabelItem(className, &Doc()));
    item->OffsetTo(left, 5_mm);
    return item;
  }
  // The label as loaded: one undo state, nothing modified.
  void StartHere()
  {
    // Clearing the list and then saving one state puts listPos at 0. That is why undoing every
    // edit in a test ends at listPos 0.
    Doc().ClearUnDoList();
    Doc().SaveCurState(false);
  }
  void Select(TLabelItem* item)
  {
    // Every other selection is cleared first, so the panel shows only this item. UpdateEditor then
    // rebuilds the panel, so the named controls found afterwards belong to this item.
    Doc().SelectNo();
    item->SetSelected(true);
    Doc().CurPrintItem = item;
    Design()->UpdateEditor();
  }
  // Typed as the user types: select the old text, keys, then Enter.
  void Type(const char* edit, const QString& text)
  {
    auto* e = Control<QLineEdit>(edit);
    // A missing control makes every helper do nothing. In OneEditIsOneUndoStep this shows up as
    // the ASSERT_NE on an unchanged label, not as a crash.
    if (!e)
      return;
    // Selecting the old text first makes the keys replace it: "2.00" becomes "5", not "2.005".
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
  }
  void Click(const char* button)
  {
    if (auto* b = Control<QAbstractButton>(button))
      b->click();
  }
  void Choose(const char* list, int index)
  {
    auto* l = Control<QComboBox>(list);
    if (!l)
      return;
    l->setCurrentIndex(index);
    // setCurrentIndex on its own never emits activated. Emitting it here copies a real pick from
    // the list.
    emit l->activated(index);
  }
  void Undo() { QTest::keyClick(Design(), Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { FWindow->findChild<QAction*>("ActionReDo")->trigger(); }
  // Positions are compared as panel text, so an item at 2 mm reads "2.00".
  QString Left(const TLabelItem* item) const { return TFmPropFrame::MMText(item->Left()); }
};

// Name becomes the test's suffix, ClassName the item class that SetUp creates, and Edit performs
// the single panel edit under test.
struct TPanelEdit {
  const char* Name;
  const char* ClassName;
  std::function<void(TPanelUndoCaseTest&)> Edit;
};

} // namespace

// The using declarations make the protected helpers public, so the lambdas in the Values list,
// which are not members, can call them.
class TPanelUndoCaseTest : public TPanelUndoTest, public ::testing::WithParamInterface<TPanelEdit> {
public:
  using TPanelUndoTest::Choose;
  using TPanelUndoTest::Click;
  using TPanelUndoTest::Type;
  TLabelItem* Item() { return FItem; }

protected:
  void SetUp() override
  {
    TPanelUndoTest::SetUp();
    FItem = Add(GetParam().ClassName, 2_mm);
    StartHere();
    Select(FItem);
    // A cell table also needs a current cell. Selecting cell 0 and recomputing the row and column
    // gives controls such as btInsertRowUP and txtRowHeight a cell to act on.
    if (auto* table = dynamic_cast<TLabelGridEx*>(FItem)) {
      table->Grid(0)->IsSelected = true;
      table->CacuCurRowCol();
      Design()->UpdateEditor();
    }
  }

  // The item under edit, set once in SetUp and selected there.
  TLabelItem* FItem{nullptr};
};

// The edit from the user: a panel edit, then an added element; each undo takes back one.
TEST_F(TPanelUndoTest, UndoTakesBackTheAddedElementThenThePanelEdit)
{
  // Trace: the panel edit makes state 1 and the added element state 2. The first undo drops the
  // element, and the second puts Left back to 2 mm.
  TLabelItem* first = Add("TLabelText", 2_mm);
  StartHere();
  Select(first);
  Type("txtLeft", "5");
  ASSERT_EQ(Left(first), "5.00");
  EXPECT_TRUE(Doc().IsModified);
  FWindow->AddElement("TLabelText");
  ASSERT_EQ(Doc().ItemCount(), 2);
  Undo();
  EXPECT_EQ(Doc().ItemCount(), 1);
  EXPECT_EQ(Left(first), "5.00") << "undo of the add leaves the panel edit";
  Undo();
  EXPECT_EQ(Left(first), "2.00");
  // listPos 0 is the single state saved by StartHere.
  EXPECT_EQ(Doc().listPos, 0);
  Redo();
  EXPECT_EQ(Left(first), "5.00");
  EXPECT_EQ(Doc().ItemCount(), 1);
  Redo();
  EXPECT_EQ(Doc().ItemCount(), 2);
  EXPECT_EQ(Left(first), "5.00");
}

// Two edits in one field and one in another: three steps, each undone and redone on its own.
TEST_F(TPanelUndoTest, EditsOfOneFieldAreStepsOfTheirOwn)
{
  TLabelItem* first = Add("TLabelText", 2_mm);
  StartHere();
  Select(first);
  // Whole-label snapshots let each undo be compared with the exact label from that step.
  const QString start = Doc().SaveToString();
  Type("txtLeft", "5");
  const QString afterFirst = Doc().SaveToString();
  Type("txtLeft", "7");
  const QString afterSecond = Doc().SaveToString();
  Click("btBold");
  const QString afterBold = Doc().SaveToString();
  // Two edits of txtLeft and one bold click make three states, so the same field edited twice is
  // not merged into one step.
  EXPECT_EQ(Doc().listPos, 3);
  Undo();
  EXPECT_EQ(Doc().SaveToString(), afterSecond);
  Undo();
  EXPECT_EQ(Doc().SaveToString(), afterFirst);
  // After undo the panel is refreshed from the restored label, not left showing the last typed
  // value.
  EXPECT_EQ(Control<QLineEdit>("txtLeft")->text(), "5.00") << "the panel shows what undo brought back";
  Undo();
  EXPECT_EQ(Doc().SaveToString(), start);
  Redo();
  Redo();
  Redo();
  EXPECT_EQ(Doc().SaveToString(), afterBold);
  // Enter again on an unchanged field and a click that changes nothing are no steps.
  Type("txtLeft", "7");
  // Still 3: retyping the current value added no state.
  EXPECT_EQ(Doc().listPos, 3);
}

// Every panel: one edit is exactly one undo state; undo gives back the label from before it, redo the
// label after it.
TEST_P(TPanelUndoCaseTest, OneEditIsOneUndoStep)
{
  const QString before = Doc().SaveToString();
  const int pos = Doc().listPos;
  GetParam().Edit(*this);
  // Lets queued reactions to the edit finish before the label is snapshotted.
  QApplication::processEvents();
  const QString after = Doc().SaveToString();
  // ASSERT stops here if the control was missing or the edit had no effect, because the undo
  // checks would mean nothing then.
  ASSERT_NE(after, before) << "the edit changes the label";
  EXPECT_EQ(Doc().listPos, pos + 1);
  EXPECT_TRUE(Doc().IsModified);
  Undo();
  EXPECT_EQ(Doc().SaveToString(), before);
  EXPECT_EQ(Doc().listPos, pos);
  Redo();
  EXPECT_EQ(Doc().SaveToString(), after);
}

// Each case runs on its own fresh item. The last argument names the test after the case's Name,
// such as Panels/TPanelUndoCaseTest.OneEditIsOneUndoStep/TextLeft.
INSTANTIATE_TEST_SUITE_P(
  Panels, TPanelUndoCaseTest,
  ::testing::Values(
    TPanelEdit{"TextLeft", "TLabelText", [](TPanelUndoCaseTest& t) { t.Type("txtLeft", "5"); }},
    TPanelEdit{"TextTopDots", "TLabelText", [](TPanelUndoCaseTest& t) { t.Type("txtTop1", "300"); }},
    TPanelEdit{"TextTop", "TLabelText", [](TPanelUndoCaseTest& t) { t.Type("txtTop", "9"); }},
    TPanelEdit{"TextLock", "TLabelText", [](TPanelUndoCaseTest& t) { t.Click("Check_IsLock"); }},
    TPanelEdit{"TextFontHeight", "TLabelText", [](TPanelUndoCaseTest& t) { t.Type("txtFontHeight", "7"); }},
    TPanelEdit{"TextFontSize", "TLabelText", [](TPanelUndoCaseTest& t) { t.Choose("ckFontSize", 3); }},
    TPanelEdit{"TextAlignment", "TLabelText", [](TPanelUndoCaseTest& t) { t.Click("btHAlign_center"); }},
    TPanelEdit{"TextDirection", "TLabelText", [](TPanelUndoCaseTest& t) { t.Click("btFontD_left"); }},
    TPanelEdit{"TextWordWrap", "TLabelText", [](TPanelUndoCaseTest& t) { t.Click("ckWordWrap"); }},
    TPanelEdit{"BarcodeShowText", "TLabelBar1D", [](TPanelUndoCaseTest& t) { t.Click("ckShowText"); }},
    TPanelEdit{"BarcodeFontSize", "TLabelBar1D", [](TPanelUndoCaseTest& t) { t.Choose("ckFontSize", 2); }},
    TPanelEdit{"QRErrorLevel", "TLabelBar2D", [](TPanelUndoCaseTest& t) { t.Choose("cmbQRErrorLevels", 3); }},
    TPanelEdit{"LineWidth", "TLabelLine", [](TPanelUndoCaseTest& t) { t.Type("txtLineWidth", "1.5"); }},
    TPanelEdit{"LinePenStyle", "TLabelLine", [](TPanelUndoCaseTest& t) { t.Choose("cmbPenStyle", 2); }},
    TPanelEdit{"ShapeFill", "TLabelRect", [](TPanelUndoCaseTest& t) { t.Click("cbIsFill"); }},
    TPanelEdit{"ShapeKind", "TLabelRect", [](TPanelUndoCaseTest& t) { t.Choose("cmbShape", 1); }},
    TPanelEdit{"InvertedHeight", "TLabelConvert", [](TPanelUndoCaseTest& t) { t.Type("txtHeight", "12"); }},
    TPanelEdit{"TableColumns", "TLabelGrid", [](TPanelUndoCaseTest& t) { t.Click("btColInc"); }},
    TPanelEdit{"TableRowCount", "TLabelGrid", [](TPanelUndoCaseTest& t) { t.Type("txtRowCnt", "5"); }},
    TPanelEdit{"TableWidths", "TLabelGrid", [](TPanelUndoCaseTest& t) { t.Type("txtColumnWidths", "5,10,15"); }},
    TPanelEdit{"TableBorder", "TLabelGrid", [](TPanelUndoCaseTest& t) { t.Click("ckHasTop"); }},
    TPanelEdit{"CellTableInsertRow", "TLabelGridEx", [](TPanelUndoCaseTest& t) { t.Click("btInsertRowUP"); }},
    TPanelEdit{"CellTableRowHeight", "TLabelGridEx", [](TPanelUndoCaseTest& t) { t.Type("txtRowHeight", "4"); }},
    TPanelEdit{"PictureTurn", "TLabelPic", [](TPanelUndoCaseTest& t) { t.Click("bt3"); }},
    TPanelEdit{"PictureBlack", "TLabelPic", [](TPanelUndoCaseTest& t) { t.Click("ckIsBlack"); }}),
  [](const ::testing::TestParamInfo<TPanelEdit>& info) { return std::string(info.param.Name); });
