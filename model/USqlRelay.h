#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <thread>

// Where a database server listens: a host and a port (a number or a service name), or a local socket.
struct TSqlEndpoint {
  QString Host;
  QString Port;
  QString SocketPath;
};

// What one database source may cost: the time its server has to take the connection, the time it may
// stay silent within a call, and the rows and bytes that one result may bring.
struct TSqlLimits {
  int ConnectMs{10000};
  int SilenceMs{30000};
  qint64 MaxBytes{qint64(32) << 20};
  int MaxRows{1000000};
};

// A relay on the loopback interface between a database driver and its server. The driver connects to
// the relay and the relay passes the bytes on, both ways, so that the program sees what the driver
// itself does not bound. While the program waits on the driver (between Begin and End), a server that
// moves no byte either way for the silence limit, or sends more than the byte limit, has the connection
// cut, so that the driver's call fails at once instead of waiting or filling memory; Cut tells why.
// The relay takes one connection of the driver and ends with it.
class TSqlRelay {
public:
  enum class TCut { None, Silent, TooLarge };

  // Connects to the server within the connect limit. Throws EDatabaseError naming the server when it
  // refuses or cannot be reached, and EDatabaseLimit when it does not accept within the limit.
  TSqlRelay(const TSqlEndpoint& server, const TSqlLimits& limits);
  ~TSqlRelay();
  TSqlRelay(const TSqlRelay&) = delete;
  TSqlRelay& operator=(const TSqlRelay&) = delete;

  // The loopback port the driver connects to.
  quint16 Port() const { return FPort; }

  // A call of the driver starts or ends; the byte count starts again with each call.
  void Begin();
  void End();
  TCut Cut() const { return FCut; }

  // A call of the driver on a relay, if there is one, from construction to destruction.
  class TCall {
  public:
    explicit TCall(TSqlRelay* relay) : FRelay(relay)
    {
      if (FRelay)
        FRelay->Begin();
    }
    ~TCall()
    {
      if (FRelay)
        FRelay->End();
    }
    TCall(const TCall&) = delete;
    TCall& operator=(const TCall&) = delete;

  private:
    TSqlRelay* FRelay;
  };

private:
  void Run();
  void Wake();

  TSqlLimits FLimits;
  int FListen{-1};
  int FServer{-1};
  int FWake{-1};
  quint16 FPort{0};
  std::atomic<bool> FStop{false};
  std::atomic<bool> FInCall{false};
  // When the current call began, in milliseconds of the steady clock; a new call restarts the watch.
  std::atomic<qint64> FCallStart{0};
  std::atomic<TCut> FCut{TCut::None};
  std::thread FThread;
};
