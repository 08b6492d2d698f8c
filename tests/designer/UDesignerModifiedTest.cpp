/*
 * Checks that each way of changing the label leaves it marked modified, and that closing, undo and
 * content edits behave as the tests below expect. SetUp builds the main window, runs the
 * designer's first timer tick so the surface takes input, adds two text elements and clears
 * IsModified. Each TChangeCase holds a lambda that drives the window through a TModifiedCaseTest.
 * That class makes the fixture's protected helpers public so the lambdas can use them. The
 * parameterised test compares the saved document text before and after a case, then checks the
 * flag.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QDockWidget>
#include <functional>
#include <gtest/gtest.h>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "designer/UFmPropFrame.h"
#include "designer/ULabelDesign.h"
#include "designer/UPaperProp.h"
#include "designer/UPaperProperty.h"
#include "model/UGVar.h"
#include "model/ULabelItemClasses.h"

// Declared ahead because TChangeCase's callback takes a TModifiedCaseTest&, while
// TModifiedCaseTest in turn needs TChangeCase as its parameter type.
class TModifiedCaseTest;

namespace {

// Every way of changing the label that pushes no undo state must still leave it modified, so that
// closing, New and Open ask before dropping it.
class TModifiedTest : public TMainWindowTest {
protected:
  void SetUp() override
  {
    TMainWindowTest::SetUp();
    // The surface ignores input until this timer handler runs (see
    // InputPauseAndBusyStateIgnoreTheMouse), so the keys and clicks the cases send would otherwise
    // be dropped.
    Design()->Timer1Timer();
    FFirst = Add("TLabelText");
    FFirst->OffsetTo(10_mm, 5_mm);
    FSecond = Add("TLabelText");
    FSecond->OffsetTo(20_mm, 15_mm);
    Doc().FPaperHeight = 200_mm; // room for more rows
    // Cleared after the setup edits, so any flag seen later comes from the test's own action.
    Doc().IsModified = false;
  }

  TLabelDesign* Design() { return FWindow->aDesigner; }
  TLabelItem* Add(const QString& className) { return Doc().AddItem(CreateLabelItem(className, &Doc())); }
  // Clears the selection, selects the given items and makes the first one current, or none for an
  // empty list, which shows the paper panel. UpdateEditor then switches the property panel to
  // match.
  void Select(std::initializer_list<TLabelItem*> items)
  {
    Doc().SelectNo();
    for (TLabelItem* it : items)
      it->SetSelected(true);
    Doc().CurPrintItem = items.size() ? *items.begin() : nullptr;
    Design()->UpdateEditor();
  }
  // The dock's widget is a stacked widget whose current page is the property panel for the current
  // element, or the paper panel when nothing is current.
  QWidget* CurrentPanel() const
  {
    return qobject_cast<QStackedWidget*>(FWindow->panelHoder->widget())->currentWidget();
  }
  // Sends a press and a matching release; text carries the character a line edit inserts, since a
  // key event with only a key code types nothing.
  void Key(QWidget* w, int key, Qt::KeyboardModifiers shift = Qt::NoModifier, const QString& text = {})
  {
    QKeyEvent press(QEvent::KeyPress, key, shift, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, shift, text);
    QCoreApplication::sendEvent(w, &release);
  }
  // selectAll makes the typed characters replace the field's old value, and the closing Return
  // finishes the edit as a user would.
  void Type(const char* edit, const QString& text)
  {
    auto* e = CurrentPanel()->findChild<QLineEdit*>(edit);
    // A failed ASSERT returns from this void helper, so nothing is typed into a missing field.
    ASSERT_TRUE(e) << edit;
    e->selectAll();
    for (QChar c : text)
      Key(e, Qt::Key_unknown, Qt::NoModifier, QString(c));
    Key(e, Qt::Key_Return, Qt::NoModifier, "\r");
  }

  TLabelItem* FFirst{nullptr};
  TLabelItem* FSecond{nullptr};
};

// Name also becomes the test's name through the generator at the end of INSTANTIATE_TEST_SUITE_P,
// so it must be a valid gtest parameter name.
struct TChangeCase {
  const char* Name;
  std::function<void(TModifiedCaseTest&)> Run;
};

} // namespace

// The lambdas are not members, so they reach the fixture only through these public
// using-declarations and accessors.
class TModifiedCaseTest : public TModifiedTest, public ::testing::WithParamInterface<TChangeCase> {
public:
  using TModifiedTest::Design;
  using TModifiedTest::Doc;
  using TModifiedTest::Key;
  using TModifiedTest::Select;
  using TModifiedTest::Type;
  TLabelItem* First() { return FFirst; }
  TLabelItem* Second() { return FSecond; }
  TFmMainDesign& Window() { return *FWindow; }
  QWidget* CurrentPanelPublic() const { return CurrentPanel(); }
};

TEST_P(TModifiedCaseTest, MarksTheLabelModified)
{
  // The snapshot lets the test prove the case really changed something; without that check, a case
  // that did nothing could still pass on a leftover flag.
  const QString before = Doc().SaveToString();
  GetParam().Run(*this);
  // Lets queued events and deferred handlers set off by the case run before the document is
  // inspected.
  QApplication::processEvents();
  EXPECT_NE(Doc().SaveToString(), before) << "the case changes the label";
  EXPECT_TRUE(Doc().IsModified);
}

INSTANTIATE_TEST_SUITE_P(
  Changes, TModifiedCaseTest,
  ::testing::Values(
    TChangeCase{"PanelLeft",
                [](TModifiedCaseTest& t) {
                  t.Select({t.First()});
                  t.Type("txtLeft", "12");
                }},
    TChangeCase{"PanelLockBox",
                [](TModifiedCaseTest& t) {
                  t.Select({t.First()});
                  t.CurrentPanelPublic()->findChild<QAbstractButton*>("Check_IsLock")->click();
                }},
    TChangeCase{"PaperPanelRows",
                [](TModifiedCaseTest& t) {
                  t.Select({});
                  t.Type("txtRowCount", "3");
                }},
    TChangeCase{"PaperPanelSetupOk",
                [](TModifiedCaseTest& t) {
                  t.Select({});
                  auto* panel = qobject_cast<TFmPaperProp*>(t.CurrentPanelPublic());
                  // Replaces the paper setup dialog; returning true stands for OK, and the row
                  // count of 2 makes the document differ.
                  panel->OnPaperSetup = [](TLabelPrint& d) {
                    d.FRowCount = 2;
                    return true;
                  };
                  panel->findChild<QAbstractButton*>("bt1")->click();
                }},
    TChangeCase{"PaperSetupFromTheSurface",
                [](TModifiedCaseTest& t) {
                  t.Select({});
                  // The queued handler answers the next modal window, here the paper property
                  // dialog; Wait makes the case fail if it never ran.
                  TModalAnswers answers;
                  answers.Add([](QWidget* w) {
                    auto* dialog = qobject_cast<TFmPaperProperty*>(w);
                    ASSERT_TRUE(dialog);
                    dialog->Edit_Width->setText("45");
                    dialog->ActionOKExecute();
                  });
                  // A double click at pixel (5, 5) lands in the surface's margin, beside the label
                  // and away from both elements.
                  QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), t.Design()->mapToGlobal(QPointF(5, 5)),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                  QApplication::sendEvent(t.Design(), &e);
                  answers.Wait();
                }},
    TChangeCase{"ArrowKey",
                [](TModifiedCaseTest& t) {
                  t.Select({t.First()});
                  t.Key(t.Design(), Qt::Key_Right);
                }},
    TChangeCase{"AltArrowKey",
                [](TModifiedCaseTest& t) {
                  t.Select({t.First()});
                  t.Key(t.Design(), Qt::Key_Down, Qt::AltModifier);
                }},
    TChangeCase{"CtrlArrowKey",
                [](TModifiedCaseTest& t) {
                  t.Select({t.First()});
                  t.Key(t.Design(), Qt::Key_Right, Qt::ControlModifier);
                }},
    TChangeCase{"EditMenuMove", [](TModifiedCaseTest& t) {
                  t.Select({t.First()});
                  t.Window().MoveAnchor({1, 0});
                }},
    TChangeCase{"AlignLeft",
                [](TModifiedCaseTest& t) {
                  // Second is listed first, so it becomes CurPrintItem; the two elements start at
                  // different lefts (10 mm and 20 mm), so aligning them moves one.
                  t.Select({t.Second(), t.First()});
                  t.Window().Arrange("ActionAlignLeft");
                }},
    TChangeCase{"CentreOnLabel",
                [](TModifiedCaseTest& t) {
                  t.Select({t.First()});
                  t.Window().Arrange("ActionMiddleH");
                }},
    TChangeCase{"PasteOfElements",
                [](TModifiedCaseTest& t) {
                  // gVar is a global pointer, so the TGVar it points to must outlive the lambda;
                  // copying and pasting elements read the clipboard format from it.
                  static TGVar var;
                  gVar = &var;
                  t.Select({t.First()});
                  t.Design()->CopySelected();
                  t.Key(t.Design(), Qt::Key_V, Qt::ControlModifier);
                }}),
  [](const ::testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.Name); });

TEST_F(TModifiedTest, ClosingAModifiedLabelAsksAndCancelKeepsTheWindow)
{
  Select({FFirst});
  // One arrow nudge modifies the label without saving it, so closing must ask.
  Key(Design(), Qt::Key_Left);
  TModalAnswers answers;
  // Answering Cancel must make close() return false and leave the window shown with both elements.
  answers.Add(TModalAnswers::Click(QMessageBox::Cancel));
  EXPECT_FALSE(FWindow->close());
  answers.Wait();
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_EQ(FWindow->aLabelPrint->ItemCount(), 2);
}

// Undo takes away an element that was added: the panel shows the paper again (nothing was selected
// before the add) and edits nothing.
TEST_F(TModifiedTest, UndoOfAnAddLeavesThePanelOfTheRemovedElement)
{
  Select({});
  FWindow->AddElement("TLabelText");
  TLabelItem* added = Doc().CurPrintItem;
  ASSERT_TRUE(added);
  auto* textPanel = qobject_cast<TFmPropFrame*>(CurrentPanel());
  ASSERT_TRUE(textPanel);
  ASSERT_EQ(textPanel->OwnerItem(), added);
  // Cleared after the add, so the check at the end sees only what the undo did.
  Doc().IsModified = false;
  Key(Design(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Doc().ItemCount(), 2);
  EXPECT_EQ(Doc().CurPrintItem, nullptr);
  EXPECT_EQ(textPanel->OwnerItem(), nullptr);
  EXPECT_EQ(CurrentPanel()->objectName(), "FmPaperProp");
  EXPECT_TRUE(Doc().IsModified);
  // With nothing current, actions that need an element are disabled.
  EXPECT_FALSE(FWindow->findChild<QAction*>("ActionTop")->isEnabled());
  EXPECT_FALSE(FWindow->findChild<QAction*>("ActionDelete")->isEnabled());
}

// The content editor's OK redraws at once, so the barcode panel's X dimension follows the new content.
TEST_F(TModifiedTest, XDimensionFollowsAContentEdit)
{
  // Replaces the content editor dialog: it sets a 20-digit content and returns true as if OK were
  // pressed.
  Design()->OnEditContent = [](TLabelItem* item) {
    item->SetText("12345678901234567890");
    return true;
  };
  TLabelItem* bar = Add("TLabelBar1D");
  bar->OffsetTo(2_mm, 2_mm);
  bar->SetText("1");
  Select({bar});
  // Painting once and updating the editor makes the panel show the X dimension for the content "1"
  // before the edit.
  Design()->repaint();
  Design()->UpdateEditor();
  auto* mil = CurrentPanel()->findChild<QLabel*>("Label_mil");
  ASSERT_TRUE(mil);
  const QString before = mil->text();
  // 3 mm into the label on both axes: margin plus 3 mm, times pixels per mm. That is 1 mm inside
  // the bar's top-left corner at (2 mm, 2 mm).
  const QPointF at((Design()->MarginX().ToMM() + 3) * Design()->PixelsPerMM(),
                   (Design()->MarginY().ToMM() + 3) * Design()->PixelsPerMM());
  QMouseEvent click(QEvent::MouseButtonDblClick, at, Design()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Design(), &click);
  EXPECT_EQ(bar->Text(), "12345678901234567890");
  EXPECT_NE(mil->text(), before);
  EXPECT_FALSE(mil->text().isEmpty());
}
