/*
 * Relays bytes between a database driver and its server so that each call can be watched for size
 * and silence. The constructor first connects to the server within the connect limit, then listens
 * on a loopback port for one driver and starts a thread running Run. Run polls a wake eventfd, the
 * listener, the driver and the server, and copies bytes through two bounded pipes. Begin and End
 * mark a call and wake the loop. A call that takes more than the byte limit from the server, or
 * moves nothing for the silence limit, is cut: both sockets are reset and FCut keeps the reason.
 */
#include "model/USqlRelay.h"

#include <QByteArray>
#include <QSqlError>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

#include "model/UGLang.h"
#include "model/UKnownErrors.h"

namespace {

// Bytes held on the way in either direction: reading pauses while they wait to be written.
constexpr qsizetype KBuffer = 64 * 1024;

qint64 NowMs()
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
    .count();
}

QString ServerName(const TSqlEndpoint& server)
{
  // The port is text here, so host h with port 5432 reads as h:5432.
  return server.SocketPath.isEmpty() ? server.Host + u':' + server.Port : server.SocketPath;
}

[[noreturn]] void Refused(const TSqlEndpoint& server, int error)
{
  const QString text = QStringLiteral("Can't connect to the database server %1: %2")
                         .arg(ServerName(server), QString::fromLocal8Bit(std::strerror(error)));
  throw EDatabaseError(QSqlError(QString(), text, QSqlError::ConnectionError));
}

// A non-blocking connect that either completes within the time left or fails with its error; -1 and
// ETIMEDOUT when the time runs out.
int ConnectWithin(int family, const sockaddr* address, socklen_t size, qint64 deadline, int& error)
{
  // Non-blocking so that poll can bound the wait; close-on-exec keeps the socket out of child
  // processes.
  const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (::connect(fd, address, size) == 0)
    return fd;
  error = errno;
  // EINPROGRESS means the connect goes on in the background; the socket turning writable signals
  // its outcome, which SO_ERROR holds.
  if (error == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int n = 0;
    // Retries after signals; the time left is recomputed on each pass and floored at 0, so a
    // deadline already passed polls once without waiting.
    do
      n = ::poll(&p, 1, int(std::max<qint64>(deadline - NowMs(), 0)));
    while (n < 0 && errno == EINTR);
    socklen_t length = sizeof error;
    if (n == 0)
      error = ETIMEDOUT;
    else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
      error = errno;
    if (n > 0 && error == 0)
      return fd;
  }
  ::close(fd);
  return -1;
}

int ConnectServer(const TSqlEndpoint& server, int connectMs)
{
  // One deadline covers the whole connect, across every address tried.
  const qint64 deadline = NowMs() + connectMs;
  // Starts as refused so that an address list with no attempt still reports an error.
  int error = ECONNREFUSED;
  if (!server.SocketPath.isEmpty()) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = server.SocketPath.toLocal8Bit();
    // The path must leave room for the terminating zero, which the zeroed address already holds.
    if (size_t(path.size()) >= sizeof address.sun_path)
      Refused(server, ENAMETOOLONG);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ConnectWithin(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline, error);
    if (fd < 0)
      Refused(server, error);
    return fd;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int lookup = ::getaddrinfo(server.Host.toUtf8().constData(), server.Port.toUtf8().constData(), &hints, &found);
  if (lookup != 0) {
    const QString text = QStringLiteral("Unknown database server host %1: %2")
                           .arg(server.Host, QString::fromLocal8Bit(::gai_strerror(lookup)));
    throw EDatabaseError(QSqlError(QString(), text, QSqlError::ConnectionError));
  }
  int fd = -1;
  // Addresses are tried in order until one connects or the shared deadline passes; error keeps the
  // last failure.
  for (addrinfo* a = found; a && fd < 0 && NowMs() < deadline; a = a->ai_next)
    fd = ConnectWithin(a->ai_family, a->ai_addr, a->ai_addrlen, deadline, error);
  ::freeaddrinfo(found);
  if (fd >= 0)
    return fd;
  // A timeout becomes a limit error that gives the connect time in seconds, so 5000 ms shows as 5.
  if (error == ETIMEDOUT || NowMs() >= deadline)
    throw EDatabaseLimit(LangMsg(&TGLang::sMsgSqlServerSilent).arg(connectMs / 1000.0));
  Refused(server, error);
}

int ListenOnLoopback(quint16& port)
{
  // The zeroed address means port 0, so the system picks a free loopback port, and getsockname
  // reads it back; the backlog of 1 fits the single driver.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 1) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    const int error = errno;
    if (fd >= 0)
      ::close(fd);
    throw std::system_error(error, std::generic_category());
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Closed so that the driver's next read fails at once, with a reset rather than an orderly end.
void Reset(int& fd)
{
  if (fd < 0)
    return;
  // Linger on with zero time makes close drop unsent data and send a reset.
  const linger abort{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  ::close(fd);
  fd = -1;
}

void Close(int& fd)
{
  if (fd >= 0)
    ::close(fd);
  fd = -1;
}

// Bytes read from one socket, waiting to be written to the other.
struct TPipe {
  QByteArray Bytes;
  qsizetype Sent{0};
  // Full when 64 KiB are still unsent; the pipe then stops reading until writes drain it.
  bool Full() const { return Bytes.size() - Sent >= KBuffer; }
  bool Empty() const { return Sent >= Bytes.size(); }
  // What one read brought, 0 at the end of the stream, -1 on an error; no more than fits.
  qsizetype Read(int fd)
  {
    // Once everything was sent the buffer starts again from empty, so it does not grow over a long
    // session.
    if (Empty()) {
      Bytes.clear();
      Sent = 0;
    }
    char buffer[KBuffer];
    ssize_t n;
    // Reads at most the free room: with 40 KiB waiting, at most 24 KiB more are read.
    do
      n = ::recv(fd, buffer, size_t(KBuffer - (Bytes.size() - Sent)), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n > 0)
      Bytes.append(buffer, n);
    // A would-block read gives 0, an orderly end gives -2 and any other error gives -1; callers
    // treat any negative value as the stream ending.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : n == 0 ? -2 : n;
  }
  // Bytes written, or -1 when the socket failed.
  qsizetype Write(int fd)
  {
    ssize_t n;
    do
      n = ::send(fd, Bytes.constData() + Sent, size_t(Bytes.size() - Sent), MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n > 0)
      Sent += n;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : n;
  }
};

} // namespace

TSqlRelay::TSqlRelay(const TSqlEndpoint& server, const TSqlLimits& limits) : FLimits(limits)
{
  // The server is connected first, so an unreachable server throws before any port or thread
  // exists.
  FServer = ConnectServer(server, limits.ConnectMs);
  try {
    FListen = ListenOnLoopback(FPort);
    FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FWake < 0)
      throw std::system_error(errno, std::generic_category());
    FThread = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    Close(FServer);
    Close(FListen);
    Close(FWake);
    throw EDatabaseError(QSqlError(QString(), QString::fromLocal8Bit(e.what()), QSqlError::ConnectionError));
  }
}

TSqlRelay::~TSqlRelay()
{
  // The flag is set before the wake, so the loop sees it on its next pass; Run closes the sockets
  // as it leaves, so only the eventfd is closed here.
  FStop = true;
  Wake();
  FThread.join();
  Close(FWake);
}

void TSqlRelay::Begin()
{
  // The start is written before the flag; Run relies on this order to pair a call with its own
  // start.
  FCallStart = NowMs();
  FInCall = true;
  Wake();
}

void TSqlRelay::End()
{
  FInCall = false;
  Wake();
}

void TSqlRelay::Wake()
{
  const uint64_t one = 1;
  // Adds one to the eventfd counter, which makes it readable and ends the loop's poll.
  [[maybe_unused]] const ssize_t n = ::write(FWake, &one, sizeof one);
}

void TSqlRelay::Run()
{
  int driver = -1;
  TPipe toServer;
  TPipe toDriver;
  qint64 lastMove = NowMs();
  qint64 call = 0;
  qint64 callBytes = 0;
  // A cut also stops listening, so a driver that has not yet connected cannot connect later.
  const auto cut = [&](TCut why) {
    FCut = why;
    Reset(driver);
    Reset(FServer);
    Close(FListen);
  };
  while (!FStop) {
    // Begin sets the start before the flag, so a call seen here is seen with its own start.
    const bool inCall = FInCall;
    // A new call zeroes its byte count, and silence is counted from no earlier than its start:
    // bytes last moved at 1000 ms with a call starting at 5000 ms counts from 5000.
    if (FCallStart != call) {
      call = FCallStart;
      callBytes = 0;
      lastMove = std::max(lastMove, call);
    }
    pollfd fds[4];
    nfds_t count = 0;
    // The eventfd is always slot 0; the other slots depend on which descriptors are still open.
    fds[count++] = {FWake, POLLIN, 0};
    const nfds_t listenAt = count;
    if (FListen >= 0)
      fds[count++] = {FListen, POLLIN, 0};
    const nfds_t driverAt = count;
    if (driver >= 0)
      fds[count++] = {driver, short((toServer.Full() ? 0 : POLLIN) | (toDriver.Empty() ? 0 : POLLOUT)), 0};
    const nfds_t serverAt = count;
    if (FServer >= 0)
      fds[count++] = {FServer, short((toDriver.Full() ? 0 : POLLIN) | (toServer.Empty() ? 0 : POLLOUT)), 0};
    const bool watching = inCall && FCut == TCut::None;
    // Outside a call, or once cut, poll waits with no timeout; inside a call it wakes when the
    // silence limit would run out.
    const int timeout = watching ? int(std::max<qint64>(lastMove + FLimits.SilenceMs - NowMs(), 0)) : -1;
    if (::poll(fds, count, timeout) < 0 && errno != EINTR)
      break;
    // Draining the counter stops the eventfd from staying readable and spinning the loop.
    if (fds[0].revents) {
      uint64_t wakes = 0;
      [[maybe_unused]] const ssize_t n = ::read(FWake, &wakes, sizeof wakes);
    }
    if (FListen >= 0 && fds[listenAt].revents) {
      // Only the first driver is accepted: the listener closes once it connects.
      driver = ::accept4(FListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (driver >= 0)
        Close(FListen);
    }
    bool moved = false;
    bool ended = false;
    if (driver >= 0 && driverAt < count && fds[driverAt].revents) {
      const qsizetype in = toServer.Full() ? 0 : toServer.Read(driver);
      const qsizetype out = toDriver.Empty() ? 0 : toDriver.Write(driver);
      moved = in > 0 || out > 0;
      ended = in < 0 || out < 0;
    }
    // Skipped when the driver has just ended, since both sides are closed below.
    if (FServer >= 0 && serverAt < count && fds[serverAt].revents && !ended) {
      const qsizetype in = toDriver.Full() ? 0 : toDriver.Read(FServer);
      const qsizetype out = toServer.Empty() ? 0 : toServer.Write(FServer);
      moved = moved || in > 0 || out > 0;
      // Only bytes from the server during a call count toward the size limit.
      if (in > 0 && inCall)
        callBytes += in;
      // The server ended: what it sent still reaches the driver, then the driver sees the end too.
      if (in < 0 || out < 0)
        Close(FServer);
    }
    // Once the server has ended and its last bytes have reached the driver, the driver is closed
    // so that it sees the end as well.
    if (ended || (FServer < 0 && toDriver.Empty() && driver >= 0)) {
      Close(driver);
      Close(FServer);
    }
    if (moved)
      lastMove = NowMs();
    if (FCut != TCut::None)
      continue;
    // With a limit of 1000 bytes, a call whose server replies total 1001 is cut as too large.
    if (inCall && callBytes > FLimits.MaxBytes)
      cut(TCut::TooLarge);
    else if (watching && NowMs() - lastMove >= FLimits.SilenceMs)
      cut(TCut::Silent);
  }
  // Closes whatever is still open when a stop or a failed poll ends the loop.
  Close(driver);
  Close(FServer);
  Close(FListen);
}
