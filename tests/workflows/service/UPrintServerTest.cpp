#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTcpServer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include "PrintServerClient.h"
#include "TestSupport.h"
#include "UFakeDatabaseServer.h"
#include "USqlTestTable.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "model/ULabelCheck.h"
#include "model/ULabelExp.h"
#include "model/ULabelFileLock.h"
#include "model/ULabelPara.h"
#include "model/ULabelSaveItem.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"
#include "platform/UError.h"
#include "tests/model/URecordingPrinterDevice.h"
#include "ui/UPrintProgress.h"
#include "workflows/service/UPrintServer.h"
#include "workflows/service/UPrintServerListener.h"

namespace {

class TPrintServerTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    RegisterElementClasses();
    gSet = new TGSET(Path("Setting.ini"), Path("LastFiles.ini"));
    FPrinter.Names = {"Label300", "Other"};
    SetProcessPrinterDevice(&FPrinter);
    FWindow = std::make_unique<TFmPrintServer>();
    FPort = FreePort();
    FWindow->txtPort()->setValue(FPort);
    FWindow->ActStartExecute();
  }
  void TearDown() override
  {
    FWindow.reset();
    SetProcessPrinterDevice(nullptr);
    delete gSet;
    gSet = nullptr;
    TProgramDirTest::TearDown();
  }

  // A label with parameters "code" and "qty", a serial "sn" and one text showing code and serial
  // (or, without the serial in its text, only the code).
  QString MakeLabel(const QString& fileName, bool showSN = true)
  {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.FPrinterName = "Label300";
    doc.Paras().push_back(std::make_unique<TLabelPara>("code", "A1", 0));
    doc.Paras().push_back(std::make_unique<TLabelPara>("qty", "1", 1));
    auto sn = std::make_unique<TLabelSN>("sn");
    sn->ValueLast = "999";
    doc.SNs().push_back(std::move(sn));
    auto text = std::make_unique<TLabelText>(&doc);
    text->SetLeft(2_mm);
    text->SetTop(2_mm);
    text->SetWidth(40_mm);
    text->SetHeight(10_mm);
    text->SetText(showSN ? "[#%code%#]-[#&sn&#]" : "[#%code%#]");
    doc.AddItem(std::move(text));
    const QString path = Path(fileName);
    doc.SaveToFile(path);
    return path;
  }

  std::unique_ptr<TLabelPrint> Saved(const QString& path)
  {
    auto doc = std::make_unique<TLabelPrint>();
    doc->SetDataTable(&FSavedTable);
    doc->LoadFromFile(path);
    return doc;
  }

  QString Ask(const QString& request) { return QString::fromUtf8(AskAndWait(FPort, request.toUtf8())); }
  // Log lines of connection threads arrive as events; the window shows them once it is shown.
  QString Log()
  {
    QCoreApplication::processEvents();
    FWindow->show();
    return FWindow->txtRec()->toPlainText();
  }
  void AddShortName(const QString& name, const QString& path)
  {
    gSet->PathItems.push_back(std::make_unique<TPathItem>(TPathItem{name, path}));
    gSet->WriteSetting();
  }

  TRecordingPrinterDevice FPrinter;
  std::unique_ptr<TFmPrintServer> FWindow;
  quint16 FPort{0};
  TDataTable FSavedTable;
};

} // namespace

TEST_F(TPrintServerTest, PrintsTheLabelWithItsParametersAndSavesItBack)
{
  const QString path = MakeLabel("a.mpt");
  const QString reply =
    Ask(QStringLiteral(R"({"FILE_NAME":"%1","P_code":"Z9","P_qty":12345678901234567890})").arg(path));
  EXPECT_EQ(reply, "OK,打印完成");
  EXPECT_EQ(FPrinter.Begun, 1);
  EXPECT_EQ(FPrinter.Ended, 1);
  EXPECT_EQ(FPrinter.Selected, "Label300");
  auto saved = Saved(path);
  EXPECT_EQ(saved->GetParaValue("code"), "Z9");
  EXPECT_EQ(saved->GetParaValue("qty"), "12345678901234567890");
  EXPECT_EQ(saved->GetSNCur("sn"), "00002");
  EXPECT_TRUE(Log().contains("开始打印"));
  EXPECT_TRUE(Log().contains("idServerExecute end"));
}

// A label that cannot take the serials of its print (a file-size limit stands for a full disk) is
// reported with the system's reason and no label sent: nothing goes to the printer that the file
// could not number. It keeps its old content, so the next request still reads it.
TEST_F(TPrintServerTest, ALabelThatCannotBeSavedAnswersNGAndStaysWhole)
{
  const QString path = MakeLabel("a.mpt");
  const QByteArray before = ReadFileBytes(path);
  const QString request = QStringLiteral(R"({"FILE_NAME":"%1","P_code":"Z9"})").arg(path);
  QString reply;
  {
    TFileSizeLimit limit(100);
    reply = Ask(request);
  }
  EXPECT_TRUE(reply.startsWith("NG,标签(序列号、打印标记)无法保存: ")) << reply.toStdString();
  EXPECT_TRUE(reply.endsWith(qt_error_string(EFBIG) + "\n已送到打印机的标签数: 0")) << reply.toStdString();
  EXPECT_EQ(FPrinter.Ended, 0);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(Ask(request), "OK,打印完成");
  EXPECT_EQ(Saved(path)->GetParaValue("code"), "Z9");
}

// What lies at a label's lock place and is no lock (a pipe that would hold the service in open() for
// good, a folder, a dangling link) is answered at once, naming that place, with nothing printed; the
// service goes on answering.
TEST_F(TPrintServerTest, WhatIsNoLockAtALabelsLockPlaceIsRefusedAtOnce)
{
  const QString path = MakeLabel("held.mpt");
  const QString place = TLabelFileLock::LockFileName(path);
  const QString request = QStringLiteral(R"({"FILE_NAME":"%1"})").arg(path);
  const std::function<bool()> makers[] = {
    [&] { return ::mkfifo(QFile::encodeName(place).constData(), 0644) == 0; },
    [&] { return QDir().mkdir(place); },
    [&] { return QFile::link(place + ".gone", place); },
  };
  for (const auto& make : makers) {
    ASSERT_TRUE(make());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Ask(request), "NG," + LangMsg(&TGLang::sMsgLockPlaceTaken) + place);
    EXPECT_LT(clock.elapsed(), KLabelFileLockWaitMs / 2);
    EXPECT_EQ(Ask(R"({"FILE_NAME":""})"), "OK,打印完成");
    ASSERT_TRUE(QFileInfo(place).isDir() ? QDir().rmdir(place) : QFile::remove(place));
  }
  EXPECT_EQ(FPrinter.Ended, 0);
  EXPECT_EQ(Ask(request), "OK,打印完成");
  EXPECT_EQ(FPrinter.Ended, 1);
}

TEST_F(TPrintServerTest, CopiesRecordsAndRecordArrays)
{
  const QString path = MakeLabel("a.mpt");
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","PRINT_REPEAT":"3","PRINT_COUNT":"2"})").arg(path)), "OK,打印完成");
  // One cell per sheet: the driver makes the copies, each record is a page.
  EXPECT_EQ(FPrinter.CopiesSet, 3);
  EXPECT_EQ(FPrinter.Pages.size(), 2u);
  EXPECT_EQ(Saved(path)->GetSNCur("sn"), "00003");
  FPrinter.Pages.clear();
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","PRINT_COUNT":"9","PARA_GROUP":[{"code":"R1"},{"code":"R2"}]})")
                  .arg(path)),
            "OK,打印完成");
  EXPECT_EQ(FPrinter.Pages.size(), 2u);
  EXPECT_EQ(FPrinter.CopiesSet, 1);
  EXPECT_EQ(Saved(path)->GetParaValue("code"), "R2");
}

// A count that is no whole number of at least 1 is refused naming its member, before anything prints
// or the label changes; a whole number with blanks around it, or written as a JSON number, is taken.
TEST_F(TPrintServerTest, CountsThatAreNoWholeNumberOfAtLeastOneAreRefused)
{
  const QString path = MakeLabel("a.mpt");
  const QByteArray before = ReadFileBytes(path);
  struct TCase {
    const char* Member;
    const char* Value;
  };
  const TCase refused[] = {{"PRINT_COUNT", R"("0")"},     {"PRINT_COUNT", R"("-2")"},  {"PRINT_COUNT", R"("3.0")"},
                           {"PRINT_COUNT", R"("1e1")"},   {"PRINT_COUNT", "1e1"},      {"PRINT_COUNT", "3.0"},
                           {"PRINT_COUNT", R"("")"},      {"PRINT_COUNT", R"("two")"}, {"PRINT_COUNT", "true"},
                           {"PRINT_REPEAT", R"("0")"},    {"PRINT_REPEAT", "-1"},
                           {"PRINT_REPEAT", R"("2.5")"},  {"PRINT_REPEAT", R"("3000000000")"},
                           {"PRINT_COUNT", R"("99999999999999999999")"}};
  for (const TCase& c : refused) {
    SCOPED_TRACE(std::string(c.Member) + "=" + c.Value);
    EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","%2":%3})").arg(path, c.Member, c.Value)),
              QStringLiteral("NG,%1必须是不小于1的整数").arg(c.Member));
  }
  // A label made wider than its paper is refused likewise.
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","LABEL_WIDTH":"80","PAPER_WIDTH":"60"})").arg(path)),
            "NG,标签连同行列间距共80 x 24毫米, 大于60 x 24毫米的纸张");
  EXPECT_EQ(FPrinter.Begun, 0);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","PRINT_COUNT":" 2 ","PRINT_REPEAT":1})").arg(path)), "OK,打印完成");
  EXPECT_EQ(FPrinter.Pages.size(), 2u);
}

// A value that holds control characters, a NUL among them, is kept whole in the label file.
TEST_F(TPrintServerTest, ParameterValuesWithControlCharactersAreSavedWhole)
{
  const QString path = MakeLabel("a.mpt");
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","P_code":"A\u0000B\u0001\r\n","P_qty":"\t"})").arg(path)),
            "OK,打印完成");
  auto saved = Saved(path);
  EXPECT_EQ(saved->GetParaValue("code"), QString::fromLatin1("A\0B\x01\r\n", 6));
  EXPECT_EQ(saved->GetParaValue("qty"), "\t");
}

TEST_F(TPrintServerTest, ANullInARecordClearsItsParameterForThatRecord)
{
  const QString path = MakeLabel("a.mpt");
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","PARA_GROUP":[{"code":"R1","qty":"5"},{"code":null}]})").arg(path)),
            "OK,打印完成");
  EXPECT_EQ(FPrinter.Pages.size(), 2u);
  auto saved = Saved(path);
  EXPECT_EQ(saved->GetParaValue("code"), "");
  EXPECT_EQ(saved->GetParaValue("qty"), "5");
}

TEST_F(TPrintServerTest, ParaGroupThatIsNoArrayFailsAndPrintsNothing)
{
  const QString path = MakeLabel("a.mpt");
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","PARA_GROUP":{"code":"R1"}})").arg(path)), "NG,PARA_GROUP必须是数组");
  EXPECT_EQ(FPrinter.Begun, 0);
}

TEST_F(TPrintServerTest, ParaGetAnswersTheParametersAndNeitherPrintsNorSaves)
{
  const QString path = MakeLabel("a.mpt");
  const QByteArray before = ReadFileBytes(path);
  // "P_qty" comes before "PARA_GET" in the service's member order, "P_code" after it.
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","P_code":"X","PARA_GET":1,"P_qty":"7"})").arg(path)),
            R"(OK,{"paras":[{"name":"code","value":"A1"},{"name":"qty","value":"7"}]})");
  EXPECT_EQ(FPrinter.Begun, 0);
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(TPrintServerTest, SerialNumbersAreReadAndSet)
{
  const QString path = MakeLabel("a.mpt");
  const QString request = QStringLiteral(R"({"FILE_NAME":"%1",%2})").arg(path);
  EXPECT_EQ(Ask(request.arg(R"("SN_GET_sn":0)")), "OK,1,00001");
  EXPECT_EQ(Ask(request.arg(R"("SN_SET_sn":"42")")), "OK,42,00042");
  EXPECT_EQ(Saved(path)->GetSNCur("sn"), "00042");
  EXPECT_EQ(Ask(request.arg(R"("SN_SET_sn":"1000")")), "NG,序列号超出范围");
  EXPECT_EQ(Ask(request.arg(R"("SN_SET_sn":"")")), "NG,序列号不能为空");
  EXPECT_EQ(Ask(request.arg(R"("SN_SET_sn":"4A")")), "NG,序列号存在不合法字符");
  EXPECT_EQ(Ask(request.arg(R"("SN_GET_nope":0)")), R"(NG,序列号 "nope" 不存在!)");
  EXPECT_EQ(Saved(path)->GetSNCur("sn"), "00042");
  EXPECT_EQ(FPrinter.Begun, 0);
}

TEST_F(TPrintServerTest, SettingASerialThatNoLabelFieldShowsAnswersButKeepsTheFile)
{
  const QString path = MakeLabel("a.mpt", false);
  const QByteArray before = ReadFileBytes(path);
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","SN_SET_sn":"5"})").arg(path)), "OK,5,00005");
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","SN_SET_sn":"1000"})").arg(path)), "NG,序列号超出范围");
  EXPECT_EQ(FPrinter.Begun, 0);
}

TEST_F(TPrintServerTest, PrinterAndSizes)
{
  const QString path = MakeLabel("a.mpt");
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","PRINTER_NAME":"Missing"})").arg(path)), "NG,Printer not found!");
  EXPECT_EQ(FPrinter.Begun, 0);
  const QString sizes = QStringLiteral(R"({"FILE_NAME":"%1","PRINTER_NAME":"Other","PAPER_WIDTH":"60.5",)"
                                       R"("PAPER_HEIGHT":"2","LABEL_WIDTH":"55,5","LABEL_HEIGHT":20.25})");
  EXPECT_EQ(Ask(sizes.arg(path)), "OK,打印完成");
  EXPECT_EQ(FPrinter.Selected, "Other");
  auto saved = Saved(path);
  EXPECT_FALSE(saved->FIsDefPrinter);
  EXPECT_EQ(saved->FPrinterName, "Other");
  EXPECT_EQ(saved->FPaperWidth, TLength::FromMM(60.5));
  EXPECT_EQ(saved->FPaperHeight, 24_mm);  // not above 2 mm: kept
  EXPECT_EQ(saved->FWidth, 50_mm);        // a comma is no decimal separator here: kept
  EXPECT_EQ(saved->FHeight, TLength::FromMM(20.25));
}

TEST_F(TPrintServerTest, SeveralFilesShortNamesAndUnknownFiles)
{
  const QString a = MakeLabel("a.mpt");
  const QString b = MakeLabel("b.mpt");
  AddShortName("B", b);
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1;B;","P_code":"M"})").arg(a)), "OK,打印完成");
  EXPECT_EQ(FPrinter.Begun, 2);
  EXPECT_EQ(Saved(a)->GetParaValue("code"), "M");
  EXPECT_EQ(Saved(b)->GetParaValue("code"), "M");
  // Short names match exactly; the empty name between two separators fails after the first label, and
  // the answer names the file printed before it.
  const QString names = QStringLiteral("%1;;B").arg(a);
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(names)),
            QStringLiteral("NG,文件 %1 不存在\n此前已打印的文件: %2").arg(names, a));
  EXPECT_EQ(FPrinter.Begun, 3);
  EXPECT_EQ(Ask(R"({"FILE_NAME":"b"})"), "NG,文件 b 不存在");
  const QString notLabel = Path("Setting.ini");
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(notLabel)), QStringLiteral("NG,文件 %1 不存在").arg(notLabel));
  // A file that is no label is answered as a missing one.
  WriteFileBytes(Path("fake.mpt"), "<Other/>");
  WriteFileBytes(Path("text.mpt"), "not xml at all");
  AddShortName("F", Path("fake.mpt"));
  for (const QString& name : {Path("fake.mpt"), Path("text.mpt"), QStringLiteral("F")})
    EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(name)), QStringLiteral("NG,文件 %1 不存在").arg(name));
  EXPECT_EQ(ReadFileBytes(Path("fake.mpt")), "<Other/>");
  EXPECT_EQ(Ask(R"({"FILE_NAME":""})"), "OK,打印完成");
  EXPECT_EQ(FPrinter.Begun, 3);
}

// Label files that once took gigabytes and minutes: a .mpt link to the kernel's page map and a sparse
// file of 1.5 GB are answered as missing files; forty texts that each show a parameter of 1 MiB are
// refused naming the label before anything is laid out. Neither prints, and the service's memory and
// CPU time stay small.
TEST_F(TPrintServerTest, SpecialHugeAndOverfullLabelsAreRefusedWithinLittleMemoryAndTime)
{
  const QString pagemap = Path("pagemap.mpt");
  ASSERT_TRUE(QFile::link("/proc/self/pagemap", pagemap));
  const QString sparse = Path("sparse.mpt");
  {
    QFile file(sparse);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(1536) << 20));
  }
  const QString overfull = Path("overfull.mpt");
  {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.FPrinterName = "Label300";
    for (int i = 0; i < 40; ++i)
      doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("[#%p%#]");
    doc.Paras().push_back(std::make_unique<TLabelPara>("p", "x", 0));
    doc.SaveToFile(overfull);
  }
  const QByteArray small = ReadFileBytes(overfull);
  WriteFileBytes(overfull, QByteArray(small).replace("<Value>x</Value>", "<Value>" + QByteArray(1 << 20, 'x') + "</Value>"));
  Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(MakeLabel("warm.mpt")));
  const int printed = FPrinter.Begun;

  ResetPeakRss();
  const double resident = PeakRssMiB();
  const double before = ProcessCpuSeconds();
  for (const QString& name : {pagemap, sparse})
    EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(name)), QStringLiteral("NG,文件 %1 不存在").arg(name));
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(overfull)),
            QStringLiteral("NG,标签\"overfull.mpt\"的内容展开后共超过4194304个字符, 无法显示或打印"));
  EXPECT_LT(ProcessCpuSeconds() - before, 5.0);
  EXPECT_LT(PeakRssMiB() - resident, 150);
  EXPECT_EQ(FPrinter.Begun, printed);
  EXPECT_EQ(ReadFileBytes(overfull).size(), small.size() - 1 + (1 << 20)) << "kept as it was";
}

// One parameter of 1 MiB that a thousand save items, checks or expressions each expand once took
// minutes and gigabytes and answered "OK": everything a label expands shares its budget, and the label
// is refused, named, as soon as the budget is spent, with nothing printed.
TEST_F(TPrintServerTest, SaveItemsChecksAndExpressionsShareTheLabelsBudget)
{
  const auto label = [this](const QString& name, const std::function<void(TLabelPrint&)>& fill) {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.FPrinterName = "Label300";
    doc.Paras().push_back(std::make_unique<TLabelPara>("p", QString(1 << 20, u'x'), 0));
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("A");
    fill(doc);
    doc.SaveToFile(Path(name));
    return Path(name);
  };
  const QString saves = label("saves.mpt", [](TLabelPrint& doc) {
    for (int i = 0; i < 1000; ++i)
      doc.SaveItems().push_back(std::make_unique<TLabelSaveItem>(QString("F%1").arg(i), "c", "[#%p%#]"));
  });
  const QString checks = label("checks.mpt", [](TLabelPrint& doc) {
    for (int i = 0; i < 1000; ++i) {
      auto check = std::make_unique<TLabelCheck>();
      check->Name = QString("c%1").arg(i);
      check->CheckAction = "Check_Length";
      check->ParaA = "[#%p%#]";
      doc.CheckItems().push_back(std::move(check));
    }
  });
  const QString expressions = label("expressions.mpt", [](TLabelPrint& doc) {
    for (int i = 0; i < 1000; ++i) {
      auto exp = std::make_unique<TLabelExp>();
      exp->Name = QString("e%1").arg(i);
      exp->CacuAction = "CheckSum_Mod10";
      exp->ParaA = "[#%p%#]";
      doc.ExpItems().push_back(std::move(exp));
    }
  });
  Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(MakeLabel("warm.mpt")));
  const int printed = FPrinter.Begun;
  for (const QString& path : {saves, checks, expressions}) {
    ResetPeakRss();
    const double resident = PeakRssMiB();
    const double before = ProcessCpuSeconds();
    EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(path)),
              QStringLiteral("NG,标签\"%1\"的内容展开后共超过4194304个字符, 无法显示或打印").arg(QFileInfo(path).fileName()));
    EXPECT_LT(ProcessCpuSeconds() - before, 5.0) << path.toStdString();
    EXPECT_LT(PeakRssMiB() - resident, 150) << path.toStdString();
  }
  EXPECT_EQ(FPrinter.Begun, printed);
}

TEST_F(TPrintServerTest, FormatErrors)
{
  const struct {
    QByteArray Request;
    const char* Reply;
  } cases[] = {
    {"hello", "NG,数据格式不正确"},
    {"{abc}", "NG,数据格式不正确"},
    {"{\"FILE_NAME\":\"x\",}", "NG,数据格式不正确"},
    {"[1]", "NG,数据格式不正确"},
    {"{\"P_a\":1}", "NG,FILE_NAME为空"},
    {"{\"FILE_NAME\":\"\"}\r\n", "OK,打印完成"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QString::fromUtf8(AskAndWait(FPort, c.Request)), QString::fromUtf8(c.Reply)) << c.Request.data();
}

TEST_F(TPrintServerTest, OversizedRequestIsRefused)
{
  QByteArray request = "{\"FILE_NAME\":\"";
  request += QByteArray(1024 * 1024 + 10, 'x');
  request += "\"}";
  EXPECT_EQ(QString::fromUtf8(AskAndWait(FPort, request)), "NG,数据格式不正确");
}

TEST_F(TPrintServerTest, RequestSplitIntoManySmallWritesIsJoined)
{
  const QString path = MakeLabel("a.mpt");
  // The first piece ends with a nested object's brace, which must not end the request.
  const QByteArray request =
    QStringLiteral(R"({"X_nested":{"a":"}"},"FILE_NAME":"%1","P_code":"中文"})").arg(path).toUtf8();
  std::vector<QByteArray> pieces{request.left(request.indexOf("}") + 1)};
  for (qsizetype i = pieces[0].size(); i < request.size(); i += 3)
    pieces.push_back(request.mid(i, 3));
  auto future = AskServiceAsync(FPort, pieces, 2);
  EXPECT_EQ(QString::fromUtf8(AwaitWithEvents(future)), "OK,打印完成");
  EXPECT_EQ(Saved(path)->GetParaValue("code"), "中文");
}

TEST_F(TPrintServerTest, SilentClientTimesOutWithoutBlockingOthers)
{
  FWindow->idServer()->SetReadTimeLimit(300);
  EXPECT_EQ(QString::fromUtf8(AskAndWait(FPort, QByteArray())), "NG,数据格式不正确");
  EXPECT_TRUE(Log().contains("****读取超时****"));
  EXPECT_EQ(QString::fromUtf8(AskAndWait(FPort, R"({"FILE_NAME")")), "NG,数据格式不正确");
  // A client that says nothing for long holds no lock: a later request is served meanwhile.
  FWindow->idServer()->SetReadTimeLimit(60000);
  auto silent = AskServiceAsync(FPort, {"{\"FILE"}, 0, true);
  EXPECT_EQ(Ask(R"({"FILE_NAME":""})"), "OK,打印完成");
  EXPECT_NE(silent.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
  FWindow->ActStopExecute();
  EXPECT_EQ(AwaitWithEvents(silent), QByteArray());
}

TEST_F(TPrintServerTest, TwentyClientsAtOnceAreEachAnsweredOneAfterAnother)
{
  const QString path = MakeLabel("a.mpt");
  std::vector<std::future<QByteArray>> clients;
  for (int i = 0; i < 20; ++i)
    clients.push_back(AskServiceAsync(
      FPort, {QStringLiteral(R"({"FILE_NAME":"%1","P_code":"C%2"})").arg(path).arg(i).toUtf8()}, 0));
  for (auto& client : clients)
    EXPECT_EQ(QString::fromUtf8(AwaitWithEvents(client)), "OK,打印完成");
  EXPECT_EQ(FPrinter.Begun, 20);
  EXPECT_EQ(FPrinter.Ended, 20);
  EXPECT_EQ(Saved(path)->GetSNCur("sn"), "00021");
  // Served one at a time: every start of printing is followed by its completion before the next.
  QStringList order;
  for (const QString& line : Log().split('\n'))
    if (line.endsWith("开始打印") || line.endsWith("OK,打印完成"))
      order << (line.endsWith("开始打印") ? "start" : "done");
  ASSERT_EQ(order.size(), 40);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(order[i], i % 2 == 0 ? "start" : "done") << i;
}

TEST_F(TPrintServerTest, StopDoesNotWaitForARequestQueuedForTheUserInterface)
{
  // Hold the lock until the connection is in, then let its request take the lock while this thread
  // delivers no events: the request now waits for the user-interface thread, which stops the server.
  gSet->ServiceLock.lock();
  auto client = AskServiceAsync(FPort, {R"({"FILE_NAME":""})"}, 0);
  while (!Log().contains("idServerExecute start"))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  gSet->ServiceLock.unlock();
  // No events while waiting: the request must stay queued for this thread, holding the lock.
  QElapsedTimer waited;
  waited.start();
  bool taken = false;
  while (!taken && waited.elapsed() < 60000) {
    taken = !gSet->ServiceLock.tryLock();
    if (!taken) {
      gSet->ServiceLock.unlock();
      QThread::msleep(1);
    }
  }
  ASSERT_TRUE(taken);
  FWindow->ActStopExecute();
  EXPECT_FALSE(FWindow->IsActive());
  EXPECT_TRUE(gSet->ServiceLock.tryLock());
  gSet->ServiceLock.unlock();
  EXPECT_EQ(AwaitWithEvents(client), QByteArray());
  QCoreApplication::processEvents();
  EXPECT_FALSE(Log().contains("OK,"));
}

// A request whose work fails in a way the request itself does not report still gets an answer, and
// the service lock is given back, so the next request is served.
TEST_F(TPrintServerTest, AFailedHandOffAnswersAndGivesTheServiceLockBack)
{
  FWindow->idServer()->SetHandler([](const QString&, const QString&) -> QString { throw 42; });
  EXPECT_EQ(Ask(R"({"FILE_NAME":""})"), "NG,");
  ASSERT_TRUE(gSet->ServiceLock.tryLock());
  gSet->ServiceLock.unlock();
  FWindow->idServer()->SetHandler([](const QString&, const QString&) { return QStringLiteral("OK,again"); });
  EXPECT_EQ(Ask(R"({"FILE_NAME":""})"), "OK,again");
}

// The threads stay between requests: many requests one after another are served by a few of them.
TEST_F(TPrintServerTest, ThePoolServesMoreRequestsThanItHasThreads)
{
  const QString path = MakeLabel("a.mpt");
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","P_code":"C%2"})").arg(path).arg(i)), "OK,打印完成") << i;
  EXPECT_EQ(FPrinter.Begun, 40);
  EXPECT_GE(FWindow->idServer()->ThreadCount(), 1);
  EXPECT_LE(FWindow->idServer()->ThreadCount(), 4);
  // A stop ends them; the service starts again with a new pool.
  FWindow->ActStopExecute();
  EXPECT_EQ(FWindow->idServer()->ThreadCount(), 0);
  FWindow->ActStartExecute();
  EXPECT_EQ(Ask(R"({"FILE_NAME":""})"), "OK,打印完成");
}

// The hidden window keeps its log lines without laying them out, the newest 10000 of them, and shows
// them all in order when it is shown.
TEST_F(TPrintServerTest, LogLinesOfTheHiddenWindowAreAllShownWhenItIsShown)
{
  EXPECT_EQ(Ask(R"({"FILE_NAME":""})"), "OK,打印完成");
  QCoreApplication::processEvents();
  EXPECT_EQ(FWindow->txtRec()->toPlainText(), "");
  for (int i = 0; i < 10005; ++i)
    FWindow->LogMsg_self(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(FWindow->txtRec()->blockCount(), 1);
  FWindow->show();
  const QStringList lines = FWindow->txtRec()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 10000);
  EXPECT_TRUE(lines.first().endsWith(" line 5")) << lines.first().toStdString();
  EXPECT_TRUE(lines.last().endsWith(" line 10004")) << lines.last().toStdString();
  // Once shown, a line goes straight into the window.
  FWindow->LogMsg_self(QStringLiteral("shown"));
  EXPECT_TRUE(FWindow->txtRec()->toPlainText().endsWith(" shown"));
  FWindow->hide();
  FWindow->LogMsg_self(QStringLiteral("hidden again"));
  EXPECT_TRUE(FWindow->txtRec()->toPlainText().endsWith(" shown"));
  FWindow->show();
  EXPECT_TRUE(FWindow->txtRec()->toPlainText().endsWith(" hidden again"));
}

TEST_F(TPrintServerTest, PortsBelow1000AreRefusedAndPortChangesAreStored)
{
  FWindow->ActStopExecute();
  FWindow->txtPort()->setValue(999);
  EXPECT_EQ(gSet->SvrPort, 999);
  EXPECT_THROW(FWindow->ActStartExecute(), EVantrelError);
  EXPECT_FALSE(FWindow->IsActive());
}

TEST_F(TPrintServerTest, AutoStartKeepsTheServiceStoppedWhenAnotherAnswersOnThePort)
{
  gSet->AutoRun = "1";
  gSet->SvrPort = FPort;  // our running server answers there
  TFmPrintServer second;
  EXPECT_FALSE(second.IsActive());
  FWindow->ActStopExecute();
  TFmPrintServer third;
  EXPECT_TRUE(third.IsActive());
  EXPECT_TRUE(third.cbAutoRun()->isChecked());
  EXPECT_EQ(QString::fromUtf8(AskAndWait(FPort, R"({"P_a":1})")), "NG,FILE_NAME为空");
}

TEST_F(TPrintServerTest, PrintsOnTheCupsQueue)
{
  const TCupsTestQueue cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("no CUPS test queue");
  SetProcessPrinterDevice(nullptr);
  const QString path = MakeLabel("a.mpt");
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","PRINTER_NAME":"%2"})").arg(path, cups.Queue())), "OK,打印完成");
  QByteArray printed;
  WaitUntil([&] {
    printed = ReadFileBytes(cups.Output());
    return !printed.isEmpty();
  });
  EXPECT_TRUE(printed.startsWith("%!PS")) << printed.left(20).toStdString();
}

namespace {

int OpenDescriptors()
{
  return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Waits, delivering the server's events, until the server holds this many more descriptors.
void AwaitDescriptors(int count)
{
  for (const QDeadlineTimer wait(60000); OpenDescriptors() < count && !wait.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Clients that connect and say nothing hold a buffer each, no thread: a real request that comes after
// a thousand of them is answered while they all still wait, and they get their answer when their time
// is up.
TEST_F(TPrintServerTest, AThousandIdleConnectionsDoNotHoldUpARealRequest)
{
  constexpr int KIdle = 1000;
  if (FWindow->idServer()->ConnectionLimit() <= KIdle)
    VANTREL_SKIP_WITHOUT_ENVIRONMENT("descriptor limit too low for " << KIdle << " connections");
  // The idle clients' time outlasts any wait here: the request is answered while they are all held.
  FWindow->idServer()->SetReadTimeLimit(300000);
  const QString path = MakeLabel("a.mpt");
  const int before = OpenDescriptors();
  TIdleClients idle(FPort, KIdle);
  ASSERT_EQ(idle.Count(), KIdle);
  // Accepted by the server: one descriptor on each side.
  AwaitDescriptors(before + 2 * KIdle);
  ASSERT_GE(OpenDescriptors(), before + 2 * KIdle);
  EXPECT_EQ(FWindow->idServer()->ThreadCount(), 2);
  QElapsedTimer clock;
  clock.start();
  auto late = AskServiceAsync(FPort, {QStringLiteral(R"({"FILE_NAME":"%1","P_code":"L1"})").arg(path).toUtf8()});
  const QByteArray reply = AwaitWithEvents(late);
  const qint64 latency = clock.elapsed();
  RecordProperty("LatencyMs", QString::number(latency).toStdString());
  EXPECT_EQ(QString::fromUtf8(reply), "OK,打印完成");
  EXPECT_EQ(FPrinter.Begun, 1);
  EXPECT_EQ(Saved(path)->GetParaValue("code"), "L1");
  EXPECT_EQ(idle.Answered(), 0);
  EXPECT_EQ(FWindow->idServer()->ThreadCount(), 2);
}

// A connection beyond the bound pushes out the oldest idle one: a real request is answered while
// the idle clients keep coming, and the server holds no more descriptors than the bound.
TEST_F(TPrintServerTest, ConnectionsBeyondTheBoundPushOutTheOldestIdleOnes)
{
  FWindow->ActStopExecute();
  FWindow->idServer()->SetConnectionLimit(40);
  FWindow->idServer()->SetReadTimeLimit(300000);
  FWindow->ActStartExecute();
  const QString path = MakeLabel("a.mpt");
  const int before = OpenDescriptors();
  TIdleClients idle(FPort, 300);
  ASSERT_EQ(idle.Count(), 300);
  auto late = AskServiceAsync(FPort, {QStringLiteral(R"({"FILE_NAME":"%1"})").arg(path).toUtf8()});
  EXPECT_EQ(QString::fromUtf8(AwaitWithEvents(late)), "OK,打印完成");
  EXPECT_EQ(FPrinter.Begun, 1);
  EXPECT_LE(OpenDescriptors() - before - idle.Count(), 40 + 8);
  EXPECT_GE(idle.Answered(), 300 - 40);
}

namespace {

// A local peer that holds this many connections to the service and opens a new one for each that the
// service closes, as fast as it can, until it is destroyed.
class TConnectionChurn {
public:
  TConnectionChurn(quint16 port, int held) : FThread([this, port, held] { Run(port, held); }) {}
  ~TConnectionChurn()
  {
    FStop = true;
    FThread.join();
  }
  TConnectionChurn(const TConnectionChurn&) = delete;
  TConnectionChurn& operator=(const TConnectionChurn&) = delete;
  int Reopened() const { return FReopened; }

private:
  void Run(quint16 port, int count)
  {
    const auto open = [port] {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(port);
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      return pollfd{fd, POLLIN, 0};
    };
    std::vector<pollfd> held;
    for (int i = 0; i < count; ++i)
      held.push_back(open());
    while (!FStop) {
      if (::poll(held.data(), held.size(), 20) <= 0)
        continue;
      for (pollfd& p : held)
        if (p.revents) {
          ::close(p.fd);
          p = open();
          ++FReopened;
        }
    }
    for (const pollfd& p : held)
      ::close(p.fd);
  }

  std::atomic<bool> FStop{false};
  std::atomic<int> FReopened{0};
  std::thread FThread;
};

} // namespace

// One local process that holds many more connections than the bound and opens a new one for each
// that is closed cannot keep other clients out: every request of another client is answered.
TEST_F(TPrintServerTest, APeerThatHoldsAndReopensConnectionsCannotKeepOthersOut)
{
  FWindow->ActStopExecute();
  FWindow->idServer()->SetConnectionLimit(100);
  FWindow->idServer()->SetReadTimeLimit(300000);
  FWindow->ActStartExecute();
  const TConnectionChurn churn(FPort, 210);
  WaitUntil([&] { return churn.Reopened() > 0; });
  for (int i = 0; i < 20; ++i) {
    auto client = AskServiceAsync(FPort, {R"({"FILE_NAME":""})"});
    for (const QDeadlineTimer wait(60000); client.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && !wait.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(client.wait_for(std::chrono::milliseconds(0)), std::future_status::ready) << "request " << i;
    EXPECT_EQ(QString::fromUtf8(client.get()), "OK,打印完成") << "request " << i;
  }
}

// The lines of a peer that opens and closes connections faster than the window can log them wait in
// a bounded list, not as events ahead of other clients' requests: the oldest are dropped, and the
// window and the log file say how many.
TEST_F(TPrintServerTest, AConnectionFloodKeepsTheWaitingLogBounded)
{
  FWindow->ActStopExecute();
  FWindow->idServer()->SetConnectionLimit(10);
  FWindow->idServer()->SetReadTimeLimit(300000);
  FWindow->ActStartExecute();
  FWindow->show();
  QCoreApplication::processEvents();
  TLog log;
  gLog = &log;
  const auto noLog = qScopeGuard([] { gLog = nullptr; });
  {
    const TConnectionChurn churn(FPort, 50);
    // The user-interface thread takes no line meanwhile; each reopening logs several.
    for (const QDeadlineTimer wait(120000); churn.Reopened() < 2 * TPrintServerListener::KMaxWaitingLogLines && !wait.hasExpired();)
      QThread::msleep(20);
    ASSERT_GE(churn.Reopened(), 2 * TPrintServerListener::KMaxWaitingLogLines);
    QCoreApplication::processEvents();
  }
  const QRegularExpression leftOut(QString::fromUtf8("略去(\\d+)行日志"));
  const QRegularExpressionMatch shown = leftOut.match(FWindow->txtRec()->toPlainText());
  ASSERT_TRUE(shown.hasMatch());
  EXPECT_GE(shown.captured(1).toLongLong(), TPrintServerListener::KMaxWaitingLogLines);
  EXPECT_TRUE(leftOut.match(QString::fromUtf8(ReadFileBytes(log.LastFileName()))).hasMatch());
  EXPECT_EQ(Ask(R"({"FILE_NAME":""})"), "OK,打印完成");
}

// Refused requests are logged whole by the reader: while the window takes nothing, ten of a million
// characters each keep no more characters waiting than the bound, the oldest dropped and counted.
TEST_F(TPrintServerTest, LongRefusedRequestsKeepTheWaitingLogBounded)
{
  const QByteArray notUtf8 = R"({"a":")" + QByteArray(1000000, '\xff') + R"("})";
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(AskService(FPort, {notUtf8}).startsWith("NG,")) << i;
  const TPrintServerListener::TLogLines waiting = FWindow->idServer()->TakeLogLines();
  qsizetype chars = 0;
  for (const QString& line : waiting.Lines)
    chars += line.size();
  EXPECT_LE(chars, TPrintServerListener::KMaxWaitingLogChars);
  EXPECT_GE(chars, TPrintServerListener::KMaxWaitingLogChars - 2000000);
  EXPECT_GE(waiting.Dropped, 2);
}

namespace {

// Reads a whole reply at the given pause per 16 KB (or with one long pause after the first piece),
// with a small receive window so that the reply cannot wait in the system's buffers. Tells what came
// and whether the connection ended in order or was reset.
struct TSlowRead {
  QByteArray Reply;
  bool Reset{false};
};
TSlowRead ReadSlowly(quint16 port, const QByteArray& request, int pauseMs, int stallMs)
{
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const int window = 16 * 1024;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  TSlowRead read;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
    return read;
  char buffer[16 * 1024];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) != 0;) {
    if (n < 0) {
      read.Reset = errno == ECONNRESET;
      break;
    }
    read.Reply.append(buffer, n);
    QThread::msleep(static_cast<unsigned long>(read.Reply.size() == n ? stallMs : pauseMs));
  }
  ::close(fd);
  return read;
}

} // namespace

// A reply of megabytes reaches a reader who takes seconds for it whole; a reader who stops reading
// gets a reset connection, never an orderly end after part of a reply that starts "OK,".
TEST_F(TPrintServerTest, AReplyGoesOutWholeOrTheConnectionIsReset)
{
  FWindow->idServer()->SetReplyTimeLimit(500);
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.Paras().push_back(std::make_unique<TLabelPara>("big", QString(6 << 20, u'x'), 0));
  const QString path = Path("big.mpt");
  doc.SaveToFile(path);
  const QByteArray request = QStringLiteral(R"({"FILE_NAME":"%1","PARA_GET":1})").arg(path).toUtf8();
  auto slow = std::async(std::launch::async, [&] { return ReadSlowly(FPort, request, 4, 0); });
  auto stalled = std::async(std::launch::async, [&] { return ReadSlowly(FPort, request, 0, 12000); });
  const TSlowRead whole = AwaitWithEvents(slow);
  const TSlowRead cut = AwaitWithEvents(stalled);
  EXPECT_FALSE(whole.Reset);
  EXPECT_TRUE(whole.Reply.startsWith("OK,{\"paras\":[{\"name\":\"big\""));
  EXPECT_TRUE(whole.Reply.endsWith("\"}]}"));
  EXPECT_GT(whole.Reply.size(), 6 << 20);
  EXPECT_TRUE(cut.Reset);
  EXPECT_LT(cut.Reply.size(), whole.Reply.size());
}

// A request that is no well-formed UTF-8 is refused whole and changes nothing; a reply quotes the
// request's text whole, a NUL in it too.
TEST_F(TPrintServerTest, MalformedUtf8IsRefusedAndRepliesKeepNuls)
{
  const QString path = MakeLabel("a.mpt");
  const QByteArray before = ReadFileBytes(path);
  for (const QByteArray& bad : {QByteArray("\xff"), QByteArray("\xc0\xaf"), QByteArray("\xed\xa0\x80"),
                               QByteArray("\xe4\xb8")}) {
    const QByteArray request = R"({"FILE_NAME":")" + path.toUtf8() + R"(","P_code":"A)" + bad + R"("})";
    EXPECT_EQ(QString::fromUtf8(AskAndWait(FPort, request)), "NG,数据格式不正确") << bad.toHex().data();
  }
  EXPECT_EQ(FPrinter.Begun, 0);
  EXPECT_EQ(ReadFileBytes(path), before);
  const QByteArray reply = AskAndWait(FPort, R"({"FILE_NAME":"a\u0000b.mpt"})");
  EXPECT_EQ(reply, QByteArray("NG,\xe6\x96\x87\xe4\xbb\xb6 a") + QByteArray(1, '\0') + "b.mpt \xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8");
}

TEST_F(TPrintServerTest, ClientThatHalfClosesStillGetsItsReply)
{
  const QString path = MakeLabel("a.mpt");
  auto whole = AskServiceAsync(FPort, {QStringLiteral(R"({"FILE_NAME":"%1"})").arg(path).toUtf8()}, 0, false, true);
  EXPECT_EQ(QString::fromUtf8(AwaitWithEvents(whole)), "OK,打印完成");
  // A part of a request and then the end of sending: the client hears why nothing printed.
  auto part = AskServiceAsync(FPort, {R"({"FILE_NAME":)"}, 0, false, true);
  EXPECT_EQ(QString::fromUtf8(AwaitWithEvents(part)), "NG,数据格式不正确");
  EXPECT_EQ(FPrinter.Begun, 1);
}

TEST_F(TPrintServerTest, HugeRequestsAreLoggedCutInTheWindowAndTheLogFile)
{
  gLog = new TLog;
  const QString path = MakeLabel("a.mpt");
  const QString big(300000, u'x');
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","X_big":"%2"})").arg(path, big)), "OK,打印完成");
  // The reply quotes the request whole; only the log is cut.
  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(big)), QStringLiteral("NG,文件 %1 不存在").arg(big));
  // A request of very many members logs a bounded number of lines too.
  QString many = QStringLiteral(R"({"FILE_NAME":"%1")").arg(path);
  for (int i = 0; i < 5000; ++i)
    many += QStringLiteral(R"(,"X_%1":%1)").arg(i);
  EXPECT_EQ(Ask(many + "}"), "OK,打印完成");
  const QStringList window = Log().split('\n');
  // FILE_NAME is one of the first 200 or not, by the service's member order.
  EXPECT_GE(window.filter(QRegularExpression(" X_\\d+:")).size(), 199);
  EXPECT_LE(window.filter(QRegularExpression(" X_\\d+:")).size(), 200);
  EXPECT_EQ(window.filter("... 另有4801个成员").size(), 1);
  const QStringList file = QString::fromUtf8(ReadFileBytes(gLog->LastFileName())).split("\r\n");
  delete gLog;
  gLog = nullptr;
  for (const QStringList& lines : {window, file}) {
    EXPECT_EQ(lines.filter("X_big:xxxx").size(), 1);
    EXPECT_GE(lines.filter(QRegularExpression("^.{2000,2020}\\.\\.\\. \\(共3000\\d\\d个字符\\)$")).size(), 3);
    for (const QString& line : lines)
      EXPECT_LE(line.size(), 2100);
  }
}

TEST_F(TPrintServerTest, CutLogLinesSayWhatWasLeftOutInTheChosenLanguage)
{
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  FWindow->UpdateMsg();
  const QString path = MakeLabel("a.mpt");
  QString many = QStringLiteral(R"({"FILE_NAME":"%1","X_big":"%2")").arg(path, QString(3000, u'x'));
  for (int i = 0; i < 250; ++i)
    many += QStringLiteral(R"(,"X_%1":%1)").arg(i);
  EXPECT_EQ(Ask(many + "}"), "OK,Printing completed");
  const QString log = Log();
  delete gLang;
  gLang = nullptr;
  EXPECT_TRUE(log.contains("... 52 more members")) << log.right(300).toStdString();
  EXPECT_TRUE(log.contains(QRegularExpression("\\.\\.\\. \\(\\d{4} characters\\)\n"))) << log.left(300).toStdString();
}

// The designer's label reads one database through the process's connection while the service
// prints a label of another database: each reads and writes back its own rows.
TEST_F(TPrintServerTest, EachLabelUsesItsOwnDatabaseConnection)
{
  if (!MariaDbServer().Started() || !FirebirdServer().Started())
    VANTREL_SKIP_WITHOUT_SERVICE("MariaDB or Firebird not started");
  TLabelSql designer;
  TSqlTestTable maria;
  maria.Open(MariaDbServer(), "VS_", designer);
  ASSERT_TRUE(maria.ExecDdl("create table " + maria.Name() + " (ID int primary key, CODE varchar(20), PRINTED int)"));
  maria.Exec("insert into " + maria.Name() + " values (1, 'maria', 0)");
  designer.SqlRead = {"select ID, CODE from " + maria.Name() + " order by ID"};
  ProcessSqlConnection().Connect(designer);
  ProcessSqlConnection().OpenRead(designer.SqlRead);
  SetProcessSqlSource(&ProcessSqlConnection());

  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.FPrinterName = "Label300";
  TSqlTestTable firebird;
  firebird.Open(FirebirdServer(), "VS_", *doc.LabelSql());
  ASSERT_TRUE(firebird.ExecDdl("create table " + firebird.Name() + " (ID int primary key, CODE varchar(20), PRINTED int)"));
  firebird.Exec("insert into " + firebird.Name() + " values (1, 'fb1', 0)");
  firebird.Exec("insert into " + firebird.Name() + " values (2, 'fb2', 0)");
  doc.LabelSql()->SqlRead = {"select ID, CODE from " + firebird.Name() + " order by ID"};
  doc.LabelSql()->SqlWrite = {"update " + firebird.Name() + " set PRINTED = PRINTED + 1 where ID = :ID"};
  doc.LabelSql()->EnableWrite = 1;
  auto text = std::make_unique<TLabelText>(&doc);
  text->SetWidth(40_mm);
  text->SetHeight(10_mm);
  text->SetText("[#$CODE$#]");
  doc.AddItem(std::move(text));
  const QString path = Path("fb.mpt");
  doc.SaveToFile(path);

  EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1","PRINT_COUNT":"2"})").arg(path)), "OK,打印完成");
  EXPECT_EQ(FPrinter.Pages.size(), 2u);
  EXPECT_EQ(firebird.Value("PRINTED", 1), "1");
  EXPECT_EQ(firebird.Value("PRINTED", 2), "1");
  EXPECT_EQ(maria.Value("PRINTED", 1), "0");
  // The designer's connection still reads its own rows.
  EXPECT_TRUE(ProcessSqlConnection().IsOpen());
  EXPECT_EQ(ProcessSqlConnection().FieldText("CODE"), "maria");
  SetProcessSqlSource(nullptr);
}

// A label whose database server stalls on its query, or floods it with rows, is answered NG naming
// the limit within the silence limit, at little cost, and nothing prints. The bounds are the test's
// own, so that the rows a flood brings before its refusal cost little also under a sanitizer.
TEST_F(TPrintServerTest, ASilentOrFloodingDatabaseEndsInNGNamingTheLimit)
{
  const TSqlLimits saved = TSqlSource::Limits();
  TSqlSource::SetLimits({2000, 1000, 4 << 20, 100'000});
  using M = TFakeDatabaseServer::TMode;
  const std::pair<M, const char*> cases[] = {{M::Stall, "NG,数据库服务器1秒内没有应答"},
                                             {M::Flood, "NG,数据库查询结果超过100000行或4 MB, 已拒绝"}};
  for (const auto& [mode, reply] : cases) {
    const TFakeDatabaseServer server(mode);
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.FPrinterName = "Label300";
    doc.LabelSql()->DriverID = TLabelSql::MySQL;
    doc.LabelSql()->Server = QString("127.0.0.1:%1").arg(server.Port());
    doc.LabelSql()->SqlRead = {"select CODE from t"};
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("[#$CODE$#]");
    const QString path = Path("fake.mpt");
    doc.SaveToFile(path);
    ResetPeakRss();
    const double resident = PeakRssMiB();
    const double cpu = ProcessCpuSeconds();
    EXPECT_EQ(Ask(QStringLiteral(R"({"FILE_NAME":"%1"})").arg(path)), QString::fromUtf8(reply));
    EXPECT_LT(ProcessCpuSeconds() - cpu, 5.0);
    EXPECT_LT(PeakRssMiB() - resident, 400 * KMemoryBoundFactor);
  }
  EXPECT_EQ(FPrinter.Begun, 0);
  TSqlSource::SetLimits(saved);
}

// A request for a thousand million copies does not spool for hours holding the service: after a
// moment its job shows its progress, and cancelling it answers NG at once; nothing reaches the queue
// and the label stays as it was.
TEST_F(TPrintServerTest, AVeryLongJobCanBeCancelledWhileItRuns)
{
  const QString queue = qEnvironmentVariable("VANTREL_TEST_CUPS_QUEUE");
  if (queue.isEmpty())
    VANTREL_SKIP_WITHOUT_SERVICE("no CUPS test queue");
  const auto turn = TakeServiceTurn("cups");
  SetProcessPrinterDevice(nullptr);
  const QString path = MakeLabel("a.mpt");
  const QByteArray before = ReadFileBytes(path);
  TFmPrintProgress progress;
  SetProcessPrintProgress(&progress);
  const double cpu = ProcessCpuSeconds();
  ResetPeakRss();
  const double resident = PeakRssMiB();
  // The job lets the window system and timers through while it runs: the user's click comes that way.
  bool shown = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (!progress.isVisible())
      return;
    user.stop();
    shown = progress.grab().save(QDir(BinDir()).filePath("../vantrel-print-progress.png"));
    QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
  });
  user.start(50);
  auto client = AskServiceAsync(
    FPort, {QStringLiteral(R"({"FILE_NAME":"%1","PRINTER_NAME":"%2","PRINT_REPEAT":"1000000000"})").arg(path, queue).toUtf8()});
  EXPECT_EQ(QString::fromUtf8(AwaitWithEvents(client)), "NG,打印已取消");
  EXPECT_TRUE(shown);
  EXPECT_FALSE(progress.isVisible());
  EXPECT_LT(ProcessCpuSeconds() - cpu, 10.0);
  EXPECT_LT(PeakRssMiB() - resident, 200 * KMemoryBoundFactor);
  EXPECT_EQ(ReadFileBytes(path), before);
  SetProcessPrintProgress(nullptr);
  SetProcessPrinterDevice(&FPrinter);
}
