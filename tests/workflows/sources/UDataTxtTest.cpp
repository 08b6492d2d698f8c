#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UHelperPub.h"
#include "model/ULabelTxtData.h"
#include "workflows/sources/UDataTxt.h"

namespace {

// Chinese text, a TAB-separated line with a comma inside a field, 22 parts and a 250-character part.
QString SampleText()
{
  QStringList wide;
  for (int i = 1; i <= 22; ++i)
    wide << QString("p%1").arg(i);
  wide[1] = QString(250, 'x');
  return QString::fromUtf8("编号\t名称,规格\t数量\r\n") + wide.join('\t') + "\r\n" + QString::fromUtf8("三\t中文标签\t9\r\n");
}

QStringList GridRows(const QTableWidget& grid)
{
  QStringList rows;
  for (int r = 0; r < grid.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid.columnCount(); ++c)
      cells << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
    rows << cells.join('|');
  }
  return rows;
}

class TDataTxtTest : public ::testing::Test {
protected:
  QString Write(const char* name, const QByteArray& bytes)
  {
    const QString path = FDir.filePath(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  QTemporaryDir FDir;
  TLabelTxtData FTxt;
  TFmDataTxt FDialog;
};

TEST_F(TDataTxtTest, EveryEncodingPreviewsTheSameRows)
{
  const QString text = SampleText();
  QStringEncoder gb("GB18030");
  const std::pair<const char*, QByteArray> files[] = {
    {"utf8.txt", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
    {"utf16le.txt", QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text)},
    {"utf16be.txt", QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(text)},
    {"gb18030.txt", gb.encode(text)},
  };
  FTxt.Delimeter = 1;
  // Without a mark and not UTF-8: the code page of a Chinese user.
  const TLocaleEnv chinese("", "", "zh_CN.UTF-8");
  for (const auto& [name, bytes] : files) {
    FTxt.FileName = Write(name, bytes);
    FDialog.SetData(&FTxt);
    const QStringList rows = GridRows(*FDialog.grid);
    ASSERT_EQ(rows.size(), 3) << name;
    EXPECT_TRUE(rows[0].startsWith(QString::fromUtf8("1|编号|名称,规格|数量|"))) << name;
    EXPECT_TRUE(rows[2].startsWith(QString::fromUtf8("3|三|中文标签|9|"))) << name;
    // The 21st and 22nd fields of a line are dropped: the table holds 20.
    EXPECT_EQ(FDialog.grid->columnCount(), 21);
    // The 250-character part is cut to 200 in the preview.
    FDialog.memData.SetRecNo(2);
    EXPECT_EQ(FDialog.memData.FieldText("field2"), QString(200, 'x')) << name;
    EXPECT_EQ(FDialog.grid->item(1, 2)->text(), QString(200, 'x')) << name;
    EXPECT_EQ(FDialog.grid->item(1, 20)->text(), "p20") << name;
    // The lines the label's text-file tags read after OK are the ones the preview shows.
    const QStringList lines = ReadTextFileLines(FTxt.FileName);
    ASSERT_EQ(lines.size(), 3) << name;
    EXPECT_EQ(lines[2], QString::fromUtf8("三\t中文标签\t9")) << name;
  }
  EXPECT_EQ(FDialog.grid->horizontalHeaderItem(0)->text(), QString::fromUtf8("序号"));
  EXPECT_EQ(FDialog.grid->horizontalHeaderItem(20)->text(), QString::fromUtf8("字段20"));

  QApplication::processEvents();
  FDialog.show();
  const QString png = QDir(BinDir()).filePath("../vantrel-data-txt.png");
  EXPECT_TRUE(FDialog.grab().save(png));
}

// A file in Windows-1252 previews and prints as written for a user of a Western locale.
TEST_F(TDataTxtTest, WesternCodePageFollowsTheLocale)
{
  const TLocaleEnv german("", "de_DE.UTF-8", "zh_CN.UTF-8");
  QStringEncoder cp1252("windows-1252");
  FTxt.FileName = Write("cp1252.txt", cp1252.encode(QStringLiteral("A001,Café Crème Mug 050\r\nA002,Größe “XL”\r\n")));
  FTxt.Delimeter = 0;
  FDialog.SetData(&FTxt);
  const QStringList rows = GridRows(*FDialog.grid);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("1|A001|Café Crème Mug 050|"))) << rows[0].toStdString();
  EXPECT_EQ(ReadTextFileLines(FTxt.FileName), QStringList({"A001,Café Crème Mug 050", "A002,Größe “XL”"}));
}

// Blank lines are print positions too: preview row n shows what position n prints.
TEST_F(TDataTxtTest, PreviewRowsArePrintPositions)
{
  FTxt.FileName = Write("gaps.txt", "A001,x\r\n\r\nA002\r\n  \r\nA003,,z\r\n");
  FDialog.SetData(&FTxt);
  const QStringList rows = GridRows(*FDialog.grid);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_TRUE(rows[0].startsWith("1|A001|x|"));
  EXPECT_TRUE(rows[1].startsWith("2||"));
  EXPECT_TRUE(rows[2].startsWith("3|A002|"));
  EXPECT_TRUE(rows[3].startsWith("4|  |"));
  EXPECT_TRUE(rows[4].startsWith("5|A003||z|"));
  EXPECT_EQ(ReadTextFileLines(FTxt.FileName).value(4), "A003,,z");
}

TEST_F(TDataTxtTest, PositionIsShownOneBasedAndANewFileStartsAtTheFirstLine)
{
  FTxt.FileName = Write("a.txt", "a,b\r\nc,d\r\n");
  FTxt.CurPos = 4;
  FDialog.SetData(&FTxt);
  EXPECT_EQ(FDialog.txtCurPos->value(), 5);
  EXPECT_EQ(FDialog.grid->item(1, 2)->text(), "d");

  const QString other = Write("b.txt", "x|y\r\n");
  FDialog.FChooseFile = [other] { return other; };
  FDialog.ActionOpenExecute();
  EXPECT_EQ(FDialog.txtFileName->text(), other);
  EXPECT_EQ(FDialog.txtCurPos->value(), 1);
  EXPECT_EQ(FDialog.grid->rowCount(), 2) << "the preview waits for get data";
  FDialog.ActionGetDataExecute();
  EXPECT_EQ(FTxt.FileName, other);
  // Cancel puts back the settings the dialog opened with, also after get data stored others.
  FDialog.reject();
  EXPECT_EQ(FTxt.FileName, FDir.filePath("a.txt"));
  EXPECT_EQ(FTxt.CurPos, 4);

  FDialog.cmbDelimeter->setCurrentIndex(3);
  FDialog.ActionSaveExecute();
  EXPECT_EQ(FTxt.FileName, other);
  EXPECT_EQ(FTxt.CurPos, 0);
  EXPECT_EQ(FTxt.Separator(), QChar('|'));
}

TEST_F(TDataTxtTest, AMissingFileIsReportedAndTheDialogStillOpens)
{
  QStringList messages;
  FDialog.FShowMessage = [&messages](const QString& text, const QString&) { messages << text; };
  FTxt.FileName = FDir.filePath("gone.txt");
  FDialog.SetData(&FTxt);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("gone.txt"));
  EXPECT_EQ(FDialog.grid->rowCount(), 0);
  EXPECT_EQ(FDialog.txtFileName->text(), FTxt.FileName);
}

} // namespace
