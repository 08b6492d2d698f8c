#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "elements/UElementClasses.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "platform/UProgramDir.h"
#include "tests/workflows/PrintServerClient.h"
#include "ui/UQPrinterDevice.h"
#include "workflows/service/UPrintServer.h"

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

// The requests from one client thread each, all at once; this thread runs the service's events, as the
// program's does, until every reply is in. Returns how many were printed.
int AskAllAndWait(quint16 port, const std::vector<QByteArray>& requests)
{
  std::atomic<int> left{static_cast<int>(requests.size())};
  std::atomic<int> printed{0};
  QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
  std::vector<std::thread> clients;
  for (const QByteArray& request : requests)
    clients.emplace_back([&, request] {
      if (AskService(port, {request}).startsWith("OK,"))
        ++printed;
      if (--left == 0)
        dispatcher->wakeUp();
    });
  while (left > 0)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  for (std::thread& client : clients)
    client.join();
  return printed;
}

QString TmpfsFolder()
{
  return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vantrel-bench-XXXXXX")
                                                   : QDir::tempPath() + QStringLiteral("/vantrel-bench-XXXXXX");
}

// Whole requests over loopback TCP from one client or several at once: connect, send, read the request,
// load the label, set its parameter, print one label to a PDF file at 300 dpi, save the label, answer,
// with the service's log file written as in the program. The folder is on tmpfs where there is one, so
// the disk's flushes do not set the pace.
void BM_PrintServiceRequests(benchmark::State& state)
{
  const int clients = static_cast<int>(state.range(0));
  QTemporaryDir dir(TmpfsFolder());
  SetProgramDir(dir.path());
  RegisterElementClasses();
  gSet = new TGSET(dir.filePath(QStringLiteral("Setting.ini")), dir.filePath(QStringLiteral("LastFiles.ini")));
  gLog = new TLog;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("job.pdf")));
  printer.setResolution(300);
  TPdfFilePrinter device(printer);
  SetProcessPrinterDevice(&device);
  const QString label = MakeOneTextLabel(dir.filePath(QStringLiteral("one.mpt")));
  const quint16 port = FreePort();
  {
    TFmPrintServer window;
    window.txtPort()->setValue(port);
    window.ActStartExecute();
    int n = 0;
    for (auto _ : state) {
      std::vector<QByteArray> requests;
      for (int i = 0; i < clients; ++i)
        requests.push_back(QStringLiteral(R"({"FILE_NAME":"%1","P_code":"VT%2"})")
                             .arg(label)
                             .arg(++n, 8, 10, QLatin1Char('0'))
                             .toUtf8());
      if (AskAllAndWait(port, requests) != clients) {
        state.SkipWithError("request not printed");
        break;
      }
    }
  }
  state.counters["requests_per_s"] =
    benchmark::Counter(static_cast<double>(state.iterations() * clients), benchmark::Counter::kIsRate);
  SetProcessPrinterDevice(nullptr);
  delete gLog;
  gLog = nullptr;
  delete gSet;
  gSet = nullptr;
  SetProgramDir(QString());
}
// 200 requests in all, from one client and from eight at once.
BENCHMARK(BM_PrintServiceRequests)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrintServiceRequests)->Arg(8)->Iterations(25)->Unit(benchmark::kMillisecond)->UseRealTime();

// Qt's own floor beside it: the same page with the same text written by QPdfWriter to a PDF file on the
// same tmpfs, nothing else. Qt embeds the font subset anew in every document, with a map back to
// Unicode built by looking up every character of the Basic Multilingual Plane in the font.
void BM_QtPdfOneTextDocument(benchmark::State& state)
{
  QTemporaryDir dir(TmpfsFolder());
  QFont font(QStringLiteral("微软雅黑"));
  font.setPixelSize(58);
  int n = 0;
  for (auto _ : state) {
    QPdfWriter writer(dir.filePath(QStringLiteral("qt.pdf")));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(60, 40), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.setFont(font);
    painter.drawText(QPointF(24, 100), QStringLiteral("VT%1").arg(++n, 8, 10, QLatin1Char('0')));
    if (!painter.end()) {
      state.SkipWithError("PDF not written");
      break;
    }
  }
  state.counters["documents_per_s"] =
    benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QtPdfOneTextDocument)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
