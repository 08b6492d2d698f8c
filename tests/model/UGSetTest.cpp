/*
 * Checks TGSET, which reads the settings file and the recent-files list in its constructor and
 * writes the settings back at once. Missing, empty, foreign or broken files yield defaults;
 * foreign and broken ones are first copied to a .bad file. Stored values, path items and the
 * default SQL login round-trip, and the login read here becomes the one a new TLabelSql starts
 * with. The tests also cover how KnownErrorMessage maps errors to messages and what happens when
 * writes fail under a file-size limit.
 */
#include <QAbstractSocket>
#include <QFile>
#include <QLocale>
#include <QSerialPort>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UGSet.h"
#include "model/UKnownErrors.h"
#include "model/ULabelSql.h"
#include "model/UXmlDocument.h"
#include "platform/UError.h"

namespace {

class TGSETTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // The first-run language follows the locale, so every test starts from the English one to get
    // ENGLISH.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override
  {
    // Reading the settings sets the process-wide default SQL login, so it is reset here to keep
    // tests apart.
    DefaultSqlLogin() = TSqlLogin();
    QLocale::setDefault(QLocale::system());
    TProgramDirTest::TearDown();
  }
  std::unique_ptr<TGSET> Create() { return std::make_unique<TGSET>(Path("Setting.ini"), Path("LastFiles.ini")); }
  // Reads Setting.ini back from disk, passing 1 << 20 = 1048576 as the size argument, and finds a
  // root child by name. The document belongs to the caller.
  TXmlNode Key(TXmlDocument& xml, const QString& key)
  {
    EXPECT_TRUE(xml.LoadFromFile(Path("Setting.ini"), qsizetype(1) << 20));
    return xml.Root().vecFindNode(key);
  }
};

} // namespace

TEST_F(TGSETTest, MissingFileIsWrittenWithEveryKeyInOrder)
{
  auto set = Create();
  EXPECT_EQ(set->SvrPort, 10086);
  EXPECT_EQ(set->Language, "ENGLISH");
  EXPECT_EQ(set->FirstRun, 0);
  TXmlDocument xml;
  ASSERT_TRUE(xml.LoadFromFile(Path("Setting.ini"), qsizetype(1) << 20));
  EXPECT_EQ(xml.Root().Name(), "Vantrel");
  QStringList keys;
  for (const TXmlNode& n : xml.Root().Children())
    keys << n.Name() + "=" + n.Value();
  // A new file holds exactly these eighteen keys, in this order.
  EXPECT_EQ(keys, QStringList({"AutoRun=0", "SvrPort=10086", "SvrAddress=127.0.0.1", "Language=ENGLISH", "FirstRun=0",
                               "HideRepeatCnt=0", "IsDefPrinter=1", "IsPrintAll=0", "PrinterName=", "ShareData=0", "UpdateServer=",
                               "DataFormLeft=0", "DataFormTop=0", "DataFormWidth=0", "DataFormHeight=0",
                               "SqlDefaultUserName=sa", "SqlDefaultPassword=qz", "PathItems="}));
  EXPECT_FALSE(QFile::exists(Path("Setting.ini.bad")));
}

TEST_F(TGSETTest, FirstRunOnSimplifiedChineseLocaleChoosesChinese)
{
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  // The locale code for simplified Chinese is CHS, which makes a first run choose CHINESE.
  EXPECT_EQ(TGSET::GetUserLocaleInfoText(), "CHS");
  EXPECT_EQ(Create()->Language, "CHINESE");
}

TEST_F(TGSETTest, EmptyFileTakesDefaults)
{
  // An empty file counts as missing, not broken, so no .bad copy is made.
  WriteFileBytes(Path("Setting.ini"), "");
  auto set = Create();
  EXPECT_EQ(set->SvrPort, 10086);
  EXPECT_EQ(set->AutoRun, "0");
  EXPECT_FALSE(QFile::exists(Path("Setting.ini.bad")));
}

TEST_F(TGSETTest, ForeignOrCorruptFileIsKeptAsBad)
{
  for (const QByteArray& bad : {QByteArray("<Other><SvrPort>1</SvrPort></Other>"), QByteArray("<Vantrel><Svr")}) {
    WriteFileBytes(Path("Setting.ini"), bad);
    auto set = Create();
    EXPECT_EQ(set->SvrPort, 10086);
    EXPECT_EQ(ReadFileBytes(Path("Setting.ini.bad")), bad);
    TXmlDocument xml;
    // After the bad bytes are kept, the file is rewritten, so it now holds the default port.
    EXPECT_EQ(Key(xml, "SvrPort").Value(), "10086");
  }
}

TEST_F(TGSETTest, StoredValuesAndPathItemsRoundTrip)
{
  {
    auto set = Create();
    set->SvrPort = 9100;
    set->HideRepeatCnt = true;
    set->ShareData = true;
    set->PrinterName = QString::fromUtf8("标签机");
    set->PathItems.push_back(std::make_unique<TPathItem>(TPathItem{"a", "/x/a.mpt"}));
    set->WriteSetting();
    TXmlDocument xml;
    // A true HideRepeatCnt is stored as -1.
    EXPECT_EQ(Key(xml, "HideRepeatCnt").Value(), "-1");
  }
  auto set = Create();
  EXPECT_EQ(set->SvrPort, 9100);
  EXPECT_TRUE(set->HideRepeatCnt);
  EXPECT_TRUE(set->ShareData);
  EXPECT_EQ(set->PrinterName, QString::fromUtf8("标签机"));
  ASSERT_EQ(set->PathItems.size(), 1u);
  EXPECT_EQ(set->PathItems[0]->Path, "/x/a.mpt");
}

// A new label's SQL login comes from the settings, and writing them back keeps it.
TEST_F(TGSETTest, DefaultSqlLoginIsReadAndWrittenBack)
{
  WriteFileBytes(Path("Setting.ini"), "<Vantrel><SqlDefaultUserName>printer</SqlDefaultUserName>"
                                      "<SqlDefaultPassword>p;w=1</SqlDefaultPassword></Vantrel>");
  auto set = Create();
  // A TLabelSql made after loading takes this user and password, and the semicolon and equals sign
  // in the password are kept as they are.
  EXPECT_EQ(TLabelSql().UserName, "printer");
  EXPECT_EQ(TLabelSql().Password, "p;w=1");
  TXmlDocument xml;
  EXPECT_EQ(Key(xml, "SqlDefaultPassword").Value(), "p;w=1");

  // A file without the keys brings the built-in login back.
  WriteFileBytes(Path("Setting.ini"), "<Vantrel/>");
  // Reading again from a file without these keys puts back the built-in login.
  set->ReadSetting();
  EXPECT_EQ(TLabelSql().UserName, "sa");
  EXPECT_EQ(TLabelSql().Password, "qz");
}

// The data module's own SQL login is gone: an older file's keys are dropped and the others kept.
TEST_F(TGSETTest, OlderSqlLoginKeysAreDropped)
{
  WriteFileBytes(Path("Setting.ini"), "<Vantrel><FirstRun>0</FirstRun><PrinterName>P1</PrinterName>"
                                      "<SqlUserName>sysdba</SqlUserName><SqlPassword>pw</SqlPassword></Vantrel>");
  EXPECT_EQ(Create()->PrinterName, "P1");
  TXmlDocument xml;
  EXPECT_EQ(Key(xml, "PrinterName").Value(), "P1");
  // Start-up rewrites the file, dropping SqlUserName and SqlPassword while PrinterName survives.
  EXPECT_FALSE(xml.Root().vecFindNode("SqlUserName"));
  EXPECT_FALSE(xml.Root().vecFindNode("SqlPassword"));
}

TEST_F(TGSETTest, HideRepeatCntReadsBooleanTexts)
{
  // Nonzero numbers and True read as set. Other words, such as false and yes, and the empty text
  // read as clear.
  const std::pair<const char*, bool> cases[] = {{"0", false}, {"-1", true}, {"1", true},  {"True", true},
                                                {"false", false}, {"yes", false}, {"", false}};
  for (const auto& [text, expected] : cases) {
    WriteFileBytes(Path("Setting.ini"),
                   QByteArray("<Vantrel><FirstRun>0</FirstRun><HideRepeatCnt>") + text + "</HideRepeatCnt></Vantrel>");
    EXPECT_EQ(Create()->HideRepeatCnt, expected) << text;
  }
}

TEST_F(TGSETTest, SvrPortThatIsNoNumberIsTheDefault)
{
  WriteFileBytes(Path("Setting.ini"), "<Vantrel><SvrPort>port</SvrPort></Vantrel>");
  EXPECT_EQ(Create()->SvrPort, 10086);
}

TEST_F(TGSETTest, AddLastFileMovesToTopWithoutDuplicates)
{
  auto set = Create();
  EXPECT_TRUE(set->LastFiles.isEmpty());
  set->AddLastFile("/a.mpt");
  set->AddLastFile(QString::fromUtf8("/标签.mpt"));
  set->AddLastFile("/a.mpt");
  // Adding a path moves it to the front and removes its earlier copy, so the newest path comes
  // first.
  EXPECT_EQ(set->LastFiles, QStringList({"/a.mpt", QString::fromUtf8("/标签.mpt")}));
  // The list is written as UTF-8 without a byte order mark, one path per line, each ending in
  // CRLF.
  EXPECT_EQ(ReadFileBytes(Path("LastFiles.ini")), QByteArray("/a.mpt\r\n/标签.mpt\r\n"));
  // Reading accepts a leading UTF-8 byte order mark, bare LF line ends and a last line without an
  // ending.
  WriteFileBytes(Path("LastFiles.ini"), QByteArray("\xEF\xBB\xBF/b.mpt\n/c.mpt"));
  EXPECT_EQ(Create()->LastFiles, QStringList({"/b.mpt", "/c.mpt"}));
}

TEST(TKnownErrors, MapsByTypeAndCode)
{
  bool logIt = true;
  // Each call sets logIt. The host-not-found and record-in-use cases clear it; the unmapped serial
  // read error and the plain exception set it and keep their own text.
  EXPECT_EQ(KnownErrorMessage(ESocketError(QAbstractSocket::HostNotFoundError, "x"), logIt),
            QString::fromUtf8("服务器无法访问"));
  EXPECT_FALSE(logIt);
  EXPECT_EQ(KnownErrorMessage(ESocketError(QAbstractSocket::RemoteHostClosedError, "closed"), logIt), "closed");
  EXPECT_EQ(KnownErrorMessage(ESerialPortError(QSerialPort::OpenError, "x"), logIt), QString::fromUtf8("打开串口失败"));
  // The true flag marks a database error that gets the changed-by-another-user message.
  EXPECT_EQ(KnownErrorMessage(EDatabaseError(QSqlError("d", "x"), true), logIt),
            QString::fromUtf8("数据保存失败，其它用户已经更改了数据! 请刷新后再试！"));
  // A database error with this code string maps to the record-in-use message.
  EXPECT_EQ(KnownErrorMessage(EDatabaseError(QSqlError("d", "x", QSqlError::StatementError, "335544466")), logIt),
            QString::fromUtf8("该记录已被使用，无法删除！"));
  EXPECT_FALSE(logIt);
  EXPECT_EQ(KnownErrorMessage(ESerialPortError(QSerialPort::ReadError, "read"), logIt), "read");
  EXPECT_TRUE(logIt);
  EXPECT_EQ(KnownErrorMessage(std::runtime_error("plain"), logIt), "plain");
  EXPECT_TRUE(logIt);
}

// On a full disk (a file-size limit here) the start-up rewrite fails with the system's reason and the
// settings file keeps every byte: port, auto-start and file short names survive. The same for the
// recent files and for a foreign file whose keeping copy cannot be written.
TEST_F(TGSETTest, StartUpOnAFullDiskKeepsTheSettingsFile)
{
  {
    auto set = Create();
    set->SvrPort = 9100;
    set->AutoRun = "1";
    set->PathItems.push_back(std::make_unique<TPathItem>(TPathItem{"a", "/x/a.mpt"}));
    set->WriteSetting();
    set->AddLastFile("/x/a.mpt");
  }
  const QByteArray settings = ReadFileBytes(Path("Setting.ini"));
  const QByteArray lastFiles = ReadFileBytes(Path("LastFiles.ini"));
  {
    TFileSizeLimit limit(100);
    try {
      Create();
      ADD_FAILURE() << "started although the settings could not be written";
    } catch (const EVantrelError& e) {
      // The message names the file and ends with the system text for EFBIG.
      EXPECT_TRUE(e.Message().contains("Setting.ini")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(qt_error_string(EFBIG))) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(ReadFileBytes(Path("Setting.ini")), settings);
  auto set = Create();
  EXPECT_EQ(set->SvrPort, 9100);
  {
    TFileSizeLimit limit(10);
    // Ten bytes cannot hold the new list, so the recent-files write throws and LastFiles.ini keeps
    // its bytes.
    EXPECT_THROW(set->AddLastFile("/x/b.mpt"), EVantrelError);
  }
  EXPECT_EQ(ReadFileBytes(Path("LastFiles.ini")), lastFiles);

  // The foreign file is 7 + 300 + 8 = 315 bytes, so under the 100-byte limit even its .bad copy
  // cannot be written. Start-up throws and the original stays.
  const QByteArray foreign = "<Other>" + QByteArray(300, 'x') + "</Other>";
  WriteFileBytes(Path("Setting.ini"), foreign);
  {
    TFileSizeLimit limit(100);
    EXPECT_THROW(Create(), EVantrelError);
  }
  EXPECT_EQ(ReadFileBytes(Path("Setting.ini")), foreign);
  EXPECT_FALSE(QFile::exists(Path("Setting.ini.bad")));
}
