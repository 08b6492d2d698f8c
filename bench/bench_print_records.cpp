// The print-record browser over 200,000 records of a real "data.db3": opening it on a six-month range
// and exporting the range to XLSX. "maxrss_MiB" is the process's peak resident size: run one
// benchmark per process (--benchmark_filter) to read it for that benchmark.
#include <QApplication>
#include <QDateEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "model/ULabelSaveItem.h"
#include "model/UdmMaster.h"
#include "workflows/sources/UDataBrow.h"

namespace {

constexpr int KRecords = 200000;
const QDate KFirstDay(2024, 1, 1);

void ReportPeakMemory(benchmark::State& state)
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxrss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

// Records spread evenly over the six months from the first of January, two save-item columns filled.
struct TRecordStore {
  QTemporaryDir Dir;
  std::unique_ptr<TdmMaster> Master;
  std::vector<std::unique_ptr<TLabelSaveItem>> Items;
  TRecordStore()
  {
    Master = std::make_unique<TdmMaster>(Dir.filePath("data.db3"));
    Master->CreateTable("LabelLog");
    QSqlDatabase db = QSqlDatabase::database(Master->ConnectionName());
    db.transaction();
    QSqlQuery q(db);
    q.prepare("insert into LabelLog (SN_200, FIELD_50_01, USER_NAME, LABEL_SN, LABEL_DATE, PRINT_TIME, TRIGGER_CNT) "
              "values (?, ?, 'admin', ?, ?, ?, 1)");
    const qint64 span = qint64(KFirstDay.daysTo(KFirstDay.addMonths(6))) * 86400;
    for (int r = 0; r < KRecords; ++r) {
      const QDateTime time = QDateTime(KFirstDay.startOfDay()).addSecs(span * r / KRecords);
      q.addBindValue(QString::number(6901234500000LL + r));
      q.addBindValue(QStringLiteral("批次-%1").arg(r / 1000));
      q.addBindValue(r + 1);
      q.addBindValue(time.date().toString("yyyy-MM-dd"));
      q.addBindValue(time.toString("yyyy-MM-dd hh:mm:ss"));
      if (!q.exec())
        qFatal("cannot fill data.db3");
    }
    db.commit();
    Items.push_back(std::make_unique<TLabelSaveItem>("SN_200", QString::fromUtf8("条码"), "[#(field1)#]"));
    Items.push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", QString::fromUtf8("批次"), "x"));
  }
};

TRecordStore& Store()
{
  static TRecordStore store;
  return store;
}

void Search(TFmDataBrow& browser)
{
  browser.dateStart->setDate(KFirstDay);
  browser.dateEnd->setDate(KFirstDay.addMonths(6));
  browser.ActionSearchExecute();
}

// From an empty browser to the first screen of a six-month range shown.
void BM_BrowseSixMonths(benchmark::State& state)
{
  Store();
  for (auto _ : state) {
    TFmDataBrow browser(nullptr, Store().Master.get());
    browser.SetList("LabelLog", Store().Items);
    Search(browser);
    browser.show();
    QApplication::processEvents();
  }
  state.counters["records"] = KRecords;
  ReportPeakMemory(state);
}
BENCHMARK(BM_BrowseSixMonths)->Unit(benchmark::kMillisecond)->Iterations(3);

// The browser open on the range, then every record written to an XLSX workbook.
void BM_ExportSixMonthsXlsx(benchmark::State& state)
{
  TFmDataBrow browser(nullptr, Store().Master.get());
  browser.SetList("LabelLog", Store().Items);
  Search(browser);
  const QString file = Store().Dir.filePath("export.xlsx");
  browser.FChooseFile = [file] { return file; };
  browser.FShowMessage = [](const QString&, const QString&) {};
  for (auto _ : state)
    browser.ActionExportExecute();
  state.counters["records"] = KRecords;
  ReportPeakMemory(state);
}
BENCHMARK(BM_ExportSixMonthsXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
