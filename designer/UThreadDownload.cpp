#include "designer/UThreadDownload.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <memory>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr int KReadTimeoutMs = 10000;
// How often a running transfer looks at Cancel and the deadline.
constexpr int KPollMs = 50;
// What the reply holds before it is written to disk.
constexpr qint64 KReadBufferSize = 1 << 20;
// Free space a download leaves at least: this or a twentieth of the disk, the larger.
constexpr qint64 KFreeMargin = qint64(100) << 20;

// A partial answer must start exactly where the file on disk ends.
bool SendsTheMissingPart(const QNetworkReply& reply, qint64 offset)
{
  const QByteArray range = reply.rawHeader("Content-Range");
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 206 &&
         range.startsWith("bytes " + QByteArray::number(offset) + "-");
}

bool SendsTheWholeFile(const QNetworkReply& reply)
{
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

} // namespace

TDownLoadFileThread::TDownLoadFileThread(const QString& AUrl, const QString& AFileName, bool ARefreshProgress,
                                         const QString& ASaveFilePath, QObject* parent)
  : QThread(parent), FUrl(AUrl), FFileName(AFileName), FRefreshProgress(ARefreshProgress), FSaveFilePath(ASaveFilePath)
{
}

void TDownLoadFileThread::SetLimits(qint64 maxLength, int deadlineMs)
{
  FMaxLength = maxLength;
  FDeadlineMs = deadlineMs;
}

bool TDownLoadFileThread::IsPlainFileName(const QString& name)
{
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral(".."));
}

void TDownLoadFileThread::run()
{
  FDeadline = QDeadlineTimer(FDeadlineMs);
  if (!IsPlainFileName(FFileName)) {
    Fail(QStringLiteral("Refused file name: %1").arg(FFileName));
    return;
  }
  if (!QDir().mkpath(FSaveFilePath)) {
    Fail(QStringLiteral("Cannot create the folder %1").arg(FSaveFilePath));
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

// Runs the reply to its end on this thread's own event loop, or aborts it once cancelled or late.
void TDownLoadFileThread::Wait(QNetworkReply* reply)
{
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, reply, [this, reply] {
    if (FCancelled || FDeadline.hasExpired())
      reply->abort();
  });
  poll.start(KPollMs);
  if (!reply->isFinished())
    loop.exec();
}

void TDownLoadFileThread::Fail(const QString& reason, const QNetworkReply* reply)
{
  const bool timedOut = FDeadline.hasExpired() || (reply && (reply->error() == QNetworkReply::OperationCanceledError ||
                                                             reply->error() == QNetworkReply::TimeoutError));
  if (FCancelled)
    emit Failed(TFailure::Cancelled, reason);
  else
    emit Failed(timedOut ? TFailure::TimedOut : TFailure::Error, reason);
}

void TDownLoadFileThread::DownloadFile(QNetworkAccessManager& http, const QString& path)
{
  const std::unique_ptr<QNetworkReply> head(http.head(Request()));
  Wait(head.get());
  if (head->error() != QNetworkReply::NoError) {
    Fail(head->errorString(), head.get());
    return;
  }
  bool known = false;
  const qint64 length = head->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  if (!known || length <= 0) {
    emit NoContent();
    return;
  }
  if (FMaxLength > 0 && length > FMaxLength) {
    emit Failed(TFailure::TooLarge, QStringLiteral("%1 bytes").arg(length));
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
  if (const QString refusal = SpaceRefusal(partName, length); !refusal.isEmpty()) {
    emit Failed(TFailure::NoSpace, refusal);
    return;
  }
  // Unbuffered, so that a write the disk refuses fails at once.
  QFile part(partName);
  if (!part.open(QIODevice::Append | QIODevice::Unbuffered)) {
    Fail(part.errorString());
    return;
  }
  if (part.size() < length && !Fetch(http, part, length))
    return;
  part.close();
  const QString error = Finish(partName, path, length);
  if (error.isEmpty())
    emit Complete(path);
  else
    Fail(error);
}

// Refused when the disk, less a margin kept free for the system and the user, cannot take the bytes
// still missing, or when its free space cannot be read. The folder itself is asked, so a folder with no
// mount entry of its own (a chroot, a container) is measured too.
QString TDownLoadFileThread::SpaceRefusal(const QString& partName, qint64 length) const
{
  const QString folder = QDir::toNativeSeparators(FSaveFilePath);
  struct statvfs disk {};
  if (::statvfs(QFile::encodeName(FSaveFilePath).constData(), &disk) != 0)
    return QStringLiteral("Free space of %1 unknown: %2").arg(folder, qt_error_string(errno));
  const qint64 missing = length - QFileInfo(partName).size();
  const auto bytes = [&disk](fsblkcnt_t blocks) {
    return qint64(std::min<unsigned long long>(blocks * (unsigned long long)disk.f_frsize, LLONG_MAX));
  };
  const qint64 free = bytes(disk.f_bavail);
  const qint64 margin = std::max(bytes(disk.f_blocks) / 20, KFreeMargin);
  if (missing <= free - margin)
    return QString();
  return QStringLiteral("%1 bytes needed, %2 bytes free in %3, %4 of them kept free")
    .arg(missing)
    .arg(free)
    .arg(folder)
    .arg(margin);
}

bool TDownLoadFileThread::Fetch(QNetworkAccessManager& http, QFile& part, qint64 length)
{
  qint64 offset = part.size();
  QNetworkRequest request = Request();
  if (offset > 0)
    request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + "-" + QByteArray::number(length - 1));
  const std::unique_ptr<QNetworkReply> get(http.get(request));
  get->setReadBufferSize(KReadBufferSize);
  if (FRefreshProgress)
    emit WorkBegin(length);
  QString refusal;
  bool checked = false;
  const auto take = [&] {
    if (!refusal.isEmpty())
      return;
    if (!checked && get->bytesAvailable() > 0) {
      checked = true;
      // A server that ignores the range sends the whole file: the part is started again with it.
      if (offset > 0 && SendsTheWholeFile(*get)) {
        if (!part.resize(0))
          refusal = part.errorString();
        offset = 0;
      } else if (offset > 0 ? !SendsTheMissingPart(*get, offset) : !SendsTheWholeFile(*get)) {
        refusal = QStringLiteral("The server did not send the missing part of the file");
      }
    }
    while (refusal.isEmpty() && get->bytesAvailable() > 0) {
      const QByteArray data = get->read(KReadBufferSize);
      if (part.size() + data.size() > length)
        refusal = QStringLiteral("The server sent more than the file's length");
      else if (part.write(data) != data.size())
        refusal = part.errorString();
      else if (FRefreshProgress)
        emit Work(part.size());
    }
    if (!refusal.isEmpty())
      get->abort();
  };
  QObject::connect(get.get(), &QNetworkReply::readyRead, take);
  Wait(get.get());
  take();
  if (refusal.isEmpty() && get->error() != QNetworkReply::NoError) {
    Fail(get->errorString(), get.get());
    return false;
  }
  // What was written reaches the disk before the file takes its final name.
  if (refusal.isEmpty() && ::fsync(part.handle()) != 0)
    refusal = qt_error_string(errno);
  if (refusal.isEmpty() && part.size() != length)
    refusal = QStringLiteral("The download ended before the file was complete");
  if (!refusal.isEmpty())
    Fail(refusal);
  return refusal.isEmpty();
}

QString TDownLoadFileThread::Finish(const QString& part, const QString& path, qint64 length)
{
  if (QFileInfo(part).size() != length)
    return QStringLiteral("The download ended before the file was complete");
  if (!QFile::rename(part, path))
    return QStringLiteral("Cannot rename %1 to %2").arg(part, path);
  return QString();
}
