/*
 * Checks TLog and the shared conversion helpers. The log fixture gives TLog a clock that returns
 * FNow, so tests move time by changing that field. Each hour gets its own file under Log, starting
 * with one UTF-8 byte order mark, and each line is the time, the tab-separated parts and CRLF. The
 * conversion tests pin down exact parsing rules, locale handling and the day-number form of
 * date-times. The last test checks encoding detection from a file's first bytes.
 */
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "model/UHelperPub.h"
#include "platform/UError.h"

namespace {

class TLogTest : public TProgramDirTest {
protected:
  QDateTime FNow{QDate(2026, 12, 11), QTime(9, 59, 58)};

  std::unique_ptr<TLog> MakeLog()
  {
    auto log = std::make_unique<TLog>();
    // The clock reads the fixture's field through this, so it sees every later change of FNow.
    log->SetClock([this] { return FNow; });
    return log;
  }
};

} // namespace

TEST_F(TLogTest, OneFilePerHourWithOneByteOrderMark)
{
  auto log = MakeLog();
  EXPECT_TRUE(QDir(Path("Log")).exists()) << "the folder is made when the log is created";
  log->WriteString("first");
  log->WriteString("a", "b");
  // Three seconds past 09:59:58 is 10:00:01, which starts the next hour's file.
  FNow = FNow.addSecs(3);
  log->WriteString("next hour");

  const QByteArray nine = ReadFileBytes(Path("Log/2026-12-11-09.txt"));
  EXPECT_EQ(nine, QByteArray("\xEF\xBB\xBF" "09:59:58\tfirst\r\n09:59:58\ta\tb\r\n"));
  EXPECT_EQ(ReadFileBytes(Path("Log/2026-12-11-10.txt")), QByteArray("\xEF\xBB\xBF" "10:00:01\tnext hour\r\n"));
  EXPECT_EQ(log->LastFileName(), Path("Log/2026-12-11-10.txt"));
}

TEST_F(TLogTest, EmptyTextsFollowTheirOwnRules)
{
  auto log = MakeLog();
  // A single empty text writes nothing and creates no file, while two empty parts still make a
  // line.
  log->WriteString("");
  EXPECT_FALSE(QFile::exists(Path("Log/2026-12-11-09.txt")));
  log->WriteString("", "");
  EXPECT_EQ(ReadFileBytes(Path("Log/2026-12-11-09.txt")), QByteArray("\xEF\xBB\xBF" "09:59:58\t\t\r\n"));
}

TEST_F(TLogTest, LinesFromManyThreadsStayWhole)
{
  auto log = MakeLog();
  constexpr int KThreads = 8;
  constexpr int KLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < KThreads; ++t)
    threads.emplace_back([&log, t] {
      for (int i = 0; i < KLines; ++i)
        log->WriteString(QString("thread %1 line %2 ").arg(t).arg(i) + QString(40, QChar('x' + t % 3)));
    });
  for (auto& th : threads)
    th.join();
  // mid(3) skips the three-byte mark. Then 8 threads of 200 lines must give 1600 whole lines, each
  // with one thread's filler of x, y or z.
  const QString text = QString::fromUtf8(ReadFileBytes(Path("Log/2026-12-11-09.txt")).mid(3));
  const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), KThreads * KLines);
  const QRegularExpression whole("^09:59:58\tthread \\d line \\d+ (x{40}|y{40}|z{40})$");
  for (const QString& line : lines)
    ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

TEST_F(TLogTest, AnUnwritableFolderRaises)
{
  auto log = MakeLog();
  QDir(Path("Log")).removeRecursively();
  // A plain file where the folder should be makes the write fail.
  WriteFileBytes(Path("Log"), "a file where the folder was");
  EXPECT_THROW(log->WriteString("x"), EVantrelError);
  EXPECT_NO_THROW(log->WriteString("")) << "the lock was released";
}

TEST(Conversions, BooleansIntegersAndVariants)
{
  // Only the exact text 1 is true; a leading space or the word true is not.
  EXPECT_TRUE(StrToBool01("1"));
  EXPECT_FALSE(StrToBool01("true"));
  EXPECT_FALSE(StrToBool01(" 1"));
  EXPECT_EQ(BoolToStr01(true), "1");
  EXPECT_EQ(BoolToInt(true), 1);
  EXPECT_TRUE(IntToBool(-3));
  EXPECT_EQ(VarToInt(QVariant()), 0);
  EXPECT_EQ(VarToIntDef(QVariant("x"), 7), 7);
  // VarToInt skips a leading space, and an empty variant reads 0.
  EXPECT_EQ(VarToInt(QVariant(" 42")), 42);
  EXPECT_EQ(VarToString(QVariant()), "");
  EXPECT_EQ(VarToString(QVariant(12)), "12");
  EXPECT_EQ(JoinIntList({1, 22, -3}, ","), "1,22,-3");
  EXPECT_TRUE(StrInArray("Code", {"code", "Code"}));
  EXPECT_FALSE(StrInArray("CODE", {"code", "Code"}));
}

TEST(Conversions, StrToIntHexDefReadsControlCharacterNumbers)
{
  // Hex numbers take a 0X, 0x or $ prefix and may contain spaces after it. A leading space is
  // allowed, but a trailing one is not, and only a plus sign may come first. A negative number, a
  // doubled sign, a bad digit or an overflowing value gives 0.
  const struct {
    const char* text;
    int value;
  } cases[] = {{"0X41", 65},  {"0X 4 1", 65}, {"0Xff", 255}, {" 65", 65}, {"-5", 0},  {"abc", 0}, {"", 0},
               {"$1F", 31},   {"0x1f", 31},   {"65 ", 0},    {"0XG", 0},  {"+7", 7},   {"99999999999", 0},
               {"--65", 0},   {"+-65", 0},    {"-+65", 0},   {"$-41", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(StrToIntHexDef(c.text), c.value) << c.text;
}

TEST(Conversions, JoinCurrListUsesAtMostTwoDecimals)
{
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // Values round to two decimals and drop trailing zeros, so 1234.567 becomes 1234.57 and 10 stays
  // 10. The decimal mark follows the default locale.
  EXPECT_EQ(JoinCurrList({10_mm, TLength::FromMM(2.5), TLength::FromMM(0.1), TLength::FromMM(1234.567)}, ";"),
            "10;2.5;0.1;1234.57");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(JoinCurrList({TLength::FromMM(2.5)}, ";"), "2,5");
  QLocale::setDefault(QLocale::c());
}

TEST(Conversions, StrToDateTimeYmdIgnoresTheLocale)
{
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(StrToDateTimeYmd("2024-12-17 08:30:00"), QDateTime(QDate(2024, 12, 17), QTime(8, 30)));
  EXPECT_EQ(StrToDateTimeYmd("2024-12-17"), QDateTime(QDate(2024, 12, 17), QTime(0, 0)));
  // Only the year-month-day form, with or without a time, is read; a day-first text throws.
  EXPECT_THROW(StrToDateTimeYmd("17.12.2024"), EVantrelError);
  QLocale::setDefault(QLocale::c());
}

TEST(Conversions, DateTimeNumbersCountDaysFromTheEndOf1899)
{
  EXPECT_DOUBLE_EQ(DateTimeToNum(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
  // The fraction is the time of day, so 18:00 is .75.
  EXPECT_DOUBLE_EQ(DateTimeToNum(QDateTime(QDate(2024, 1, 1), QTime(18, 0))), 45292.75);
  EXPECT_EQ(NumToDateTime(45292.75), QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
  // A negative number counts whole days back and its fraction forward. So -1.25 is the day before
  // day zero at 06:00, not 1.25 days back, which would be 18:00 two days earlier.
  EXPECT_EQ(NumToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  EXPECT_EQ(NumToDateTime(DateTimeToNum(QDateTime(QDate(1899, 12, 29), QTime(6, 0)))),
            QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

TEST_F(TProgramDirTest, DetectFileEncodingReadsTheByteOrderMark)
{
  // A QByteArray built from a C string stops at the first zero byte, so the UTF-16 big-endian case
  // holds only its two mark bytes. Empty, lone-FF, unmarked and missing files read as UTF-8.
  const struct {
    QByteArray bytes;
    TFileEncoding encoding;
  } cases[] = {{"\xEF\xBB\xBFx", TFileEncoding::Utf8},
               {"\xFF\xFEx\0", TFileEncoding::Utf16LE},
               {"\xFE\xFF\0x", TFileEncoding::Utf16BE},
               {"", TFileEncoding::Utf8},
               {"\xFF", TFileEncoding::Utf8},
               {"plain", TFileEncoding::Utf8}};
  int n = 0;
  for (const auto& c : cases) {
    const QString file = Path(QString("f%1.txt").arg(n++));
    WriteFileBytes(file, c.bytes);
    EXPECT_EQ(DetectFileEncoding(file), c.encoding) << n;
  }
  EXPECT_EQ(DetectFileEncoding(Path("missing.txt")), TFileEncoding::Utf8);
}
