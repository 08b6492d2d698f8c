#pragma once

#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

#include "formats/UWorkbookReader.h"

class QXmlStreamAttributes;
class QXmlStreamReader;

// Office Open XML workbooks (.xlsx): the zip parts inflated with minizip as their XML is streamed
// through QXmlStreamReader. Shared strings and the selected sheet's cells are kept as slices of one text
// each, so a sheet takes little more memory than its own characters.
class TXlsxReader : public TWorkbookReader {
public:
  // Reads the workbook's sheet list, shared strings and styles; throws EVantrelError when the
  // file is no workbook. All its parts together are read within cpuSeconds of the thread's CPU time.
  TXlsxReader(const QString& fileName, int cpuSeconds);

  QStringList SheetNames() const override;
  void SelectSheet(int index) override;
  TSheetRange UsedRange() const override { return FRange; }
  QStringList RowTexts(int row) const override;
  bool UncalculatedFormulas() const override { return FUncalculated; }

private:
  enum class TNumberKind { Number, Date, Time, DateTime };
  struct TSheetEntry {
    QString Name;
    QString Part;
  };
  // A cell with a value: a shared string by its index, or its own text in FCellText.
  struct TCell {
    int Row;
    int Col;
    qint32 Shared;  // -1 for own text
    quint32 Start;
    quint32 Length;
  };

  // Walks a part's elements as it inflates; onStart sees each start element and may read on
  // through the reader.
  void WalkPart(const QString& part, bool required, const std::function<void(QXmlStreamReader&)>& onStart) const;
  void ReadSheetList();
  void ReadSharedStrings();
  void ReadStyles();
  [[noreturn]] void RefuseReference(QStringView ref) const;
  [[noreturn]] void RefuseDamaged() const;
  [[noreturn]] void RefuseTooLarge() const;
  int RowNumber(QXmlStreamReader& xml, int previous) const;
  int ColumnNumber(const QXmlStreamAttributes& attrs, int previous) const;
  // Reads the cell element the reader stands on; false when it holds no value.
  bool ReadCell(QXmlStreamReader& xml, const QXmlStreamAttributes& attrs, TCell& cell);
  QString NumberText(double value, int styleIndex) const;
  QString DateText(const QString& value, int styleIndex) const;
  TNumberKind StyleKind(int styleIndex) const;
  QStringView CellText(const TCell& cell) const;
  QString SharedString(qint32 index) const;

  QString FFileName;
  mutable qsizetype FInflated{0};  // bytes of all parts read so far
  int FCpuSeconds;
  double FCpuEnd;                  // the thread CPU time at which reading stops
  std::vector<TSheetEntry> FSheets;
  QString FSharedText;
  std::vector<quint32> FSharedEnds;      // where each shared string ends in FSharedText
  // Made once on first use: every cell naming a shared string shares its one copy, so a long string
  // named by many cells costs its length once.
  mutable std::unordered_map<qint32, QString> FSharedStrings;
  std::vector<TNumberKind> FStyleKinds;  // per cell format (the "s" attribute)
  QString FCellText;
  std::vector<TCell> FCells;  // of the used range's columns, ordered by row
  TSheetRange FRange;
  bool F1904{false};          // the workbook counts its dates from 1904
  bool FUncalculated{false};  // the selected sheet holds formulas without a result
};
