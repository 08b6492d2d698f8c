#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QDockWidget>
#include <QToolBar>
#include <QTranslator>
#include <gtest/gtest.h>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "designer/ULabelDesign.h"
#include "designer/UPaperProperty.h"
#include "designer/UVecRuler.h"
#include "designer/UVecScrollBox.h"
#include "elements/ULabelRect.h"
#include "model/ULabelItemClasses.h"
#include "ui/UPrinterHelper.h"

namespace {

class TMainCommandsTest : public TMainWindowTest {
protected:
  TLabelDesign* Design() { return FWindow->aDesigner; }
  TLabelItem* Add(const QString& className) { return Doc().AddItem(CreateLabelItem(className, &Doc())); }
  QAction* Action(const char* name) { return FWindow->findChild<QAction*>(name); }
  void Key(int key, Qt::KeyboardModifiers shift)
  {
    QKeyEvent press(QEvent::KeyPress, key, shift);
    QApplication::sendEvent(Design(), &press);
  }
};

} // namespace

// Page setting is offered in the File menu and on the toolbar; its OK changes the label, marks it
// modified and refits the view.
TEST_F(TMainCommandsTest, PageSettingIsInTheFileMenuAndOnTheToolbar)
{
  QAction* page = Action("ActionPageSetting");
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->isVisible());
  EXPECT_TRUE(FWindow->findChild<QMenu*>("MNFile")->actions().contains(page));
  bool onToolbar = false;
  for (QToolBar* bar : FWindow->findChildren<QToolBar*>())
    onToolbar = onToolbar || bar->actions().contains(page);
  EXPECT_TRUE(onToolbar);
  Doc().IsModified = false;
  TModalAnswers answers;
  answers.Add([](QWidget* w) {
    auto* dialog = qobject_cast<TFmPaperProperty*>(w);
    ASSERT_TRUE(dialog);
    dialog->Edit_Width->setText("45");
    dialog->ActionOKExecute();
  });
  page->trigger();
  answers.Wait();
  EXPECT_EQ(Doc().FWidth, 45_mm);
  EXPECT_TRUE(Doc().IsModified);
}

// A new label takes the resolution of the chosen printer, not the one the last label had.
TEST_F(TMainCommandsTest, NewLabelTakesThePrintersResolution)
{
  Doc().FDPI = 123;
  Doc().IsModified = false;
  FWindow->ActionNewExecute();
  EXPECT_EQ(Doc().FDPI, PrinterDefaultResolution(DefaultPrinterName()));
}

// Commands follow the selection at once, and the ruler mark follows an added element.
TEST_F(TMainCommandsTest, CommandsAndTheRulerMarkFollowTheSelectionAtOnce)
{
  Design()->Timer1Timer();
  for (int i = 0; i < 3; ++i)
    Add("TLabelRect")->OffsetTo(TLength::FromMM(5 + 12 * i), 5_mm);
  Doc().SelectNo();
  Doc().CurPrintItem = nullptr;
  Design()->UpdateEditor();
  EXPECT_FALSE(Action("ActionAlignLeft")->isEnabled());
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Doc().GetSelectCnt(), 3);
  for (const char* name : {"ActionAlignLeft", "ActionSameWidth", "ActionSameHeight", "ActionMiddleH"})
    EXPECT_TRUE(Action(name)->isEnabled()) << name;
  FWindow->AddElement("TLabelLine");
  TLabelItem* added = Doc().CurPrintItem;
  ASSERT_TRUE(added);
  EXPECT_TRUE(FWindow->vcrlr1->IsShowBlack());
  EXPECT_DOUBLE_EQ(FWindow->vcrlr1->StartBlack(), added->Left().ToMM());
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(FWindow->vcrlr1->IsShowBlack()) << "undo took the anchor away";
}

// A 200 x 280 mm label at 600 dpi fits the view whole: the fit is not held at 10 %.
TEST_F(TMainCommandsTest, FitToWindowFitsLargeLabels)
{
  Doc().FWidth = Doc().FPaperWidth = 200_mm;
  Doc().FHeight = Doc().FPaperHeight = 280_mm;
  Doc().FDPI = 600;
  FWindow->CacuZoomByLabel();
  const double zoom = Design()->Zoom();
  EXPECT_LT(zoom, 0.1);
  const QSize view = FWindow->pnl3->maximumViewportSize();
  EXPECT_LE(300 * 600 / 25.4 * zoom, view.height() + 1);
  EXPECT_LE(220 * 600 / 25.4 * zoom, view.width() + 1);
  EXPECT_TRUE(FWindow->grab().save(QDir(BinDir()).filePath("../vantrel-fit-large-label.png")));
}

// Long labels, fitted to the view and seen at full size near their end: the surface's picture holds
// what the view shows, and the filled box near the end is drawn.
TEST_F(TMainCommandsTest, LongLabelsCostWhatTheViewShows)
{
  const struct {
    TLength Length;
    int Dpi;
  } cases[] = {{2000_mm, 300}, {1000_mm, 600}, {10000_mm, 600}};
  for (const auto& c : cases) {
    Doc().FWidth = Doc().FPaperWidth = c.Length;
    Doc().FHeight = Doc().FPaperHeight = 40_mm;
    Doc().FDPI = c.Dpi;
    auto* box = static_cast<TLabelRect*>(Add("TLabelRect"));
    box->SetIsFill(true);
    const double edge = c.Length.ToMM() - 150;
    box->SetLeft(TLength::FromMM(edge));
    box->SetTop(5_mm);
    box->SetWidth(100_mm);
    box->SetHeight(30_mm);
    Design()->UpdateBitmapSize();
    const QSize view = FWindow->pnl3->maximumViewportSize();
    const qsizetype bound = qsizetype(4) * 4 * view.width() * view.height() + (qsizetype(1) << 20);
    for (const bool fit : {true, false}) {
      if (fit)
        FWindow->CacuZoomByLabel();
      else
        FWindow->SetZoom(1.0);
      const double p = Design()->PixelsPerMM();
      const auto at = [&](double mmX, double mmY) {
        return QPoint(int((mmX + Design()->MarginX().ToMM()) * p), int((mmY + Design()->MarginY().ToMM()) * p));
      };
      // The box's left edge in the middle of the view.
      FWindow->pnl3->SetHorzPosition(at(edge, 20).x() - view.width() / 2);
      FWindow->pnl3->SetVertPosition(at(edge, 20).y() - view.height() / 2);
      const QImage shot = FWindow->pnl3->grab().toImage();
      const QString name = QStringLiteral("vantrel-long-label-%1mm-%2dpi-%3.png")
                             .arg(c.Length.ToMM())
                             .arg(c.Dpi)
                             .arg(fit ? "fit" : "full");
      EXPECT_TRUE(shot.save(QDir(BinDir()).filePath("../" + name)));
      EXPECT_LE(Design()->Bitmap().sizeInBytes(), bound) << name.toStdString();
      RecordProperty(name.toStdString(), QString::number(Design()->Bitmap().sizeInBytes()).toStdString());
      // Inside the box and on the label beside it, a quarter of the view apart.
      const double step = std::min(50.0, view.width() / 4.0 / p);
      const QPoint inside = Design()->mapTo(FWindow->pnl3, at(edge + step, 20));
      const QPoint beside = Design()->mapTo(FWindow->pnl3, at(edge - step, 20));
      ASSERT_TRUE(shot.rect().contains(inside) && shot.rect().contains(beside)) << name.toStdString();
      EXPECT_LT(qGray(shot.pixel(inside)), 100) << name.toStdString();
      EXPECT_GT(qGray(shot.pixel(beside)), 200) << name.toStdString();
    }
    Doc().DelItem(box);
  }
}

// The caption keeps a blank between the name and the title; the element panels' lock box speaks the
// language too.
TEST_F(TMainCommandsTest, CaptionAndLockBoxFollowTheLanguage)
{
  FWindow->SetLanguage("ENGLISH");
  EXPECT_EQ(FWindow->windowTitle(), "Vantrel Barcode Label Software V2.0");
  TLabelItem* text = Add("TLabelText");
  Doc().SelectNo();
  text->SetSelected(true);
  Doc().CurPrintItem = text;
  Design()->UpdateEditor();
  auto* panel = qobject_cast<QStackedWidget*>(FWindow->panelHoder->widget())->currentWidget();
  EXPECT_EQ(panel->findChild<QCheckBox*>("Check_IsLock")->text(), "Lock position");
  FWindow->SetLanguage("CHINESE");
  EXPECT_EQ(FWindow->windowTitle(), QString::fromUtf8("Vantrel条码打印软件 V2.0"));
  EXPECT_EQ(panel->findChild<QCheckBox*>("Check_IsLock")->text(), QString::fromUtf8("元素位置锁定"));
}

// Qt's own texts (the buttons of message boxes, file dialogs) follow the language where Qt's catalogue
// for it is installed.
TEST_F(TMainCommandsTest, QtsOwnTextsFollowTheLanguage)
{
  QTranslator probe;
  if (!probe.load(TFmMainDesign::LanguageLocale("GERMAN"), "qtbase", "_",
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    VANTREL_SKIP_WITHOUT_ENVIRONMENT("Qt's German catalogue is not installed (package qt6-translations-l10n)");
  FWindow->SetLanguage("GERMAN");
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
  FWindow->SetLanguage("ENGLISH");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
}

// At 1000 pixels wide, in every language, every command of the top rows shows: none hides behind a
// row's overflow button.
TEST_F(TMainCommandsTest, NoCommandHidesAtAThousandPixelsInAnyLanguage)
{
  for (const char* name : {"German.txt", "Korean.txt", "Traditional.txt", "portugal.txt"})
    ASSERT_TRUE(QFile::copy(BinDir() + "/Language/" + name, Path(QString("Language/") + name)));
  for (const char* action : {"ActionScanWork", "ActionSearchWork"})
    FWindow->HookWindow(action, [] {});
  FWindow->OnShowPreview = [](TLabelPrint&, const TPrintCount&) { return false; };
  FWindow->OnAskSpace = [](QString&) { return false; };
  FWindow->UpdateState();
  for (const char* language : {"CHINESE", "TRADITIONAL", "ENGLISH", "PORTUGAL", "KOREAN", "GERMAN"}) {
    SCOPED_TRACE(language);
    FWindow->SetLanguage(language);
    FWindow->resize(1000, 700);
    QApplication::processEvents();
    int shown = 0;
    for (QToolBar* bar : FWindow->findChildren<QToolBar*>()) {
      if (bar->orientation() != Qt::Horizontal)
        continue;
      for (QAction* action : bar->actions()) {
        if (action->isSeparator() || !action->isVisible())
          continue;
        QWidget* button = bar->widgetForAction(action);
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString();
        EXPECT_LE(button->mapTo(FWindow.get(), QPoint(button->width(), 0)).x(), 1000)
          << action->objectName().toStdString();
        ++shown;
      }
    }
    EXPECT_EQ(shown, 22);
    EXPECT_TRUE(FWindow->grab().save(
      QDir(BinDir()).filePath(QStringLiteral("../vantrel-main-1000-%1.png").arg(language))));
  }
}
