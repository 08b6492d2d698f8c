#pragma once

#include <pugixml.hpp>
#include <vector>

#include "workflows/UWorkbookReader.h"

// Office Open XML workbooks (.xlsx): the zip parts read with minizip, their XML with pugixml.
class TXlsxReader : public TWorkbookReader {
public:
  // Reads the workbook's sheet list, shared strings and styles; throws EVantrelError when the
  // file is no workbook.
  explicit TXlsxReader(const QString& fileName);

  QStringList SheetNames() const override;
  void SelectSheet(int index) override;
  TSheetRange UsedRange() const override { return FRange; }
  QStringList RowTexts(int row) const override;

private:
  enum class TNumberKind { Number, Date, Time, DateTime };
  struct TSheetEntry {
    QString Name;
    QString Part;
  };

  QByteArray ReadPart(const QString& part, bool required) const;
  void LoadDocument(pugi::xml_document& doc, const QString& part, bool required) const;
  void ReadSheetList();
  void ReadSharedStrings();
  void ReadStyles();
  [[noreturn]] void RefuseReference(const char* ref) const;
  int RowNumber(pugi::xml_node row, int previous) const;
  int ColumnNumber(pugi::xml_node cell, int previous) const;
  void IndexRows(pugi::xml_node sheetData);
  QString CellText(pugi::xml_node cell) const;
  QString NumberText(double value, int styleIndex) const;

  QString FFileName;
  std::vector<TSheetEntry> FSheets;
  QStringList FSharedStrings;
  std::vector<TNumberKind> FStyleKinds;  // per cell format (the "s" attribute)
  pugi::xml_document FSheetDoc;
  std::vector<pugi::xml_node> FRows;  // per used-range row, null when the row has no element
  TSheetRange FRange;
};
