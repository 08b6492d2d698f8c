#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UKoloForm.h"
#include "workflows/data/UQueryRows.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class TLabelSaveItem;
class TdmMaster;
class TRecordGridModel;

// Shows the print records a label's save strategy stored in a range of print dates and exports them
// to a workbook.
class TFmDataBrow : public TKoloForm {
  Q_OBJECT
public:
  // Reads the given print-record store, the process's one when none is given.
  explicit TFmDataBrow(QWidget* parent = nullptr, TdmMaster* master = nullptr);

  // The table and the columns its save items fill (shown with the items' captions); runs a search.
  void SetList(const QString& aTableName, const std::vector<std::unique_ptr<TLabelSaveItem>>& aList);
  void UpdateMsg();
  // A range longer than six months ends six months after its start; a start after the end leaves
  // one day. A label that never stored a record shows none.
  void ActionSearchExecute();
  // The save items' columns, then "USER_NAME" and "PRINT_TIME", of every row found, read from the
  // store as they are written.
  void ActionExportExecute();

  QDateEdit* dateStart{nullptr};
  QDateEdit* dateEnd{nullptr};
  // Shows the rows of the last search, read a page at a time as it scrolls.
  QTableView* viewS{nullptr};
  // The footer under the row numbers: how many rows were found.
  QLabel* lblCount{nullptr};
  // The rows of the last search.
  TQueryRows qrData;

  // The save dialog and the message box; tests answer in their place.
  std::function<QString()> FChooseFile;
  std::function<void(const QString& text, const QString& caption)> FShowMessage;

private:

  TdmMaster& FMaster;
  QString FTableName;
  QStringList FExportFields;
  TRecordGridModel* FGrid{nullptr};
  QLabel* FLabelStart{nullptr};
  QLabel* FLabelEnd{nullptr};
  QPushButton* btSearch{nullptr};
  QPushButton* btExport{nullptr};
};
