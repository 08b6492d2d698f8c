/*
 * Shared test helpers: fixtures that hold a program folder, locale variables or a file-size cap
 * only for their lifetime, small file and image writers, measurement of memory and CPU use in a
 * child process, polling waits, cross-process service locks, and scripted answers to modal
 * dialogs. The fixtures undo in their destructor or TearDown what their constructor or SetUp
 * changed. TModalAnswers polls every 5 ms for the active modal widget and applies the oldest
 * queued answer to it; Wait pumps events until every answer is used or 20 seconds pass.
 */
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cups/cups.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/UError.h"
#include "platform/UProgramDir.h"

void TProgramDirTest::SetUp()
{
  // ASSERT_TRUE returns from SetUp on failure, so the program folder is never pointed at a
  // directory that was not made.
  ASSERT_TRUE(FDir.isValid());
  SetProgramDir(FDir.path());
}

void TProgramDirTest::TearDown()
{
  SetProgramDir(QString());
}

QString TProgramDirTest::Path(const QString& relative) const
{
  return QDir(FDir.path()).filePath(relative);
}

TLocaleEnv::TLocaleEnv(const QByteArray& lcAll, const QByteArray& lcCtype, const QByteArray& lang)
{
  for (const auto& [name, value] : {std::pair{"LC_ALL", lcAll}, std::pair{"LC_CTYPE", lcCtype}, std::pair{"LANG", lang}}) {
    // An unset variable is kept as nullopt rather than an empty value, so the destructor can unset
    // it again instead of leaving it set but empty; an empty argument here likewise unsets the
    // variable.
    FOld.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
}

TLocaleEnv::~TLocaleEnv()
{
  for (const auto& [name, value] : FOld) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
}

TFileSizeLimit::TFileSizeLimit(qint64 bytes)
{
  // With SIGXFSZ ignored, a write past the cap fails with an error instead of killing the test
  // process.
  FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &FOld);
  rlimit limit = FOld;
  // Only the soft limit changes; a value above the hard limit makes setrlimit fail, which the
  // expectation reports.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

TFileSizeLimit::~TFileSizeLimit()
{
  // The limit goes back before the handler, so the fatal default for SIGXFSZ never returns while
  // the cap is still in force.
  setrlimit(RLIMIT_FSIZE, &FOld);
  std::signal(SIGXFSZ, FOldHandler);
}

QByteArray Encoded(const QImage& image, const char* format)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QString WriteA4Pdf(const QString& path)
{
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
  QPainter painter(&writer);
  painter.fillRect(QRect(0, 0, 2000, 2000), Qt::black);
  // The PDF is finished when painter and writer are destroyed, after the return value is built but
  // before the caller gets it.
  return path;
}

QString WriteWidePng(const QString& path)
{
  QImage image(800, 400, QImage::Format_RGB32);
  image.fill(Qt::black);
  image.save(path);
  return path;
}

QByteArray ReadFileBytes(const QString& path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
  // Missing parent folders are made first; a failed open ends the function through the assertion
  // without writing.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

QString ThrownMessage(const std::function<void()>& action)
{
  // Only EVantrelError is caught: other exceptions reach the test, and a normal return yields the
  // text "no error".
  try {
    action();
  } catch (const EVantrelError& e) {
    return e.Message();
  }
  return "no error";
}

TChildUsage RunMeasured(const QString& program, const QStringList& arguments)
{
  TChildUsage usage;
  QProcess run;
  run.start(BinDir() + "/run-measured", QStringList{program} + arguments);
  // A helper that cannot start, runs into failure or exits nonzero leaves usage at its defaults;
  // the wait has no time limit.
  if (!run.waitForFinished(-1) || run.exitCode() != 0)
    return usage;
  usage.Err = run.readAllStandardError();
  // Only the last output line is the report, e.g. "peak_kib=20480 cpu_ms=1500 exit=0" gives 20
  // MiB, 1.5 seconds and exit 0.
  const QString report = QString::fromUtf8(run.readAllStandardOutput()).trimmed().split(u'\n').last();
  static const QRegularExpression KReport(QStringLiteral("^peak_kib=(\\d+) cpu_ms=(\\d+) exit=(-?\\d+)$"));
  const QRegularExpressionMatch m = KReport.match(report);
  if (!m.hasMatch())
    return usage;
  usage.PeakRssMiB = m.captured(1).toDouble() / 1024.0;
  usage.CpuSeconds = m.captured(2).toDouble() / 1000.0;
  usage.Exit = m.captured(3).toInt();
  return usage;
}

TForkedUsage RunForked(const std::function<QByteArray()>& work)
{
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(report[0]);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QByteArray answer;
    try {
      // Only std::exception is caught; its text becomes the answer so the parent still gets a
      // report.
      answer = work();
    } catch (const std::exception& e) {
      answer = QByteArray("exception: ") + e.what();
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const double cpu = double(after.ru_utime.tv_sec + after.ru_stime.tv_sec - before.ru_utime.tv_sec -
                              before.ru_stime.tv_sec) +
                       double(after.ru_utime.tv_usec + after.ru_stime.tv_usec - before.ru_utime.tv_usec -
                              before.ru_stime.tv_usec) / 1e6;
    // The report is one line "cpu peakgrowth answer", with newlines in the answer turned to
    // spaces; ru_maxrss counts KiB on Linux, so dividing by 1024 gives MiB.
    const QByteArray line = QByteArray::number(cpu) + ' ' +
                            QByteArray::number(double(after.ru_maxrss - before.ru_maxrss) / 1024.0) + ' ' +
                            answer.replace('\n', ' ') + '\n';
    (void)!write(report[1], line.constData(), size_t(line.size()));
    // _exit skips the destructors and exit handlers the child inherited from the parent.
    _exit(0);
  }
  close(report[1]);
  QByteArray line;
  char buffer[4096];
  // Reading until end of file takes the whole line however the child's write was split; a child
  // that dies without writing leaves it empty.
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
    line.append(buffer, n);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  line = line.trimmed();
  const qsizetype first = line.indexOf(' ');
  const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
  if (second < 0) return {};
  // Only the first two spaces split fields, so "0.25 3.5 ok done" gives answer "ok done", 0.25 CPU
  // seconds and 3.5 MiB.
  return {line.mid(second + 1), line.left(first).toDouble(), line.mid(first + 1, second - first - 1).toDouble()};
}

void ResetPeakRss()
{
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  // Writing 5 to clear_refs resets the peak resident size that VmHWM reports.
  EXPECT_TRUE(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1);
}

double PeakRssMiB()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  // A line such as "VmHWM:   12345 kB" gives 12345 / 1024 MiB; -1 when the file or line is
  // missing.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
  return -1;
}

double ProcessCpuSeconds()
{
  rusage used{};
  getrusage(RUSAGE_SELF, &used);
  return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
         double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

QString BinDir()
{
  const QString env = qEnvironmentVariable("VANTREL_BIN_DIR");
  return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

std::unique_ptr<QLockFile> TakeServiceTurn(const QString& service)
{
  const QString folder = qEnvironmentVariable("VANTREL_SERVICE_DIR", QDir::tempPath());
  auto turn = std::make_unique<QLockFile>(QDir(folder).filePath(service + "-tests.lock"));
  // A stale time of 0 keeps a long holder's lock from being broken by age; lock() waits until the
  // other test process lets go.
  turn->setStaleLockTime(0);
  EXPECT_TRUE(turn->lock());
  return turn;
}

int PdfPages(const QString& pdf)
{
  QProcess info;
  info.start("pdfinfo", {pdf});
  info.waitForFinished(60000);
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Pages:"))
      return line.mid(6).trimmed().toInt();
  // -1 when pdfinfo fails or prints no page count.
  return -1;
}

bool WaitUntil(const std::function<bool()>& condition, int ceilingMs)
{
  QElapsedTimer waited;
  waited.start();
  while (!condition() && waited.elapsed() < ceilingMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  // The condition is tested once more, so a state reached just as the ceiling passed still counts.
  return condition();
}

bool AwaitCupsOutput(const QString& queue, const QString& output)
{
  return WaitUntil([&] {
    cups_job_t* jobs = nullptr;
    const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(active, jobs);
    // Done only when no active job remains and the queue's output file holds data.
    return active == 0 && QFile(output).size() > 0;
  });
}

TCupsTestQueue::TCupsTestQueue()
  : FQueue(qEnvironmentVariable("VANTREL_TEST_CUPS_QUEUE")), FOutput(qEnvironmentVariable("VANTREL_TEST_CUPS_OUTPUT"))
{
  // Without both variables no lock is taken and FTurn stays empty.
  if (FQueue.isEmpty() || FOutput.isEmpty())
    return;
  FTurn = TakeServiceTurn("cups");
  // The old output is removed so a later wait sees only this test's jobs.
  QFile::remove(FOutput);
}

TModalAnswers::TModalAnswers()
{
  FTimer.setInterval(5);
  // The timer also fires inside a dialog's own event loop, which is how a modal call blocking the
  // test gets answered.
  QObject::connect(&FTimer, &QTimer::timeout, [this] { AnswerOne(); });
  FTimer.start();
}

TModalAnswers::TAnswer TModalAnswers::Click(QMessageBox::StandardButton button)
{
  // Each answer casts the widget to its own kind of dialog.
  return [button](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(button)->click(); };
}

TModalAnswers::TAnswer TModalAnswers::Reject()
{
  return [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); };
}

TModalAnswers::TAnswer TModalAnswers::ChooseFile(const QString& path)
{
  return [path](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

void TModalAnswers::Wait()
{
  QElapsedTimer t;
  t.start();
  // After 20 seconds it returns even with answers left unused.
  while (!FAnswers.empty() && t.elapsed() < 20000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TModalAnswers::AnswerOne()
{
  QWidget* w = QApplication::activeModalWidget();
  if (!w || FAnswers.empty())
    return;
  // A box that shows only the start of a long message holds the whole of it in its details.
  if (auto* box = qobject_cast<QMessageBox*>(w))
    Texts << (box->detailedText().isEmpty() ? box->text() : box->detailedText());
  TAnswer answer = FAnswers.front();
  // The answer is dequeued before it runs, so a modal opened by it meets the next answer.
  FAnswers.erase(FAnswers.begin());
  answer(w);
}
