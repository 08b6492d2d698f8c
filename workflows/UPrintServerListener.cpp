/*
 * Serves the print service over TCP with one thread per connection. Each thread reads one request
 * until the reader calls it complete, invalid or too large, or until the time limit passes. It
 * then takes gSet's service lock and queues the text to this object's thread, where the handler
 * runs, and waits on a THandOff until the reply is stored. The thread then writes the reply and
 * closes the socket. FMutex guards the thread list, the waiting hand-offs and the texts, and every
 * wait is cut into slices so that it notices FStopping.
 */
#include "workflows/UPrintServerListener.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QWaitCondition>

#include "model/UGSet.h"
#include "model/UKnownErrors.h"
#include "model/UVantrelApplication.h"
#include "workflows/UPrintServerReader.h"

namespace {

const QString KLineOfDashes = QString(20, u'-');
// Waits are cut into slices so that a stop is noticed soon.
constexpr int KSliceMs = 50;
// The longest time spent flushing one reply before the connection is closed anyway.
constexpr int KReplyWriteMs = 5000;

} // namespace

// Shared by a connection thread and the queued call. Only Pending can become Cancelled, so a job
// whose handler has begun always reaches Finished. Both sides change State under Mutex and wake
// Changed.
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
  // Connection threads capture this object, so they must end before it goes.
  Stop();
}

void TPrintServerListener::SetTexts(const TPrintServerTexts& texts)
{
  // Copied under the lock because connection threads read the texts at the same time.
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
  // Cleared so that serving resumes after an earlier Stop.
  FStopping = false;
  if (!listen(address, port))
    throw ESocketError(serverError(), errorString());
}

void TPrintServerListener::Stop()
{
  // The threads are joined after FMutex is released, because a finishing thread takes FMutex in
  // HandOff's final erase.
  std::vector<std::unique_ptr<QThread>> threads;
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
    threads.swap(FThreads);
  }
  close();
  for (const auto& thread : threads)
    thread->wait();
}

void TPrintServerListener::incomingConnection(qintptr socketDescriptor)
{
  // Dropping ended threads on each new connection keeps the list from growing.
  ReapFinishedThreads();
  std::unique_ptr<QThread> thread(QThread::create([this, socketDescriptor] {
    RunGuarded([this, socketDescriptor] { Serve(socketDescriptor); });
  }));
  thread->start();
  QMutexLocker lock(&FMutex);
  FThreads.push_back(std::move(thread));
}

void TPrintServerListener::ReapFinishedThreads()
{
  QMutexLocker lock(&FMutex);
  std::erase_if(FThreads, [](const auto& thread) { return thread->isFinished(); });
}

void TPrintServerListener::Serve(qintptr socketDescriptor)
{
  QTcpSocket socket;
  if (!socket.setSocketDescriptor(socketDescriptor))
    return;
  // One copy per connection, so a SetTexts call made during a request does not mix texts.
  const TPrintServerTexts texts = Texts();
  const QString peer = socket.peerAddress().toString();
  emit LogLine(texts.sMsgClient + peer + texts.sMsgConnected);
  emit LogLine(QStringLiteral("idServerExecute start") + KLineOfDashes);
  TPrintRequestReader reader;
  const TReadOutcome outcome = ReadRequest(socket, reader);
  // Gone means a stop or a lost peer and gets no reply. Invalid and TimedOut get an NG reply. An
  // empty reply from HandOff means a stop and is not sent.
  if (outcome == TReadOutcome::Complete) {
    if (LockService()) {
      const QString reply = HandOff(reader.Text(), peer);
      if (!reply.isEmpty())
        Reply(socket, reply);
      // Released only after the reply is written, so the next request's handler waits for this
      // write.
      gSet->ServiceLock.unlock();
    }
  } else if (outcome != TReadOutcome::Gone) {
    if (outcome == TReadOutcome::TimedOut)
      emit LogLine(QStringLiteral("****读取超时****"));
    if (reader.State() != TPrintRequestReader::TState::TooLarge)
      emit LogLine(texts.sMsgRecv + peer + ":" + reader.Text().trimmed());
    Reply(socket, QStringLiteral("NG,") + texts.sMsgFormatError);
  }
  socket.disconnectFromHost();
  if (socket.state() != QAbstractSocket::UnconnectedState)
    socket.waitForDisconnected(KSliceMs);
  if (FLogDisconnects)
    emit LogLine(texts.sMsgClient + peer + texts.sMsgDisConnected);
}

TPrintServerListener::TReadOutcome TPrintServerListener::ReadRequest(QTcpSocket& socket, TPrintRequestReader& reader)
{
  // The limit covers the whole request, not each read: at 15000 ms, a client sending one byte a
  // second still times out after 15 s.
  const QDeadlineTimer deadline(FReadTimeLimit.load());
  while (reader.State() == TPrintRequestReader::TState::Incomplete) {
    if (FStopping)
      return TReadOutcome::Gone;
    if (socket.bytesAvailable() > 0) {
      // Loops back to check the reader state, so a request that has fully arrived never waits a
      // slice.
      reader.Append(socket.readAll());
      continue;
    }
    if (socket.state() != QAbstractSocket::ConnectedState)
      return TReadOutcome::Gone;
    if (deadline.hasExpired())
      return TReadOutcome::TimedOut;
    // With 30 ms left, the wait is 30 ms, not 50 ms.
    socket.waitForReadyRead(static_cast<int>(std::min<qint64>(KSliceMs, deadline.remainingTime())));
  }
  // Any end state other than Complete, TooLarge included, counts as Invalid.
  return reader.State() == TPrintRequestReader::TState::Complete ? TReadOutcome::Complete : TReadOutcome::Invalid;
}

bool TPrintServerListener::LockService()
{
  // On false no lock is held, so the caller must not unlock.
  while (!FStopping)
    if (gSet->ServiceLock.tryLock(KSliceMs))
      return true;
  return false;
}

QString TPrintServerListener::HandOff(const QString& text, const QString& peer)
{
  // Shared because the queued call may run after HandOff has returned on a stop, and it must still
  // find a live job.
  auto job = std::make_shared<THandOff>();
  job->Text = text;
  job->Peer = peer;
  {
    QMutexLocker lock(&FMutex);
    // This is checked under the lock that Stop holds while it cancels, so each job is either
    // cancelled by Stop or never queued.
    if (FStopping)
      return QString();
    FHandOffs.push_back(job);
  }
  QMetaObject::invokeMethod(this, [this, job] { RunHandOff(job); }, Qt::QueuedConnection);
  QString reply;
  {
    QMutexLocker jobLock(&job->Mutex);
    // Loops because a wake can come before the state has changed.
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
    // A cancelled job is skipped. Running is set before unlocking, so from here on Stop leaves the
    // job alone.
    if (job->State != THandOff::TState::Pending)
      return;
    job->State = THandOff::TState::Running;
  }
  QString reply;
  try {
    // Without a handler, or when it throws, the reply still starts with NG, and the waiting thread
    // is always woken.
    reply = FHandler ? FHandler(job->Text, job->Peer) : QStringLiteral("NG,");
  } catch (const std::exception& e) {
    reply = QStringLiteral("NG,") + QString::fromUtf8(e.what());
  }
  QMutexLocker jobLock(&job->Mutex);
  job->Reply = reply;
  job->State = THandOff::TState::Finished;
  job->Changed.wakeAll();
}

void TPrintServerListener::Reply(QTcpSocket& socket, const QString& reply)
{
  socket.write(reply.toUtf8());
  const QDeadlineTimer deadline(KReplyWriteMs);
  // Stops waiting when everything is written, after 5 s, on a stop, or when the peer leaves.
  while (socket.bytesToWrite() > 0 && !deadline.hasExpired() && !FStopping &&
         socket.state() == QAbstractSocket::ConnectedState)
    socket.waitForBytesWritten(KSliceMs);
}
