/*
 * Tests that the workbook reader refuses or tames hostile spreadsheet files. Each case writes
 * crafted bytes into the test's folder, opens them through TWorkbookReader with the first sheet
 * selected, and then checks the used range, the row texts, or the message of the EVantrelError
 * thrown. Compound-file cases also go straight to TCompoundFileCheck::Problem, which returns an
 * empty string for a container it accepts.
 */
#include <gtest/gtest.h>

#include "HostileInputs.h"
#include "TestSupport.h"
#include "model/UError.h"
#include "workflows/UCompoundFileCheck.h"
#include "workflows/UWorkbookReader.h"
#include "workflows/UWorkbookWriter.h"

namespace {

class THostileWorkbookTest : public TProgramDirTest {
protected:
  // SelectSheet(0) runs inside Open, so a refusal raised while reading the sheet surfaces here
  // just as one raised while opening the file does.
  std::unique_ptr<TWorkbookReader> Open(const QByteArray& bytes, const QString& name)
  {
    WriteFileBytes(Path(name), bytes);
    auto book = TWorkbookReader::Open(Path(name));
    book->SelectSheet(0);
    return book;
  }
  // The message of the refusal, or "" when the workbook opened and its sheet was read.
  QString Refusal(const QByteArray& bytes, const QString& name)
  {
    try {
      Open(bytes, name);
      return {};
    } catch (const EVantrelError& e) {
      return e.Message();
    }
  }
};

} // namespace

// Rows arrive out of file order, yet each lands at its own number: the range spans nine rows, and
// row index 4, which no cell names, reads as two empty texts.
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
}

TEST_F(THostileWorkbookTest, ColumnsStopAtTheDataTableFields)
{
  QByteArray cells;
  // Cells A1 to Z1 hold 0 to 25; the reader cuts the row at KWorkbookMaxColumns, while value(19)
  // still reading "19" shows the twentieth column survives the cut.
  for (int c = 0; c < 26; ++c)
    cells += "<c r=\"" + QByteArray(1, char('A' + c)) + "1\"><v>" + QByteArray::number(c) + "</v></c>";
  const auto book = Open(hostile::Xlsx("<row r=\"1\">" + cells + "</row>"), "wide.xlsx");
  EXPECT_EQ(book->UsedRange().ColCount, KWorkbookMaxColumns);
  EXPECT_EQ(book->RowTexts(0).value(19), "19");
}

TEST_F(THostileWorkbookTest, DatesOutsideTheCalendarReadAsEmpty)
{
  const auto book = Open(hostile::XlsxBadDates(), "dates.xlsx");
  // Dates outside the calendar yield empty text rather than an error; only the valid serial is
  // formatted.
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
    // Every broken container must be caught by the check on its own and refused by the reader with
    // the same message.
    EXPECT_FALSE(TCompoundFileCheck::Problem(c.Bytes).isEmpty()) << c.Name;
    EXPECT_TRUE(Refusal(c.Bytes, "broken.xls").contains("not a readable Excel workbook")) << c.Name;
  }
}

// The container holds together, but the library copies 127 KB past its buffer on it: the library
// reads in a process of its own, so the program only sees a workbook it cannot read.
TEST_F(THostileWorkbookTest, AWorkbookThatBreaksTheLibraryIsRefused)
{
  const QByteArray bytes = hostile::XlsSharedStringPastRecord();
  // This container passes the structural check, so the refusal below comes from reading the
  // workbook, not from the check.
  EXPECT_EQ(TCompoundFileCheck::Problem(bytes), "");
  EXPECT_TRUE(Refusal(bytes, "sst.xls").contains("not a readable Excel workbook"));
}

TEST_F(THostileWorkbookTest, SoundCompoundFilesPassTheCheck)
{
  EXPECT_EQ(TCompoundFileCheck::Problem(TCompoundFile::Build("Workbook", hostile::BiffStream())), "");
  const QString path = Path("written.xls");
  auto writer = TWorkbookWriter::Create(path, "S");
  // A workbook from the program's own writer must pass the check and reopen with its single sheet.
  for (int r = 0; r < 3000; ++r)
    writer->WriteText(r, 0, QString::number(r), TWorkbookWriter::TCellStyle::Data);
  writer->Save();
  EXPECT_EQ(TCompoundFileCheck::Problem(ReadFileBytes(path)), "");
  EXPECT_EQ(TWorkbookReader::Open(path)->SheetNames().size(), 1);
}
