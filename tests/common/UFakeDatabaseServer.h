#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A database server of the tests' own on the loopback interface, for what a real server does not do
// on request: it takes every connection and then says nothing at all, or answers a MySQL client's
// handshake and then stalls on its query, floods it with rows without end, or stops reading. A flood's
// rows each hold one value of floodValueBytes characters (1 to 250).
class TFakeDatabaseServer {
public:
  enum class TMode { Silent, Stall, Flood, Deaf };

  explicit TFakeDatabaseServer(TMode mode, int floodValueBytes = 4);
  ~TFakeDatabaseServer();
  TFakeDatabaseServer(const TFakeDatabaseServer&) = delete;
  TFakeDatabaseServer& operator=(const TFakeDatabaseServer&) = delete;

  quint16 Port() const { return FPort; }
  // Rows sent so far by flooding connections.
  qint64 RowsSent() const { return FRows; }
  // The bytes of those rows.
  qint64 RowBytesSent() const { return FRows * (5 + FFloodValueBytes); }

private:
  void Accept();
  void Serve(int fd);
  bool Handshake(int fd);
  void Flood(int fd);
  bool Send(int fd, const QByteArray& bytes);
  // One packet's sequence number and payload; false when the client went or the server stops.
  bool Receive(int fd, int& sequence, QByteArray& payload);
  bool WaitReadable(int fd);

  TMode FMode;
  int FFloodValueBytes;
  int FListen{-1};
  quint16 FPort{0};
  std::atomic<bool> FStop{false};
  std::atomic<qint64> FRows{0};
  std::mutex FMutex;
  std::vector<int> FClients;
  std::vector<std::thread> FThreads;
  std::thread FAcceptor;
};
