#pragma once

#include <QString>
#include <QThread>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Downloads one file of the update server into a folder, on a thread of its own. A HEAD request gives
// the length; an interrupted download stays as "<name>.tmp" and the next attempt asks for exactly the
// missing bytes with a Range header. The file takes its final name only when it holds every byte, so
// a short body, a server that ignores the range or a failed rename is a failure, never a completion.
// Reports reach the receiver's thread as queued signals.
class TDownLoadFileThread : public QThread {
  Q_OBJECT
public:
  // The file is saved under AFileName, which the program chooses; it must be a plain file name.
  TDownLoadFileThread(const QString& AUrl, const QString& AFileName, bool ARefreshProgress,
                      const QString& ASaveFilePath, QObject* parent = nullptr);

  // A name without a folder part that cannot leave the download folder.
  static bool IsPlainFileName(const QString& name);

signals:
  void WorkBegin(qint64 total);
  void Work(qint64 done);
  void Complete(const QString& path);
  void Failed(const QString& reason);
  void NoContent();

protected:
  void run() override;

private:
  void DownloadFile(QNetworkAccessManager& http, const QString& path);
  QString Fetch(QNetworkAccessManager& http, QFile& part, qint64 length);
  QString Finish(const QString& part, const QString& path, qint64 length);
  QNetworkRequest Request() const;

  QString FUrl;
  QString FFileName;
  bool FRefreshProgress{false};
  QString FSaveFilePath;
};
