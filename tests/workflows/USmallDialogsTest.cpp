#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "designer/UVecCurrenceEdit.h"
#include "model/UGLang.h"
#include "workflows/UAbout.h"
#include "workflows/UInputSpace.h"
#include "workflows/USysPara.h"
#include "model/UGSet.h"
#include <QAction>
#include <QCheckBox>
#include <QFile>

namespace {

void Press(QWidget* w, int key)
{
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

TEST(SmallDialogs, AboutShowsNameVersionAndTheLanguagesSummary)
{
  TFmAbout about;
  EXPECT_EQ(about.LabelTitle->text(), QString::fromUtf8("Vantrel 条码打印软件 V2.11.32"));
  EXPECT_TRUE(about.Memo1->toPlainText().startsWith(QString::fromUtf8("Vantrel软件特点：")));
  TGLang english;
  ASSERT_TRUE(english.LoadFile(BinDir() + "/Language/english.txt"));
  gLang = &english;
  about.UpdateMsg();
  gLang = nullptr;
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_TRUE(about.Memo1->toPlainText().startsWith("Vantrel features:"));
  EXPECT_EQ(about.Memo1->toPlainText().count(u'\n'), 16);
  about.show();
  EXPECT_TRUE(about.grab().save(QDir(BinDir()).filePath("../vantrel-about.png")));
}

// Enter takes the typed gap, Esc leaves it.
TEST(SmallDialogs, SpacingPromptTakesTheGapOnEnterAndNothingOnEsc)
{
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    QTimer::singleShot(50, [key] {
      auto* prompt = qobject_cast<TFmInputSpace*>(QApplication::activeModalWidget());
      ASSERT_TRUE(prompt);
      EXPECT_EQ(prompt->txtSpace->text(), "1");
      prompt->txtSpace->setText("2.5");
      if (key == Qt::Key_Return)
        prompt->grab().save(QDir(BinDir()).filePath("../vantrel-spacing.png"));
      Press(prompt->txtSpace, key);
    });
    QString text;
    const bool taken = TFmInputSpace::Execute(text, nullptr);
    EXPECT_EQ(taken, key == Qt::Key_Return);
    EXPECT_EQ(text, key == Qt::Key_Return ? "2.5" : "");
  }
}

class SysPara : public TProgramDirTest {};

// Cancel brings the stored value back without writing; Save writes the settings file and stays open.
TEST_F(SysPara, CancelRestoresTheStoredValueAndSaveWritesTheFile)
{
  TGSET set(Path("Setting.ini"), Path("LastFiles.ini"));
  gSet = &set;
  QFile::remove(Path("Setting.ini"));
  TFmSysPara settings;
  settings.show();
  EXPECT_FALSE(settings.Check_ShareData->isChecked());
  settings.Check_ShareData->setChecked(true);
  settings.ActCancel->trigger();
  EXPECT_FALSE(settings.Check_ShareData->isChecked());
  EXPECT_FALSE(QFile::exists(Path("Setting.ini")));
  settings.Check_ShareData->setChecked(true);
  settings.ActSave->trigger();
  EXPECT_TRUE(settings.isVisible());
  EXPECT_TRUE(set.ShareData);
  EXPECT_TRUE(settings.grab().save(QDir(BinDir()).filePath("../vantrel-settings.png")));
  gSet = nullptr;
  const TGSET reread(Path("Setting.ini"), Path("LastFiles.ini"));
  EXPECT_TRUE(reread.ShareData);
}

} // namespace
