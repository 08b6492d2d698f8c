// Workbooks and text files as the data import reads them: an Excel 97-2003 or 2007 workbook when
// the bytes start like one, else a text file with comma and TAB separators.
#include <QFile>
#include <exception>

#include "FuzzCore.h"
#include "formats/UDataTable.h"
#include "formats/UDelimitedText.h"
#include "formats/UPlainFile.h"
#include "formats/UWorkbookReader.h"

namespace {

QStringList FieldNames()
{
  QStringList names;
  for (int i = 1; i <= 20; ++i)
    names << QStringLiteral("field%1").arg(i);
  return names;
}

void ReadWorkbook(const QByteArray& bytes)
{
  static const QString path = FuzzTempPath(QStringLiteral("fuzz.book"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    return;
  file.close();
  const auto book = TWorkbookReader::Open(path);
  const int sheets = static_cast<int>(std::min<qsizetype>(book->SheetNames().size(), 4));
  for (int s = 0; s < sheets; ++s) {
    book->SelectSheet(s);
    const TSheetRange range = book->UsedRange();
    for (int r = 0; r < range.RowCount; ++r)
      book->RowTexts(range.FirstRow + r);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzInitCore();
  const QByteArray bytes = FuzzBytes(data, size);
  try {
    if (bytes.startsWith("PK") || bytes.startsWith("\xD0\xCF\x11\xE0")) {
      ReadWorkbook(bytes);
    } else {
      TDataTable table;
      ImportTextToDataSet(DecodeTextFile(bytes), table, FieldNames(), QStringLiteral(",\t"), 0);
    }
  } catch (const std::exception&) {
  }
  return 0;
}
