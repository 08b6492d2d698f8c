#pragma once

#include <QHostAddress>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QWaitCondition>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "workflows/service/UPrintServerRequest.h"

// The TCP server of the print service. One reader thread holds every open connection and reads their
// requests as bytes arrive, so a client that says nothing costs a buffer, not a thread; only a complete
// request goes on to the worker thread, which takes the print-service lock, hands the request to the
// user-interface thread and waits for the reply. The reader writes the reply and closes the connection.
// Connections, the bytes held for unfinished requests and the time a client has for its request are
// bounded. A connection beyond the bound pushes out an unfinished one of the peer address that holds
// the most, its oldest first, so that no peer can keep others out; only when none is unfinished do
// connections wait in the system's queue of the listening socket. A reply goes out whole, or the
// connection is reset: a reader too slow for it never sees an orderly end after part of it.
class TPrintServerListener : public QTcpServer {
  Q_OBJECT
public:
  // Runs on the user-interface thread: the request text and the peer's address in, the reply out.
  using THandler = std::function<QString(const QString& text, const QString& peer)>;

  // Connections held at once, fewer when the descriptor limit is lower.
  static constexpr int KMaxConnections = 2048;
  // Bytes of unfinished requests held at once; beyond them reading waits until some are done.
  static constexpr qsizetype KMaxHeldBytes = qsizetype(64) << 20;

  explicit TPrintServerListener(QObject* parent = nullptr);
  ~TPrintServerListener() override;

  void SetHandler(THandler handler) { FHandler = std::move(handler); }
  void SetTexts(const TPrintServerTexts& texts);
  // The time a client has for its whole request; 15 s unless tests shorten it.
  void SetReadTimeLimit(int ms) { FReadTimeLimit = ms; }
  // The time a client has to read its reply: this much, and a second more for each KReplyBytesPerSecond.
  void SetReplyTimeLimit(int ms) { FReplyTimeLimit = ms; }
  static constexpr qsizetype KReplyBytesPerSecond = qsizetype(1) << 20;
  void SetLogDisconnects(bool on) { FLogDisconnects = on; }
  // Fewer connections than the descriptors allow; takes effect at the next start.
  void SetConnectionLimit(int count) { FWantedLimit = count; }
  // Connections held at once since the last start.
  int ConnectionLimit() const { return FConnectionLimit; }

  // The lines the reader and the worker logged wait here until the user-interface thread takes them
  // all at once, so that a peer that opens and closes connections as fast as it can never piles events
  // up ahead of a request's hand-off. Past this many lines (half of what the window keeps, so that the
  // count shows above the lines that came after it) or characters the oldest are dropped and counted.
  static constexpr qsizetype KMaxWaitingLogLines = 5000;
  static constexpr qsizetype KMaxWaitingLogChars = qsizetype(8) << 20;
  struct TLogLines {
    QStringList Lines;
    qsizetype Dropped{0};
  };
  TLogLines TakeLogLines();

  // Throws ESocketError when the address cannot be bound or the threads cannot start.
  void Start(const QHostAddress& address, quint16 port);
  // Stops listening, answers no request that still waits for the user-interface thread, closes every
  // connection and waits for both threads to end. Must run on the user-interface thread, outside a
  // request's work.
  void Stop();
  bool IsActive() const { return isListening(); }
  // The reader and the worker while the service runs.
  int ThreadCount() const;

signals:
  // Emitted on the reader when lines wait where none did (TakeLogLines).
  void LogLinesWaiting();

private:
  struct THandOff;
  struct TConnection;
  struct TJob {
    int Fd;
    QString Text;
    QString Peer;
  };
  class TReader;

  void RunWorker();
  bool LockService();
  QString HandOff(const QString& text, const QString& peer);
  void RunHandOff(const std::shared_ptr<THandOff>& job);
  TPrintServerTexts Texts() const;
  void Log(const QString& line);

  THandler FHandler;
  std::atomic<int> FReadTimeLimit{15000};
  std::atomic<int> FReplyTimeLimit{5000};
  std::atomic<bool> FLogDisconnects{true};
  std::atomic<bool> FStopping{false};
  int FWantedLimit{KMaxConnections};
  int FConnectionLimit{KMaxConnections};
  mutable QMutex FMutex;  // guards what the threads hand each other, the hand-offs and the texts
  QWaitCondition FJobWaits;
  TPrintServerTexts FTexts;
  std::unique_ptr<TReader> FReader;
  std::thread FReaderThread;
  std::thread FWorkerThread;
  std::deque<TJob> FJobs;
  std::vector<std::pair<int, QString>> FReplies;
  std::vector<std::shared_ptr<THandOff>> FHandOffs;
  QMutex FLogMutex;
  TLogLines FLogLines;
  qsizetype FLogChars{0};
};
