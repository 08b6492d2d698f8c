#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <algorithm>
#include <signal.h>
#include <vector>

// A CUPS server of the test's own, started with the test services' start_cups in a folder of its own,
// so that the test may refuse its queue's jobs or stop it without touching anyone else's. While it
// lives, this process and its children print there.
class TPrivateCups {
public:
  TPrivateCups() : FOldServer(qgetenv("CUPS_SERVER")), FOldRoot(qgetenv("CUPS_SERVERROOT"))
  {
    QProcess start;
    start.start("bash", {"-c",
                         "source \"$0\" && VANTREL_SERVICE_DIR=$1 && start_cups >/dev/null 2>&1 && "
                         "echo \"${SERVICE_PIDS[0]}\" && echo \"$CUPS_SERVER\" && echo \"$CUPS_SERVERROOT\"",
                         VANTREL_SOURCE_DIR "/scripts/test-services.sh", FDir.path()});
    start.waitForFinished(60000);
    const QStringList lines = QString::fromUtf8(start.readAllStandardOutput()).split('\n');
    if (start.exitCode() != 0 || lines.size() < 3)
      return;
    FPid = lines[0].toLongLong();
    qputenv("CUPS_SERVER", lines[1].toUtf8());
    qputenv("CUPS_SERVERROOT", lines[2].toUtf8());
    cupsSetServer(lines[1].toUtf8().constData());
  }
  ~TPrivateCups()
  {
    Stop();
    Restore("CUPS_SERVER", FOldServer);
    Restore("CUPS_SERVERROOT", FOldRoot);
    cupsSetServer(nullptr);
  }
  TPrivateCups(const TPrivateCups&) = delete;
  TPrivateCups& operator=(const TPrivateCups&) = delete;

  bool Started() const { return FPid > 0; }
  QString Queue() const { return QStringLiteral("LabelPS"); }
  QString Output() const { return FDir.filePath("cups/out/label.ps"); }
  QByteArray ErrorLog() const
  {
    QFile log(FDir.filePath("cups/log/error_log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
  }

  // The queue stays but refuses every new job.
  void RejectJobs() const { QProcess::execute("cupsreject", {Queue()}); }
  // The server answers nothing until it thaws: a job handed to it meanwhile waits, as at a busy server.
  void Freeze() const { ::kill(static_cast<pid_t>(FPid), SIGSTOP); }
  void Thaw() const { ::kill(static_cast<pid_t>(FPid), SIGCONT); }
  // New jobs are taken and held unprinted until Release: the queue writes every job to one file, so the
  // jobs are let through one at a time to read each one's pages.
  void HoldJobs() const { QProcess::execute("lpadmin", {"-p", Queue(), "-o", "job-hold-until-default=indefinite"}); }
  // The queue's jobs in the order they came.
  std::vector<int> Jobs() const
  {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue().toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(jobs[i].id);
    cupsFreeJobs(count, jobs);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Lets a held job print and waits until the queue has written it; false when that does not happen
  // within a minute.
  bool Release(int job) const
  {
    QFile::remove(Output());
    QProcess::execute("lp", {"-i", QString::number(job), "-H", "resume"});
    for (int i = 0; i < 1200; ++i) {
      if (JobState(job) == IPP_JSTATE_COMPLETED && QFile(Output()).size() > 0)
        return true;
      QThread::msleep(50);
    }
    return false;
  }
  // The queue takes jobs but holds them unprinted until it is resumed.
  void Pause() const { QProcess::execute("cupsdisable", {Queue()}); }
  void Resume() const { QProcess::execute("cupsenable", {Queue()}); }

  // A second queue whose device cannot be opened: CUPS stops the queue at its first job.
  QString AddQueueWithFailingDevice() const
  {
    const QString device = FDir.filePath("cups/out/locked");
    QFile locked(device);
    locked.open(QIODevice::WriteOnly);
    locked.setPermissions({});
    QProcess add;
    add.start("lpadmin", {"-p", "Locked", "-E", "-v", "parallel:" + device, "-m", "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd",
                          "-o", "printer-error-policy=stop-printer"});
    add.waitForFinished(60000);
    return QStringLiteral("Locked");
  }

  // Waits until CUPS holds the queue stopped; false when that does not happen within a minute.
  static bool AwaitStopped(const QString& queue)
  {
    for (int i = 0; i < 1200; ++i) {
      cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
      const bool stopped = dest && qstrcmp(cupsGetOption("printer-state", dest->num_options, dest->options), "5") == 0;
      cupsFreeDests(dest ? 1 : 0, dest);
      if (stopped)
        return true;
      QThread::msleep(50);
    }
    return false;
  }

  // The jobs of the queue that have not printed yet.
  static int PendingJobs(const QString& queue)
  {
    cups_job_t* jobs = nullptr;
    const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(active, jobs);
    return active;
  }

  void Stop()
  {
    if (FPid <= 0)
      return;
    Thaw();
    ::kill(static_cast<pid_t>(FPid), SIGTERM);
    for (int i = 0; i < 200 && Running(); ++i)
      QThread::msleep(50);
    ::kill(static_cast<pid_t>(FPid), SIGKILL);
    FPid = 0;
  }

private:
  ipp_jstate_t JobState(int job) const
  {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue().toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (int i = 0; i < count; ++i)
      if (jobs[i].id == job)
        state = jobs[i].state;
    cupsFreeJobs(count, jobs);
    return state;
  }
  // The server is no child of ours: once gone it may stay a zombie of whoever adopted it.
  bool Running() const
  {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(FPid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
  }
  static void Restore(const char* name, const QByteArray& value)
  {
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }

  QTemporaryDir FDir;
  QByteArray FOldServer;
  QByteArray FOldRoot;
  qint64 FPid{0};
};
