#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

#include "PipeWatch.h"
#include "PrintServerClient.h"
#include "PrivateCups.h"
#include "TestSupport.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelPic.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "formats/UZipText.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSaveItem.h"
#include "model/UXmlDocument.h"

namespace {

// The program itself as another program's print service meets it: started from a folder of its own
// (the build's executable linked there beside the shipped files it reads), its service started at
// start-up on a free port, printing on the test's own CUPS queue.
class TServiceProgram {
public:
  explicit TServiceProgram(const QString& folder) : FFolder(folder)
  {
    QDir().mkpath(folder);
    if (::link(QFile::encodeName(BinDir() + "/vantrel").constData(), QFile::encodeName(folder + "/vantrel").constData()) != 0)
      QFile::copy(BinDir() + "/vantrel", folder + "/vantrel");
    QDir().mkpath(folder + "/Language");
    for (const QString& name : QDir(BinDir() + "/Language").entryList(QDir::Files))
      QFile::copy(BinDir() + "/Language/" + name, folder + "/Language/" + name);
    QFile::copy(BinDir() + "/kolo.db3", folder + "/kolo.db3");
    FPort = FreePort();
    WriteFileBytes(folder + "/Setting.ini", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Vantrel><AutoRun>1</AutoRun><SvrPort>" +
                                              QByteArray::number(FPort) + "</SvrPort><FirstRun>0</FirstRun></Vantrel>\n");
    WriteFileBytes(folder + "/Paper.ini", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UserPaper/>\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", folder + "/home");
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("XDG_DATA_HOME", folder + "/data");
    FProgram.setProcessEnvironment(env);
    FProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProgram.start(folder + "/vantrel", {});
    FProgram.waitForStarted(60000);
    // Answered once the service listens; the ceiling only guards against a program that never starts.
    QElapsedTimer waited;
    waited.start();
    while (FProgram.state() == QProcess::Running && waited.elapsed() < 120000) {
      const int fd = ConnectService(FPort);
      if (fd >= 0) {
        ::close(fd);
        FListening = true;
        break;
      }
      FProgram.waitForFinished(50);
    }
  }
  ~TServiceProgram()
  {
    if (FProgram.state() == QProcess::Running) {
      ::kill(static_cast<pid_t>(FProgram.processId()), SIGTERM);
      if (!FProgram.waitForFinished(60000))
        FProgram.kill();
    }
  }
  TServiceProgram(const TServiceProgram&) = delete;
  TServiceProgram& operator=(const TServiceProgram&) = delete;

  bool Listening() const { return FListening; }
  QString Ask(const QString& request) { return QString::fromUtf8(AskService(FPort, {request.toUtf8()})); }

  // The program's peak resident memory and its CPU time so far, as the kernel counts them.
  double PeakRssMiB() const
  {
    for (const QByteArray& line : ReadFileBytes(Proc("status")).split('\n'))
      if (line.startsWith("VmHWM:"))
        return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
  }
  double CpuSeconds() const
  {
    const QByteArray stat = ReadFileBytes(Proc("stat"));
    // The fields after the command's closing parenthesis; user and system time are the 12th and 13th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK)) : -1;
  }

private:
  QString Proc(const char* name) const { return QString("/proc/%1/%2").arg(FProgram.processId()).arg(name); }

  QString FFolder;
  QProcess FProgram;
  quint16 FPort{0};
  bool FListening{false};
};

// A drawing of 40 x 20 units that names a black picture of the machine and a pipe, asks for a style
// sheet from the pipe, and holds drawings that name them too.
QByteArray HostileDrawing(const QString& black, const QString& pipe)
{
  const QString naming = QString(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                                 R"(width="40" height="20"><image width="40" height="20" xlink:href="%1"/>)"
                                 R"(<image width="40" height="20" xlink:href="%2"/></svg>)")
                           .arg(black, pipe);
  const QString nested = QString::fromLatin1(naming.toUtf8().toBase64());
  return QString(R"(<?xml-stylesheet type="text/css" href="%2"?><svg xmlns="http://www.w3.org/2000/svg" )"
                 R"(xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">)"
                 R"(<image width="40" height="20" xlink:href="%1"/><image width="40" height="20" xlink:href="%2"/>)"
                 R"(<image width="40" height="20" xlink:href="data:image/svg+xml;base64,%3"/>)"
                 R"(<image width="40" height="20" xlink:href="data:image/png;base64,%3"/></svg>)")
    .arg(black, pipe, nested)
    .toUtf8();
}

// A label of one picture element over (0, 0)-(40, 20) mm whose file a parameter "pic" names, or whose
// stored content is the given one, printed on the queue.
QString PictureLabel(const QString& path, const QString& queue, const QString& fileType = {}, const QString& image = {})
{
  RegisterElementClasses();
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.FIsDefPrinter = false;
  doc.FPrinterName = queue;
  doc.Paras().push_back(std::make_unique<TLabelPara>("pic", "", 0));
  auto* pic = doc.AddItem(std::make_unique<TLabelPic>(&doc));
  pic->SetLeft(0_mm);
  pic->SetTop(0_mm);
  pic->SetRight(40_mm);
  pic->SetBottom(20_mm);
  pic->SetPathPara(fileType.isEmpty() ? QStringLiteral("[#%pic%#]") : QString());
  TXmlDocument xml;
  xml.LoadFromString(doc.SaveToString());
  if (!fileType.isEmpty()) {
    TXmlNode node = xml.Root().FindNode("TLabelPic");
    node.vecSetSonValue("FileType", fileType);
    node.vecSetSonValue("Image", image);
  }
  xml.SaveToFile(path);
  return path;
}

} // namespace

// The running program's print service, asked by a client for labels that once made it open a pipe for
// good, grow by gigabytes or compute for minutes: a drawing named by a parameter that names a pipe and
// holds drawings, a drawing stored as a PNG, a drawing whose entity expands to gigabytes, save items
// expanding a large parameter a thousand times, and a label of 64 MiB of empty elements. Each is
// printed without what it names or refused with its reason, within little memory and CPU time, the
// pipe is never opened, and the service answers the next client.
TEST(PrintServiceProgram, HostileLabelsAreAnsweredWithinLittleMemoryAndTime)
{
  TPrivateCups cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("no CUPS server");
  QTemporaryDir dir(BinDir() + "/../service-XXXXXX");
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path();
  TPipeWatch pipe(folder + "/pipe.png");
  ASSERT_TRUE(pipe.Made());
  QImage black(20, 20, QImage::Format_RGB32);
  black.fill(Qt::black);
  const QString blackFile = folder + "/black.png";
  ASSERT_TRUE(black.save(blackFile));
  const QString hostile = folder + "/drawing.png";
  WriteFileBytes(hostile, HostileDrawing(blackFile, folder + "/pipe.png"));
  const QString entities = folder + "/entities.svg";
  WriteFileBytes(entities, "<!DOCTYPE svg [<!ENTITY e '" + QByteArray(4000, 'x') +
                             "'>]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>" + QByteArray("&e;").repeated(2'000'000) +
                             "</text></svg>");
  const QString byParameter = PictureLabel(folder + "/parameter.mpt", cups.Queue());
  const QString storedAsPng = PictureLabel(folder + "/stored.mpt", cups.Queue(), "png",
                                           ZippedBase64(HostileDrawing(blackFile, folder + "/pipe.png")));
  const QString saves = folder + "/saves.mpt";
  {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.FIsDefPrinter = false;
    doc.FPrinterName = cups.Queue();
    doc.Paras().push_back(std::make_unique<TLabelPara>("p", QString(1 << 20, u'x'), 0));
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("A");
    for (int i = 0; i < 1000; ++i)
      doc.SaveItems().push_back(std::make_unique<TLabelSaveItem>(QString("F%1").arg(i), "c", "[#%p%#]"));
    doc.SaveToFile(saves);
  }
  const QString empty = folder + "/empty.mpt";
  WriteFileBytes(empty, "<LablePrint><Items>" + QByteArray("<a/>").repeated(16 << 20) + "</Items></LablePrint>");

  TServiceProgram program(folder + "/program");
  ASSERT_TRUE(program.Listening());
  const auto request = [](const QString& file, const QString& pic = {}) {
    return pic.isEmpty() ? QString(R"({"FILE_NAME":"%1"})").arg(file)
                         : QString(R"({"FILE_NAME":"%1","P_pic":"%2"})").arg(file, pic);
  };
  const struct {
    const char* Name;
    QString Request;
    QString Reply;
  } cases[] = {
    {"a drawing named by a parameter", request(byParameter, hostile), "OK,打印完成"},
    {"a drawing stored as a PNG", request(storedAsPng), "NG,图像文件不存在或无法读取: Picture1: 内容无法读取"},
    {"an entity used two million times", request(byParameter, entities),
     "NG,图像文件不存在或无法读取: Picture1: " + entities + ": 其图形含有展开后超过16777216个字符的XML实体"},
    {"a thousand save items", request(saves), "NG,标签\"saves.mpt\"的内容展开后共超过4194304个字符, 无法显示或打印"},
    {"64 MiB of empty elements", request(empty), "NG,标签文件\"empty.mpt\"含有超过2000000个XML元素, 无法打开"},
  };
  for (const auto& c : cases) {
    const double cpu = program.CpuSeconds();
    EXPECT_EQ(program.Ask(c.Request), c.Reply) << c.Name;
    EXPECT_LT(program.CpuSeconds() - cpu, 5.0) << c.Name;
  }
  EXPECT_LT(program.PeakRssMiB(), 400 * KMemoryBoundFactor);
  EXPECT_EQ(program.Ask(request(byParameter, blackFile)), "OK,打印完成");
  EXPECT_EQ(pipe.Opened(), 0);
}
