#include "workflows/service/UPrintServerListener.h"

#include <QDeadlineTimer>
#include <QWaitCondition>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

#include "model/UGSet.h"
#include "model/UKnownErrors.h"
#include "model/UVantrelApplication.h"
#include "workflows/service/UPrintServerReader.h"

namespace {

const QString KLineOfDashes = QString(20, u'-');
// Waits are cut into slices so that a stop is noticed soon.
constexpr int KSliceMs = 50;
constexpr int KReplyWriteMs = 5000;
// After the reply, what the client still sends is read for this long, so closing does not reset the
// connection before the client has the reply.
constexpr int KDrainMs = 200;

// Plain socket calls: a client may shut down its sending side after the request and still read the reply.
bool WaitFor(int fd, short events, int ms)
{
  pollfd p{fd, events, 0};
  const int n = ::poll(&p, 1, ms);
  return n > 0;
}

int Remaining(const QDeadlineTimer& deadline, int slice)
{
  return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, slice));
}

QString PeerAddress(int fd)
{
  sockaddr_storage addr{};
  socklen_t size = sizeof addr;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
    return QString();
  QHostAddress peer(reinterpret_cast<const sockaddr*>(&addr));
  bool isV4 = false;
  const quint32 v4 = peer.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

void CloseConnection(int fd)
{
  ::shutdown(fd, SHUT_WR);
  const QDeadlineTimer deadline(KDrainMs);
  char buffer[4096];
  while (!deadline.hasExpired() && WaitFor(fd, POLLIN, Remaining(deadline, KDrainMs))) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
      break;
  }
  ::close(fd);
}

} // namespace

struct TPrintServerListener::THandOff {
  enum class TState { Pending, Running, Finished, Cancelled };
  QString Text;
  QString Peer;
  QString Reply;
  TState State{TState::Pending};
  QMutex Mutex;
  QWaitCondition Changed;
};

TPrintServerListener::TPrintServerListener(QObject* parent) : QTcpServer(parent) {}

TPrintServerListener::~TPrintServerListener()
{
  Stop();
}

void TPrintServerListener::SetTexts(const TPrintServerTexts& texts)
{
  QMutexLocker lock(&FMutex);
  FTexts = texts;
}

TPrintServerTexts TPrintServerListener::Texts() const
{
  QMutexLocker lock(&FMutex);
  return FTexts;
}

void TPrintServerListener::Start(const QHostAddress& address, quint16 port)
{
  if (isListening())
    return;
  FStopping = false;
  FPaused = false;
  if (!listen(address, port))
    throw ESocketError(serverError(), errorString());
}

int TPrintServerListener::ThreadCount() const
{
  QMutexLocker lock(&FMutex);
  return static_cast<int>(FThreads.size());
}

void TPrintServerListener::Stop()
{
  std::vector<std::thread> threads;
  {
    QMutexLocker lock(&FMutex);
    FStopping = true;
    // A request not yet taken up by the user-interface thread is dropped, so no thread waits for it.
    for (const auto& job : FHandOffs) {
      QMutexLocker jobLock(&job->Mutex);
      if (job->State == THandOff::TState::Pending) {
        job->State = THandOff::TState::Cancelled;
        job->Changed.wakeAll();
      }
    }
    for (const int fd : FWaiting)
      ::close(fd);
    FWaiting.clear();
    threads.swap(FThreads);
    FConnectionWaits.wakeAll();
  }
  close();
  for (std::thread& thread : threads)
    thread.join();
}

int TPrintServerListener::Accepted() const
{
  return FServing + static_cast<int>(FWaiting.size());
}

bool TPrintServerListener::Full() const
{
  return Accepted() >= KMaxConnections;
}

void TPrintServerListener::incomingConnection(qintptr socketDescriptor)
{
  const int fd = static_cast<int>(socketDescriptor);
  QMutexLocker lock(&FMutex);
  if (FStopping)
    ::close(fd);
  else if (Accepted() < KMaxConnections + KMaxWaiting) {
    FWaiting.push_back(fd);
    // A thread that is idle takes it; else the pool grows up to its bound and the connection waits.
    if (static_cast<int>(FWaiting.size()) > FIdle && static_cast<int>(FThreads.size()) < KMaxConnections)
      AddThread();
    else
      FConnectionWaits.wakeOne();
  } else {
    emit LogLine(FTexts.sMsgRefused.arg(PeerAddress(fd)));
    ::close(fd);
  }
  // The rest wait in the system's queue of the listening socket until a thread is free.
  if (Full() && !FPaused) {
    FPaused = true;
    pauseAccepting();
  }
}

void TPrintServerListener::AddThread()
{
  try {
    FThreads.emplace_back([this] { RunThread(); });
  } catch (const std::system_error& e) {
    emit LogLine(FTexts.sMsgNoThread.arg(QString::fromLocal8Bit(e.what())));
    // Without any thread nobody would serve it; else it waits for one of them.
    if (FThreads.empty()) {
      ::close(FWaiting.back());
      FWaiting.pop_back();
    }
  }
}

void TPrintServerListener::RunThread()
{
  QMutexLocker lock(&FMutex);
  for (;;) {
    ++FIdle;
    while (!FStopping && FWaiting.empty())
      FConnectionWaits.wait(&FMutex);
    --FIdle;
    if (FStopping)
      return;
    const int fd = FWaiting.front();
    FWaiting.pop_front();
    ++FServing;
    lock.unlock();
    RunGuarded([this, fd] { Serve(fd); });
    lock.relock();
    --FServing;
    if (FPaused && !Full()) {
      FPaused = false;
      QMetaObject::invokeMethod(this, [this] { ResumeIfFree(); }, Qt::QueuedConnection);
    }
  }
}

void TPrintServerListener::ResumeIfFree()
{
  QMutexLocker lock(&FMutex);
  // Connections that came in meanwhile may have filled the pool again.
  if (!FPaused && !FStopping && isListening())
    resumeAccepting();
}

void TPrintServerListener::Serve(int fd)
{
  const TPrintServerTexts texts = Texts();
  const QString peer = PeerAddress(fd);
  emit LogLine(texts.sMsgClient + peer + texts.sMsgConnected);
  emit LogLine(QStringLiteral("idServerExecute start") + KLineOfDashes);
  TPrintRequestReader reader;
  const TReadOutcome outcome = ReadRequest(fd, reader);
  if (outcome == TReadOutcome::Complete) {
    if (LockService()) {
      // Given back however the hand-off ends.
      const std::unique_lock<QMutex> held(gSet->ServiceLock, std::adopt_lock);
      const QString reply = HandOff(reader.Text(), peer);
      if (!reply.isEmpty())
        Reply(fd, reply);
    }
  } else if (outcome != TReadOutcome::Gone) {
    if (outcome == TReadOutcome::TimedOut)
      emit LogLine(QStringLiteral("****读取超时****"));
    emit LogLine(texts.sMsgRecv + peer + ":" + reader.Text().trimmed());
    Reply(fd, QStringLiteral("NG,") + texts.sMsgFormatError);
  }
  CloseConnection(fd);
  if (FLogDisconnects)
    emit LogLine(texts.sMsgClient + peer + texts.sMsgDisConnected);
}

TPrintServerListener::TReadOutcome TPrintServerListener::ReadRequest(int fd, TPrintRequestReader& reader)
{
  const QDeadlineTimer deadline(FReadTimeLimit.load());
  char buffer[16384];
  while (reader.State() == TPrintRequestReader::TState::Incomplete) {
    if (FStopping)
      return TReadOutcome::Gone;
    if (deadline.hasExpired())
      return TReadOutcome::TimedOut;
    if (!WaitFor(fd, POLLIN, Remaining(deadline, KSliceMs)))
      continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0)
      reader.Append(QByteArray(buffer, n));
    else if (n == 0)
      // The client sent all it will: a part of a request still gets its answer.
      return reader.Size() > 0 ? TReadOutcome::Invalid : TReadOutcome::Gone;
    else if (errno != EAGAIN && errno != EINTR)
      return TReadOutcome::Gone;
  }
  return reader.State() == TPrintRequestReader::TState::Complete ? TReadOutcome::Complete : TReadOutcome::Invalid;
}
bool TPrintServerListener::LockService()
{
  while (!FStopping)
    if (gSet->ServiceLock.tryLock(KSliceMs))
      return true;
  return false;
}

QString TPrintServerListener::HandOff(const QString& text, const QString& peer)
{
  auto job = std::make_shared<THandOff>();
  job->Text = text;
  job->Peer = peer;
  {
    QMutexLocker lock(&FMutex);
    if (FStopping)
      return QString();
    FHandOffs.push_back(job);
  }
  QMetaObject::invokeMethod(this, [this, job] { RunHandOff(job); }, Qt::QueuedConnection);
  QString reply;
  {
    QMutexLocker jobLock(&job->Mutex);
    while (job->State == THandOff::TState::Pending || job->State == THandOff::TState::Running)
      job->Changed.wait(&job->Mutex);
    if (job->State == THandOff::TState::Finished)
      reply = job->Reply;
  }
  QMutexLocker lock(&FMutex);
  std::erase(FHandOffs, job);
  return reply;
}

void TPrintServerListener::RunHandOff(const std::shared_ptr<THandOff>& job)
{
  {
    QMutexLocker jobLock(&job->Mutex);
    if (job->State != THandOff::TState::Pending)
      return;
    job->State = THandOff::TState::Running;
  }
  // The connection thread gets an answer however the work ends, so that it gives the service lock back.
  QString reply = QStringLiteral("NG,");
  try {
    if (FHandler)
      reply = FHandler(job->Text, job->Peer);
  } catch (const std::exception& e) {
    reply = QStringLiteral("NG,") + QString::fromUtf8(e.what());
  } catch (...) {
  }
  QMutexLocker jobLock(&job->Mutex);
  job->Reply = reply;
  job->State = THandOff::TState::Finished;
  job->Changed.wakeAll();
}

void TPrintServerListener::Reply(int fd, const QString& reply)
{
  const QByteArray bytes = reply.toUtf8();
  const QDeadlineTimer deadline(KReplyWriteMs);
  for (qsizetype sent = 0; sent < bytes.size() && !deadline.hasExpired() && !FStopping;) {
    const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0)
      sent += n;
    else if (n < 0 && errno != EAGAIN && errno != EINTR)
      return;
    else
      WaitFor(fd, POLLOUT, Remaining(deadline, KSliceMs));
  }
}
