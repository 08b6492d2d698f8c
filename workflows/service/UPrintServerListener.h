#pragma once

#include <QHostAddress>
#include <QMutex>
#include <QString>
#include <QTcpServer>
#include <QWaitCondition>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "workflows/service/UPrintServerRequest.h"

class TPrintRequestReader;

// The TCP server of the print service: a bounded pool of connection threads, kept between requests,
// each takes one connection at a time, reads its request completely without any lock, then takes the
// print-service lock and hands the request to the user-interface thread, waits for the reply, writes it
// and closes the connection. Connections beyond the pool wait, a bounded number of them accepted and
// the rest in the system's queue, so clients can never use up the program's descriptors or threads.
class TPrintServerListener : public QTcpServer {
  Q_OBJECT
public:
  // Runs on the user-interface thread: the request text and the peer's address in, the reply out.
  using THandler = std::function<QString(const QString& text, const QString& peer)>;

  // Connections served at once, and accepted ones waiting for a free thread.
  static constexpr int KMaxConnections = 32;
  static constexpr int KMaxWaiting = 64;

  explicit TPrintServerListener(QObject* parent = nullptr);
  ~TPrintServerListener() override;

  void SetHandler(THandler handler) { FHandler = std::move(handler); }
  void SetTexts(const TPrintServerTexts& texts);
  // The time a client has for its whole request; 15 s unless tests shorten it.
  void SetReadTimeLimit(int ms) { FReadTimeLimit = ms; }
  void SetLogDisconnects(bool on) { FLogDisconnects = on; }

  // Throws ESocketError when the address cannot be bound.
  void Start(const QHostAddress& address, quint16 port);
  // Stops listening, answers no request that still waits for the user-interface thread, and waits
  // for every connection thread to end. Must run on the user-interface thread, outside a request's work.
  void Stop();
  bool IsActive() const { return isListening(); }
  // The threads of the pool, idle ones included.
  int ThreadCount() const;

signals:
  // Emitted on connection threads; delivered to the user-interface thread.
  void LogLine(const QString& text);

protected:
  void incomingConnection(qintptr socketDescriptor) override;

private:
  struct THandOff;
  enum class TReadOutcome { Complete, Invalid, TimedOut, Gone };

  // These run with FMutex held.
  void AddThread();
  int Accepted() const;
  bool Full() const;
  void RunThread();
  void ResumeIfFree();
  void Serve(int fd);
  TReadOutcome ReadRequest(int fd, TPrintRequestReader& reader);
  bool LockService();
  QString HandOff(const QString& text, const QString& peer);
  void RunHandOff(const std::shared_ptr<THandOff>& job);
  void Reply(int fd, const QString& reply);
  TPrintServerTexts Texts() const;

  THandler FHandler;
  std::atomic<int> FReadTimeLimit{15000};
  std::atomic<bool> FLogDisconnects{true};
  std::atomic<bool> FStopping{false};
  mutable QMutex FMutex;  // guards the threads, the connections, the hand-offs and the texts
  QWaitCondition FConnectionWaits;
  TPrintServerTexts FTexts;
  std::vector<std::thread> FThreads;
  int FIdle{0};
  int FServing{0};
  bool FPaused{false};
  std::deque<int> FWaiting;
  std::vector<std::shared_ptr<THandOff>> FHandOffs;
};
