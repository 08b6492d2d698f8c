#pragma once

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QTcpServer>
#include <QThread>
#include <arpa/inet.h>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A loopback port that nothing listens on at the moment.
inline quint16 FreePort()
{
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// A plain TCP client, as other programs talk to the print service: connected here, it sends its
// pieces with a pause between them and reads until the server closes the connection.
inline int ConnectService(quint16 port)
{
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// With halfClose the client shuts down its sending side after the last piece and then reads.
inline QByteArray Converse(int fd, const std::vector<QByteArray>& pieces, int pauseMs, bool halfClose = false)
{
  if (fd < 0)
    return "connect failed";
  for (const QByteArray& piece : pieces) {
    for (qsizetype sent = 0; sent < piece.size();) {
      const ssize_t n = ::send(fd, piece.constData() + sent, static_cast<size_t>(piece.size() - sent), MSG_NOSIGNAL);
      if (n <= 0)
        break;
      sent += n;
    }
    if (pauseMs > 0)
      QThread::msleep(static_cast<unsigned long>(pauseMs));
  }
  if (halfClose)
    ::shutdown(fd, SHUT_WR);
  QByteArray reply;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
    reply.append(buffer, n);
  ::close(fd);
  return reply;
}

inline QByteArray AskService(quint16 port, const std::vector<QByteArray>& pieces, int pauseMs = 0)
{
  return Converse(ConnectService(port), pieces, pauseMs);
}

// On a thread of its own; with connectNow the client is connected before this returns, so what the
// test does next meets it however late that thread starts.
inline std::future<QByteArray> AskServiceAsync(quint16 port, std::vector<QByteArray> pieces, int pauseMs = 0,
                                               bool connectNow = false, bool halfClose = false)
{
  if (connectNow) {
    const int fd = ConnectService(port);
    return std::async(std::launch::async, [=] { return Converse(fd, pieces, pauseMs, halfClose); });
  }
  return std::async(std::launch::async,
                    [=] { return Converse(ConnectService(port), pieces, pauseMs, halfClose); });
}

// Connections that are opened and then say nothing; closed when the object goes.
class TIdleClients {
public:
  TIdleClients(quint16 port, int count)
  {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (fd < 0)
        break;
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      FFds.push_back(fd);
    }
  }
  ~TIdleClients()
  {
    for (const int fd : FFds)
      ::close(fd);
  }
  TIdleClients(const TIdleClients&) = delete;
  TIdleClients& operator=(const TIdleClients&) = delete;
  int Count() const { return static_cast<int>(FFds.size()); }
  // Those that got a reply or were closed by the server.
  int Answered() const
  {
    int answered = 0;
    for (const int fd : FFds) {
      char c;
      const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
      answered += n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
    return answered;
  }

private:
  std::vector<int> FFds;
};

// The server's work runs on this thread, so it keeps delivering events while a client waits.
template <class T> T AwaitWithEvents(std::future<T>& future)
{
  while (future.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return future.get();
}

// One request from a client thread. This thread sleeps in its event loop, as the application's does,
// until the server's events or the reply wake it, so that no polling interval adds to a request's time.
// The wake-up follows the flag and is kept until the loop next waits, so none is lost.
inline QByteArray AskAndWait(quint16 port, const QByteArray& request)
{
  QByteArray reply;
  std::atomic<bool> answered{false};
  QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
  std::thread client([&] {
    reply = AskService(port, {request});
    answered = true;
    dispatcher->wakeUp();
  });
  while (!answered)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  client.join();
  return reply;
}
