#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UFakeDatabaseServer.h"
#include "USqlTestTable.h"
#include "elements/ULabelText.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar2D.h"
#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"
#include "tests/barcode/Barcode2DDecode.h"
#include "tests/model/URecordingPrinterDevice.h"

// Labels printed from the started database servers, each page read back by a decoder.

namespace {

class SqlPrint : public ::testing::TestWithParam<TSqlTestServer> {
protected:
  void SetUp() override
  {
    const TSqlTestServer& server = GetParam();
    if (!server.Started()) VANTREL_SKIP_WITHOUT_SERVICE(server.Name << " server not started");
    RegisterElementClasses();
    SetProcessPrinterDevice(&FDevice);
    SetProcessSqlSource(&ProcessSqlConnection());
    FDoc.SetDataTable(&FTable);
    ASSERT_NO_FATAL_FAILURE(FDb.Open(server, "VP_", *FDoc.LabelSql()));
    FDoc.FPaperWidth = FDoc.FWidth = 40_mm;
    FDoc.FPaperHeight = FDoc.FHeight = 40_mm;
    FQR = static_cast<TLabelBar2D*>(FDoc.AddItem(std::make_unique<TLabelBar2D>(&FDoc)));
    FQR->SetLeft(4_mm);
    FQR->SetTop(4_mm);
    FQR->SetRight(36_mm);
    FQR->SetBottom(36_mm);
  }
  void TearDown() override
  {
    SetProcessSqlSource(nullptr);
    SetProcessPrinterDevice(nullptr);
  }

  TSqlTestTable FDb;
  TDataTable FTable;
  TLabelPrint FDoc;
  TLabelBar2D* FQR{nullptr};
  TRecordingPrinterDevice FDevice;
};

// DECIMAL, NUMERIC, BIGINT and DOUBLE values print digit for digit, in plain notation, as the
// database holds them.
TEST_P(SqlPrint, NumbersPrintAsTheDatabaseHoldsThem)
{
  const bool mysql = GetParam().DriverID == TLabelSql::MySQL;
  const QString table = FDb.Name();
  ASSERT_TRUE(FDb.ExecDdl("create table " + table + " (ID integer not null primary key, D decimal(" +
                          (mysql ? "20" : "18") + ",0), N numeric(12,4), B bigint, F double precision)"));
  FDb.Exec("insert into " + table + " values (1, 376123450000000017, 12.3456, 9007199254740993, 1000000)");
  FDb.Exec("insert into " + table + " values (2, -5, -0.0001, -9007199254740993, 3.7612345e17)");
  FDoc.LabelSql()->SqlRead = {"select D, N, B, F from " + table + " order by ID"};
  FQR->SetText("[#$D$#]|[#$N$#]|[#$B$#]|[#$F$#]");
  FDoc.Print(1, 2, false, 0, QDate::currentDate(), false);
  ASSERT_EQ(FDevice.Pages.size(), 2u);
  const QTemporaryDir dir;
  std::vector<TProgramRun> reads;
  for (size_t i = 0; i < FDevice.Pages.size(); ++i) {
    const QString png = dir.filePath(QString("page%1.png").arg(i));
    ASSERT_TRUE(FDevice.Pages[i].save(png));
    reads.emplace_back("ZXingReader", QStringList{"-format", "QRCode", png});
  }
  RunSideBySide(reads);
  EXPECT_EQ(ParseZXingOutput(reads[0].Out).Bytes, "376123450000000017|12.3456|9007199254740993|1000000");
  EXPECT_EQ(ParseZXingOutput(reads[1].Out).Bytes, "-5|-0.0001|-9007199254740993|376123450000000000");
}

// A column that the query does not give stops the job before anything prints, as a missing
// data-table field does.
TEST_P(SqlPrint, AMissingColumnStopsTheJob)
{
  ASSERT_TRUE(FDb.ExecDdl("create table " + FDb.Name() + " (ID integer not null primary key, CODE varchar(20))"));
  FDb.Exec("insert into " + FDb.Name() + " values (1, 'A-1')");
  // Set before the query, which the designer would otherwise refuse at once.
  FQR->SetText("[#$CODE$#]-[#$LOT$#]");
  FDoc.LabelSql()->SqlRead = {"select CODE from " + FDb.Name()};
  EXPECT_EQ(ThrownMessage([&] { FDoc.Print(1, 1, false, 0, QDate::currentDate(), false); }), "Field 'LOT' not found");
  EXPECT_EQ(FDevice.Begun, 0);
  EXPECT_TRUE(FDevice.Pages.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, SqlPrint, ::testing::Values(MariaDbServer(), FirebirdServer()),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace

// A label whose SQL source floods it with rows costs label-png little time and memory: the result is
// refused once it holds as much as a result may. Rows of 250 characters reach the byte limit after
// fewer rows than the client library's own cost per row would make slow under a sanitizer.
TEST(SqlPrintBounds, AServerThatFloodsRowsCostsLittle)
{
  RegisterElementClasses();
  const TFakeDatabaseServer server(TFakeDatabaseServer::TMode::Flood, 250);
  const QTemporaryDir dir;
  const QString label = dir.filePath("flood.mpt");
  {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.LabelSql()->DriverID = TLabelSql::MySQL;
    doc.LabelSql()->Server = QString("127.0.0.1:%1").arg(server.Port());
    doc.LabelSql()->SqlRead = {"select CODE from t"};
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("[#$CODE$#]");
    doc.SaveToFile(label);
  }
  const TChildUsage run = RunMeasured(BinDir() + "/label-png", {label, dir.filePath("out.png")});
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  RecordProperty("CpuSeconds", QString::number(run.CpuSeconds).toStdString());
  RecordProperty("PeakMiB", QString::number(run.PeakRssMiB).toStdString());
  EXPECT_GT(server.RowBytesSent(), TSqlLimits().MaxBytes);
  EXPECT_LT(run.CpuSeconds, 5.0);
  EXPECT_LT(run.PeakRssMiB, 300 * KMemoryBoundFactor);
}
