#include <QPrinter>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "elements/UElementClasses.h"
#include "elements/ULabelText.h"
#include "model/UDataTable.h"
#include "model/UGSet.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/UQPrinterDevice.h"
#include "platform/UProgramDir.h"
#include "tests/workflows/PrintServerClient.h"
#include "workflows/UPrintServer.h"

namespace {

// A PDF file that the service sees as the installed printer "PDF".
class TPdfFilePrinter : public TQPrinterDevice {
public:
  using TQPrinterDevice::TQPrinterDevice;
  QStringList PrinterNames() override { return {QStringLiteral("PDF")}; }
};

QString MakeOneTextLabel(const QString& path)
{
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.FPrinterName = QStringLiteral("PDF");
  doc.FWidth = doc.FPaperWidth = 60_mm;
  doc.FHeight = doc.FPaperHeight = 40_mm;
  doc.Paras().push_back(std::make_unique<TLabelPara>(QStringLiteral("code"), QStringLiteral("A1"), 0));
  auto text = std::make_unique<TLabelText>(&doc);
  text->SetLeft(2_mm);
  text->SetTop(2_mm);
  text->SetWidth(50_mm);
  text->SetHeight(10_mm);
  text->SetText(QStringLiteral("[#%code%#]"));
  doc.AddItem(std::move(text));
  doc.SaveToFile(path);
  return path;
}

// Whole requests over loopback TCP, one after another: connect, send, read the request, load the
// label, set its parameter, print one label to a PDF file at 300 dpi, save the label, answer.
void BM_PrintServiceRequests(benchmark::State& state)
{
  QTemporaryDir dir;
  SetProgramDir(dir.path());
  RegisterElementClasses();
  gSet = new TGSET(dir.filePath(QStringLiteral("Setting.ini")), dir.filePath(QStringLiteral("LastFiles.ini")));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("job.pdf")));
  printer.setResolution(300);
  TPdfFilePrinter device(printer);
  SetProcessPrinterDevice(&device);
  const QString label = MakeOneTextLabel(dir.filePath(QStringLiteral("one.mpt")));
  quint16 port = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port = probe.serverPort();
  }
  {
    TFmPrintServer window;
    window.txtPort()->setValue(port);
    window.ActStartExecute();
    int n = 0;
    for (auto _ : state) {
      const QByteArray request =
        QStringLiteral(R"({"FILE_NAME":"%1","P_code":"VT%2"})").arg(label).arg(++n, 8, 10, QLatin1Char('0')).toUtf8();
      if (!AskAndWait(port, request).startsWith("OK,")) {
        state.SkipWithError("request not printed");
        break;
      }
    }
  }
  state.counters["requests_per_s"] =
    benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  SetProcessPrinterDevice(nullptr);
  delete gSet;
  gSet = nullptr;
  SetProgramDir(QString());
}
BENCHMARK(BM_PrintServiceRequests)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
