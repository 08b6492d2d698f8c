/*
 * Tests the small dialogs. The About text is checked before and after an English language file is
 * loaded, the spacing prompt's Enter and Esc are checked, the settings dialog's Cancel and Save
 * are checked on a test folder, and the file-type link is checked with the real xdg tools on
 * private data and config folders. A dialog that blocks in its own modal loop is answered by a
 * QTimer callback set up before the blocking call; that callback finds the dialog as the active
 * modal widget. Screenshots are saved one folder above BinDir.
 */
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
#include "workflows/UFileLink.h"
#include "platform/desktop/USystemServices.h"
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include "workflows/UInputSpace.h"
#include "workflows/USysPara.h"
#include "model/UGSet.h"
#include <QAction>
#include <QCheckBox>
#include <QFile>

namespace {

void Press(QWidget* w, int key)
{
  // The event carries no text, only the key code, and goes to w directly, whatever holds the
  // focus.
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
  // gLang points at the loaded English only while UpdateMsg runs; it is cleared afterwards because
  // english goes out of scope at the end of the test.
  gLang = &english;
  about.UpdateMsg();
  gLang = nullptr;
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_TRUE(about.Memo1->toPlainText().startsWith("Vantrel features:"));
  // 16 line breaks means the English memo holds 17 lines.
  EXPECT_EQ(about.Memo1->toPlainText().count(u'\n'), 16);
  about.show();
  EXPECT_TRUE(about.grab().save(QDir(BinDir()).filePath("../vantrel-about.png")));
}

// Enter takes the typed gap, Esc leaves it.
TEST(SmallDialogs, SpacingPromptTakesTheGapOnEnterAndNothingOnEsc)
{
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    // The timer must be armed before Execute, which blocks in the prompt's modal loop; 50 ms later
    // the callback runs inside that loop.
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
    // Execute returns true and fills text only on Enter; on Escape it returns false and text stays
    // empty.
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
  // The file is removed first, so its absence after Cancel shows that Cancel wrote nothing.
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
  // gSet is cleared before set goes out of scope; reread then checks the file itself, not the
  // in-memory object.
  gSet = nullptr;
  const TGSET reread(Path("Setting.ini"), Path("LastFiles.ini"));
  EXPECT_TRUE(reread.ShareData);
}

} // namespace

namespace {

// Clicks a button whose handler ends in a message box and returns the box's text.
QString ClickAndReadMessage(QPushButton* button)
{
  QString text;
  // click() returns only after the box has closed, so text is filled by then; if no message box is
  // modal at 50 ms, the function returns an empty string.
  QTimer::singleShot(50, [&text] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      box->accept();
    }
  });
  button->click();
  return text;
}

QString QueryDefaultApp()
{
  QProcess p;
  // xdg-mime prints the desktop file that opens the label type by default, or nothing when there
  // is none.
  p.start("xdg-mime", {"query", "default", KLabelMimeType});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// The real update-mime-database and xdg-mime work in private data and config folders.
TEST(SmallDialogs, FileLinkRegistersLabelFilesOnceHoweverOftenAndUnlinksThem)
{
  QTemporaryDir data, config;
  // The caller's XDG folders are restored at the end of the test.
  const QByteArray savedData = qgetenv("XDG_DATA_HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

  TFmFileLink link;
  // The space in the path checks that the Exec line quotes it, as the check on the Exec line below
  // expects.
  link.ProgramPath = "/opt/Label Works/vantrel";
  EXPECT_EQ(link.windowTitle(), QString::fromUtf8("关联文件类型"));
  link.show();
  EXPECT_TRUE(link.grab().save(QDir(BinDir()).filePath("../vantrel-filelink.png")));

  // Linking twice must still leave exactly one mime package and one desktop entry.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(ClickAndReadMessage(link.btLink), QString::fromUtf8("关联完成"));
  EXPECT_EQ(QDir(data.filePath("mime/packages")).entryList(QDir::Files), QStringList{"van_trel_file.xml"});
  EXPECT_EQ(QDir(data.filePath("applications")).entryList(QDir::Files), QStringList{"van_trel_file.desktop"});
  const QByteArray entry = ReadFileBytes(LabelDesktopEntryPath());
  EXPECT_TRUE(entry.contains("Exec=\"/opt/Label Works/vantrel\" %f\n")) << entry.constData();
  EXPECT_TRUE(entry.contains("MimeType=application/x-vantrel-label;\n"));
  EXPECT_TRUE(ReadFileBytes(data.filePath("mime/globs2")).contains("application/x-vantrel-label:*.mpt"));
  EXPECT_EQ(QueryDefaultApp(), "van_trel_file.desktop");

  // The second unlink finds nothing linked and must still report that it is done.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(ClickAndReadMessage(link.btUnlink), QString::fromUtf8("取消完成")) << "also with nothing linked";
  EXPECT_FALSE(QFile::exists(LabelMimePackagePath()));
  EXPECT_FALSE(QFile::exists(LabelDesktopEntryPath()));
  EXPECT_FALSE(ReadFileBytes(data.filePath("mime/globs2")).contains("vantrel"));
  EXPECT_EQ(QueryDefaultApp(), "");

  TGLang english;
  ASSERT_TRUE(english.LoadFile(BinDir() + "/Language/english.txt"));
  gLang = &english;
  link.UpdateMsg();
  gLang = nullptr;
  EXPECT_EQ(link.btLink->text(), "Associate *.mpt label files with Vantrel");
  qputenv("XDG_DATA_HOME", savedData);
  qputenv("XDG_CONFIG_HOME", savedConfig);
}

// Linking puts the program ahead of the user's own choice for label files and unlinking takes only it
// out again: the user's choices come back byte for byte, whatever else the list holds.
TEST(SmallDialogs, FileLinkKeepsTheUsersOwnChoices)
{
  QTemporaryDir data, config;
  const QByteArray savedData = qgetenv("XDG_DATA_HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  const QString list = config.filePath("mimeapps.list");
  // The user's list names the label type in all three sections, including a Removed Associations
  // line that names the program's own desktop file.
  const QByteArray own = "[Default Applications]\ntext/plain=gedit.desktop\n"
                         "application/x-vantrel-label=mine.desktop;\n\n"
                         "[Added Associations]\napplication/x-vantrel-label=mine.desktop;other.desktop;\n"
                         "application/pdf=evince.desktop;\n\n"
                         "[Removed Associations]\napplication/x-vantrel-label=van_trel_file.desktop;\n";
  WriteFileBytes(list, own);

  TFmFileLink link;
  link.ProgramPath = "/opt/vantrel";
  EXPECT_EQ(ClickAndReadMessage(link.btLink), QString::fromUtf8("关联完成"));
  EXPECT_EQ(QueryDefaultApp(), "van_trel_file.desktop");
  // Linking puts van_trel_file.desktop ahead of the user's mine.desktop, without dropping the
  // user's entry.
  EXPECT_TRUE(ReadFileBytes(list).contains("application/x-vantrel-label=van_trel_file.desktop;mine.desktop;\n"))
    << ReadFileBytes(list).constData();
  EXPECT_EQ(ClickAndReadMessage(link.btUnlink), QString::fromUtf8("取消完成"));
  // Unlinking restores the user's list byte for byte.
  EXPECT_EQ(ReadFileBytes(list), own);

  // A list the program alone wrote loses the line; the user's line left as written stays.
  WriteFileBytes(list, "[Default Applications]\ntext/plain=gedit.desktop\n");
  EXPECT_EQ(ClickAndReadMessage(link.btLink), QString::fromUtf8("关联完成"));
  EXPECT_EQ(ClickAndReadMessage(link.btUnlink), QString::fromUtf8("取消完成"));
  // The program wrote the label line here alone, so unlinking removes that line entirely.
  EXPECT_EQ(ReadFileBytes(list), "[Default Applications]\ntext/plain=gedit.desktop\n");
  EXPECT_EQ(QueryDefaultApp(), "");
  qputenv("XDG_DATA_HOME", savedData);
  qputenv("XDG_CONFIG_HOME", savedConfig);
}
