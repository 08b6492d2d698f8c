// Importing and exporting a 100,000-row data table: CSV and XLSX in, text, XLSX and (at the format's
// 65,536-row limit) XLS in and out, and an XLS sheet of dates in; CSV into the shared rows of the
// settings database. The CSV
// import runs beside Python's csv module on the same file and the XLS import beside xlrd
// ("peer_ms", "ratio" = ours / peer's).
// "peak_MiB" is the peak resident size of a fresh run of this program that imports the file once
// (with the workbook helper, for XLS), and "peer_peak_MiB" the same of the Python process.
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <minizip/zip.h>
#include <sys/resource.h>
#include <stdexcept>

#include "formats/UDataTable.h"
#include "model/UdmBar.h"
#include "platform/UProgramDir.h"
#include "workflows/data/UDataImport.h"

namespace {

constexpr int KRows = 100000;
constexpr int KXlsRows = 65535;  // the header row takes the last one
// The file that a run started for its peak memory imports, and nothing else.
constexpr char KOnceFile[] = "VANTREL_BENCH_IMPORT_ONCE";

QStringList Fields(int count)
{
  QStringList names;
  for (int i = 1; i <= count; ++i)
    names << QStringLiteral("field%1").arg(i);
  return names;
}

// Ten columns: a 13-digit code, a name with Chinese text and eight short values.
void FillTable(TDataTable& table, int rows)
{
  table.Reopen();
  QStringList lines;
  for (int r = 0; r < rows; ++r)
    lines << QStringLiteral("%1,产品 %2,a,b,c,d,e,f,g,h").arg(6901234500000LL + r).arg(r);
  ImportLinesToDataSet(lines, table, Fields(10), QStringLiteral(","), 0);
}

void WriteFileText(const QString& path, const QByteArray& text)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) throw std::runtime_error("cannot write");
}

// The same rows as comma-separated text, every tenth name holding a comma and so quoted.
void WriteCommaCsv(const QString& path, int rows)
{
  QByteArray text;
  for (int r = 0; r < rows; ++r) {
    const QByteArray name = r % 10 ? QStringLiteral("产品 %1").arg(r).toUtf8() : QStringLiteral("\"产品 %1, 大\"").arg(r).toUtf8();
    text += QByteArray::number(6901234500000LL + r) + ',' + name + ",a,b,c,d,e,f,g,h\r\n";
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) throw std::runtime_error("cannot write");
}

// Realistic rows: a code, a quoted Chinese name (some holding a comma or doubled quotes), a date, a
// time, decimals, a quantity, a batch, a unit and a remark, as exports of order systems look.
void WriteRealisticCsv(const QString& path, int rows)
{
  static const char* const names[] = {"华为 Mate 手机", "蓝月亮洗衣液", "农夫山泉 550ml", "伊利纯牛奶", "得力订书机"};
  static const char* const units[] = {"件", "箱", "瓶", "kg"};
  QByteArray text = "code,name,date,time,price,weight,qty,batch,unit,remark\r\n";
  for (int r = 0; r < rows; ++r) {
    QByteArray name = QByteArray(names[r % 5]) + ' ' + QByteArray::number(r % 997);
    if (r % 7 == 0) name += ", 大号";
    if (r % 11 == 0) name += " \"\"特价\"\"";
    const QDate day = QDate(2024, 1, 1).addDays(r % 700);
    text += QByteArray::number(6901234500000LL + r) + ",\"" + name + "\"," + day.toString(Qt::ISODate).toLatin1() + ',' +
            QByteArray::number(r % 24) + ':' + QByteArray::number(10 + r % 50) + ":00," +
            QByteArray::number(double(r % 10000) / 100.0, 'f', 2) + ',' + QByteArray::number(0.125 * (r % 97), 'f', 3) +
            ',' + QByteArray::number(r % 500) + ",B" + QByteArray::number(20240000 + r % 9999) + ',' + units[r % 4] +
            (r % 3 ? ",\r\n" : ",\"含税, 已核对\"\r\n");
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) throw std::runtime_error("cannot write");
}

struct TFixture {
  QTemporaryDir Dir;
  TDataTable Table;
  QString Txt;
  QString Csv;
  QString Xlsx;
  TFixture()
  {
    FillTable(Table, KRows);
    Txt = Dir.filePath("data.txt");
    Csv = Dir.filePath("data.csv");
    Xlsx = Dir.filePath("data.xlsx");
    ExportDataSetToText(Txt, Table, Fields(10), false, '\t');
    WriteCommaCsv(Csv, KRows);
    ExportDataSetToExcel(Xlsx, QString(), Table, Fields(10));
  }
};

// One import as the data window runs it: text by its extension, else a workbook's first sheet.
void ImportFile(const QString& file, TDataTable& table)
{
  const TExcelImportUi ui{[](const QStringList&) { return 1; }, [](const QString&) {}, [] {}, KWorkbookCpuSeconds};
  if (file.endsWith(".csv")) ImportTextFileToDataSet(file, table, Fields(10), QStringLiteral(","), 0);
  else if (file.endsWith(".txt")) ImportTextFileToDataSet(file, table, Fields(10), QStringLiteral("\t"), 0);
  else ImportExcelToDataSet(file, table, Fields(10), 1, 0, false, true, ui);
}

// The peak resident size of this process in KiB: the high-water mark of its own memory, which
// starts afresh with the program (unlike the resource usage of a started process).
qint64 PeakKiB()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

void ImportOnce(benchmark::State& state)
{
  TDataTable table;
  // A refused file is measured as well; it reads as -1 rows.
  bool refused = false;
  for (auto _ : state) {
    try {
      ImportFile(qEnvironmentVariable(KOnceFile), table);
    } catch (const std::exception&) {
      refused = true;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::printf("peak_kib %lld rows %d cpu_s %.2f\n", PeakKiB(), refused ? -1 : table.RecordCount(), cpu);
}
const bool KOnceRegistered =
    qEnvironmentVariableIsSet(KOnceFile) && benchmark::RegisterBenchmark("BM_ImportOnce", ImportOnce)->Iterations(1);

// A fresh run of this program importing a file once: its peak resident size in MiB, its CPU seconds
// and the rows read (-1 when the file was refused); all -1 when the run failed. A workbook helper's
// own memory is not included.
struct TOnceRun {
  double PeakMiB{-1};
  double CpuSeconds{-1};
  int Rows{-1};
};
TOnceRun ImportPeakAndCpu(const QString& file)
{
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(KOnceFile), file);
  run.setProcessEnvironment(env);
  run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--benchmark_filter=^BM_ImportOnce")});
  if (!run.waitForFinished(600000) || run.exitCode() != 0) return {};
  for (const QByteArray& line : run.readAllStandardOutput().split('\n'))
    if (line.startsWith("peak_kib ")) {
      const QList<QByteArray> values = line.split(' ');
      return {values.value(1).toDouble() / 1024.0, values.value(5).toDouble(), values.value(3).toInt()};
    }
  return {};
}

double ImportPeakMiB(const QString& file)
{
  return ImportPeakAndCpu(file).PeakMiB;
}

// A Python peer reading the file: its time in ms and peak in MiB, and the rows it read.
struct TPeerRun {
  double Ms{-1};
  double PeakMiB{-1};
  int Rows{0};
};
TPeerRun RunPeer(const QString& python, const char* reading, const QString& file)
{
  const QString script = QStringLiteral(R"(
import sys, time
t = time.perf_counter()
%1
t = time.perf_counter() - t
peak = [l for l in open('/proc/self/status') if l.startswith('VmHWM:')][0].split()[1]
print(len(rows), t * 1000, int(peak) / 1024)
)").arg(QString::fromLatin1(reading));
  QProcess peer;
  peer.start(python, {QStringLiteral("-c"), script, file});
  if (!peer.waitForFinished(600000) || peer.exitCode() != 0) return {};
  const QStringList out = QString::fromLatin1(peer.readAllStandardOutput()).split(' ');
  if (out.size() != 3) return {};
  return {out[1].toDouble(), out[2].toDouble(), out[0].toInt()};
}

// Python's csv module reading the file, in the given encoding, into a list of rows.
TPeerRun PythonCsv(const QString& file, const char* encoding = "utf-8")
{
  const QByteArray reading = QByteArray(R"(import csv
with open(sys.argv[1], newline='', encoding=')") + encoding + R"(') as f:
    rows = list(csv.reader(f)))";
  return RunPeer(QStringLiteral("python3"), reading.constData(), file);
}

// xlrd (Debian's package, so Debian's Python) reading the first sheet's values row by row.
TPeerRun PythonXlrd(const QString& file)
{
  return RunPeer(QStringLiteral("/usr/bin/python3"), R"(import xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
rows = [sheet.row_values(r) for r in range(sheet.nrows)])", file);
}

// openpyxl (Debian's package) reading the first sheet's values row by row, in its streaming mode.
TPeerRun PythonOpenpyxl(const QString& file)
{
  return RunPeer(QStringLiteral("/usr/bin/python3"), R"(import openpyxl
sheet = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]
rows = list(sheet.iter_rows(values_only=True)))", file);
}

void AddPeer(benchmark::State& state, double ms, const TPeerRun& peer)
{
  state.counters["peer_ms"] = peer.Ms;
  state.counters["ratio"] = ms / peer.Ms;
  state.counters["peer_peak_MiB"] = peer.PeakMiB;
}

TFixture& Fixture()
{
  static TFixture fixture;
  return fixture;
}

// Runs the import once per iteration into the emptied table, timing only the import; the mean in ms.
template <class F> double TimedImportMs(benchmark::State& state, TDataTable& table, F import)
{
  QElapsedTimer timer;
  qint64 ns = 0;
  for (auto _ : state) {
    table.Reopen();
    timer.start();
    import();
    ns += timer.nsecsElapsed();
  }
  return double(ns) / 1e6 / double(state.iterations());
}

void BM_ImportCsv(benchmark::State& state)
{
  TDataTable table;
  const QString csv = Fixture().Csv;  // built before the timing starts
  const double ms = TimedImportMs(state, table, [&] { ImportTextFileToDataSet(csv, table, Fields(10), QStringLiteral(","), 0); });
  if (table.RecordCount() != KRows || table.FieldText("field2") != QStringLiteral("产品 99999"))
    state.SkipWithError("rows read wrongly");
  state.SetItemsProcessed(state.iterations() * KRows);
  const TPeerRun peer = PythonCsv(csv);
  if (peer.Rows != KRows) state.SkipWithError("python3 did not read the file");
  AddPeer(state, ms, peer);
  state.counters["peak_MiB"] = ImportPeakMiB(csv);
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

// Realistic rows (quoted Chinese names, dates, decimals, quoted commas and doubled quotes) beside
// Python's csv module on the same file: 100,000 rows timed, then the peak of a fresh import of the
// rows given ("file_MiB" the file's size, "peak_ratio" our peak over it).
void BM_ImportRealisticCsv(benchmark::State& state)
{
  const int rows = int(state.range(0));
  const QString csv = Fixture().Dir.filePath(QStringLiteral("real%1.csv").arg(rows));
  WriteRealisticCsv(csv, rows);
  TDataTable table;
  const double ms = TimedImportMs(state, table, [&] { ImportTextFileToDataSet(csv, table, Fields(10), QStringLiteral(","), 1); });
  if (table.RecordCount() != rows || !table.FieldText("field2").startsWith(QStringLiteral("得力订书机")))
    state.SkipWithError("rows read wrongly");
  state.SetItemsProcessed(state.iterations() * rows);
  const TPeerRun peer = PythonCsv(csv);
  if (peer.Rows != rows + 1) state.SkipWithError("python3 did not read the file");
  AddPeer(state, ms, peer);
  const double fileMiB = double(QFileInfo(csv).size()) / 1048576.0;
  state.counters["file_MiB"] = fileMiB;
  state.counters["peak_MiB"] = ImportPeakMiB(csv);
  state.counters["peak_ratio"] = state.counters["peak_MiB"] / fileMiB;
  QFile::remove(csv);
}
BENCHMARK(BM_ImportRealisticCsv)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Lines of every shape beside Python's csv module on the same file: "a" on each line, as many as a
// table holds (2 MB) and ten times as many (refused at the record limit); twenty and a hundred
// one-character fields a line; twenty Windows-1252 characters a line (the locale's code page, which
// Python is told). "peak_MiB" of a fresh import, "peak_ratio" its growth over the program's start over
// the file's size.
struct TCsvShape {
  QByteArray Line;
  int Lines;
  const char* Encoding;
};
const TCsvShape KCsvShapes[] = {
    {"a\n", 1'000'000, "utf-8"},
    {"a\n", 10'000'000, "utf-8"},
    {QByteArray("a,").repeated(19) + "a\n", 1'000'000, "utf-8"},
    {QByteArray("a,").repeated(99) + "a\n", 250'000, "utf-8"},
    {QByteArray("\xE9,").repeated(19) + "\xE9\n", 1'000'000, "cp1252"},
};

void BM_ImportCsvShapes(benchmark::State& state)
{
  const TCsvShape& shape = KCsvShapes[state.range(0)];
  const QByteArray locale = qgetenv("LC_ALL");
  qputenv("LC_ALL", "de_DE.UTF-8");
  const QString csv = Fixture().Dir.filePath(QStringLiteral("shape%1.csv").arg(state.range(0)));
  WriteFileText(csv, shape.Line.repeated(shape.Lines));
  TDataTable table;
  const double ms = TimedImportMs(state, table, [&] {
    try {
      ImportTextFileToDataSet(csv, table, Fields(20), QStringLiteral(","), 0);
    } catch (const std::exception&) {
      // refused past the record limit
    }
  });
  state.SetItemsProcessed(state.iterations() * shape.Lines);
  const TPeerRun peer = PythonCsv(csv, shape.Encoding);
  if (peer.Rows != shape.Lines) state.SkipWithError("python3 did not read the file");
  AddPeer(state, ms, peer);
  const double fileMiB = double(QFileInfo(csv).size()) / 1048576.0;
  const double empty = ImportPeakMiB(Fixture().Dir.filePath("none.csv"));
  state.counters["file_MiB"] = fileMiB;
  state.counters["peak_MiB"] = ImportPeakMiB(csv);
  state.counters["peak_ratio"] = (state.counters["peak_MiB"] - empty) / fileMiB;
  state.counters["peer_peak_ratio"] = state.counters["peer_peak_MiB"] / fileMiB;
  QFile::remove(csv);
  if (locale.isNull()) qunsetenv("LC_ALL");
  else qputenv("LC_ALL", locale);
}
BENCHMARK(BM_ImportCsvShapes)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same rows TAB-separated, as the text export writes them.
void BM_ImportText(benchmark::State& state)
{
  TDataTable table;
  const QString txt = Fixture().Txt;
  for (auto _ : state) {
    table.Reopen();
    ImportTextFileToDataSet(txt, table, Fields(10), QStringLiteral("\t"), 0);
  }
  state.SetItemsProcessed(state.iterations() * KRows);
  state.counters["peak_MiB"] = ImportPeakMiB(txt);
}
BENCHMARK(BM_ImportText)->Unit(benchmark::kMillisecond)->Iterations(2);

// The data window's import with shared data on: every row written into "tb1" of a copy of the
// shipped settings database, all in one transaction.
void BM_ImportCsvIntoSharedRows(benchmark::State& state)
{
  const QString csv = Fixture().Txt;
  QTemporaryDir dir;
  QFile::copy(ProgramFile("kolo.db3"), dir.filePath("kolo.db3"));
  SetProgramDir(dir.path());
  {
    TdmBar dm(true);
    for (auto _ : state) {
      state.PauseTiming();
      QSqlQuery(dm.connLite()).exec("delete from tb1");
      dm.OpenSharedRows();
      state.ResumeTiming();
      dm.qrData_A.Bulk([&] { ImportTextFileToDataSet(csv, dm.qrData_A, Fields(10), QStringLiteral("\t"), 0); });
    }
    if (dm.qrData_A.RecordCount() != KRows) state.SkipWithError("rows missing");
    // What a print job's end and every import or clear cost on top: reading the rows back.
    QElapsedTimer reread;
    reread.start();
    dm.OpenSharedRows();
    state.counters["reread_ms"] = double(reread.elapsed());
  }
  SetProgramDir(QString());
  state.SetItemsProcessed(state.iterations() * KRows);
}
BENCHMARK(BM_ImportCsvIntoSharedRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// Beside openpyxl on the same workbook.
void BM_ImportXlsx(benchmark::State& state)
{
  TDataTable table;
  const double ms = TimedImportMs(state, table, [&] { ImportFile(Fixture().Xlsx, table); });
  if (table.RecordCount() != KRows) state.SkipWithError("rows read wrongly");
  state.SetItemsProcessed(state.iterations() * KRows);
  const TPeerRun peer = PythonOpenpyxl(Fixture().Xlsx);
  if (peer.Rows != KRows + 1) state.SkipWithError("openpyxl did not read the file");
  AddPeer(state, ms, peer);
  state.counters["peak_MiB"] = ImportPeakMiB(Fixture().Xlsx);
}
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportText(benchmark::State& state)
{
  for (auto _ : state)
    ExportDataSetToText(Fixture().Dir.filePath("out.txt"), Fixture().Table, Fields(10), false, '\t');
  state.SetItemsProcessed(state.iterations() * KRows);
}
// A workbook of a megabyte or two whose parts inflate to just under the caps: a sheet of rows of 20
// numbers and shared strings filling the rest. Refused or read, in a fresh run of this program:
// "peak_MiB" and "cpu_s" of that run.
void BM_ImportWorkbookUnderTheCaps(benchmark::State& state)
{
  const QString path = Fixture().Dir.filePath("caps.xlsx");
  const auto part = [](zipFile zip, const char* name, const QByteArray& text) {
    zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
    zipWriteInFileInZip(zip, text.constData(), unsigned(text.size()));
    zipCloseFileInZip(zip);
  };
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  part(zip, "xl/_rels/workbook.xml.rels",
       R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)");
  part(zip, "xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)");
  const QByteArray strings = QByteArray("<si><t/></si>").repeated((47 << 20) / 13);
  part(zip, "xl/sharedStrings.xml", "<sst>" + strings + "</sst>");
  const QByteArray row = "<row>" + QByteArray("<c><v>0</v></c>").repeated(20) + "</row>";
  part(zip, "xl/worksheets/sheet1.xml",
       "<worksheet><sheetData>" + row.repeated((95 << 20) / row.size()) + "</sheetData></worksheet>");
  zipClose(zip, nullptr);
  TOnceRun run;
  for (auto _ : state)
    run = ImportPeakAndCpu(path);
  state.counters["file_MiB"] = double(QFileInfo(path).size()) / 1048576.0;
  state.counters["peak_MiB"] = run.PeakMiB;
  state.counters["cpu_s"] = run.CpuSeconds;
  state.counters["rows"] = run.Rows;
}
BENCHMARK(BM_ImportWorkbookUnderTheCaps)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportXlsx(benchmark::State& state)
{
  for (auto _ : state)
    ExportDataSetToExcel(Fixture().Dir.filePath("out.xlsx"), QString(), Fixture().Table, Fields(10));
  state.SetItemsProcessed(state.iterations() * KRows);
}
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportXls(benchmark::State& state)
{
  static TDataTable table;
  if (table.IsEmpty()) FillTable(table, KXlsRows);
  for (auto _ : state)
    ExportDataSetToExcel(Fixture().Dir.filePath("out.xls"), QString(), table, Fields(10));
  state.SetItemsProcessed(state.iterations() * KXlsRows);
}
BENCHMARK(BM_ExportXls)->Unit(benchmark::kMillisecond)->Iterations(3);

// The library reads in a helper process; this includes starting it (once for a one-sheet workbook).
// `last` is the text the last row's first cell must read.
void BenchImportXls(benchmark::State& state, const QString& xls, const QString& last)
{
  TDataTable table;
  const double ms = TimedImportMs(state, table, [&] { ImportFile(xls, table); });
  if (table.RecordCount() != KXlsRows || table.Value(KXlsRows - 1, TDataTable::FieldIndex("field1")).toString() != last)
    state.SkipWithError("rows read wrongly");
  state.SetItemsProcessed(state.iterations() * KXlsRows);
  const TPeerRun peer = PythonXlrd(xls);
  if (peer.Rows != KXlsRows + 1) state.SkipWithError("xlrd did not read the file");
  AddPeer(state, ms, peer);
  state.counters["peak_MiB"] = ImportPeakMiB(xls);
}

void BM_ImportXls(benchmark::State& state)
{
  const QString xls = Fixture().Dir.filePath("in.xls");
  TDataTable table;
  FillTable(table, KXlsRows);
  ExportDataSetToExcel(xls, QString(), table, Fields(10));
  BenchImportXls(state, xls, QString::number(6901234500000LL + KXlsRows - 1));
}
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond)->Iterations(3);

// A day of the dates sheet: years 1990 to 2031 across its rows and columns.
QDate SheetDate(int row, int col)
{
  return QDate(1990, 1, 1).addDays((qint64(row) * 7 + col * 1000) % 15000);
}

// The same rows of ten dates, as LibreOffice saves a text file whose columns it reads as dates: number
// cells of a date format. Empty when LibreOffice is not installed.
QString DatesWorkbook()
{
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  const QString csv = Fixture().Dir.filePath("dates.csv");
  QByteArray text = Fields(10).join(',').toUtf8() + "\n";
  for (int r = 0; r < KXlsRows; ++r) {
    QStringList dates;
    for (int c = 0; c < 10; ++c)
      dates << SheetDate(r, c).toString(Qt::ISODate);
    text += dates.join(',').toUtf8() + '\n';
  }
  QFile file(csv);
  if (soffice.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
  file.close();
  QStringList columns;
  for (int c = 1; c <= 10; ++c)
    columns << QStringLiteral("%1/5").arg(c);  // 5: a date, year first
  QProcess lo;
  lo.start(soffice, {"-env:UserInstallation=file://" + Fixture().Dir.filePath("profile"), "--headless",
                     "--infilter=CSV:44,34,76,1," + columns.join('/'), "--convert-to", "xls", "--outdir",
                     Fixture().Dir.path(), csv});
  lo.waitForFinished(300000);
  const QString xls = Fixture().Dir.filePath("dates.xls");
  return QFile::exists(xls) ? xls : QString();
}

void BM_ImportXlsDates(benchmark::State& state)
{
  const QString xls = DatesWorkbook();
  if (xls.isEmpty()) {
    state.SkipWithError("LibreOffice did not write the dates workbook");
    return;
  }
  BenchImportXls(state, xls, SheetDate(KXlsRows - 1, 0).toString(Qt::ISODate));
}
BENCHMARK(BM_ImportXlsDates)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
