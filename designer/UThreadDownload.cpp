#include "designer/UThreadDownload.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace {

constexpr int KReadTimeoutMs = 10000;

// Runs the reply to its end on this thread's own event loop.
void Wait(QNetworkReply* reply)
{
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished())
    loop.exec();
}

// A partial answer must start exactly where the file on disk ends.
bool SendsTheMissingPart(const QNetworkReply& reply, qint64 offset)
{
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray range = reply.rawHeader("Content-Range");
  if (status == 206)
    return range.startsWith("bytes " + QByteArray::number(offset) + "-");
  return offset == 0 && status == 200;
}

} // namespace

TDownLoadFileThread::TDownLoadFileThread(const QString& AUrl, const QString& AFileName, bool ARefreshProgress,
                                         const QString& ASaveFilePath, QObject* parent)
  : QThread(parent), FUrl(AUrl), FFileName(AFileName), FRefreshProgress(ARefreshProgress), FSaveFilePath(ASaveFilePath)
{
}

bool TDownLoadFileThread::IsPlainFileName(const QString& name)
{
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral(".."));
}

void TDownLoadFileThread::run()
{
  if (!IsPlainFileName(FFileName)) {
    emit Failed(QStringLiteral("Refused file name: %1").arg(FFileName));
    return;
  }
  if (!QDir().mkpath(FSaveFilePath)) {
    emit Failed(QStringLiteral("Cannot create the folder %1").arg(FSaveFilePath));
    return;
  }
  QNetworkAccessManager http;
  DownloadFile(http, QDir(FSaveFilePath).filePath(FFileName));
}

QNetworkRequest TDownLoadFileThread::Request() const
{
  QNetworkRequest request{QUrl(FUrl)};
  request.setTransferTimeout(KReadTimeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Lengths and ranges count the file's own bytes, never a compressed form of them.
  request.setRawHeader("Accept-Encoding", "identity");
  return request;
}

void TDownLoadFileThread::DownloadFile(QNetworkAccessManager& http, const QString& path)
{
  const std::unique_ptr<QNetworkReply> head(http.head(Request()));
  Wait(head.get());
  if (head->error() != QNetworkReply::NoError) {
    emit Failed(head->errorString());
    return;
  }
  bool known = false;
  const qint64 length = head->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  if (!known || length <= 0) {
    emit NoContent();
    return;
  }
  if (QFileInfo::exists(path)) {
    if (QFileInfo(path).size() == length) {
      emit Complete(path);
      return;
    }
    QFile::remove(path);
  }
  const QString partName = path + QStringLiteral(".tmp");
  if (QFileInfo(partName).size() > length)
    QFile::remove(partName);
  QFile part(partName);
  if (!part.open(QIODevice::Append)) {
    emit Failed(part.errorString());
    return;
  }
  const QString fetchError = part.size() < length ? Fetch(http, part, length) : QString();
  part.close();
  const QString error = fetchError.isEmpty() ? Finish(partName, path, length) : fetchError;
  if (error.isEmpty())
    emit Complete(path);
  else
    emit Failed(error);
}

QString TDownLoadFileThread::Fetch(QNetworkAccessManager& http, QFile& part, qint64 length)
{
  const qint64 offset = part.size();
  QNetworkRequest request = Request();
  if (offset > 0)
    request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + "-" + QByteArray::number(length - 1));
  const std::unique_ptr<QNetworkReply> get(http.get(request));
  if (FRefreshProgress)
    emit WorkBegin(length);
  QString refusal;
  bool checked = false;
  qint64 written = offset;
  const auto take = [&] {
    if (!refusal.isEmpty())
      return;
    if (!checked && get->bytesAvailable() > 0) {
      checked = true;
      if (!SendsTheMissingPart(*get, offset))
        refusal = QStringLiteral("The server did not send the missing part of the file");
    }
    const QByteArray data = get->readAll();
    if (refusal.isEmpty() && written + data.size() > length)
      refusal = QStringLiteral("The server sent more than the file's length");
    if (refusal.isEmpty() && part.write(data) != data.size())
      refusal = part.errorString();
    if (!refusal.isEmpty()) {
      get->abort();
      return;
    }
    written += data.size();
    if (FRefreshProgress)
      emit Work(written);
  };
  QObject::connect(get.get(), &QNetworkReply::readyRead, take);
  Wait(get.get());
  take();
  if (!refusal.isEmpty())
    return refusal;
  if (get->error() != QNetworkReply::NoError)
    return get->errorString();
  if (!part.flush())
    return part.errorString();
  return written == length ? QString() : QStringLiteral("The download ended before the file was complete");
}

QString TDownLoadFileThread::Finish(const QString& part, const QString& path, qint64 length)
{
  if (QFileInfo(part).size() != length)
    return QStringLiteral("The download ended before the file was complete");
  if (!QFile::rename(part, path))
    return QStringLiteral("Cannot rename %1 to %2").arg(part, path);
  return QString();
}
