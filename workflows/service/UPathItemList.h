#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "ui/UKoloForm.h"

struct TPathItem;
class QAction;
class QStandardItemModel;
class QTableView;
class TFmPathItemEdit;

// The list of file short names of the print service: a copy of the settings' list in a table, edited
// one row at a time; closing writes the table back into the list and the settings file.
class TFmPathItemList : public TKoloForm {
  Q_OBJECT
public:
  using TPathItems = std::vector<std::unique_ptr<TPathItem>>;

  // Texts are cut to these widths, as the table's fields hold them.
  static constexpr int KNameWidth = 50;
  static constexpr int KPathWidth = 4096;

  explicit TFmPathItemList(QWidget* parent = nullptr);

  void SetList(TPathItems* alist);
  void UpdateMsg();

  // The table: one row per short name, columns NAME and PATH.
  QStandardItemModel* memItem() const { return FMemItem; }
  QTableView* viewS() const { return FViewS; }
  TFmPathItemEdit* Editor();

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void ActionRefreshExecute();

  QAction* ActionAdd{nullptr};
  QAction* ActionEdit{nullptr};
  QAction* ActionDel{nullptr};
  QAction* ActionRefresh{nullptr};
  QAction* ActionExit{nullptr};

protected:
  void done(int result) override;

private:
  void FillTable();
  void StoreRow(int row, const QString& name, const QString& path);
  int CurrentRow() const;
  void UpdateState();
  void FormClose();

  TPathItems* list{nullptr};
  QStandardItemModel* FMemItem{nullptr};
  QTableView* FViewS{nullptr};
  QPointer<TFmPathItemEdit> FEditor;
};
