#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>

#include "formats/UDataTable.h"
#include "model/USharedRows.h"

// The process's data components: the settings database "kolo.db3" beside the program (shared data rows
// "tb1", grid column layouts "ShowSetting", the batch-insert command), the data table that labels print
// from and the current data set. The SQL data source's connection is the process's TSqlSource.
class TdmBar {
public:
  // Throws EDatabaseError when "kolo.db3" is missing or lacks "tb1".
  explicit TdmBar(bool shareData);
  ~TdmBar();
  TdmBar(const TdmBar&) = delete;
  TdmBar& operator=(const TdmBar&) = delete;

  // Re-reads the shared rows of "tb1" into qrData_A.
  void OpenSharedRows();
  // The layout rows of one grid, by "SHOW_IDX" ascending.
  QSqlQuery qrShow(const QString& gridName) const;
  // Drops a grid's stored layout, so that it shows its default again.
  void cmdShowDef(const QString& gridName) const;
  // Appends one row holding a value in one field; only the data table's own names are accepted.
  void cmdGenData(const QString& tableName, const QString& fieldName, const QString& value) const;
  // The same insert prepared once for a run of values, each bound to ":v1".
  QSqlQuery cmdGenDataQuery(const QString& tableName, const QString& fieldName) const;
  // The display labels of the data table's fields and of the layout columns from section "DmBar".
  void UpdateMsg();

  QSqlDatabase connLite() const;

  // The SVG texts of the picture store's category n (1..22), from "ImageStore/NN" in the program folder
  // in file-name order; none for another number or a missing folder.
  static QStringList SVGIconImageList(int n);

  // Runs on the user-interface thread after every record move of the data table (the main window's
  // refresh of values); a move on another thread waits for it.
  std::function<void()> OnRefreshValues;

  TDataTable& qrData;
  TSharedRows qrData_A;
  TRecordCursor* qrS{nullptr};
  QStringList FieldLabels;
  QStringList LayoutLabels;

private:
  void qrDataAfterScroll() const;

  QString FLiteName;
};

// Created at start-up after the settings objects, before the main window.
extern TdmBar* gDmBar;
