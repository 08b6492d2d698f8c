#include "platform/desktop/USystemServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

#include "platform/UBoundedRead.h"
#include "platform/USafeFile.h"

namespace {

// One argument of a desktop entry's Exec line. Inside the double quotes '"', '`', '$' and '\' take a
// backslash and '%' is doubled (it starts field codes); the whole value then follows the rule of every
// string value, which escapes each backslash once more and the line breaks, so that GLib reads
// exactly the path back.
QString QuoteExec(const QString& path)
{
  QString quoted;
  for (const QChar c : path) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      quoted += u'\\';
    else if (c == u'%')
      quoted += u'%';
    quoted += c;
  }
  QString value;
  for (const QChar c : quoted) {
    if (c == u'\\')
      value += QStringLiteral("\\\\");
    else if (c == u'\n')
      value += QStringLiteral("\\n");
    else if (c == u'\t')
      value += QStringLiteral("\\t");
    else if (c == u'\r')
      value += QStringLiteral("\\r");
    else
      value += c;
  }
  return '"' + value + '"';
}

const QString KLinkName = QStringLiteral("van_trel_file");

QString DataHome()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool WriteWhole(const QString& path, const QString& text)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  return WriteWholeFile(path, text.toUtf8()).isEmpty();
}

// Runs a desktop tool without a shell; the failure's text, empty when it succeeded.
QString RunTool(const QString& program, const QStringList& arguments)
{
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, arguments);
  if (!p.waitForStarted(10000))
    return program + ": " + p.errorString();
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(1000);
    return program + ": timed out";
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return program + ": " + QString::fromLocal8Bit(p.readAll()).trimmed();
  return {};
}

// xdg-mime sets a default but cannot clear one: drop the type's lines from the user's choices.
void ForgetDefault()
{
  const QString path =
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("mimeapps.list");
  // The desktop's list of chosen programs is a few kilobytes; anything else is left alone.
  constexpr qsizetype KMaxChoices = qsizetype(4) << 20;
  const TFileRead in = ReadRegularFile(path, KMaxChoices);
  if (!in.Ok())
    return;
  const QString key = QString::fromLatin1(KLabelMimeType) + '=';
  QStringList kept;
  const QStringList lines = QString::fromUtf8(in.Bytes).split(u'\n');
  for (const QString& line : lines)
    if (!line.trimmed().startsWith(key))
      kept << line;
  if (kept.size() != lines.size())
    WriteWhole(path, kept.join(u'\n'));
}

} // namespace

QString LabelMimePackagePath()
{
  return QDir(DataHome()).filePath("mime/packages/" + KLinkName + ".xml");
}

QString LabelDesktopEntryPath()
{
  return QDir(DataHome()).filePath("applications/" + KLinkName + ".desktop");
}

QString LinkLabelFiles(const QString& programPath)
{
  const QString type = QString::fromLatin1(KLabelMimeType);
  const QString package =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                   "  <mime-type type=\"%1\">\n    <comment>Vantrel label</comment>\n"
                   "    <glob pattern=\"*.mpt\"/>\n  </mime-type>\n</mime-info>\n")
      .arg(type);
  const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vantrel\nExec=%1 %f\n"
                                       "MimeType=%2;\nTerminal=false\nNoDisplay=true\n")
                          .arg(QuoteExec(programPath), type);
  if (!WriteWhole(LabelMimePackagePath(), package))
    return "Cannot write " + LabelMimePackagePath();
  if (!WriteWhole(LabelDesktopEntryPath(), entry))
    return "Cannot write " + LabelDesktopEntryPath();
  QString failure = RunTool("update-mime-database", {QDir(DataHome()).filePath("mime")});
  if (failure.isEmpty())
    failure = RunTool("xdg-mime", {"default", KLinkName + ".desktop", type});
  return failure;
}

void UnlinkLabelFiles()
{
  QFile::remove(LabelMimePackagePath());
  QFile::remove(LabelDesktopEntryPath());
  ForgetDefault();
  const QString mime = QDir(DataHome()).filePath("mime");
  if (QFileInfo::exists(mime))
    RunTool("update-mime-database", {mime});
}

QString AutoRunEntryPath(const QString& valueName)
{
  QString base = valueName.toLower();
  base.replace(QRegularExpression("[^a-z0-9_.-]"), "_");
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath("autostart/" + base + ".desktop");
}

bool SetAutoRun(const QString& valueName, const QString& valueText, bool on)
{
  const QString path = AutoRunEntryPath(valueName);
  if (!on)
    return !QFile::exists(path) || QFile::remove(path);
  const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nX-GNOME-Autostart-enabled=true\n")
                          .arg(valueName, QuoteExec(valueText));
  return WriteWhole(path, entry);
}

void ShellOpen(const QString& target)
{
  const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
  QDesktopServices::openUrl(url);
}

bool PlayWaveResource(const QString& resourceName)
{
  const QString path = ":/sounds/" + resourceName + ".wav";
  if (!QFile::exists(path) || QMediaDevices::audioOutputs().isEmpty())
    return false;
  // Effects stay alive for the asynchronous playback and are reused for the next call.
  static QHash<QString, QSoundEffect*> effects;
  QSoundEffect*& effect = effects[resourceName];
  if (!effect) {
    effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(QUrl("qrc" + path));
  }
  effect->play();
  return true;
}
