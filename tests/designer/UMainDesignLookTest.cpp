#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "designer/UFmSplitPara.h"
#include "designer/ULabelDesign.h"
#include "designer/UVecIntegerEdit.h"
#include "elements/ULabelGridEx.h"
#include "model/ULabelItemClasses.h"

namespace {

// The main window under the English interface.
class TMainLookTest : public TMainWindowTest {
protected:
  void SetUp() override
  {
    TMainWindowTest::SetUp();
    FWindow->SetLanguage("ENGLISH");
  }
};

// While it lives, answers the modal windows that open: message boxes are accepted and their title and
// text kept in order; any other window is given to answer.
class TAnswerer {
public:
  explicit TAnswerer(std::function<void(QWidget*)> answer = {}) : FAnswer(std::move(answer))
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Messages << box->windowTitle() + ": " + box->text();
        box->accept();
      } else if (modal && FAnswer) {
        FAnswer(modal);
      }
    });
    FTimer.start();
  }

  QStringList Messages;

private:
  std::function<void(QWidget*)> FAnswer;
  QTimer FTimer;
};

} // namespace

// The program's windows and its notification-area icon show its icon, at every size asked for.
TEST_F(TMainLookTest, WindowsAndTrayShowTheProgramsIcon)
{
  const QIcon icon = FWindow->windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  EXPECT_GE(icon.availableSizes().size(), 4);
  const QImage image = icon.pixmap(64, 64).toImage();
  int opaque = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      opaque += qAlpha(image.pixel(x, y)) > 200;
  EXPECT_GT(opaque, 64 * 64 / 2);
  EXPECT_TRUE(icon.pixmap(256, 256).save(QDir(BinDir()).filePath("../vantrel-icon.png")));
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    ASSERT_TRUE(FWindow->trayIcon);
    EXPECT_FALSE(FWindow->trayIcon->icon().isNull());
  }
}

// A label named at start-up that does not exist is told in the interface language, once the window
// has loaded it.
TEST_F(TMainLookTest, StartUpMissingFileMessageFollowsTheLanguage)
{
  const QString missing = Path("no such label.mpt");
  TAnswerer answerer;
  TFmMainDesign window({missing});
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  WaitUntil([&] { return !answerer.Messages.isEmpty(); }, 10000);
  const QStringList messages = answerer.Messages;
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith(": File " + missing + " does not exist")) << messages[0].toStdString();
}

// The cell table's refusals and results follow the language, the split dialog's refusal included.
TEST_F(TMainLookTest, CellTableMessagesFollowTheLanguage)
{
  TLabelItem* item = Doc().AddItem(CreateLabelItem("TLabelGridEx", &Doc()));
  auto* table = dynamic_cast<TLabelGridEx*>(item);
  ASSERT_TRUE(table);
  table->Grid(0)->IsSelected = true;
  table->CacuCurRowCol();
  FWindow->aDesigner->UpdateEditor();
  TAnswerer answerer([](QWidget* modal) {
    if (auto* split = qobject_cast<TFmSplitPara*>(modal)) {
      split->edit_row->setText("0");
      split->accept();
    }
  });
  Control<QPushButton>("btSplit")->click();
  EXPECT_EQ(answerer.Messages, QStringList{"Result: Cannot split the cell"});
}

// However long the label's path or a check's message, the main window keeps to the screen.
TEST_F(TMainLookTest, LongPathsAndCheckMessagesKeepTheWindowOnTheScreen)
{
  QString deep = Path("");
  for (int i = 0; i < 8; ++i)
    deep += QString(200, QChar(u'a' + i)) + "/";
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString file = deep + "label.mpt";
  Doc().SaveToFile(file);
  FWindow->OpenFile(file);
  FWindow->Panel_CheckResult->setText(QString(3200, u'9'));
  QApplication::processEvents();
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(FWindow->minimumSizeHint().width(), screen.width());
  EXPECT_EQ(FWindow->StatusPath->toolTip(), file);
}
