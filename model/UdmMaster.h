#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TLabelSaveItem;

// The print-record database "data.db3" in the program folder: one table per label, one row per
// printed label cell; a unique SN_200 column refuses a second print of the same code.
class TdmMaster {
public:
  // Connects at once; the engine creates the file when it is missing.
  explicit TdmMaster(const QString& dbPath);
  ~TdmMaster();
  TdmMaster(const TdmMaster&) = delete;
  TdmMaster& operator=(const TdmMaster&) = delete;

  // Table names come from label files: only letters, digits and underscores, not starting with a
  // digit; any other name throws EVantrelError before a statement runs.
  static void CheckTableName(const QString& tbName);
  // The text columns a save item may fill, in table order: SN_200, FIELD_50_01 to FIELD_500_02.
  static const QStringList& TextColumns();
  // The checked name quoted for a statement.
  static QString QuotedTableName(const QString& tbName);
  // The insert's columns (every column but ID) in order; save items fill them by name.
  static const QStringList& InsertColumns();

  bool IsTableExist(const QString& tbName);
  void CreateTable(const QString& tbName);
  // One row: the save items' values by their field names (a name that is no column throws), the
  // first serial's value, the label date, the insert time and the trigger count. Engine failures
  // throw EVantrelError with the engine's message (a repeated SN_200 holds "UNIQUE").
  void SaveData(const QString& tbName, const std::vector<std::unique_ptr<TLabelSaveItem>>& listSaveItems,
                const QDate& label_date, int nTriggerCnt, int64_t label_sn);
  // The greatest LABEL_SN of the day sDate ("yyyy-mm-dd"), 0 when none; an empty name gives 0 and a
  // missing table is created first.
  int64_t GetDataCount(const QString& tbName, const QString& sDate);

  QString ConnectionName() const { return FConnectionName; }

private:
  QString FConnectionName;
};

// The process's print-record store: the one set at start-up, else one made on first use in the
// program folder; not owned when set.
TdmMaster& ProcessMaster();
void SetProcessMaster(TdmMaster* master);
