/*
 * Runs a loopback TCP server that imitates a MySQL peer on a kernel-chosen port: one thread
 * accepts connections, and each connection gets its own thread that serves it by the mode fixed at
 * construction. Replies are framed by Packet, and Receive reads requests in the same framing. The
 * threads share FStop, which every wait and send checks, the client and thread lists guarded by
 * FMutex, and the atomic row count.
 */
#include "UFakeDatabaseServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often a waiting connection looks whether the server stops.
constexpr int KTurnMs = 50;

// The header is the length as three little-endian bytes, then the sequence's low byte: a 300-byte
// payload with sequence 260 gets the header 2C 01 00 04.
QByteArray Packet(int sequence, const QByteArray& payload)
{
  QByteArray p(4, '\0');
  p[0] = char(payload.size() & 0xFF);
  p[1] = char((payload.size() >> 8) & 0xFF);
  p[2] = char((payload.size() >> 16) & 0xFF);
  p[3] = char(sequence & 0xFF);
  return p + payload;
}

QByteArray LengthPrefixed(const QByteArray& text)
{
  return char(text.size()) + text;
}

QByteArray Ok(int sequence)
{
  return Packet(sequence, QByteArray::fromHex("00000002000000"));
}

QByteArray Eof(int sequence)
{
  return Packet(sequence, QByteArray::fromHex("fe00000200"));
}

// Protocol 10 greeting of a MariaDB server that offers native password logins and nothing else.
QByteArray Greeting()
{
  const quint32 capabilities = 0x1 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x80000;
  QByteArray g("\x0a", 1);
  g += QByteArray("5.5.5-10.11.0-fake", 19);
  g += QByteArray::fromHex("07000000") + "abcdefgh" + '\0';
  g += char(capabilities & 0xFF);
  g += char((capabilities >> 8) & 0xFF);
  g += '\x21';
  g += QByteArray::fromHex("0200");
  g += char((capabilities >> 16) & 0xFF);
  g += char((capabilities >> 24) & 0xFF);
  g += char(21);
  g += QByteArray(10, '\0');
  g += QByteArray("ijklmnopqrst", 12) + '\0';
  g += QByteArray("mysql_native_password", 22);
  return Packet(0, g);
}

// A result of one text column: its count, its definition and the end of the definitions.
QByteArray ResultHeader()
{
  QByteArray definition;
  for (const char* part : {"def", "labels", "t", "t", "CODE", "CODE"})
    definition += LengthPrefixed(part);
  definition += QByteArray::fromHex("0c" "2100" "ff000000" "fd" "0000" "00" "0000");
  // These packets take sequence numbers 1 to 3, so the rows that Flood sends start at 4.
  return Packet(1, QByteArray("\x01", 1)) + Packet(2, definition) + Eof(3);
}

} // namespace

TFakeDatabaseServer::TFakeDatabaseServer(TMode mode, int floodValueBytes)
  : FMode(mode), FFloodValueBytes(std::clamp(floodValueBytes, 1, 250))
{
  FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(FListen, reinterpret_cast<sockaddr*>(&address), size);
  ::listen(FListen, 64);
  ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &size);
  FPort = ntohs(address.sin_port);
  FAcceptor = std::thread([this] { Accept(); });
}

TFakeDatabaseServer::~TFakeDatabaseServer()
{
  // The acceptor is joined first, so no client is added after this point, and it ends within one
  // poll turn. Shutdown then wakes serve threads that are blocked in send. Descriptors are closed
  // only after every serve thread has ended, so no thread works on a closed descriptor.
  FStop = true;
  FAcceptor.join();
  {
    const std::lock_guard lock(FMutex);
    // Ends a flood that blocks in sending.
    for (const int fd : FClients)
      ::shutdown(fd, SHUT_RDWR);
  }
  for (std::thread& t : FThreads)
    t.join();
  for (const int fd : FClients)
    ::close(fd);
  ::close(FListen);
}

bool TFakeDatabaseServer::WaitReadable(int fd)
{
  pollfd p{fd, POLLIN, 0};
  // Polls in KTurnMs turns so that a stop is seen within 50 ms; the result is false on a stop or
  // on a poll error other than EINTR.
  while (!FStop) {
    const int n = ::poll(&p, 1, KTurnMs);
    if (n > 0)
      return true;
    if (n < 0 && errno != EINTR)
      return false;
  }
  return false;
}

void TFakeDatabaseServer::Accept()
{
  while (WaitReadable(FListen)) {
    const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      continue;
    const std::lock_guard lock(FMutex);
    FClients.push_back(fd);
    FThreads.emplace_back([this, fd] { Serve(fd); });
  }
}

bool TFakeDatabaseServer::Send(int fd, const QByteArray& bytes)
{
  for (qsizetype sent = 0; sent < bytes.size();) {
    // MSG_NOSIGNAL makes a send to a client that has gone fail instead of raising SIGPIPE. Even
    // after a full send, a stop yields false, which ends Flood's loop.
    const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (n <= 0)
      return false;
    sent += n;
  }
  return !FStop;
}

bool TFakeDatabaseServer::Receive(int fd, int& sequence, QByteArray& payload)
{
  QByteArray bytes;
  qsizetype wanted = 4;
  while (bytes.size() < wanted) {
    if (!WaitReadable(fd))
      return false;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, size_t(std::min<qsizetype>(wanted - bytes.size(), sizeof buffer)), 0);
    if (n <= 0)
      return false;
    bytes.append(buffer, n);
    // The 4-byte header is read first and then sets wanted: the header 05 00 00 02 gives wanted 9
    // and sequence 2. Each recv asks only for what is still wanted, so the next packet stays
    // unread.
    if (bytes.size() == 4 && wanted == 4)
      wanted = 4 + (uchar(bytes[0]) | uchar(bytes[1]) << 8 | uchar(bytes[2]) << 16);
  }
  sequence = uchar(bytes[3]);
  payload = bytes.mid(4);
  return true;
}

bool TFakeDatabaseServer::Handshake(int fd)
{
  int sequence = 0;
  QByteArray login;
  // The login's content is ignored, and the OK takes the login's sequence plus one, for example 2
  // after a login of sequence 1.
  return Send(fd, Greeting()) && Receive(fd, sequence, login) && Send(fd, Ok(sequence + 1));
}

void TFakeDatabaseServer::Flood(int fd)
{
  // Rows numbered on from the header's end round the whole byte, so the block repeats as it is.
  const QByteArray row = LengthPrefixed(QByteArray("A-17").leftJustified(FFloodValueBytes, 'x', true));
  // Each row packet is 4 header bytes, 1 length byte and the value, as RowBytesSent counts: a
  // 4-byte value gives 9 bytes per row and 36864 bytes per block.
  QByteArray block;
  for (int i = 0; i < 256 * 16; ++i)
    block += Packet(4 + i, row);
  if (!Send(fd, ResultHeader()))
    return;
  while (Send(fd, block))
    FRows += 256 * 16;
}

void TFakeDatabaseServer::Serve(int fd)
{
  // Silent mode never sends a greeting; it and a failed handshake only read and discard until the
  // client goes or the server stops.
  if (FMode == TMode::Silent || !Handshake(fd)) {
    while (WaitReadable(fd)) {
      char buffer[4096];
      if (::recv(fd, buffer, sizeof buffer, 0) <= 0)
        return;
    }
    return;
  }
  int sequence = 0;
  QByteArray command;
  while (Receive(fd, sequence, command)) {
    // A command starting with 0x03 is a query unless its text begins with SET in any case; SET and
    // every other command except 0x01 and 0x16 get an OK.
    const bool query = command.startsWith('\x03') && !command.mid(1).toUpper().startsWith("SET");
    if (command.startsWith('\x01'))
      return;
    if (!query && !command.startsWith('\x16')) {
      if (!Send(fd, Ok(sequence + 1)))
        return;
    } else if (!query) {
      // Prepared statements are not offered: the client library then sends its queries as text.
      if (!Send(fd, Packet(sequence + 1, QByteArray::fromHex("ff2b04") + "#HY000unsupported")))
        return;
      // Deaf mode stops reading once it has refused the prepare, so later commands go unanswered.
      if (FMode == TMode::Deaf)
        break;
    } else if (FMode == TMode::Flood) {
      Flood(fd);
      return;
    } else {
      break;
    }
  }
  // Stalled on the query, or deaf to whatever comes next.
  while (!FStop)
    std::this_thread::sleep_for(std::chrono::milliseconds(KTurnMs));
}
