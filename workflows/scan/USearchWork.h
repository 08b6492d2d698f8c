#pragma once

#include "workflows/scan/UScanWorkBase.h"

class TLabelPrint;
class TLabelSearchSet;

// Search print: a scanned code finds a record of the data table or the SQL source by one field,
// ignoring case, and prints that record.
class TFmSearchWork : public TFmScanWorkBase {
  Q_OBJECT
public:
  explicit TFmSearchWork(QWidget* parent = nullptr);

  void SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint);

protected:
  bool PortSettings(TPortSetting& setting) const override;
  void KeyboardScan(const QString& text) override;
  void SerialScan(const QByteArray& block) override;

private:
  // Finds, prints and logs; a serial search prints one copy and leaves the stored SQL record.
  void Search(const QString& text, bool bySerial);
  bool LocateInDataTable(const QString& text);
  bool LocateInSql(const QString& text);
  void PrintFound(int copies);

  TLabelSearchSet* aSet{nullptr};
};
