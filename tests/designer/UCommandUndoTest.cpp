#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "designer/ULabelDesign.h"
#include "model/UGVar.h"

class TCommandUndoCaseTest;

namespace {

// The real main window driven by keys, menu commands and the clipboard; the label is compared as its
// saved file.
class TCommandUndoTest : public TMainWindowTest {
protected:
  void SetUp() override
  {
    TMainWindowTest::SetUp();
    gVar = &FVar;
    Design()->Timer1Timer();
    FWindow->FileName = Path("label.mpt");
    FWindow->OnAskSpace = [](QString& typed) {
      typed = "2";
      return true;
    };
    Design()->setFocus();
  }

  void TearDown() override
  {
    TMainWindowTest::TearDown();
    gVar = nullptr;
  }

  TLabelDesign* Design() { return FWindow->aDesigner; }
  TGVar FVar;

public:
  void Key(int key, Qt::KeyboardModifiers shift = Qt::NoModifier) { QTest::keyClick(Design(), Qt::Key(key), shift); }
  // A key held down: its press, the window system's repeats of it, and its release.
  void Hold(int key, int repeats)
  {
    for (int i = 0; i <= repeats; ++i) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0);
      QApplication::sendEvent(Design(), &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(Design(), &release);
  }
  void PasteText(const QString& text)
  {
    QApplication::clipboard()->setText(text);
    Key(Qt::Key_V, Qt::ControlModifier);
  }
  void Trigger(const char* action)
  {
    QAction* a = FWindow->findChild<QAction*>(action);
    ASSERT_TRUE(a) << action;
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
  }
  void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { Key(Qt::Key_R, Qt::ControlModifier); }
  // The label file as the window saves it.
  QByteArray Saved()
  {
    EXPECT_TRUE(FWindow->SaveMute());
    return ReadFileBytes(FWindow->FileName);
  }
  // Two texts, both selected, the second the anchor.
  void TwoTexts()
  {
    PasteText("AAA");
    PasteText("BBBBBB");
    Key(Qt::Key_A, Qt::ControlModifier);
  }
};

struct TCommand {
  const char* Name;
  std::function<void(TCommandUndoCaseTest&)> Prepare;
  std::function<void(TCommandUndoCaseTest&)> Run;
};

} // namespace

class TCommandUndoCaseTest : public TCommandUndoTest, public ::testing::WithParamInterface<TCommand> {};

// Every command that changes elements is one undo step: undo gives back the file saved before it,
// redo the file saved after it, and undo again the one before.
TEST_P(TCommandUndoCaseTest, OneCommandIsOneStepThatUndoAndRedoGiveBackExactly)
{
  if (GetParam().Prepare)
    GetParam().Prepare(*this);
  const QByteArray before = Saved();
  GetParam().Run(*this);
  const QByteArray after = Saved();
  ASSERT_NE(after, before) << "the command changes the label";
  Undo();
  EXPECT_EQ(Saved(), before);
  Redo();
  EXPECT_EQ(Saved(), after);
  Undo();
  EXPECT_EQ(Saved(), before);
}

INSTANTIATE_TEST_SUITE_P(
  Commands, TCommandUndoCaseTest,
  ::testing::Values(
    TCommand{"PasteText", nullptr, [](TCommandUndoCaseTest& t) { t.PasteText("AAA"); }},
    TCommand{"PasteElements",
             [](TCommandUndoCaseTest& t) {
               t.PasteText("AAA");
               t.Key(Qt::Key_C, Qt::ControlModifier);
             },
             [](TCommandUndoCaseTest& t) { t.Key(Qt::Key_V, Qt::ControlModifier); }},
    TCommand{"AddElement", nullptr, [](TCommandUndoCaseTest& t) { t.Trigger("ActionAdd2D"); }},
    TCommand{"DeleteKey", [](TCommandUndoCaseTest& t) { t.TwoTexts(); },
             [](TCommandUndoCaseTest& t) { t.Key(Qt::Key_Delete); }},
    TCommand{"DeleteAction", [](TCommandUndoCaseTest& t) { t.TwoTexts(); },
             [](TCommandUndoCaseTest& t) { t.Trigger("ActionDelete"); }},
    TCommand{"Cut", [](TCommandUndoCaseTest& t) { t.PasteText("AAA"); },
             [](TCommandUndoCaseTest& t) { t.Key(Qt::Key_X, Qt::ControlModifier); }},
    TCommand{"ArrowKey", [](TCommandUndoCaseTest& t) { t.PasteText("AAA"); },
             [](TCommandUndoCaseTest& t) { t.Key(Qt::Key_Right); }},
    TCommand{"DotKey", [](TCommandUndoCaseTest& t) { t.PasteText("AAA"); },
             [](TCommandUndoCaseTest& t) { t.Key(Qt::Key_Down, Qt::AltModifier); }},
    TCommand{"HeldArrowKey", [](TCommandUndoCaseTest& t) { t.PasteText("AAA"); },
             [](TCommandUndoCaseTest& t) { t.Hold(Qt::Key_Left, 4); }},
    TCommand{"SizeKey", [](TCommandUndoCaseTest& t) { t.PasteText("AAA"); },
             [](TCommandUndoCaseTest& t) { t.Key(Qt::Key_Right, Qt::ControlModifier); }},
    TCommand{"FontKey", [](TCommandUndoCaseTest& t) { t.PasteText("AAA"); },
             [](TCommandUndoCaseTest& t) { t.Key(Qt::Key_Plus); }},
    TCommand{"QuarterMillimetre", [](TCommandUndoCaseTest& t) { t.PasteText("AAA"); },
             [](TCommandUndoCaseTest& t) { t.Trigger("ActionDown"); }},
    TCommand{"Align", [](TCommandUndoCaseTest& t) { t.TwoTexts(); },
             [](TCommandUndoCaseTest& t) { t.Trigger("ActionAlignLeft"); }},
    TCommand{"CentreOnLabel", [](TCommandUndoCaseTest& t) { t.TwoTexts(); },
             [](TCommandUndoCaseTest& t) { t.Trigger("ActionMiddleV"); }},
    TCommand{"SameWidth", [](TCommandUndoCaseTest& t) { t.TwoTexts(); },
             [](TCommandUndoCaseTest& t) { t.Trigger("ActionSameWidth"); }},
    TCommand{"Spacing", [](TCommandUndoCaseTest& t) { t.TwoTexts(); },
             [](TCommandUndoCaseTest& t) { t.Trigger("ActionSpaceH"); }},
    TCommand{"ToBack", [](TCommandUndoCaseTest& t) { t.TwoTexts(); },
             [](TCommandUndoCaseTest& t) { t.Trigger("ActionBottom"); }}),
  [](const ::testing::TestParamInfo<TCommand>& info) { return std::string(info.param.Name); });

// Paste "AAA", delete it, paste "BBB" (named as "AAA" was): undo and redo give back "BBB", never "AAA"
// in its frame.
TEST_F(TCommandUndoTest, RedoBringsBackTheElementUndoTookNotOneOfItsName)
{
  PasteText("AAA");
  const QString name = Doc().Item(0)->Name();
  Key(Qt::Key_Delete);
  PasteText("BBB");
  ASSERT_EQ(Doc().Item(0)->Name(), name);
  const QByteArray withBbb = Saved();
  Undo();
  EXPECT_EQ(Doc().ItemCount(), 0);
  Redo();
  EXPECT_EQ(Saved(), withBbb);
  ASSERT_EQ(Doc().ItemCount(), 1);
  EXPECT_EQ(Doc().Item(0)->Text(), "BBB");
  Undo();
  Undo();
  ASSERT_EQ(Doc().ItemCount(), 1);
  EXPECT_EQ(Doc().Item(0)->Text(), "AAA");
}

// A pasted text comes back after undo and redo at the size it was fitted to, not the size it had
// before; moves step back one key at a time, a held key all at once.
TEST_F(TCommandUndoTest, PastedTextKeepsItsFittedSizeAndMovesStepBack)
{
  PasteText("AAA");
  const TLength width = Doc().Item(0)->Width();
  EXPECT_LT(width, 15_mm);
  Undo();
  Redo();
  ASSERT_EQ(Doc().ItemCount(), 1);
  EXPECT_EQ(Doc().Item(0)->Width(), width);
  const TLength left = Doc().Item(0)->Left();
  for (int i = 0; i < 3; ++i)
    Key(Qt::Key_Right);
  Undo();
  EXPECT_EQ(Doc().Item(0)->Left(), left + 2_mm);
  Hold(Qt::Key_Right, 5);
  EXPECT_EQ(Doc().Item(0)->Left(), left + 8_mm);
  Undo();
  EXPECT_EQ(Doc().Item(0)->Left(), left + 2_mm);
  Undo();
  Undo();
  EXPECT_EQ(Doc().Item(0)->Left(), left);
  ASSERT_EQ(Doc().ItemCount(), 1) << "moves never take the element away";
}
