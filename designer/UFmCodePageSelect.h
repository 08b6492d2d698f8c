#pragma once

#include <QString>

#include "ui/UKoloForm.h"

class QPushButton;
class QStandardItemModel;
class QTableView;

// The code-page picker of two-dimensional barcodes: the Windows code pages by identifier, short and
// descriptive name. A page that this system's converters lack is listed but refused when chosen.
class TFmCodePageSelect : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmCodePageSelect(QWidget* parent = nullptr);

  // Shows a new picker modally; true with the chosen identifier's text when the user confirmed.
  static bool SelectCodePage(QWidget* parent, QString& codePage);
  // The picker's rows: identifier, TAB, short name, TAB, descriptive name, in ascending identifiers.
  static const QStringList& CodePageLines();

  void UpdateMsg();
  void btOKClick();

  QTableView* gridS{nullptr};
  QStandardItemModel* memData{nullptr};
  QPushButton* btOK{nullptr};
  QPushButton* btCancel{nullptr};
  QString CodePage;
  QString sMsgNotSupported;

private:
  void FormCreate();
};
