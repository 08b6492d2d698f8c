/*
 * Runs the label-resave program over crafted label files and checks each outcome. Cases() builds
 * each file in memory: Label wraps XML, and TableData with Deflated packs a compressed data-table
 * payload. The test writes each file, runs Resave under a memory cap and a timeout, then expects
 * one of two results. A refused file gives exit 1, the message part and no output. An accepted
 * file gives exit 0, and a second resave must give identical bytes. The saved XML and a
 * TLabelPrint reopened from it go to the case's Check, which can print through the recording
 * device installed in SetUp.
 */
#include <QDate>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include "TestSupport.h"
#include "elements/UElementClasses.h"
#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"
#include "model/ULabelTxtData.h"
#include "model/UXmlDocument.h"
#include "platform/UError.h"
#include "tests/model/URecordingPrinterDevice.h"

// Crafted label files, each small and made here. label-resave opens each one under a cap on its
// address space (a file that makes the reader grow without end dies there) and saves it again: it is
// refused with a message or saved with nothing lost, and a second save changes nothing. What the
// file holds is then checked on the saved file, and the sheet and source cases print as they should.

namespace {

// Far below what the unbounded readers took, far above what opening a label needs.
constexpr rlim_t KAddressSpace = rlim_t(2) << 30;
// Each resave run gets 30 seconds before it is killed and reported as hung.
constexpr int KHangMs = 30000;

// Compresses at zlib's best level into a buffer sized by compressBound, then trims it to the
// length compress2 wrote back through size; the result is a zlib stream, not raw deflate.
QByteArray Deflated(const QByteArray& raw)
{
  uLongf size = compressBound(uLong(raw.size()));
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
            uLong(raw.size()), Z_BEST_COMPRESSION);
  out.resize(qsizetype(size));
  return out;
}

// A data-table stream: the header, the given field descriptions and the record bytes.
QString TableData(qint32 fieldCount, const QByteArray& fields, const QByteArray& records)
{
  // Fixed header bytes, followed by the field count copied as four bytes in host byte order.
  QByteArray stream = QByteArray::fromHex("566572" "8FC2F5285C8FFE3F");
  stream.append(reinterpret_cast<const char*>(&fieldCount), 4);
  // Header, count, fields and records are compressed together and Base64-encoded so they fit as
  // text in a Data element; a long run of one repeated byte compresses to a tiny fraction, which
  // keeps the 95 MB case under 200 KiB.
  return QString::fromLatin1(Deflated(stream + fields + records).toBase64());
}

QByteArray OneTextField()
{
  // One field description made of fixed bytes and then the name field1 with its terminating zero.
  return QByteArray::fromHex("64000000" "1400" "0700") + "field1" + '\0';
}

QByteArray Label(const QByteArray& body)
{
  // The root element is written as LablePrint, the same name the other label files in these tests
  // use.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LablePrint>" + body + "</LablePrint>";
}

// Outcome of one run: Exit is the exit code, -2 on timeout or -3 when the child did not exit
// normally; Err is its standard error.
struct TResave {
  int Exit{-1};
  QByteArray Err;
};

TResave Resave(const QString& in, const QString& out)
{
  QProcess p;
#ifdef VANTREL_SANITIZE
  // The sanitizer maps terabytes of shadow at start, so there the cap is on each allocation and on
  // resident memory.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The cap in MiB: 2 GiB shifted right by 20 gives 2048.
  const QString cap = QString::number(KAddressSpace >> 20);
  // Appended to any ASAN_OPTIONS already set; allocator_may_return_null makes an allocation over
  // the cap return null instead of aborting the child.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":allocator_may_return_null=1:max_allocation_size_mb=" +
                               cap + ":hard_rss_limit_mb=" + cap);
  p.setProcessEnvironment(env);
#else
  // The modifier runs in the child between fork and exec, so the address-space limit binds only
  // label-resave and not the test process.
  p.setChildProcessModifier([] {
    const rlimit limit{KAddressSpace, KAddressSpace};
    // Soft and hard limits are both 2 GiB, so the child cannot raise its own limit back.
    setrlimit(RLIMIT_AS, &limit);
  });
#endif
  p.start(BinDir() + "/label-resave", {in, out});
  // On timeout the child is killed and waited for before returning, so no process outlives the
  // case.
  if (!p.waitForFinished(KHangMs)) {
    p.kill();
    p.waitForFinished();
    return {-2, "hung"};
  }
  // A crash or signal exit yields -3 rather than the meaningless exitCode.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3, p.readAllStandardError()};
}

// Returns an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects the given child key of each element under Items in document order, so names or clamped
// values compare element by element.
QStringList ItemValues(const TXmlDocument& xml, const QString& key)
{
  QStringList values;
  for (const TXmlNode& item : xml.Root().FindNode("Items").Children())
    values << item.vecGetSonValue(key);
  return values;
}

// True at the first pixel whose gray level is below 128, that is, anything drawn darker than
// mid-gray.
bool HasInk(const QImage& page)
{
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128)
        return true;
  return false;
}

// A non-empty Refusal means the resave must exit 1 with that text in its error output; otherwise
// Check, which may be empty, inspects the result.
struct TCraftedCase {
  const char* Name;
  QByteArray Body;
  QString Refusal;  // a part of the message; empty when the file opens
  std::function<void(const TXmlDocument& saved, TLabelPrint& reopened)> Check;
};

class LabelFileCrafted : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // Element classes must be registered before labels load, since elements are created from their
    // tag names.
    RegisterElementClasses();
    // Installs the recording device as the process printer, so every Print in a Check lands in
    // FDevice.
    SetProcessPrinterDevice(&FDevice);
    ProcessDataTable().Reopen();
  }
  void TearDown() override
  {
    // The device pointer is cleared before FDevice is destroyed with the fixture.
    SetProcessPrinterDevice(nullptr);
    ProcessDataTable().Reopen();
    TProgramDirTest::TearDown();
  }

  std::vector<TCraftedCase> Cases() const;

  TRecordingPrinterDevice FDevice;
};

std::vector<TCraftedCase> LabelFileCrafted::Cases() const
{
  // 95 << 20 zero bytes, about 95 MiB of records, which shrink to a small compressed stream.
  const QByteArray nullRecords(95 << 20, '\0');
  return {
    {"data table without fields", Label("<Table1><RecNo>1</RecNo><Data>" +
                                        TableData(0, {}, QByteArray(230, '\1')).toLatin1() + "</Data></Table1>"),
     "no fields", {}},
    {"95 MB of empty records packed into a small file",
     Label("<Table1><RecNo>1</RecNo><Data>" + TableData(1, OneTextField(), nullRecords).toLatin1() +
           "</Data></Table1>"),
     "too large", {}},
    {"element and settings of a later version",
     Label("<Global><RowCount>1</RowCount></Global><FutureSet><Mode>3</Mode></FutureSet><Items>"
           "<TLabelText><Name>A</Name><Order>1</Order><Text>a</Text></TLabelText>"
           "<TLabelFuture><Name>F</Name><Order>2</Order><Shape kind=\"star\">5</Shape></TLabelFuture>"
           "<TLabelText><Name>B</Name><Order>3</Order></TLabelText></Items>"),
     {},
     [](const TXmlDocument& saved, TLabelPrint& reopened) {
       // Order and names are kept, including the unknown element F between the two known ones.
       EXPECT_EQ(ItemValues(saved, "Name"), QStringList({"A", "F", "B"}));
       // The unknown element's child value and its attribute survive the resave as written.
       const TXmlNode future = saved.Root().FindNode("TLabelFuture");
       EXPECT_EQ(future.vecGetSonValue("Shape"), "5");
       EXPECT_STREQ(future.vecFindNode("Shape").Raw().attribute("kind").value(), "star");
       // An unknown settings block is kept as well.
       EXPECT_EQ(saved.Root().FindNode("FutureSet").vecGetSonValue("Mode"), "3");
       // The reopened label counts the element it cannot create as exactly one unknown item.
       EXPECT_EQ(reopened.UnknownItemCount(), 1);
     }},
    {"line ends inside values, written as references and raw",
     Label("<Items><TLabelBar2D><Name>Q1</Name><Order>1</Order><Text>LINE1&#13;\nLINE2</Text></TLabelBar2D>"
           "<TLabelBar2D><Name>Q2</Name><Order>2</Order><Text>LINE1\r\nLINE2\rEND</Text></TLabelBar2D></Items>"),
     {},
     [](const TXmlDocument&, TLabelPrint& reopened) {
       // Both texts keep their carriage returns: the reference form and the raw CR LF both give CR
       // LF, and the raw lone CR before END stays.
       ASSERT_EQ(reopened.ItemCount(), 2);
       EXPECT_EQ(reopened.Item(0)->Text(), "LINE1\r\nLINE2");
       EXPECT_EQ(reopened.Item(1)->Text(), "LINE1\r\nLINE2\rEND");
     }},
    {"two elements of one name, the second selected",
     Label("<Items><TLabelText><Name>T</Name><Order>1</Order></TLabelText>"
           "<TLabelText><Name>T</Name><Order>2</Order><Selected>1</Selected></TLabelText>"
           "<TLabelText><Name>R</Name><Order>3</Order><Selected>1</Selected></TLabelText></Items>"),
     {},
     [](const TXmlDocument& saved, TLabelPrint& reopened) {
       // The second of the two elements named T is renamed Text1 on save, while the first keeps T.
       EXPECT_EQ(ItemValues(saved, "Name"), QStringList({"T", "Text1", "R"}));
       // Of the two selected elements, the current print item is the one at index 1, the renamed
       // T, not the later R.
       EXPECT_EQ(reopened.CurPrintItem, reopened.Item(1));
     }},
    {"text faces out of range",
     Label("<Items><TLabelText><Name>A</Name><Order>1</Order><CharFace>5</CharFace></TLabelText>"
           "<TLabelText><Name>B</Name><Order>2</Order><CharFace>-1</CharFace></TLabelText></Items>"),
     {},
     [](const TXmlDocument& saved, TLabelPrint&) { EXPECT_EQ(ItemValues(saved, "CharFace"), QStringList({"1", "3"})); }},
    {"lengths and control characters that are no numbers",
     Label("<Global><PaperWidth>nan</PaperWidth><PaperHeight>inf</PaperHeight><Left>-inf</Left>"
           "<Top>1e300</Top></Global><Items><TLabelText><Name>A</Name><Order>1</Order><Left>nan</Left>"
           "<Text>A[#{--65}#]</Text></TLabelText></Items>"),
     {},
     [](const TXmlDocument& saved, TLabelPrint& reopened) {
       // Each of nan, inf, -inf and 1e300 is saved as 0.
       const TXmlNode global = saved.Root().FindNode("Global");
       for (const char* key : {"PaperWidth", "PaperHeight", "Left", "Top"})
         EXPECT_EQ(global.vecGetSonValue(key), "0") << key;
       EXPECT_EQ(ItemValues(saved, "Left"), QStringList({"0"}));
       // The control sequence with code -65 must yield a single NUL character after the A.
       EXPECT_EQ(reopened.Item(0)->TextValue(), QString("A") + QChar(0));
     }},
    {"sheet of no rows and no columns",
     Label("<Global><RowCount>0</RowCount><ColumnCount>x</ColumnCount></Global>"
           "<Items><TLabelText><Name>T</Name><Order>1</Order><Left>2</Left><Top>2</Top><Width>30</Width>"
           "<Height>10</Height><FontSize>20</FontSize><Text>WWWW</Text></TLabelText></Items>"),
     {},
     [this](const TXmlDocument& saved, TLabelPrint& reopened) {
       // A row count of 0 is saved as written.
       EXPECT_EQ(saved.Root().FindNode("Global").vecGetSonValue("RowCount"), "0");
       // Even with no rows and an unreadable column count, Print must produce exactly two pages,
       // each with dark pixels.
       reopened.Print(1, 2, false, 0, QDate(2024, 3, 1), false);
       ASSERT_EQ(FDevice.Pages.size(), 2u);
       for (const QImage& page : FDevice.Pages)
         EXPECT_TRUE(HasInk(page));
     }},
    {"text source printed to its end, with a serial",
     Label("<LabelTxtData><FileName>" + Path("lines.txt").toUtf8() +
           "</FileName><BeginPos>1</BeginPos><CurPos>3</CurPos></LabelTxtData>"
           "<SNs><TLabelSN><Name>No</Name><ValueFirst>1</ValueFirst><ValueCur>1</ValueCur><ValueLast>999</ValueLast>"
           "<ValueStep>1</ValueStep><SNLen>3</SNLen></TLabelSN></SNs>"
           "<Items><TLabelText><Name>A</Name><Order>1</Order><Text>[#T0T#][#&amp;No&amp;#]</Text></TLabelText></Items>"),
     {},
     [this](const TXmlDocument& saved, TLabelPrint& reopened) {
       // The text source position 3 is saved as written.
       EXPECT_EQ(saved.Root().FindNode("LabelTxtData").vecGetSonValue("CurPos"), "3");
       // With three lines and CurPos 3, nothing is left to print: Print must throw the all-printed
       // message.
       try {
         reopened.Print(1, 2, false, 0, QDate(2024, 3, 1), false);
         ADD_FAILURE() << "printed past the end of the text source";
       } catch (const EVantrelError& e) {
         EXPECT_EQ(e.Message(), QString::fromUtf8("数据已全部打印, 请确认"));
       }
       // The device's Begun count stays 0, so no page was started before the refusal.
       EXPECT_EQ(FDevice.Begun, 0);
     }},
  };
}

TEST_F(LabelFileCrafted, OpensBoundedRefusesWithAMessageOrKeepsEverythingAndPrintsAsTheLabelSays)
{
  // lines.txt holds the three lines for the text-source case and is written once, before all
  // cases.
  QFile lines(Path("lines.txt"));
  ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
  lines.write("a\nb\nc\n");
  lines.close();
  for (const TCraftedCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const QString in = Path("in.mpt");
    const QString out = Path("out.mpt");
    // Every case uses the same paths, so out is removed first; a refused case then cannot see a
    // file left by an earlier one.
    QFile::remove(out);
    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.Body);
    file.close();
    // Each crafted file stays under 200 KiB, however large its contents unpack to.
    EXPECT_LT(c.Body.size(), 200 * 1024);
    const TResave first = Resave(in, out);
    if (!c.Refusal.isEmpty()) {
      EXPECT_EQ(first.Exit, 1) << first.Err.toStdString();
      EXPECT_TRUE(first.Err.contains(c.Refusal.toUtf8())) << first.Err.toStdString();
      // A refused file must leave no output behind.
      EXPECT_FALSE(QFile::exists(out));
      continue;
    }
    ASSERT_EQ(first.Exit, 0) << first.Err.toStdString();
    // Resaving the saved file must reproduce it byte for byte.
    const TResave second = Resave(out, Path("again.mpt"));
    ASSERT_EQ(second.Exit, 0) << second.Err.toStdString();
    EXPECT_EQ(ReadAll(Path("again.mpt")), ReadAll(out));
    TXmlDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(out, KMaxLabelFile));
    // A fresh recording device for each case, so page counts and Begun start at zero.
    FDevice = TRecordingPrinterDevice();
    TLabelPrint reopened;
    reopened.LoadFromFile(out);
    if (c.Check)
      c.Check(saved, reopened);
  }
}

TEST_F(LabelFileCrafted, ResaveOfAFileThatCannotBeOpenedExitsOneWithTheMessage)
{
  // The path was never written, so the resave must exit 1 and name the file in its message.
  const TResave missing = Resave(Path("missing.mpt"), Path("out.mpt"));
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_TRUE(missing.Err.contains("missing.mpt")) << missing.Err.toStdString();
}

} // namespace
