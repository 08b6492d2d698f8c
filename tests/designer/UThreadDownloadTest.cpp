#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "designer/UThreadDownload.h"

// The download thread against an HTTP server in this process that honours or ignores Range, cuts the
// body short or announces no length: every case ends in a complete file or a reported failure, and a
// resumed file is byte-identical to the server's.

namespace {

enum class TServe { Honour, IgnoreRange, CutBody, NoLength };

class THttpServer : public QObject {
public:
  explicit THttpServer(QByteArray body) : FBody(std::move(body))
  {
    FServer.listen(QHostAddress::LocalHost);
    QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = FServer.nextPendingConnection())
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
    });
  }

  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/download/setup.bin").arg(FServer.serverPort()); }

  TServe Mode{TServe::Honour};
  qint64 CutAt{0};
  QStringList Requests;  // method and Range header of each request

private:
  void Answer(QTcpSocket* s)
  {
    QByteArray& in = FPending[s];
    in += s->readAll();
    const qsizetype end = in.indexOf("\r\n\r\n");
    if (end < 0)
      return;
    const QByteArray head = in.left(end);
    in.remove(0, end + 4);
    const QByteArray method = head.left(head.indexOf(' '));
    QByteArray range;
    for (const QByteArray& line : head.split('\n'))
      if (line.toLower().startsWith("range:"))
        range = line.mid(6).trimmed();
    Requests << QString::fromLatin1(method + " " + range);
    qint64 from = 0;
    qint64 to = FBody.size() - 1;
    bool partial = false;
    if (!range.isEmpty() && Mode != TServe::IgnoreRange) {
      const QList<QByteArray> ends = range.mid(6).split('-');
      from = ends.value(0).toLongLong();
      if (!ends.value(1).isEmpty())
        to = ends.value(1).toLongLong();
      partial = true;
    }
    const QByteArray body = FBody.mid(from, to - from + 1);
    QByteArray reply = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    if (partial)
      reply += "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(to) + "/" +
               QByteArray::number(FBody.size()) + "\r\n";
    if (Mode != TServe::NoLength)
      reply += "Content-Length: " + QByteArray::number(method == "HEAD" ? FBody.size() : body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    if (method != "HEAD")
      reply += Mode == TServe::CutBody ? body.left(CutAt) : body;
    s->write(reply);
    s->flush();
    s->disconnectFromHost();
  }

  QTcpServer FServer;
  QByteArray FBody;
  QHash<QTcpSocket*, QByteArray> FPending;
};

QByteArray Body()
{
  QByteArray b;
  for (int i = 0; i < 5000; ++i)
    b += char(i * 7 % 251);
  return b;
}

class ThreadDownload : public TProgramDirTest {
protected:
  // Runs one download to its end; the name of the signal that ended it.
  QString Run(const QString& name = QStringLiteral("setup.bin"))
  {
    TDownLoadFileThread thread(FServer.Url(), name, true, Path("Download"));
    QStringList ends;
    QObject::connect(&thread, &TDownLoadFileThread::Complete, &FServer, [&] { ends << "complete"; });
    QObject::connect(&thread, &TDownLoadFileThread::Failed, &FServer, [&] { ends << "failed"; });
    QObject::connect(&thread, &TDownLoadFileThread::NoContent, &FServer, [&] { ends << "no content"; });
    thread.start();
    // The server answers on this thread, so its events run while the download thread works.
    QElapsedTimer waited;
    waited.start();
    while (!thread.isFinished() && waited.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    thread.wait();
    QCoreApplication::processEvents();
    return ends.size() == 1 ? ends.front() : ends.join('+');
  }

  QByteArray File(const QString& name) const
  {
    QFile f(Path("Download/" + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
  }

  void WritePart(const QByteArray& bytes)
  {
    QDir().mkpath(Path("Download"));
    QFile f(Path("Download/setup.bin.tmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  THttpServer FServer{Body()};
};

TEST_F(ThreadDownload, FreshDownloadIsCompleteAndIdentical)
{
  EXPECT_EQ(Run(), "complete");
  EXPECT_EQ(File("setup.bin"), Body());
  EXPECT_FALSE(QFile::exists(Path("Download/setup.bin.tmp")));
  EXPECT_EQ(FServer.Requests, QStringList({"HEAD ", "GET "}));
  // Complete already: only the length is asked again.
  EXPECT_EQ(Run(), "complete");
  EXPECT_EQ(FServer.Requests.size(), 3);
}

TEST_F(ThreadDownload, PartialFileAsksForExactlyTheMissingBytes)
{
  WritePart(Body().left(1000));
  EXPECT_EQ(Run(), "complete");
  EXPECT_EQ(FServer.Requests, QStringList({"HEAD ", "GET bytes=1000-4999"}));
  EXPECT_EQ(File("setup.bin"), Body());
}

TEST_F(ThreadDownload, ServerThatIgnoresTheRangeIsAFailureAndThePartStays)
{
  WritePart(Body().left(1000));
  FServer.Mode = TServe::IgnoreRange;
  EXPECT_EQ(Run(), "failed");
  EXPECT_EQ(File("setup.bin.tmp"), Body().left(1000));
  EXPECT_FALSE(QFile::exists(Path("Download/setup.bin")));
}

TEST_F(ThreadDownload, CutBodyIsAFailureAndTheNextAttemptResumesIt)
{
  FServer.Mode = TServe::CutBody;
  FServer.CutAt = 3000;
  EXPECT_EQ(Run(), "failed");
  EXPECT_FALSE(QFile::exists(Path("Download/setup.bin")));
  EXPECT_EQ(File("setup.bin.tmp"), Body().left(3000));
  FServer.Mode = TServe::Honour;
  EXPECT_EQ(Run(), "complete");
  EXPECT_EQ(FServer.Requests.last(), "GET bytes=3000-4999");
  EXPECT_EQ(File("setup.bin"), Body());
}

TEST_F(ThreadDownload, LongerPartStartsAgainAndNoLengthIsNoContent)
{
  WritePart(QByteArray(6000, 'x'));
  EXPECT_EQ(Run(), "complete");
  EXPECT_EQ(File("setup.bin"), Body());
  FServer.Mode = TServe::NoLength;
  EXPECT_EQ(Run("other.bin"), "no content");
  EXPECT_FALSE(QFile::exists(Path("Download/other.bin.tmp")));
}

TEST_F(ThreadDownload, NamesThatLeaveTheFolderAreRefusedWithoutARequest)
{
  for (const QString name : {"../setup.bin", "a/b.bin", "a\\b.bin", "..", ""}) {
    EXPECT_FALSE(TDownLoadFileThread::IsPlainFileName(name)) << name.toStdString();
    EXPECT_EQ(Run(name), "failed") << name.toStdString();
  }
  EXPECT_TRUE(FServer.Requests.isEmpty());
  EXPECT_TRUE(TDownLoadFileThread::IsPlainFileName("setup_V2.11.33.exe"));
}

} // namespace
