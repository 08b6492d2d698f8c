#pragma once

#include <QStringList>
#include <optional>

#include "workflows/scan/UScanWorkBase.h"

class TLabelPrint;
class TLabelScanSet;

// Scan print: each scanned code (keyboard edit or serial scanner) becomes one parameter's value and
// prints, singly or collected into batches of records.
class TFmScanWork : public TFmScanWorkBase {
  Q_OBJECT
public:
  explicit TFmScanWork(QWidget* parent = nullptr);

  void SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint);
  void HandleBarcode(const QString& sBarcode);
  const QStringList& Collected() const { return listData; }

  QLabel* StatusBar_BatchCnt{nullptr};

protected:
  bool PortSettings(TPortSetting& setting) const override;
  void Started() override;
  void Stopped() override;
  void KeyboardScan(const QString& text) override;
  void SerialScan(const QByteArray& block) override;

private:
  // Prints the collected codes as one job; the failure of the job, its save or the scan log, empty
  // when all went well, none when the user stopped it before it printed. Every code whose label went
  // out is logged.
  std::optional<QString> PrintCollected();
  void AppendToLog(const QStringList& lines) const;
  void ShowStatus();

  TLabelScanSet* aSet{nullptr};
  QStringList listData;
};

// Appends each line's UTF-8 bytes and CR LF to the end of a file, which is created when missing;
// throws EVantrelError when the file cannot be written.
void AppendLinesToFile(const QString& fileName, const QStringList& lines);
