#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "TestSupport.h"
#include "formats/UAnsiCodePage.h"
#include "formats/UCompoundFile.h"
#include "formats/UCompoundFileCheck.h"
#include "formats/UDataTable.h"
#include "formats/UPlainFile.h"
#include "formats/UTextLines.h"
#include "formats/UWorkbookReader.h"
#include "formats/UWorkbookWriter.h"
#include "formats/UXlsDates.h"
#include "model/UGLang.h"
#include "platform/UError.h"
#include "workflows/data/UDataImport.h"

namespace {

QStringList Fields(int count, const QString& prefix = QStringLiteral("field"))
{
  QStringList names;
  for (int i = 1; i <= count; ++i)
    names << prefix + QString::number(i);
  return names;
}

QString FixturePath(const QString& name)
{
  return QDir(QStringLiteral(VANTREL_SOURCE_DIR)).filePath(QStringLiteral("tests/workflows/data/fixtures/") + name);
}

// Every record as its field1 .. fieldN values; a null value reads "<null>".
QList<QStringList> Rows(const TDataTable& table, int fields)
{
  QList<QStringList> rows;
  for (int r = 0; r < table.RecordCount(); ++r) {
    QStringList row;
    for (int f = 1; f <= fields; ++f) {
      const QVariant& v = table.Value(r, TDataTable::FieldIndex(QStringLiteral("field%1").arg(f)));
      row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    rows << row;
  }
  return rows;
}

// The Excel import's questions answered by the test: a fixed sheet choice, messages collected.
struct TScriptedUi {
  int Choice{1};
  QStringList Offered;
  QStringList Messages;
  int Uncalculated{0};
  TExcelImportUi Ui()
  {
    return {[this](const QStringList& names) {
              Offered = names;
              return Choice;
            },
            [this](const QString& m) { Messages << m; }, [this] { ++Uncalculated; }, KWorkbookCpuSeconds};
  }
};

class TDataImportTest : public TProgramDirTest {
protected:
  // The workbook in the test's folder as LibreOffice converts it to CSV.
  QString ConvertedByLibreOffice(const QString& file)
  {
    QProcess lo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", Path("home"));
    lo.setProcessEnvironment(env);
    lo.start(QStandardPaths::findExecutable("soffice"),
             {"-env:UserInstallation=file://" + Path("profile"), "--headless", "--convert-to",
              "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", Path("csv-" + file), Path(file)});
    // LibreOffice's first start in a new profile takes minutes on a busy machine: the wait only guards
    // against a hang.
    EXPECT_TRUE(lo.waitForFinished(600000));
    return QString::fromUtf8(ReadFileBytes(Path("csv-" + file + "/" + QFileInfo(file).baseName() + ".csv")));
  }

  TDataTable FTable;
};

struct TLineCase {
  const char* Name;
  QStringList Lines;
  QString Separators;
  int FirstLine;
  QList<QStringList> Expected;  // field1 .. field3
};

TEST_F(TDataImportTest, ImportLinesTable)
{
  const QString n = QStringLiteral("<null>");
  const std::vector<TLineCase> cases = {
      {"empty part between separators", {"a,,c"}, ",", 0, {{"a", "", "c"}}},
      {"blank line skipped", {"a", "   ", "b"}, ",", 0, {{"a", n, n}, {"b", n, n}}},
      {"first line counts blank lines", {"", "x", "y"}, ",", 2, {{"y", n, n}}},
      {"parts trimmed, line split untrimmed", {" a , b "}, ",", 0, {{"a", "b", n}}},
      {"any separator character", {"a;b,c"}, ",;", 0, {{"a", "b", "c"}}},
      {"quoted field keeps its separator", {"\"Bolt, M6 x 5 mm\",VT-02425-Z"}, ",", 0, {{"Bolt, M6 x 5 mm", "VT-02425-Z", n}}},
      {"doubled quotes in quoted fields", {"\"5\"\" screen\",\"\"\"a\"\"\",x"}, ",", 0, {{"5\" screen", "\"a\"", "x"}}},
      {"empty quoted field", {"\"\",x"}, ",", 0, {{"", "x", n}}},
      {"quotes inside a plain field are ordinary", {"5\" screen,a\"b\""}, ",", 0, {{"5\" screen", "a\"b\"", n}}},
      {"text after the closing quote leaves the field plain", {"\"a\"b,c"}, ",", 0, {{"\"a\"b", "c", n}}},
      {"unclosed quote leaves the field plain", {"\"a,b"}, ",", 0, {{"\"a", "b", n}}},
      {"blank before the quote leaves the field plain", {" \"a,b\""}, ",", 0, {{"\"a", "b\"", n}}},
      {"tab separator", {"一\t二\t三"}, "\t", 0, {{"一", "二", "三"}}},
  };
  for (const TLineCase& c : cases) {
    FTable.Reopen();
    ImportLinesToDataSet(c.Lines, FTable, Fields(3), c.Separators, c.FirstLine);
    EXPECT_EQ(Rows(FTable, 3), c.Expected) << c.Name;
  }
}

TEST_F(TDataImportTest, ImportLinesKeepsTwentyParts)
{
  QStringList parts;
  for (int i = 1; i <= 22; ++i)
    parts << QString::number(i);
  ImportLinesToDataSet({parts.join(','), "x,y"}, FTable, Fields(20), ",", 0);
  ASSERT_EQ(FTable.RecordCount(), 2);
  EXPECT_EQ(Rows(FTable, 20)[0], parts.mid(0, 20));
  EXPECT_EQ(Rows(FTable, 20)[1].mid(0, 3), QStringList({"x", "y", "<null>"}));
}

TEST_F(TDataImportTest, ImportLinesConvertsIntegerFields)
{
  const std::vector<std::pair<QString, QVariant>> cases = {
      {"True", 1}, {"False", 0}, {"true", 0}, {"42", 42}, {" 7 ", 7}, {"12x", 0}, {"", 0}};
  for (const auto& [text, expected] : cases) {
    FTable.Reopen();
    ImportLinesToDataSet({"a," + text}, FTable, {"field1", "print_cnt"}, ",", 0);
    EXPECT_EQ(FTable.Value(0, TDataTable::FieldIndex("print_cnt")), expected) << text.toStdString();
  }
}

TEST_F(TDataImportTest, EmptyFieldNameSkipsItsPart)
{
  ImportLinesToDataSet({"a,b,c"}, FTable, {"field1", "", "field3"}, ",", 0);
  EXPECT_EQ(Rows(FTable, 3)[0], QStringList({"a", "<null>", "c"}));
}

TEST_F(TDataImportTest, TextFileEncodings)
{
  const QString text = QStringLiteral("中文,ä\r\nb,c\r\n");
  QStringEncoder gb("GB18030"), le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"UTF-8 without mark", text.toUtf8()},
      {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
      {"UTF-16LE with mark", QByteArray("\xFF\xFE") + QByteArray(le.encode(text))},
      {"UTF-16BE with mark", QByteArray("\xFE\xFF") + QByteArray(be.encode(text))},
      {"GB18030", QByteArray(gb.encode(text))},
  };
  // Text without a mark that is not UTF-8 reads in the code page of a Chinese user.
  const TLocaleEnv chinese("", "", "zh_CN.UTF-8");
  for (const auto& [name, bytes] : cases) {
    FTable.Reopen();
    WriteFileBytes(Path("in.txt"), bytes);
    ImportTextFileToDataSet(Path("in.txt"), FTable, Fields(2), ",", 0);
    EXPECT_EQ(Rows(FTable, 2), QList<QStringList>({{"中文", "ä"}, {"b", "c"}})) << name;
  }
}

// A CSV file that LibreOffice wrote in Windows-1252 reads as such for users whose locale is of a
// Western language, and where the locale names none, when the interface speaks one.
TEST_F(TDataImportTest, TextWithoutMarkReadsInTheUsersCodePage)
{
  const QList<QStringList> western = {{"Code", "Name", "Price"},
                                      {"A001", "Café Crème Mug 050", "€4.50"},
                                      {"A002", "Größe “XL” – Œuvre", "12"},
                                      {"A003", "naïve façade ñ", "0.5"}};
  const int interface = InterfaceAnsiCodePage();
  const struct {
    const char* Lang;
    const char* Language;
    bool Western;
  } cases[] = {
      {"de_DE.UTF-8", "CHINESE", true}, {"pt_BR.UTF-8", "KOREAN", true}, {"en_US", "TRADITIONAL", true},
      {"C.UTF-8", "ENGLISH", true},     {"POSIX", "GERMAN", true},       {"", "PORTUGAL", true},
      {"C.UTF-8", "CHINESE", false},    {"zh_CN.UTF-8", "ENGLISH", false}, {"", "KOREAN", false},
  };
  for (const auto& c : cases) {
    const TLocaleEnv env("", "", c.Lang);
    SetInterfaceAnsiCodePage(TGLang::LanguageAnsiCodePage(c.Language));
    FTable.Reopen();
    ImportTextFileToDataSet(FixturePath("cp1252.csv"), FTable, Fields(3), ",", 0);
    const QList<QStringList> rows = Rows(FTable, 3);
    if (c.Western)
      EXPECT_EQ(rows, western) << c.Lang << " " << c.Language;
    else
      EXPECT_NE(rows[1][1], western[1][1]) << c.Lang << " " << c.Language;
  }
  SetInterfaceAnsiCodePage(interface);
}

// A Windows-1252 file whose one non-ASCII byte is its last is no UTF-8 cut short, and the bytes that
// Windows-1252 leaves unassigned read as the C1 controls Windows maps them to: every reader of text
// files takes it so.
TEST_F(TDataImportTest, TextEndingInsideAUtf8SequenceReadsInTheCodePage)
{
  const TLocaleEnv western("", "", "de_DE.UTF-8");
  const QByteArray bytes("2,Jos\xE9\r\n3,\x81\x8D\x8F\x90\x9D\x80\r\n4,Jos\xE9");
  const QString expected = QStringLiteral("2,José|3,\u0081\u008D\u008F\u0090\u009D€|4,José");
  WriteFileBytes(Path("in.csv"), bytes);
  ImportTextFileToDataSet(Path("in.csv"), FTable, Fields(2), ",", 0);
  QStringList imported;
  for (const QStringList& row : Rows(FTable, 2))
    imported << row.join(',');
  EXPECT_EQ(imported.join('|'), expected);
  EXPECT_EQ(ReadTextFileLines(Path("in.csv")).join('|'), expected);
  const TTextLines lines = ReadTextLines(Path("in.csv"));
  QStringList read;
  for (qsizetype i = 0; i < lines.Count(); ++i)
    read << lines.Line(i);
  EXPECT_EQ(read.join('|'), expected);
}

// A text import takes less than four times its file in memory beyond a constant, whatever the shape of
// its lines: the shortest lines (as many as a table holds, and a file of far more, refused at the
// record limit), many one-character fields a line (in UTF-8 and in the code page) and long fields.
// Each runs in a forked child that measures its own peak.
TEST_F(TDataImportTest, ImportsTakeLittleMoreMemoryThanTheirFile)
{
  const TLocaleEnv western("", "", "de_DE.UTF-8");
  const QByteArray longFields = QByteArray(QByteArray(100, 'x') + ',').repeated(19) + QByteArray(100, 'x') + '\n';
  const QByteArray records = QByteArray::number(TDataTable::KMaxRecords);
  const QByteArray refused = "exception: The data table holds at most 1,000,000 records";
  const struct {
    const char* Name;
    QByteArray Text;
    QByteArray Answer;
  } cases[] = {
      {"a million lines of one character", QByteArray("a\n").repeated(TDataTable::KMaxRecords), records},
      {"50 MB of lines of one character", QByteArray("a\n").repeated(25'000'000), refused},
      {"twenty one-character fields a line", QByteArray("a,").repeated(19).append("a\n").repeated(TDataTable::KMaxRecords), records},
      {"a hundred one-character fields a line", QByteArray("a,").repeated(99).append("a\n").repeated(250'000), "250000"},
      {"twenty code-page characters a line", QByteArray("\xE9,").repeated(19).append("\xE9\n").repeated(TDataTable::KMaxRecords), records},
      {"twenty fields of 100 characters a line", longFields.repeated(10'000), "10000"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(Path("in.csv"), c.Text);
    const double fileMiB = double(c.Text.size()) / 1048576.0;
    const TForkedUsage run = RunForked([&] {
      TDataTable table;
      ImportTextFileToDataSet(Path("in.csv"), table, Fields(20), ",", 0);
      return QByteArray::number(table.RecordCount());
    });
    EXPECT_EQ(run.Answer, c.Answer) << c.Name;
    EXPECT_LT(run.AddedPeakMiB, (4 * fileMiB + 32) * KMemoryBoundFactor) << c.Name << ", file of " << fileMiB << " MiB";
  }
}

// A file is read in pieces of a megabyte: records cut by a piece's end (inside a field, inside a quoted
// field with line breaks, between CR and LF, a quote at a piece's end) and an open quote whose scan runs
// to the file's end read as the whole text reads, in UTF-8, in the code page and in UTF-16.
TEST_F(TDataImportTest, FilesReadInPiecesImportAsTheWholeText)
{
  QString text;
  quint32 seed = 7;
  const auto next = [&seed](quint32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  const QString pieces[] = {"a", "\"q,\r\nx\"", "\"\"\"d\"\"\"", "é中", " b ", "\"", "\"lone", "", "zz\"z"};
  const QString breaks[] = {"\n", "\r\n", "\r", "\n\n"};
  while (text.size() < 1'500'000) {
    for (quint32 f = next(5); f > 0; --f)
      text += pieces[next(9)] + (f > 1 ? "," : "");
    text += breaks[next(4)];
  }
  const QString openQuote = "x\n\"open" + QString(text).remove('"');
  const QString western = QString(text).remove(QChar(u'中'));
  const struct {
    const char* Name;
    QString Text;
    QByteArray Bytes;
    const char* Locale = "de_DE.UTF-8";
  } cases[] = {
      {"UTF-8", text, text.toUtf8()},
      {"UTF-8 with its mark", text, "\xEF\xBB\xBF" + text.toUtf8()},
      {"code page", western, QStringEncoder("windows-1252").encode(western)},
      {"two-byte code page", text, QStringEncoder("GB18030").encode(text), "zh_CN.UTF-8"},
      {"UTF-16 with its mark", text, QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text)},
      {"an open quote to the end", openQuote, openQuote.toUtf8()},
  };
  for (const auto& c : cases) {
    const TLocaleEnv locale("", "", c.Locale);
    TDataTable whole;
    ImportTextToDataSet(c.Text, whole, Fields(4), ",", 1);
    WriteFileBytes(Path("in.csv"), c.Bytes);
    TDataTable read;
    ImportTextFileToDataSet(Path("in.csv"), read, Fields(4), ",", 1);
    EXPECT_GT(whole.RecordCount(), 1000) << c.Name;
    EXPECT_TRUE(Rows(read, 4) == Rows(whole, 4)) << c.Name << ": " << read.RecordCount() << " records, " << whole.RecordCount() << " whole";
  }
}

// The text-file source's lines: every kind of break splits as a regular expression splits, for lines
// found from the starts kept every few lines, and a file of the shortest lines (empty ones, one code-page
// character each) takes less than four times its size beyond a constant.
TEST_F(TDataImportTest, TextSourceLinesSplitAtEveryBreakAndStaySmall)
{
  const TLocaleEnv western("", "", "de_DE.UTF-8");
  QString text;
  const QString parts[] = {"a", "\r\n", "\r", "\n", "bé", "\r\r\n", "\n\r"};
  quint32 seed = 3;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += parts[(seed >> 8) % 7];
  }
  QStringList expected = text.split(QRegularExpression("\r\n|\n|\r"));
  if (expected.last().isEmpty()) expected.removeLast();
  const TTextLines lines(text.toUtf8());
  ASSERT_EQ(lines.Count(), expected.size());
  for (qsizetype i = 0; i < lines.Count(); ++i)
    EXPECT_EQ(lines.Line(i), expected[i]) << i;

  const struct {
    const char* Name;
    QByteArray Bytes;
    QByteArray Answer;  // the count of lines and the last line
  } cases[] = {
      {"empty lines", QByteArray(30'000'000, '\n'), "30000000"},
      {"a code-page character a line", QByteArray("\xE9\n").repeated(15'000'000), "15000000 \xC3\xA9"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(Path("in.txt"), c.Bytes);
    const double fileMiB = double(c.Bytes.size()) / 1048576.0;
    const TForkedUsage run = RunForked([&] {
      const TTextLines read = ReadTextLines(Path("in.txt"));
      return QByteArray::number(read.Count()) + ' ' + read.Line(read.Count() - 1).toUtf8();
    });
    EXPECT_EQ(run.Answer, c.Answer) << c.Name;
    EXPECT_LT(run.AddedPeakMiB, (4 * fileMiB + 32) * KMemoryBoundFactor) << c.Name << ", file of " << fileMiB << " MiB";
  }
}

TEST_F(TDataImportTest, MissingTextFileThrows)
{
  EXPECT_THROW(ImportTextFileToDataSet(Path("none.txt"), FTable, Fields(2), ",", 0), EVantrelError);
}

TEST_F(TDataImportTest, ExportTextWritesUtf8LinesWithTabs)
{
  ImportLinesToDataSet({"中文,a", "b,"}, FTable, Fields(2), ",", 0);
  ExportDataSetToText(Path("out.txt"), FTable, Fields(3, "Field"), true, ';');
  EXPECT_EQ(ReadFileBytes(Path("out.txt")), QStringLiteral("字段1;字段2;字段3\r\n中文\ta\t\r\nb\t\t\r\n").toUtf8());
}

TEST_F(TDataImportTest, ExportEmptyTableDeletesTheFile)
{
  WriteFileBytes(Path("out.txt"), "old");
  ExportDataSetToText(Path("out.txt"), FTable, Fields(20), false, '\t');
  EXPECT_FALSE(QFile::exists(Path("out.txt")));
}

TEST_F(TDataImportTest, ExportUnknownFieldThrows)
{
  ImportLinesToDataSet({"a"}, FTable, Fields(1), ",", 0);
  EXPECT_THROW(ExportDataSetToText(Path("out.txt"), FTable, {"nofield"}, false, '\t'), EVantrelError);
}

// A product list as LibreOffice writes it: only fields with commas, quotes or line breaks quoted.
TEST_F(TDataImportTest, CsvWithQuotedFieldsFromAnotherProgram)
{
  ImportTextFileToDataSet(FixturePath("quoted.csv"), FTable, Fields(3), ",", 0);
  EXPECT_EQ(Rows(FTable, 3), QList<QStringList>({{"Bolt, M6 x 5 mm", "VT-02425-Z", "5\" screen"},
                                                 {"\"Quoted\" name", "VT-00001-A", "two\nlines, with \"quotes\""},
                                                 {"橙子, 甜", "6901234567892", "plain"}}));
}

TEST_F(TDataImportTest, ExportQuotesSeparatorsQuotesAndBreaks)
{
  FTable.Append();
  const QStringList values = {"a\tb", "x\"y", "plain", "\"q", "a,b", "l\nf"};
  for (int i = 0; i < values.size(); ++i)
    FTable.SetFieldText(QStringLiteral("field%1").arg(i + 1), values[i]);
  FTable.Post();
  ExportDataSetToText(Path("out.txt"), FTable, Fields(6), false, '\t');
  EXPECT_EQ(ReadFileBytes(Path("out.txt")), QByteArray("\"a\tb\"\t\"x\"\"y\"\tplain\t\"\"\"q\"\ta,b\t\"l\nf\"\r\n"));
}

// Values with separators, quotes or line breaks are quoted, so the table survives export and re-import.
TEST_F(TDataImportTest, TextRoundTripKeepsBreaksQuotesAndChinese)
{
  const QStringList values = {"中文 值", "two\r\nlines", "lf\nonly", "say \"hi\"\nthere", "\"quoted\"", "5\" screen",
                              "tab\tinside"};
  FTable.Append();
  for (int i = 0; i < values.size(); ++i)
    FTable.SetFieldText(QStringLiteral("field%1").arg(i + 1), values[i]);
  FTable.Post();
  FTable.Append();
  FTable.SetFieldText("field1", "second");
  FTable.Post();
  ExportDataSetToText(Path("rt.txt"), FTable, Fields(7), false, '\t');
  TDataTable back;
  ImportTextFileToDataSet(Path("rt.txt"), back, Fields(7), "\t", 0);
  ASSERT_EQ(back.RecordCount(), 2);
  EXPECT_EQ(Rows(back, 7)[0], values);
  EXPECT_EQ(Rows(back, 7)[1][0], "second");
}

// A UTF-8 file is split as bytes; it must read exactly as its decoded text does: white space of any
// kind trimmed, doubled quotes, blank lines, integers, and values cut at the field's size without
// splitting a character.
TEST_F(TDataImportTest, Utf8FilesReadAsTheirDecodedText)
{
  const QString longCjk = QString(99, u'码') + QStringLiteral("😀尾");
  const QString text = QStringLiteral("\u3000中文\u3000, \u00A0x\u00A0 ,\" 甲 \"\"乙\"\" \",12\r\n") + QStringLiteral("\u3000\t\r\n") +
                       longCjk + ",😀" + QString(98, u'a') + QStringLiteral("😀,,abc\n") +
                       QStringLiteral("\"多行\n值\",\u2003,\"\",True\r\nlast");
  const QStringList fields = {"field1", "field2", "field3", "id"};
  TDataTable decoded;
  ImportTextToDataSet(text, decoded, fields, ",", 0);
  WriteFileBytes(Path("utf8.csv"), text.toUtf8());
  ImportTextFileToDataSet(Path("utf8.csv"), FTable, fields, ",", 0);
  ASSERT_EQ(FTable.RecordCount(), 4);
  EXPECT_EQ(FTable.SaveToStream(), decoded.SaveToStream());
  EXPECT_EQ(FTable.Value(0, TDataTable::FieldIndex("field1")).toString(), "中文");
  EXPECT_EQ(FTable.Value(0, TDataTable::FieldIndex("field3")).toString(), "甲 \"乙\"");
  EXPECT_EQ(FTable.Value(1, TDataTable::FieldIndex("field1")).toString().size(), 99);
}

TEST_F(TDataImportTest, LoneQuoteDoesNotSwallowLines)
{
  const QString text = "\"abc\tx\r\n\"multi\nline\"\ty\r\nlast";
  const QString n = QStringLiteral("<null>");
  ImportTextToDataSet(text, FTable, Fields(2), "\t", 0);
  EXPECT_EQ(Rows(FTable, 2), QList<QStringList>({{"\"abc", "x"}, {"multi\nline", "y"}, {"last", n}}));
  FTable.Reopen();
  ImportTextToDataSet("\"open\r\nnext", FTable, Fields(2), "\t", 0);
  EXPECT_EQ(Rows(FTable, 2), QList<QStringList>({{"\"open", n}, {"next", n}}));
}

TEST(ExcelColumnNameTest, Letters)
{
  const std::vector<std::pair<int, QString>> cases = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {52, "BA"}, {701, "ZZ"}};
  for (const auto& [index, name] : cases)
    EXPECT_EQ(ExcelColumnName(index), name) << index;
  EXPECT_THROW(ExcelColumnName(702), EVantrelError);
  EXPECT_THROW(ExcelColumnName(-1), EVantrelError);
}

struct TSheetCase {
  const char* Name;
  int TopRows;
  int BottomRows;
  bool SkipBlank;
  QList<QStringList> Expected;  // field1 .. field4
};

class TExcelFixtureTest : public TDataImportTest, public ::testing::WithParamInterface<const char*> {};

// The fixture's used range starts at C3; row 3 of the range is blank and row 5 has a blank first cell.
TEST_P(TExcelFixtureTest, ImportOptions)
{
  const QString n = QStringLiteral("<null>");
  const QStringList header = {"编号", "条码", "名称", "数量"};
  const QStringList apple = {"0012", "6901234567892", "苹果", "3"};
  const QStringList banana = {"0100", "6901234567893", "香蕉 大", "12"};
  const QStringList none = {n, "6901234567894", "无编号", "0"};
  const QStringList orange = {"0999", "1234567890123", "橙子, 甜", "7"};
  const std::vector<TSheetCase> cases = {
      {"everything", 0, 0, false, {header, apple, {n, n, n, n}, banana, none, orange}},
      {"blank rows skipped", 0, 0, true, {header, apple, banana, orange}},
      {"top row skipped", 1, 0, true, {apple, banana, orange}},
      {"bottom rows skipped", 1, 2, true, {apple, banana}},
      {"all rows skipped", 3, 3, false, {}},
  };
  TScriptedUi ui;
  for (const TSheetCase& c : cases) {
    FTable.Reopen();
    ImportExcelToDataSet(FixturePath(GetParam()), FTable, Fields(20), c.TopRows, c.BottomRows, false, c.SkipBlank, ui.Ui());
    EXPECT_EQ(Rows(FTable, 4), c.Expected) << c.Name;
  }
  EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST_P(TExcelFixtureTest, IntegerFieldTakesTheCellNumber)
{
  TScriptedUi ui;
  ImportExcelToDataSet(FixturePath(GetParam()), FTable, {"field1", "", "", "print_cnt"}, 1, 0, true, true, ui.Ui());
  ASSERT_EQ(FTable.RecordCount(), 3);
  EXPECT_EQ(FTable.Value(1, TDataTable::FieldIndex("print_cnt")), 12);
  EXPECT_EQ(ui.Offered, QStringList({"sheet"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, TExcelFixtureTest, ::testing::Values("sheet.xls", "sheet.xlsx"));

// Formulas that end in errors, saved by LibreOffice in both formats: each reads as the error's text,
// also where it is the only value of its row.
TEST_P(TExcelFixtureTest, FormulaErrorsReadAsTheirText)
{
  const QString file = QString(GetParam()).replace("sheet.", "errors.");
  const QString n = QStringLiteral("<null>");
  TScriptedUi ui;
  ImportExcelToDataSet(FixturePath(file), FTable, Fields(20), 0, 0, false, true, ui.Ui());
  EXPECT_EQ(Rows(FTable, 4), QList<QStringList>({{"value", "#VALUE!", "#DIV/0!", "#N/A"}, {"#VALUE!", n, n, n}}));
}

// Formulas of every kind of result, saved by LibreOffice in both formats: each reads as its cached
// result, the same in both; a number as number cells of its format read, a long text as a whole.
TEST_F(TDataImportTest, FormulaResultsReadAsInBothFormats)
{
  const QString longText = QStringLiteral("ab").repeated(5000) + QStringLiteral("中");
  const QList<QStringList> expected = {
      {"number", "text", "true", "false", "error", "empty", "date", "fraction", "unicode", "long"},
      {"42", "VT-00042", "True", "False", "#DIV/0!", "", "2024-03-05", "0.125", "苹果 Café", longText},
      {"", "", "5", "", "", "", "", "", "", ""},
      {"", "", "", "", "", "", "", "", "", ""},
  };
  for (const char* book : {"formulas.xls", "formulas.xlsx"}) {
    const auto reader = TWorkbookReader::Open(FixturePath(book));
    reader->SelectSheet(0);
    const TSheetRange range = reader->UsedRange();
    ASSERT_EQ(range.RowCount, expected.size()) << book;
    EXPECT_EQ(range.ColCount, 10) << book;
    for (int r = 0; r < range.RowCount; ++r)
      EXPECT_EQ(reader->RowTexts(range.FirstRow + r), expected[r]) << book << " row " << r;
  }
}

// Workbooks written by openpyxl and xlwt, and by LibreOffice from them, read as the files hold them:
// formulas never calculated (openpyxl leaves their value empty) read empty, never "0", and the import
// says so; ISO 8601 date cells read as dates; serials before 1900-03-01 read alike in both formats,
// 1 being 1900-01-01 as the format counts (LibreOffice's DATE(1900,1,1) is 2).
TEST_F(TDataImportTest, WorkbookValuesReadAsTheFileHoldsThem)
{
  const struct {
    const char* Book;
    QList<QStringList> Expected;
    bool Uncalculated;
  } cases[] = {
      {"uncalculated.xlsx", {{"Item", "Code", "Made"}, {"apple", "", ""}, {"pear", "", ""}, {"plum", "", ""}}, true},
      {"isodates.xlsx", {{"Stamp", "Day"}, {"2024-03-05 14:30:15", "1999-12-31"}, {"2024-03-05 00:00:00", "1900-03-01"}}, false},
      {"early.xlsx", {{"Day"}, {"1900-01-01"}, {"1900-02-28"}, {"1900-03-01"}, {"1900-01-01"}, {""}}, true},
      {"early.xls", {{"Day"}, {"1900-01-01"}, {"1900-02-28"}, {"1900-03-01"}, {"1900-01-01"}, {""}}, false},
      {"early-lo.xlsx", {{"Day"}, {"1900-01-01"}, {"1900-02-28"}, {"1900-03-01"}, {"1900-01-01"}, {"1900-01-02"}}, false},
      {"early-lo.xls", {{"Day"}, {"1900-01-01"}, {"1900-02-28"}, {"1900-03-01"}, {"1900-01-01"}, {"1900-01-02"}}, false},
  };
  for (const auto& c : cases) {
    const auto reader = TWorkbookReader::Open(FixturePath(c.Book));
    reader->SelectSheet(0);
    const TSheetRange range = reader->UsedRange();
    QList<QStringList> rows;
    for (int r = 0; r < range.RowCount; ++r)
      rows << reader->RowTexts(range.FirstRow + r);
    EXPECT_EQ(rows, c.Expected) << c.Book;
    EXPECT_EQ(reader->UncalculatedFormulas(), c.Uncalculated) << c.Book;
  }
  TScriptedUi ui;
  ImportExcelToDataSet(FixturePath("uncalculated.xlsx"), FTable, Fields(3), 1, 0, false, true, ui.Ui());
  EXPECT_EQ(Rows(FTable, 3), QList<QStringList>({{"apple", "<null>", "<null>"}, {"pear", "<null>", "<null>"}, {"plum", "<null>", "<null>"}}));
  EXPECT_EQ(ui.Uncalculated, 1);
  ImportExcelToDataSet(FixturePath("isodates.xlsx"), FTable, Fields(3), 1, 0, false, true, ui.Ui());
  EXPECT_EQ(ui.Uncalculated, 1);
}

// Values with line breaks, tabs and text that looks like the format's escapes are written escaped
// and read back as they were, in the file LibreOffice reads too.
TEST_F(TDataImportTest, XlsxEscapesRoundTrip)
{
  const QStringList values = {"two\r\nlines", "cr\ronly", "tab\there", "_x0041_ literal", "_x0041_x0042_", "_x005F_", "a_xb_"};
  TDataTable table;
  for (const QString& v : values) {
    table.Append();
    table.SetFieldValue("field1", v);
    table.Post();
  }
  ExportDataSetToExcel(Path("esc.xlsx"), QString(), table, {"field1"}, {"h"});
  const auto reader = TWorkbookReader::Open(Path("esc.xlsx"));
  reader->SelectSheet(0);
  QStringList back;
  for (int r = 1; r < reader->UsedRange().RowCount; ++r)
    back << reader->RowTexts(reader->UsedRange().FirstRow + r).value(0);
  EXPECT_EQ(back, values);
  if (QStandardPaths::findExecutable("soffice").isEmpty()) VANTREL_SKIP_WITHOUT_ENVIRONMENT("soffice is not installed");
  const QString csv = ConvertedByLibreOffice("esc.xlsx");
  EXPECT_TRUE(csv.contains("_x0041_ literal") && csv.contains("_x0041_x0042_")) << csv.toStdString();
}

// What the format cannot hold is refused naming the row or cell, and the file there stays as it was.
TEST_F(TDataImportTest, ExportsRefuseWhatTheFormatCannotHold)
{
  WriteFileBytes(Path("old.xlsx"), "old");
  WriteFileBytes(Path("old.xls"), "old");
  const QString longText(40'000, 'x');
  {
    const auto book = TWorkbookWriter::Create(Path("old.xlsx"), "001");
    book->WriteText(0, 0, "fine", TWorkbookWriter::TCellStyle::Data);
    EXPECT_EQ(ThrownMessage([&] { book->WriteText(4, 1, longText, TWorkbookWriter::TCellStyle::Data); }),
              QStringLiteral("Cannot write \"%1\": cell B5 holds 40,000 characters, and a cell of the Excel 2007 format at most 32,767").arg(Path("old.xlsx")));
    EXPECT_EQ(ThrownMessage([&] { book->SetRowHeight(1'048'576, 18.75); }),
              QStringLiteral("Cannot write \"%1\": the Excel 2007 format holds at most 1,048,576 rows, and row 1,048,577 would be past them").arg(Path("old.xlsx")));
  }
  {
    const auto book = TWorkbookWriter::Create(Path("old.xls"), "001");
    EXPECT_EQ(ThrownMessage([&] { book->WriteText(2, 3, QString(256, 'y'), TWorkbookWriter::TCellStyle::Data); }),
              QStringLiteral("Cannot write \"%1\": row 3, column 4 holds 256 characters, and a cell of the Excel 97-2003 format written here at most 255").arg(Path("old.xls")));
  }
  EXPECT_EQ(ReadFileBytes(Path("old.xlsx")), "old");
  EXPECT_EQ(ReadFileBytes(Path("old.xls")), "old");
}

// Number cells of date and time formats read as when the library formed their texts itself (each
// workbook's .tsv): LibreOffice's in both date systems, and one of every built-in date and time
// format, declared formats the library takes for dates or not, and serials at the edges of the
// calendar and the clock, up to NaN. The library sees no date format, so the texts are formed here.
TEST_F(TDataImportTest, XlsDatesReadAsTheLibraryFormedThem)
{
  for (const QString book : {"dates.xls", "dates1904.xls", "formats.xls"}) {
    const QStringList expected = QString::fromUtf8(ReadFileBytes(FixturePath(book + ".tsv"))).split('\n', Qt::SkipEmptyParts);
    const auto reader = TWorkbookReader::Open(FixturePath(book));
    reader->SelectSheet(0);
    ASSERT_EQ(reader->UsedRange().RowCount, expected.size()) << book.toStdString();
    for (int r = 0; r < expected.size(); ++r)
      EXPECT_EQ(reader->RowTexts(reader->UsedRange().FirstRow + r).join('\t'), expected[r]) << book.toStdString();
  }
  // What the files show: the library's calendar has 1900-02-29 and 2100-02-29, and rounds to 24:00:00.
  const struct {
    const char* Book;
    int Row;
    int Col;
    const char* Text;
  } cases[] = {
      {"dates.xls", 10, 2, "1900-02-29"},  {"dates.xls", 12, 2, "1900-03-01"},
      {"dates.xls", 20, 2, "2100-02-29"},  {"dates.xls", 16, 4, "2020-01-01 24:00:00"},
      {"dates1904.xls", 2, 2, "1904-01-02"}, {"dates1904.xls", 10, 4, "1908-01-02 00:00:00"},
  };
  for (const auto& c : cases) {
    const auto reader = TWorkbookReader::Open(FixturePath(c.Book));
    reader->SelectSheet(0);
    EXPECT_EQ(reader->RowTexts(c.Row).value(c.Col), c.Text) << c.Book << " row " << c.Row;
  }
}

// The workbook the library is handed has no date format left: read as it stands, every cell of a
// date format is a plain number.
TEST_F(TDataImportTest, XlsDateFormatsNeverReachTheLibrary)
{
  QByteArray stream;
  ASSERT_EQ(TCompoundFileCheck::Problem(ReadFileBytes(FixturePath("formats.xls")), &stream), "");
  const TXlsDates dates(stream);
  EXPECT_EQ(dates.CellKind(1), TXlsDates::TKind::Date);
  TCompoundFile::Write(Path("neutral.xls"), "Workbook", stream);
  const auto reader = TWorkbookReader::Open(Path("neutral.xls"));
  reader->SelectSheet(0);
  EXPECT_EQ(reader->RowTexts(8), QStringList(19, "60"));
}

// A two-sheet workbook made by libxlsxwriter, so the picker has a choice.
void WriteTwoSheetBook(const QString& path)
{
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* one = workbook_add_worksheet(book, "一");
  lxw_worksheet* two = workbook_add_worksheet(book, "two");
  worksheet_write_string(one, 0, 0, "first", nullptr);
  worksheet_write_string(two, 4, 2, "second", nullptr);
  worksheet_write_number(two, 5, 3, 1.5, nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// The same two sheets written by LibreOffice as Excel 97-2003.
TEST_F(TDataImportTest, SheetPickerChoosesTheSheet)
{
  WriteTwoSheetBook(Path("two.xlsx"));
  for (const QString& book : {Path("two.xlsx"), FixturePath("two.xls")}) {
    FTable.Reopen();
    TScriptedUi ui;
    ui.Choice = 2;
    ImportExcelToDataSet(book, FTable, Fields(2), 0, 0, true, false, ui.Ui());
    EXPECT_EQ(ui.Offered, QStringList({"一", "two"})) << book.toStdString();
    EXPECT_EQ(Rows(FTable, 2), QList<QStringList>({{"second", "<null>"}, {"<null>", "1.5"}})) << book.toStdString();
    ImportExcelToDataSet(book, FTable, Fields(2), 0, 0, false, false, ui.Ui());
    EXPECT_EQ(Rows(FTable, 2).last(), QStringList({"first", "<null>"})) << book.toStdString();
  }
}

TEST_F(TDataImportTest, CancelledSheetPickerImportsNothing)
{
  WriteTwoSheetBook(Path("two.xlsx"));
  TScriptedUi ui;
  ui.Choice = 0;
  ImportExcelToDataSet(Path("two.xlsx"), FTable, Fields(2), 0, 0, true, false, ui.Ui());
  EXPECT_EQ(FTable.RecordCount(), 0);
}

TEST_F(TDataImportTest, NoWorkbookThrows)
{
  WriteFileBytes(Path("plain.xls"), "just text");
  TScriptedUi ui;
  EXPECT_THROW(ImportExcelToDataSet(Path("plain.xls"), FTable, Fields(2), 0, 0, false, false, ui.Ui()), EVantrelError);
  EXPECT_THROW(ImportExcelToDataSet(Path("none.xlsx"), FTable, Fields(2), 0, 0, false, false, ui.Ui()), EVantrelError);
}

// A table whose store refuses one value, as a keyed table refuses a duplicate.
class TRefusingTable : public TDataTable {
public:
  QString FRefused;
  QString FMessage;
  void Post() override
  {
    if (FieldText("field1") == FRefused) throw EVantrelError(FMessage);
    TDataTable::Post();
  }
};

TEST_F(TDataImportTest, RowErrorsAreReportedWithTheRowNumber)
{
  const std::vector<std::pair<QString, QString>> cases = {
      {"violation of PRIMARY or UNIQUE KEY", "第 4 行数据重复，无法导入!"},
      {"disk full", "第 4 行数据无法导入, disk full"}};
  for (const auto& [error, message] : cases) {
    TRefusingTable table;
    table.FRefused = "0100";
    table.FMessage = error;
    TScriptedUi ui;
    ImportExcelToDataSet(FixturePath("sheet.xlsx"), table, Fields(4), 0, 0, false, true, ui.Ui());
    EXPECT_EQ(ui.Messages, QStringList({message}));
    EXPECT_EQ(table.RecordCount(), 2);  // header and the first code; the failed record is dropped
  }
}

void FillSample(TDataTable& table, int rows)
{
  for (int r = 0; r < rows; ++r) {
    table.Append();
    table.SetFieldText("field1", QStringLiteral("0%1").arg(r));
    table.SetFieldText("field2", QStringLiteral("中文 %1").arg(r));
    table.SetFieldText("field3", "6901234567892");
    table.SetFieldValue("print_cnt", r);
    table.Post();
  }
}

struct TExportCase {
  const char* File;
  QString Title;
};

class TExcelExportTest : public TDataImportTest, public ::testing::WithParamInterface<TExportCase> {};

TEST_P(TExcelExportTest, ReadsBackThroughTheImport)
{
  FillSample(FTable, 3);
  const QStringList names = {"print_cnt", "print_time", "Field1", "Field2", "Field3"};
  ExportDataSetToExcel(Path(GetParam().File), GetParam().Title, FTable, names);
  const auto book = TWorkbookReader::Open(Path(GetParam().File));
  EXPECT_EQ(book->SheetNames(), QStringList({"001"}));
  book->SelectSheet(0);
  const int titleRows = GetParam().Title.isEmpty() ? 0 : 1;
  EXPECT_EQ(book->UsedRange().RowCount, 4 + titleRows);
  if (titleRows) {
    EXPECT_EQ(book->RowTexts(0).value(0), GetParam().Title);
  }
  EXPECT_EQ(book->RowTexts(titleRows), QStringList({"打印次数", "打印时间", "字段1", "字段2", "字段3"}));
  EXPECT_EQ(book->RowTexts(titleRows + 3), QStringList({"2", "", "02", "中文 2", "6901234567892"}));

  TDataTable back;
  TScriptedUi ui;
  ImportExcelToDataSet(Path(GetParam().File), back, Fields(5), titleRows + 1, 0, false, false, ui.Ui());
  EXPECT_EQ(Rows(back, 5)[1], QStringList({"1", "<null>", "01", "中文 1", "6901234567892"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, TExcelExportTest,
                         ::testing::Values(TExportCase{"out.xls", ""}, TExportCase{"out.xlsx", ""},
                                           TExportCase{"titled.xls", "标题 Title"},
                                           TExportCase{"titled.xlsx", "标题 Title"}));

TEST_F(TDataImportTest, ExcelFormatFollowsTheExactExtension)
{
  FillSample(FTable, 1);
  ExportDataSetToExcel(Path("upper.XLS"), "", FTable, Fields(2));
  EXPECT_TRUE(ReadFileBytes(Path("upper.XLS")).startsWith("PK"));
  ExportDataSetToExcel(Path("lower.xls"), "", FTable, Fields(2));
  EXPECT_TRUE(ReadFileBytes(Path("lower.xls")).startsWith(QByteArray::fromHex("D0CF11E0")));
}

// LibreOffice, an independent reader, sees the same cells in our workbooks.
TEST_F(TDataImportTest, LibreOfficeReadsTheExportedWorkbooks)
{
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty()) VANTREL_SKIP_WITHOUT_ENVIRONMENT("soffice is not installed");
  FillSample(FTable, 2);
  for (const QString& file : {QStringLiteral("lo.xls"), QStringLiteral("lo.xlsx")}) {
    ExportDataSetToExcel(Path(file), "标题", FTable, Fields(3));
    EXPECT_EQ(ConvertedByLibreOffice(file).split('\n', Qt::SkipEmptyParts),
              QStringList({"标题,,", "字段1,字段2,字段3", "00,中文 0,6901234567892", "01,中文 1,6901234567892"}))
        << file.toStdString();
  }
}

// An export that cannot be written whole (a file-size limit stands for a full disk) fails with the
// system's reason and leaves the earlier export as it was, in every format.
TEST_F(TDataImportTest, AFailedExportKeepsTheOldFile)
{
  FillSample(FTable, 200);
  const QByteArray old(1000, 'o');
  for (const QString& file : {QStringLiteral("out.txt"), QStringLiteral("out.xls"), QStringLiteral("out.xlsx")}) {
    SCOPED_TRACE(file.toStdString());
    WriteFileBytes(Path(file), old);
    TFileSizeLimit limit(2000);
    try {
      if (file.endsWith(".txt"))
        ExportDataSetToText(Path(file), FTable, Fields(3), false, '\t');
      else
        ExportDataSetToExcel(Path(file), "", FTable, Fields(3));
      ADD_FAILURE() << "no failure reported";
    } catch (const EVantrelError& e) {
      EXPECT_TRUE(file.endsWith(".xlsx") || e.Message().endsWith(qt_error_string(EFBIG))) << e.Message().toStdString();
    }
    EXPECT_EQ(ReadFileBytes(Path(file)), old);
  }
}

TEST_F(TDataImportTest, XlsHoldsAtMost65536Rows)
{
  for (int r = 0; r < 65536; ++r) {
    FTable.Append();
    FTable.Post();
  }
  EXPECT_THROW(ExportDataSetToExcel(Path("big.xls"), "", FTable, Fields(1)), EVantrelError);
}

// Over 109 allocation-table sectors the compound document needs extension sectors.
TEST_F(TDataImportTest, LargeXlsReadsBack)
{
  for (int r = 0; r < 20000; ++r) {
    FTable.Append();
    for (int f = 1; f <= 20; ++f)
      FTable.SetFieldText(QStringLiteral("field%1").arg(f), QStringLiteral("r%1c%2-xxxxxx").arg(r).arg(f));
    FTable.Post();
  }
  ExportDataSetToExcel(Path("large.xls"), "", FTable, Fields(20));
  EXPECT_GT(QFileInfo(Path("large.xls")).size(), 109 * 128 * 512);
  const auto book = TWorkbookReader::Open(Path("large.xls"));
  book->SelectSheet(0);
  EXPECT_EQ(book->UsedRange().RowCount, 20001);
  EXPECT_EQ(book->RowTexts(20000).value(19), "r19999c20-xxxxxx");
}

TEST_F(TDataImportTest, AppendQueryRowsCopiesByPosition)
{
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "append-rows");
    db.setDatabaseName(":memory:");
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("create table t(a text, b integer, c text)"));
    ASSERT_TRUE(q.exec("insert into t values('中文', 5, 'x'), ('b', null, 'y')"));
    ASSERT_TRUE(q.exec("select a, b, c from t order by b desc"));
    EXPECT_EQ(GetQueryFieldNames(q), QStringList({"a", "b", "c"}));
    AppendQueryRows(q, FTable, 2, 1);
  }
  QSqlDatabase::removeDatabase("append-rows");
  EXPECT_EQ(Rows(FTable, 3), QList<QStringList>({{"中文", "5", "<null>"}, {"b", "<null>", "<null>"}}));
}

} // namespace
