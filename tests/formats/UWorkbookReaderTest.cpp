#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "HostileInputs.h"
#include "TestSupport.h"
#include "formats/UCompoundFile.h"
#include "formats/UCompoundFileCheck.h"
#include "formats/UWorkbookReader.h"
#include "formats/UWorkbookWriter.h"
#include "platform/UError.h"

namespace {

class THostileWorkbookTest : public TProgramDirTest {
protected:
  std::unique_ptr<TWorkbookReader> Open(const QByteArray& bytes, const QString& name,
                                        int cpuSeconds = KWorkbookCpuSeconds)
  {
    WriteFileBytes(Path(name), bytes);
    auto book = TWorkbookReader::Open(Path(name), cpuSeconds);
    book->SelectSheet(0);
    return book;
  }
  // The message of the refusal, or "" when the workbook opened and its sheet was read.
  QString Refusal(const QByteArray& bytes, const QString& name, int cpuSeconds = KWorkbookCpuSeconds)
  {
    try {
      Open(bytes, name, cpuSeconds);
      return {};
    } catch (const EVantrelError& e) {
      return e.Message();
    }
  }
};

// The filling of one workbook part: `unit` repeated to about `bytes` bytes.
struct TFilling {
  QByteArray Unit;
  qint64 Bytes;
};

// Raw deflate data of a text, ended by a full flush: the same text always gives the same bytes,
// so a megabyte compressed once can be repeated for hundreds of megabytes.
QByteArray DeflateFlushed(z_stream& zs, const QByteArray& text, int flush)
{
  QByteArray out(qsizetype(deflateBound(&zs, uLong(text.size())) + 64), Qt::Uninitialized);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
  zs.avail_in = uInt(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, flush);
  out.resize(out.size() - qsizetype(zs.avail_out));
  return out;
}

// A workbook whose shared strings and sheet hold the fillings, deflated: a few megabytes on
// disk that inflate to hundreds. Written straight to the file, as the import finds it.
void WriteInflatingWorkbook(const QString& path, const TFilling& strings, const TFilling& sheet,
                            const QByteArray& stringsHead = "<sst><si><t>a</t></si>")
{
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip);
  const auto part = [&](const char* name, const QByteArray& head, const TFilling& filling, const QByteArray& tail) {
    z_stream zs{};
    deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    zipOpenNewFileInZip2_64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1, 1);
    const QByteArray packedHead = DeflateFlushed(zs, head, Z_FULL_FLUSH);
    zipWriteInFileInZip(zip, packedHead.constData(), unsigned(packedHead.size()));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
    qint64 size = head.size();
    if (!filling.Unit.isEmpty()) {
      const QByteArray chunk = filling.Unit.repeated((1 << 20) / filling.Unit.size());
      const QByteArray packed = DeflateFlushed(zs, chunk, Z_FULL_FLUSH);
      const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
      for (; size < filling.Bytes; size += chunk.size()) {
        zipWriteInFileInZip(zip, packed.constData(), unsigned(packed.size()));
        crc = crc32_combine(crc, chunkCrc, chunk.size());
      }
    }
    const QByteArray packedTail = DeflateFlushed(zs, tail, Z_FINISH);
    zipWriteInFileInZip(zip, packedTail.constData(), unsigned(packedTail.size()));
    crc = crc32_combine(crc, crc32(0, reinterpret_cast<const Bytef*>(tail.constData()), uInt(tail.size())), tail.size());
    deflateEnd(&zs);
    zipCloseFileInZipRaw64(zip, ZPOS64_T(size + tail.size()), crc);
  };
  part("xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)", {},
       "</Relationships>");
  part("xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets>)", {}, "</workbook>");
  part("xl/sharedStrings.xml", stringsHead, strings, "</sst>");
  part("xl/worksheets/sheet1.xml", R"(<worksheet><sheetData><row><c t="s"><v>0</v></c></row>)", sheet,
       "</sheetData></worksheet>");
  zipClose(zip, nullptr);
}

} // namespace

// Shared strings or a sheet that inflate beyond what any import holds are refused while they
// inflate.
TEST_F(THostileWorkbookTest, PartsInflatingBeyondTheCapsAreRefused)
{
  const TFilling none{};
  const struct {
    const char* Name;
    TFilling Strings, Sheet;
  } cases[] = {
    {"21 million empty shared strings", {"<si><t/></si>", 275'000'000}, none},
    {"a sheet of 275 MB", none, {R"(<row><c t="s"><v>0</v></c></row>)", 275'000'000}},
  };
  for (const auto& c : cases) {
    const QString path = Path("bomb.xlsx");
    QFile::remove(path);
    WriteInflatingWorkbook(path, c.Strings, c.Sheet);
    EXPECT_LT(QFileInfo(path).size(), 8 << 20) << c.Name;
    try {
      TWorkbookReader::Open(path)->SelectSheet(0);
      ADD_FAILURE() << c.Name << ": read";
    } catch (const EVantrelError& e) {
      EXPECT_TRUE(e.Message().contains("more data than can be imported")) << c.Name << ": " << e.Message().toStdString();
    }
  }
}

// Workbook XML that would expand or nest without end, and a zip of more parts than any workbook, are
// refused at once: a forked child reads each within a few CPU-seconds and MiB, and is told why.
TEST_F(THostileWorkbookTest, XmlThatExpandsOrNestsAndZipsOfManyPartsAreRefused)
{
  const QByteArray entity = "<!DOCTYPE sst [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]><sst><si><t>";
  const struct {
    const char* Name;
    TFilling Strings, Sheet;
    QByteArray StringsHead;
    const char* Refusal;
  } cases[] = {
      {"an entity of 4,000 characters named 2 million times", {"&e;", 6'000'000}, {}, entity, "declares entities"},
      {"a parameter entity", {}, {}, "<!DOCTYPE sst [<!ENTITY % p \"x\">]><sst><si><t>a</t></si>", "declares entities"},
      {"elements nested 12 million deep", {}, {"<a>", 36'000'000}, "<sst><si><t>a</t></si>", "deeper than 256 levels"},
  };
  for (const auto& c : cases) {
    const QString path = Path("hostile.xlsx");
    QFile::remove(path);
    WriteInflatingWorkbook(path, c.Strings, c.Sheet, c.StringsHead);
    EXPECT_LT(QFileInfo(path).size(), 200'000) << c.Name;
    const TForkedUsage run = RunForked([&] { return Refusal(ReadFileBytes(path), "read.xlsx").toUtf8(); });
    EXPECT_TRUE(run.Answer.contains(c.Refusal)) << c.Name << ": " << run.Answer.toStdString();
    EXPECT_LT(run.CpuSeconds, 5.0) << c.Name;
    EXPECT_LT(run.AddedPeakMiB, 64.0 * KMemoryBoundFactor) << c.Name;
  }
  // Nesting a workbook's parts need, and comments, sections and quoted '>' on the way, are read.
  WriteInflatingWorkbook(Path("deep.xlsx"), {}, {},
                         "<sst><!-- <a><b> --><si><r><rPr a=\"/>\"/><t><![CDATA[<x>]]></t></r></si><?pi <a>?><si><t>b</t></si>");
  EXPECT_EQ(Refusal(ReadFileBytes(Path("deep.xlsx")), "deep-read.xlsx"), "");

  zipFile zip = zipOpen64(QFile::encodeName(Path("parts.xlsx")).constData(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip);
  for (int i = 0; i <= 10'000; ++i) {
    zipOpenNewFileInZip64(zip, QByteArray("p/" + QByteArray::number(i)).constData(), nullptr, nullptr, 0, nullptr, 0,
                          nullptr, 0, 0, 0);
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  EXPECT_TRUE(Refusal(ReadFileBytes(Path("parts.xlsx")), "parts-read.xlsx").contains("10001 parts"));
}

// A long shared string named by many cells is held once: a small workbook naming a megabyte from
// every cell must not take a megabyte per cell.
TEST_F(THostileWorkbookTest, CellsNamingOneSharedStringShareIt)
{
  const QByteArray longText(1 << 20, 'x');
  const QByteArray row = R"(<row><c t="s"><v>0</v></c><c t="s"><v>0</v></c></row>)";
  WriteFileBytes(Path("shared.xlsx"),
                 hostile::Zip({
                   {"xl/_rels/workbook.xml.rels",
                    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
                   {"xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
                   {"xl/sharedStrings.xml", "<sst><si><t>" + longText + "</t></si></sst>"},
                   {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + row.repeated(10) + "</sheetData></worksheet>"},
                 }));
  const auto book = TWorkbookReader::Open(Path("shared.xlsx"));
  book->SelectSheet(0);
  const QStringList first = book->RowTexts(0), last = book->RowTexts(9);
  ASSERT_EQ(first.value(0).size(), longText.size());
  EXPECT_EQ(first.value(0).constData(), first.value(1).constData());
  EXPECT_EQ(first.value(0).constData(), last.value(1).constData());
}

TEST_F(THostileWorkbookTest, RowsOutOfOrderArePlacedByTheirNumbers)
{
  const auto book = Open(hostile::XlsxRowsOutOfOrder(), "order.xlsx");
  const TSheetRange range = book->UsedRange();
  EXPECT_EQ(range.FirstRow, 0);
  EXPECT_EQ(range.RowCount, 9);
  EXPECT_EQ(range.ColCount, 2);
  EXPECT_EQ(book->RowTexts(0), QStringList({"", "one"}));
  EXPECT_EQ(book->RowTexts(8), QStringList({"nine", ""}));
  EXPECT_EQ(book->RowTexts(4), QStringList({"", ""}));
}

TEST_F(THostileWorkbookTest, ReferencesBeyondTheLargestSheetAreRefused)
{
  for (const QByteArray& bytes : {hostile::XlsxHugeRow(), hostile::XlsxHugeColumn(), hostile::XlsxOverflowingReference()})
    EXPECT_TRUE(Refusal(bytes, "huge.xlsx").contains("out of range"));
  // Unnumbered rows count on from the row before, up to the largest sheet and no further. On a busy
  // machine the sanitized build reads a full sheet in about the CPU time users' workbooks may take:
  // the test gives it more.
  const QByteArray row = "<row><c><v>1</v></c></row>";
  EXPECT_EQ(Open(hostile::Xlsx(row.repeated(1048576)), "full.xlsx", 60)->UsedRange().RowCount, 1048576);
  EXPECT_TRUE(Refusal(hostile::Xlsx(row.repeated(1048577)), "over.xlsx", 60).contains("more rows than a sheet has"));
}

// A workbook that takes more CPU time than it is given is refused, saying so.
TEST_F(THostileWorkbookTest, AWorkbookPastItsCpuTimeIsRefusedSayingSo)
{
  EXPECT_TRUE(Refusal(hostile::Xlsx("<row><c><v>1</v></c></row>"), "slow.xlsx", 0).endsWith("within 0 CPU-seconds"));
}

TEST_F(THostileWorkbookTest, ColumnsStopAtTheDataTableFields)
{
  QByteArray cells;
  for (int c = 0; c < 26; ++c)
    cells += "<c r=\"" + QByteArray(1, char('A' + c)) + "1\"><v>" + QByteArray::number(c) + "</v></c>";
  const auto book = Open(hostile::Xlsx("<row r=\"1\">" + cells + "</row>"), "wide.xlsx");
  EXPECT_EQ(book->UsedRange().ColCount, KWorkbookMaxColumns);
  EXPECT_EQ(book->RowTexts(0).value(19), "19");
}

TEST_F(THostileWorkbookTest, DatesOutsideTheCalendarReadAsEmpty)
{
  const auto book = Open(hostile::XlsxBadDates(), "dates.xlsx");
  EXPECT_EQ(book->RowTexts(0), QStringList({"", "", "", "2023-03-15"}));
}

TEST_F(THostileWorkbookTest, BrokenCompoundFilesNeverReachTheLibrary)
{
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
    {"truncated", hostile::XlsTruncated()},
    {"long entry name", hostile::XlsLongEntryName()},
    {"long name of an unused entry", hostile::XlsUnusedEntryLongName()},
    {"short used range", hostile::XlsShortUsedRange()},
    {"looping chain", hostile::XlsLoopingChain()},
    {"long record", hostile::XlsLongRecord()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(TCompoundFileCheck::Problem(c.Bytes).isEmpty()) << c.Name;
    EXPECT_TRUE(Refusal(c.Bytes, "broken.xls").contains("not a readable Excel workbook")) << c.Name;
  }
}

// The container holds together, but the library copies 127 KB past its buffer on it: the library
// reads in a process of its own, so the program only sees a workbook it cannot read.
TEST_F(THostileWorkbookTest, AWorkbookThatBreaksTheLibraryIsRefused)
{
  const QByteArray bytes = hostile::XlsSharedStringPastRecord();
  EXPECT_EQ(TCompoundFileCheck::Problem(bytes), "");
  EXPECT_TRUE(Refusal(bytes, "sst.xls").contains("not a readable Excel workbook"));
}

// An Excel 97-2003 workbook larger than its reader holds (128 MiB: the program keeps it twice while its
// reader process, held to 600 MiB, reads it) is refused unread, saying so.
TEST_F(THostileWorkbookTest, AnXlsLargerThanItsReaderHoldsIsRefusedForItsSize)
{
  QFile file(Path("large.xls"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray::fromHex("D0CF11E0A1B11AE1")) == 8 &&
              file.resize((qint64(128) << 20) + 1));
  file.close();
  EXPECT_EQ(ThrownMessage([&] { TWorkbookReader::Open(Path("large.xls")); }),
            QStringLiteral("\"%1\" is larger than 128 MiB").arg(Path("large.xls")));
}

// Dates are formed from their serial numbers at once, however far they lie: in the calendar of a
// leap day every fourth year, serial two billion falls on 5477601-07-28.
TEST_F(THostileWorkbookTest, FarDatesReadWithoutCountingTheirDays)
{
  const auto book = Open(hostile::XlsFarDates(), "far.xls");
  EXPECT_EQ(book->UsedRange().RowCount, 2000);
  EXPECT_EQ(book->RowTexts(1999), QStringList({"5477601-07-28"}));
}

TEST_F(THostileWorkbookTest, SoundCompoundFilesPassTheCheck)
{
  EXPECT_EQ(TCompoundFileCheck::Problem(TCompoundFile::Build("Workbook", hostile::BiffStream())), "");
  const QString path = Path("written.xls");
  auto writer = TWorkbookWriter::Create(path, "S");
  for (int r = 0; r < 3000; ++r)
    writer->WriteText(r, 0, QString::number(r), TWorkbookWriter::TCellStyle::Data);
  writer->Save();
  EXPECT_EQ(TCompoundFileCheck::Problem(ReadFileBytes(path)), "");
  EXPECT_EQ(TWorkbookReader::Open(path)->SheetNames().size(), 1);
}
