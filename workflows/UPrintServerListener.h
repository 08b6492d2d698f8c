#pragma once

#include <QHostAddress>
#include <QMutex>
#include <QString>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "workflows/UPrintServerRequest.h"

class QTcpSocket;
class TPrintRequestReader;

// The TCP server of the print service: one thread per connection reads one request completely,
// without any lock, then takes the print-service lock and hands the request to the user-interface
// thread, waits for the reply, writes it and closes the connection.
class TPrintServerListener : public QTcpServer {
  Q_OBJECT
public:
  // Runs on the user-interface thread: the request text and the peer's address in, the reply out.
  using THandler = std::function<QString(const QString& text, const QString& peer)>;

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
  // for every connection thread. Must run on the user-interface thread, outside a request's work.
  void Stop();
  bool IsActive() const { return isListening(); }

signals:
  // Emitted on connection threads; delivered to the user-interface thread.
  void LogLine(const QString& text);

protected:
  void incomingConnection(qintptr socketDescriptor) override;

private:
  struct THandOff;
  enum class TReadOutcome { Complete, Invalid, TimedOut, Gone };

  void Serve(qintptr socketDescriptor);
  TReadOutcome ReadRequest(QTcpSocket& socket, TPrintRequestReader& reader);
  bool LockService();
  QString HandOff(const QString& text, const QString& peer);
  void RunHandOff(const std::shared_ptr<THandOff>& job);
  void Reply(QTcpSocket& socket, const QString& reply);
  void ReapFinishedThreads();
  TPrintServerTexts Texts() const;

  THandler FHandler;
  std::atomic<int> FReadTimeLimit{15000};
  std::atomic<bool> FLogDisconnects{true};
  std::atomic<bool> FStopping{false};
  mutable QMutex FMutex;  // guards the threads, the waiting hand-offs and the texts
  TPrintServerTexts FTexts;
  std::vector<std::unique_ptr<QThread>> FThreads;
  std::vector<std::shared_ptr<THandOff>> FHandOffs;
};
