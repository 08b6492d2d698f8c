#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <map>
#include <sys/statvfs.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "designer/UThreadDownload.h"
#include "designer/UUpdate.h"
#include "model/UGSet.h"
#include "platform/UProgramDir.h"

// The download thread against an HTTP server in this process that honours or ignores Range, cuts the
// body short, announces no length or a huge one, or drips the body a byte at a time: every case ends
// in a complete file or a reported failure, and a resumed file is byte-identical to the server's.

namespace {

enum class TServe { Honour, IgnoreRange, CutBody, NoLength, Drip };

class THttpServer : public QObject {
public:
  explicit THttpServer(QByteArray body)
  {
    Files["/download/setup.bin"] = std::move(body);
    FServer.listen(QHostAddress::LocalHost);
    QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = FServer.nextPendingConnection())
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
    });
  }

  QString Root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort()); }
  QString Url() const { return Root() + "download/setup.bin"; }

  QHash<QByteArray, QByteArray> Files;  // body by request path
  TServe Mode{TServe::Honour};
  qint64 CutAt{0};
  qint64 Announced{-1};  // the length a HEAD answer gives instead of the file's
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
    const QByteArray path = head.mid(method.size() + 1, head.indexOf(' ', method.size() + 1) - method.size() - 1);
    const QByteArray file = Files.value(path);
    QByteArray range;
    for (const QByteArray& line : head.split('\n'))
      if (line.toLower().startsWith("range:"))
        range = line.mid(6).trimmed();
    Requests << QString::fromLatin1(method + " " + range);
    qint64 from = 0;
    qint64 to = file.size() - 1;
    bool partial = false;
    if (!range.isEmpty() && Mode != TServe::IgnoreRange) {
      const QList<QByteArray> ends = range.mid(6).split('-');
      from = ends.value(0).toLongLong();
      if (!ends.value(1).isEmpty())
        to = ends.value(1).toLongLong();
      partial = true;
    }
    const QByteArray body = file.mid(from, to - from + 1);
    QByteArray reply = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    if (partial)
      reply += "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(to) + "/" +
               QByteArray::number(file.size()) + "\r\n";
    const qint64 headLength = Announced >= 0 ? Announced : file.size();
    if (Mode != TServe::NoLength)
      reply += "Content-Length: " + QByteArray::number(method == "HEAD" ? headLength : body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    if (method != "HEAD" && Mode == TServe::Drip) {
      s->write(reply);
      Drip(s, body);
      return;
    }
    if (method != "HEAD")
      reply += Mode == TServe::CutBody ? body.left(CutAt) : body;
    s->write(reply);
    s->flush();
    s->disconnectFromHost();
  }

  // One byte every 100 ms for as long as the client listens.
  void Drip(QTcpSocket* s, const QByteArray& body)
  {
    auto* timer = new QTimer(s);
    QObject::connect(timer, &QTimer::timeout, s, [s, body, sent = 0]() mutable {
      if (sent < body.size())
        s->write(body.mid(sent++, 1));
    });
    timer->start(100);
  }

  QTcpServer FServer;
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
  // With cancel, the download is cancelled once it has written bytes of its own.
  QString Run(const QString& name = QStringLiteral("setup.bin"), qint64 maxLength = 0, int deadlineMs = 60000,
              bool cancel = false)
  {
    TDownLoadFileThread thread(FServer.Url(), name, true, Path("Download"));
    thread.SetLimits(maxLength, deadlineMs);
    QStringList ends;
    QObject::connect(&thread, &TDownLoadFileThread::Complete, &FServer, [&] { ends << "complete"; });
    QObject::connect(&thread, &TDownLoadFileThread::Failed, &FServer, [&](TDownLoadFileThread::TFailure kind) {
      using TFailure = TDownLoadFileThread::TFailure;
      const std::map<TFailure, QString> names{{TFailure::Error, "failed"},      {TFailure::TimedOut, "timed out"},
                                              {TFailure::Cancelled, "cancelled"}, {TFailure::TooLarge, "too large"},
                                              {TFailure::NoSpace, "no space"}};
      ends << names.at(kind);
    });
    QObject::connect(&thread, &TDownLoadFileThread::NoContent, &FServer, [&] { ends << "no content"; });
    thread.start();
    // The server answers on this thread, so its events run while the download thread works.
    const QString part = Path("Download/" + name + ".tmp");
    const qint64 before = QFileInfo(part).size();
    const bool finished = WaitUntil([&] {
      if (cancel && QFileInfo(part).size() > before)
        thread.Cancel();
      return thread.isFinished();
    });
    // A download that never ends is told apart, then stopped so the test goes on.
    if (!finished) {
      ends << "still running";
      thread.Cancel();
    }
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

TEST_F(ThreadDownload, ServerThatIgnoresTheRangeStartsTheFileAgain)
{
  // Bytes unlike the body's: a part kept by mistake would show in the file.
  WritePart(QByteArray(1000, 'x'));
  FServer.Mode = TServe::IgnoreRange;
  EXPECT_EQ(Run(), "complete");
  EXPECT_EQ(FServer.Requests, QStringList({"HEAD ", "GET bytes=1000-4999"}));
  EXPECT_EQ(File("setup.bin"), Body());
  EXPECT_FALSE(QFile::exists(Path("Download/setup.bin.tmp")));
}

// A length above the limit (a version file of megabytes) or beyond the free space (a server announcing
// 10 TiB, or just the free space) is refused after the HEAD request: nothing is fetched and nothing
// written.
TEST_F(ThreadDownload, LengthsBeyondTheLimitOrTheDiskAreRefusedBeforeAnyTransfer)
{
  EXPECT_EQ(Run("setup.bin", 4096), "too large");
  FServer.Announced = qint64(10) << 40;
  EXPECT_EQ(Run(), "no space");
  // A download leaves a twentieth of the disk or 100 MiB free, the larger; 64 MiB of slack absorb what
  // others write meanwhile.
  struct statvfs disk {};
  ASSERT_EQ(::statvfs(QFile::encodeName(Path("Download")).constData(), &disk), 0);
  const qint64 free = qint64(disk.f_bavail * disk.f_frsize);
  const qint64 margin = std::max(qint64(disk.f_blocks * disk.f_frsize) / 20, qint64(100) << 20);
  for (const qint64 length : {free, free - margin + (qint64(64) << 20)}) {
    FServer.Announced = length;
    EXPECT_EQ(Run(), "no space") << length;
  }
  EXPECT_EQ(FServer.Requests, QStringList({"HEAD ", "HEAD ", "HEAD ", "HEAD "}));
  EXPECT_TRUE(QDir(Path("Download")).entryList(QDir::Files).isEmpty());
}

// A server that drips its body keeps the connection alive for ever: the deadline ends the download,
// and Cancel ends it at once; the bytes already there stay for the next attempt.
TEST_F(ThreadDownload, DrippingServerEndsAtTheDeadlineAndCancelStopsAtOnce)
{
  FServer.Mode = TServe::Drip;
  EXPECT_EQ(Run("setup.bin", 0, 1000), "timed out");
  EXPECT_GT(QFileInfo(Path("Download/setup.bin.tmp")).size(), 0);
  EXPECT_EQ(Run("setup.bin", 0, 60000, true), "cancelled");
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

// The update dialog over the same server: versions compare by number, a newer setup is downloaded into
// "Download" and only shown, the dialog cannot close while it fetches, and without a server it says so.
class UpdateDialog : public ThreadDownload {
protected:
  void SetUp() override
  {
    ThreadDownload::SetUp();
    FSet = std::make_unique<TGSET>(Path("Setting.ini"), Path("LastFiles.ini"));
    gSet = FSet.get();
  }
  void TearDown() override
  {
    gSet = nullptr;
    ThreadDownload::TearDown();
  }

  std::unique_ptr<TGSET> FSet;
};

TEST(UpdateVersions, CompareByNumberPartByPart)
{
  const struct {
    const char* Version;
    const char* Than;
    bool Newer;
  } cases[] = {{"V2.11.33", "V2.11.32", true}, {"V2.11.32", "V2.11.32", false}, {"V2.9", "V2.11.32", false},
               {"V2.11.32.1", "V2.11.32", true}, {"V3", "V2.11.32", true}, {"", "V2.11.32", false}};
  for (const auto& c : cases)
    EXPECT_EQ(TFmUpdate::IsNewerVersion(c.Version, c.Than), c.Newer) << c.Version << " " << c.Than;
}

TEST_F(UpdateDialog, NewerSetupIsDownloadedAndShownNeverRun)
{
  FSet->UpdateServer = FServer.Root();
  FServer.Files["/download/version_vantrel_auto.txt"] = "V2.11.40\r\nsetup.bin\r\n";
  TFmUpdate dialog;
  dialog.show();
  WaitUntil([&] { return dialog.Action_DownloadSetup->isEnabled(); });
  EXPECT_EQ(dialog.Label_VersionNew->text(), "V2.11.40");
  ASSERT_TRUE(dialog.Action_DownloadSetup->isEnabled());
  dialog.Action_DownloadSetup->click();
  EXPECT_TRUE(dialog.IsDownloading);
  WaitUntil([&] { return !dialog.IsDownloading; });
  EXPECT_EQ(File("setup.bin"), Body());
  EXPECT_TRUE(dialog.Label_Status->text().contains("setup.bin")) << dialog.Label_Status->text().toStdString();
  EXPECT_TRUE(dialog.grab().save(QDir(BinDir()).filePath("../vantrel-update.png")));
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
}

// Each failure of the check says what it was, and a new attempt starts without the old text.
TEST_F(UpdateDialog, EachFailureHasItsOwnMessage)
{
  FSet->UpdateServer = FServer.Root();
  const auto check = [&](const QByteArray& versionFile, TServe mode, auto expected) {
    FServer.Files["/download/version_vantrel_auto.txt"] = versionFile;
    FServer.Mode = mode;
    auto dialog = std::make_unique<TFmUpdate>();
    dialog->VersionDeadlineMs = 1000;
    dialog->show();
    WaitUntil([&] { return !dialog->Label_Status->text().isEmpty(); });
    EXPECT_EQ(dialog->Label_Status->text(), expected(*dialog)) << versionFile.constData();
    EXPECT_FALSE(dialog->Action_DownloadSetup->isEnabled());
    return dialog;
  };
  check("V2.11.40\n", TServe::Honour, [](TFmUpdate& d) { return d.sMsgBadVersionFile; });
  check("V2.11.40\r\n\r\n", TServe::Honour, [](TFmUpdate& d) { return d.sMsgBadVersionFile; });
  check("V2.11.40\nsetup.bin", TServe::NoLength, [](TFmUpdate& d) { return d.sMsgNoLength; });
  check(QByteArray(5000, 'V'), TServe::Honour, [](TFmUpdate& d) { return d.sMsgTooLarge + "5000 bytes"; });
  const auto late = check("V2.11.40\nsetup.bin\n", TServe::Drip, [](TFmUpdate& d) { return d.sMsgTimedOut; });
  EXPECT_TRUE(late->grab().save(QDir(BinDir()).filePath("../vantrel-update-timeout.png")));

  // A failed setup download, then a new attempt: the old failure text goes at once.
  FServer.Mode = TServe::Honour;
  FServer.Files["/download/version_vantrel_auto.txt"] = "V2.11.40\nsetup.bin\n";
  const QByteArray setup = FServer.Files.take("/download/setup.bin");
  TFmUpdate dialog;
  WaitUntil([&] { return dialog.Action_DownloadSetup->isEnabled(); });
  dialog.Action_DownloadSetup->click();
  WaitUntil([&] { return !dialog.IsDownloading; });
  EXPECT_TRUE(dialog.Label_Status->text().startsWith(dialog.sMsgNoLength)) << dialog.Label_Status->text().toStdString();
  FServer.Files["/download/setup.bin"] = setup;
  dialog.Action_DownloadSetup->click();
  EXPECT_TRUE(dialog.Label_Status->text().isEmpty());
  WaitUntil([&] { return !dialog.IsDownloading; });
  EXPECT_EQ(File("setup.bin"), Body());
}

// Cancel ends a check or a download that the server drags out, at once, and closes the dialog.
TEST_F(UpdateDialog, CancelStopsACheckOrADownloadAtOnce)
{
  FSet->UpdateServer = FServer.Root();
  FServer.Files["/download/version_vantrel_auto.txt"] = "V2.11.40\nsetup.bin\n";
  for (const bool download : {false, true}) {
    SCOPED_TRACE(download ? "download" : "check");
    FServer.Mode = download ? TServe::Honour : TServe::Drip;
    TFmUpdate dialog;
    dialog.show();
    if (download) {
      WaitUntil([&] { return dialog.Action_DownloadSetup->isEnabled(); });
      FServer.Mode = TServe::Drip;
      dialog.Action_DownloadSetup->click();
    }
    WaitUntil([&] { return dialog.IsDownloading; });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    dialog.Action_Cancel->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsDownloading);
    EXPECT_TRUE(dialog.findChildren<TDownLoadFileThread*>().isEmpty() ||
                dialog.findChildren<TDownLoadFileThread*>().front()->isFinished());
  }
}

TEST_F(UpdateDialog, ServerNamesThatLeaveTheFolderAndMissingServerAreRefused)
{
  FSet->UpdateServer = FServer.Root();
  FServer.Files["/download/version_vantrel_auto.txt"] = "V9\n../evil.bin\n";
  {
    TFmUpdate dialog;
    WaitUntil([&] { return !dialog.Label_Status->text().isEmpty(); });
    EXPECT_FALSE(dialog.Action_DownloadSetup->isEnabled());
    EXPECT_TRUE(dialog.Label_Status->text().contains("../evil.bin"));
  }
  FSet->UpdateServer.clear();
  const int requests = FServer.Requests.size();
  TFmUpdate dialog;
  WaitUntil([&] { return !dialog.Label_Status->text().isEmpty(); });
  EXPECT_EQ(dialog.Label_Status->text(), dialog.sMsgNoServer);
  EXPECT_EQ(FServer.Requests.size(), requests);
}

} // namespace
