#include "workflows/service/UPrintServerListener.h"

#include <QTimer>
#include <QWaitCondition>
#include <algorithm>
#include <utility>
#include <cerrno>
#include <chrono>
#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

#include "model/UGSet.h"
#include "model/UKnownErrors.h"
#include "model/ULabelFileLock.h"
#include "model/ULabelPrint.h"
#include "ui/UVantrelApplication.h"
#include "workflows/service/UPrintServerReader.h"

namespace {

const QString KLineOfDashes = QString(20, u'-');
// A stop is noticed within this while the worker waits for the print-service lock.
constexpr int KSliceMs = 50;
// After the reply, what the client still sends is read for this long, so closing does not reset the
// connection before the client has the reply.
constexpr int KDrainMs = 200;
// Descriptors kept for the rest of the program, and one for the connection that makes room for itself.
constexpr int KReservedDescriptors = 257;
// Reads of one connection per readiness, so that a fast client does not starve the others.
constexpr int KReadsPerTurn = 4;
// Connections taken per turn: a peer that reopens each one pushed out must not keep the reader from
// the replies and requests of others.
constexpr int KAcceptsPerTurn = 64;

qint64 NowMs()
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
    .count();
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

// The connections the descriptor limit leaves room for; the soft limit is raised towards the hard
// one as far as the bound needs.
int DescriptorRoom(int wanted)
{
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
    return 1;
  const rlim_t needed = rlim_t(wanted) + KReservedDescriptors;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
      limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed)
    return wanted;
  return std::max(1, int(limit.rlim_cur) - KReservedDescriptors);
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

struct TPrintServerListener::TConnection {
  enum class TStage { Reading, Working, Writing, Draining };
  int Fd{-1};
  QString Peer;
  TPrintRequestReader Request;
  TStage Stage{TStage::Reading};
  qint64 Order{0};   // when it was taken, in the order of taking
  qint64 Due{0};     // 0 while the worker has the request
  uint32_t Events{0};  // what epoll watches for it
  bool Held{false};    // waits for held bytes to be given back
  QByteArray Out;
  qsizetype Sent{0};
};

// Runs on the reader thread: every connection from its acceptance to its close.
class TPrintServerListener::TReader {
public:
  TReader(TPrintServerListener& owner, int listenFd) : FOwner(owner), FListen(listenFd)
  {
    FEpoll = ::epoll_create1(EPOLL_CLOEXEC);
    FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = FWake;
    epoll_event listen{};
    listen.events = EPOLLIN;
    listen.data.fd = FListen;
    if (FEpoll < 0 || FWake < 0 || ::epoll_ctl(FEpoll, EPOLL_CTL_ADD, FWake, &ev) != 0 ||
        ::epoll_ctl(FEpoll, EPOLL_CTL_ADD, FListen, &listen) != 0) {
      const int error = errno;
      Release();
      throw std::system_error(error, std::generic_category());
    }
  }
  ~TReader() { Release(); }
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  void Wake()
  {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(FWake, &one, sizeof one);
  }

  void Run()
  {
    epoll_event events[64];
    while (!FOwner.FStopping) {
      const int n = ::epoll_wait(FEpoll, events, 64, NextTimeout());
      for (int i = 0; i < n && !FOwner.FStopping; ++i) {
        if (events[i].data.fd == FWake) {
          uint64_t count = 0;
          [[maybe_unused]] const ssize_t r = ::read(FWake, &count, sizeof count);
        } else if (events[i].data.fd == FListen) {
          Accept();
        } else if (const auto it = FConnections.find(events[i].data.fd); it != FConnections.end())
          Ready(*it->second);
      }
      TakeReplies();
      Expire();
      GiveTurns();
    }
    for (auto& [fd, c] : FConnections)
      ::close(fd);
    FConnections.clear();
  }

private:
  using TConn = TPrintServerListener::TConnection;
  using TStage = TConn::TStage;

  void Release()
  {
    if (FWake >= 0)
      ::close(FWake);
    if (FEpoll >= 0)
      ::close(FEpoll);
    FWake = FEpoll = -1;
  }

  int NextTimeout() const
  {
    if (FDue.empty())
      return -1;
    return int(std::clamp<qint64>(FDue.begin()->first - NowMs(), 0, INT_MAX));
  }

  void Watch(TConn& c, uint32_t events)
  {
    if (c.Events == events)
      return;
    epoll_event ev{};
    ev.events = events;
    ev.data.fd = c.Fd;
    if (events == 0)
      ::epoll_ctl(FEpoll, EPOLL_CTL_DEL, c.Fd, nullptr);
    else
      ::epoll_ctl(FEpoll, c.Events == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, c.Fd, &ev);
    c.Events = events;
  }

  void SetDue(TConn& c, qint64 due)
  {
    if (c.Due != 0)
      FDue.erase({c.Due, c.Fd});
    c.Due = due;
    if (due != 0)
      FDue.insert({due, c.Fd});
  }

  // Takes the connections that wait, a few a turn. Past the bound an unfinished request makes room for
  // each; when none is unfinished the rest wait in the system's queue of the listening socket until one
  // closes.
  void Accept()
  {
    const TPrintServerTexts texts = FOwner.Texts();
    for (int turn = 0; turn < KAcceptsPerTurn; ++turn) {
      const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED)
          continue;
        // Out of descriptors: the waiting ones stay queued until a connection closes.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
          WatchListen(false);
        return;
      }
      auto c = std::make_unique<TConn>();
      c->Fd = fd;
      c->Peer = PeerAddress(fd);
      c->Order = ++FTaken;
      FOwner.Log(texts.sMsgClient + c->Peer + texts.sMsgConnected);
      FOwner.Log(QStringLiteral("idServerExecute start") + KLineOfDashes);
      SetDue(*c, NowMs() + FOwner.FReadTimeLimit);
      Watch(*c, EPOLLIN);
      FReadingByPeer[c->Peer].insert({c->Order, fd});
      FConnections[fd] = std::move(c);
      if (qsizetype(FConnections.size()) > FOwner.FConnectionLimit && !PushOut(texts)) {
        WatchListen(false);
        return;
      }
    }
  }

  void WatchListen(bool on)
  {
    if (on == FListening)
      return;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = FListen;
    ::epoll_ctl(FEpoll, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, FListen, &ev);
    FListening = on;
  }

  // Makes room for a new connection: the oldest unfinished request of the peer that holds the most
  // unfinished ones is dropped unanswered. One whose bytes have arrived unread is read first, so a
  // client that sent its request is not dropped for having waited to be read. False when no request
  // is unfinished.
  bool PushOut(const TPrintServerTexts& texts)
  {
    for (;;) {
      const auto most = std::max_element(FReadingByPeer.begin(), FReadingByPeer.end(), [](const auto& a, const auto& b) {
        return a.second.size() < b.second.size();
      });
      if (most == FReadingByPeer.end())
        return false;
      TConn& c = *FConnections.at(most->second.begin()->second);
      int waiting = 0;
      if (!c.Held && ::ioctl(c.Fd, FIONREAD, &waiting) == 0 && waiting > 0) {
        ReadSome(c);
        continue;
      }
      FOwner.Log(texts.sMsgRefused.arg(c.Peer));
      Close(c, true);
      return true;
    }
  }

  void LeaveReading(TConn& c)
  {
    const auto peer = FReadingByPeer.find(c.Peer);
    if (peer == FReadingByPeer.end())
      return;
    peer->second.erase({c.Order, c.Fd});
    if (peer->second.empty())
      FReadingByPeer.erase(peer);
  }

  void TakeReplies()
  {
    std::vector<std::pair<int, QString>> replies;
    {
      QMutexLocker lock(&FOwner.FMutex);
      replies.swap(FOwner.FReplies);
    }
    for (const auto& [fd, reply] : replies)
      if (const auto it = FConnections.find(fd); it != FConnections.end()) {
        if (reply.isEmpty())
          Close(*it->second);
        else
          Respond(*it->second, reply);
      }
  }

  void Expire()
  {
    const qint64 now = NowMs();
    while (!FDue.empty() && FDue.begin()->first <= now) {
      TConn& c = *FConnections.at(FDue.begin()->second);
      if (c.Stage == TStage::Reading)
        Refuse(c, true);
      else
        // A reply not read whole in its time ends with a reset, never an orderly close after part of it.
        Close(c, c.Stage == TStage::Writing);
    }
  }

  // Connections that waited for held bytes read again once there is room.
  void GiveTurns()
  {
    while (FHeldBytes < KMaxHeldBytes && !FWaitingTurn.empty()) {
      const auto it = FConnections.find(FWaitingTurn.front());
      FWaitingTurn.pop_front();
      if (it != FConnections.end() && it->second->Held && it->second->Stage == TStage::Reading) {
        it->second->Held = false;
        Watch(*it->second, EPOLLIN);
      }
    }
  }

  void Ready(TConn& c)
  {
    switch (c.Stage) {
    case TStage::Reading: ReadSome(c); break;
    case TStage::Writing: WriteSome(c); break;
    case TStage::Draining: Drain(c); break;
    case TStage::Working: break;
    }
  }

  void ReadSome(TConn& c)
  {
    char buffer[16384];
    for (int turn = 0; turn < KReadsPerTurn; ++turn) {
      if (FHeldBytes >= KMaxHeldBytes) {
        c.Held = true;
        Watch(c, 0);
        FWaitingTurn.push_back(c.Fd);
        return;
      }
      const ssize_t n = ::recv(c.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        const qsizetype before = c.Request.Size();
        c.Request.Append(QByteArray(buffer, n));
        FHeldBytes += c.Request.Size() - before;
        if (c.Request.State() != TPrintRequestReader::TState::Incomplete) {
          Finished(c);
          return;
        }
      } else if (n == 0) {
        // The client sent all it will: a part of a request still gets its answer.
        if (c.Request.Size() > 0)
          Refuse(c, false);
        else
          Close(c);
        return;
      } else if (errno != EINTR) {
        if (errno != EAGAIN && errno != EWOULDBLOCK)
          Close(c);
        return;
      }
    }
  }

  void Finished(TConn& c)
  {
    if (c.Request.State() != TPrintRequestReader::TState::Complete || !c.Request.IsUtf8()) {
      Refuse(c, false);
      return;
    }
    LeaveReading(c);
    c.Stage = TStage::Working;
    Watch(c, 0);
    SetDue(c, 0);
    QMutexLocker lock(&FOwner.FMutex);
    FOwner.FJobs.push_back({c.Fd, c.Request.Text(), c.Peer});
    FOwner.FJobWaits.wakeOne();
  }

  void Refuse(TConn& c, bool timedOut)
  {
    const TPrintServerTexts texts = FOwner.Texts();
    if (timedOut)
      FOwner.Log(QStringLiteral("****读取超时****"));
    FOwner.Log(texts.sMsgRecv + c.Peer + ":" + c.Request.Text().trimmed());
    Respond(c, QStringLiteral("NG,") + texts.sMsgFormatError);
  }

  void Respond(TConn& c, const QString& reply)
  {
    LeaveReading(c);
    FHeldBytes -= c.Request.Size();
    c.Request = TPrintRequestReader();
    c.Held = false;
    c.Out = reply.toUtf8();
    c.Sent = 0;
    c.Stage = TStage::Writing;
    // A large reply has the time a reader needs at a modest rate.
    SetDue(c, NowMs() + FOwner.FReplyTimeLimit + c.Out.size() * 1000 / KReplyBytesPerSecond);
    WriteSome(c);
  }

  void WriteSome(TConn& c)
  {
    while (c.Sent < c.Out.size()) {
      const ssize_t n = ::send(c.Fd, c.Out.constData() + c.Sent, size_t(c.Out.size() - c.Sent), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0)
        c.Sent += n;
      else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        Watch(c, EPOLLOUT);
        return;
      } else if (n < 0 && errno == EINTR)
        continue;
      else {
        Close(c, true);
        return;
      }
    }
    // A client may shut down its sending side after the request and still read the reply.
    ::shutdown(c.Fd, SHUT_WR);
    c.Out.clear();
    c.Stage = TStage::Draining;
    SetDue(c, NowMs() + KDrainMs);
    Watch(c, EPOLLIN);
  }

  void Drain(TConn& c)
  {
    char buffer[4096];
    for (int turn = 0; turn < KReadsPerTurn; ++turn) {
      const ssize_t n = ::recv(c.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
      if (n == 0 || (n < 0 && errno != EINTR)) {
        Close(c);
        return;
      }
    }
  }

  void Close(TConn& c, bool reset = false)
  {
    const int fd = c.Fd;
    const QString peer = c.Peer;
    LeaveReading(c);
    Watch(c, 0);
    SetDue(c, 0);
    FHeldBytes -= c.Request.Size();
    if (reset) {
      const linger abort{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(fd);
    FConnections.erase(fd);
    if (FOwner.FLogDisconnects) {
      const TPrintServerTexts texts = FOwner.Texts();
      FOwner.Log(texts.sMsgClient + peer + texts.sMsgDisConnected);
    }
    WatchListen(true);
  }

  TPrintServerListener& FOwner;
  int FListen;
  bool FListening{true};
  int FEpoll{-1};
  int FWake{-1};
  std::unordered_map<int, std::unique_ptr<TConn>> FConnections;
  std::set<std::pair<qint64, int>> FDue;
  std::deque<int> FWaitingTurn;
  qsizetype FHeldBytes{0};
  qint64 FTaken{0};
  // The unfinished requests of each peer address, oldest first.
  std::map<QString, std::set<std::pair<qint64, int>>> FReadingByPeer;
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

void TPrintServerListener::Log(const QString& line)
{
  QMutexLocker lock(&FLogMutex);
  const bool first = FLogLines.Lines.isEmpty() && FLogLines.Dropped == 0;
  while (!FLogLines.Lines.isEmpty() && (FLogLines.Lines.size() >= KMaxWaitingLogLines ||
                                        FLogChars + line.size() > KMaxWaitingLogChars)) {
    FLogChars -= FLogLines.Lines.takeFirst().size();
    ++FLogLines.Dropped;
  }
  FLogLines.Lines.append(line);
  FLogChars += line.size();
  lock.unlock();
  if (first)
    emit LogLinesWaiting();
}

TPrintServerListener::TLogLines TPrintServerListener::TakeLogLines()
{
  QMutexLocker lock(&FLogMutex);
  FLogChars = 0;
  return std::exchange(FLogLines, TLogLines());
}

void TPrintServerListener::Start(const QHostAddress& address, quint16 port)
{
  if (isListening())
    return;
  FStopping = false;
  FConnectionLimit = DescriptorRoom(FWantedLimit);
  // Clients that connect in a burst wait in the system's queue instead of being dropped and trying again
  // seconds later.
  setListenBacklogSize(KMaxConnections);
  if (!listen(address, port))
    throw ESocketError(serverError(), errorString());
  // The reader takes the connections itself, so that it can make room for each.
  pauseAccepting();
  try {
    FReader = std::make_unique<TReader>(*this, int(socketDescriptor()));
    FReaderThread = std::thread([this] { FReader->Run(); });
    FWorkerThread = std::thread([this] { RunWorker(); });
  } catch (const std::system_error& e) {
    Stop();
    throw ESocketError(QAbstractSocket::UnknownSocketError, Texts().sMsgNoThread.arg(QString::fromLocal8Bit(e.what())));
  }
}

int TPrintServerListener::ThreadCount() const
{
  QMutexLocker lock(&FMutex);
  return int(FReaderThread.joinable()) + int(FWorkerThread.joinable());
}

void TPrintServerListener::Stop()
{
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
    FJobWaits.wakeAll();
    if (FReader)
      FReader->Wake();
  }
  if (FWorkerThread.joinable())
    FWorkerThread.join();
  if (FReaderThread.joinable())
    FReaderThread.join();
  // Only once the reader has let go of it.
  close();
  QMutexLocker lock(&FMutex);
  FReader.reset();
  FJobs.clear();
  FReplies.clear();
}

void TPrintServerListener::RunWorker()
{
  QMutexLocker lock(&FMutex);
  for (;;) {
    while (!FStopping && FJobs.empty())
      FJobWaits.wait(&FMutex);
    if (FStopping)
      return;
    TJob job = std::move(FJobs.front());
    FJobs.pop_front();
    lock.unlock();
    QString reply;
    RunGuarded([&] {
      if (LockService()) {
        // Given back however the hand-off ends.
        const std::unique_lock<QMutex> held(gSet->ServiceLock, std::adopt_lock);
        reply = HandOff(job.Text, job.Peer);
      }
    });
    lock.relock();
    FReplies.emplace_back(job.Fd, reply);
    if (FReader)
      FReader->Wake();
  }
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
  // A print job of the designer lets events through while it shows its progress, as does a wait for a
  // label file: the request waits for its end, as it would for a window that did not answer.
  if (TLabelPrint::IsPrinting() || TLabelFileLock::IsWaiting()) {
    QTimer::singleShot(KSliceMs, this, [this, job] { RunHandOff(job); });
    return;
  }
  {
    QMutexLocker jobLock(&job->Mutex);
    if (job->State != THandOff::TState::Pending)
      return;
    job->State = THandOff::TState::Running;
  }
  // The worker gets an answer however the work ends, so that it gives the service lock back.
  QString reply = QStringLiteral("NG,");
  try {
    if (FHandler)
      reply = FHandler(job->Text, job->Peer);
  } catch (const EVantrelError& e) {
    reply = QStringLiteral("NG,") + e.Message();
  } catch (const std::exception& e) {
    reply = QStringLiteral("NG,") + QString::fromUtf8(e.what());
  } catch (...) {
  }
  QMutexLocker jobLock(&job->Mutex);
  job->Reply = reply;
  job->State = THandOff::TState::Finished;
  job->Changed.wakeAll();
}
