#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QThread>
#include <atomic>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Downloads one file of the update server into a folder, on a thread of its own. A HEAD request gives
// the length; an interrupted download stays as "<name>.tmp" and the next attempt asks for exactly the
// missing bytes with a Range header (a server that sends the whole file instead is taken from the
// start). The file takes its final name only when it holds every byte, so a short body or a failed
// rename is a failure, never a completion. Every transfer is bounded: a length above the limit or
// beyond the free disk space less a margin is refused before anything is fetched, the body streams
// to disk through a small buffer, and the whole download has a deadline that Cancel cuts short.
// Reports reach the receiver's thread as queued signals.
class TDownLoadFileThread : public QThread {
  Q_OBJECT
public:
  enum class TFailure { Error, TimedOut, Cancelled, TooLarge, NoSpace };
  Q_ENUM(TFailure)

  // The file is saved under AFileName, which the program chooses; it must be a plain file name.
  TDownLoadFileThread(const QString& AUrl, const QString& AFileName, bool ARefreshProgress,
                      const QString& ASaveFilePath, QObject* parent = nullptr);

  // The largest length taken (0: any) and the time the whole download may take; set before start.
  void SetLimits(qint64 maxLength, int deadlineMs);
  // From any thread: the transfer stops at once and reports Cancelled.
  void Cancel() { FCancelled = true; }

  // A name without a folder part that cannot leave the download folder.
  static bool IsPlainFileName(const QString& name);

signals:
  void WorkBegin(qint64 total);
  void Work(qint64 done);
  void Complete(const QString& path);
  void Failed(TDownLoadFileThread::TFailure kind, const QString& reason);
  // The server gave no length (or zero), so there is nothing that could be checked as complete.
  void NoContent();

protected:
  void run() override;

private:
  void DownloadFile(QNetworkAccessManager& http, const QString& path);
  void Wait(QNetworkReply* reply);
  // True when the part then holds the whole file; a failure has been reported otherwise.
  bool Fetch(QNetworkAccessManager& http, QFile& part, qint64 length);
  QString Finish(const QString& part, const QString& path, qint64 length);
  QString SpaceRefusal(const QString& partName, qint64 length) const;
  void Fail(const QString& reason, const QNetworkReply* reply = nullptr);
  QNetworkRequest Request() const;

  QString FUrl;
  QString FFileName;
  bool FRefreshProgress{false};
  QString FSaveFilePath;
  qint64 FMaxLength{0};
  int FDeadlineMs{60 * 60 * 1000};
  QDeadlineTimer FDeadline;
  std::atomic<bool> FCancelled{false};
};
