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
#include <functional>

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

const QString KDefaults = QStringLiteral("[Default Applications]");

// The label type's lines of the user's choices, in the sections the desktop tools write them to: edit
// gets each line's section and programs and may change the programs; a line left with none goes.
// Every other line stays as the user has it, and the file is written only when a line changed.
void EditLabelChoices(const std::function<void(const QString& section, QStringList& ids)>& edit)
{
  const QString path =
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("mimeapps.list");
  // The desktop's list of chosen programs is a few kilobytes; anything else is left alone.
  constexpr qsizetype KMaxChoices = qsizetype(4) << 20;
  const TFileRead in = ReadRegularFile(path, KMaxChoices);
  if (!in.Ok())
    return;
  const QString key = QString::fromLatin1(KLabelMimeType) + '=';
  QStringList lines = QString::fromUtf8(in.Bytes).split(u'\n');
  QString section;
  bool changed = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines.at(i).trimmed();
    if (line.startsWith(u'[')) {
      section = line;
      continue;
    }
    if ((section != KDefaults && section != QLatin1String("[Added Associations]")) || !line.startsWith(key))
      continue;
    const QStringList before = line.mid(key.size()).split(u';', Qt::SkipEmptyParts);
    QStringList ids = before;
    edit(section, ids);
    if (ids == before)
      continue;
    changed = true;
    if (ids.isEmpty())
      lines.removeAt(i--);
    else
      lines[i] = key + ids.join(u';') + u';';
  }
  if (changed)
    WriteWhole(path, lines.join(u'\n'));
}

QString DesktopId()
{
  return KLinkName + ".desktop";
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
  if (!failure.isEmpty())
    return failure;
  // xdg-mime puts its line in place of the user's default: the programs the user had chosen follow
  // the program's own, so that they are the default again once it is unlinked.
  QStringList chosen;
  EditLabelChoices([&chosen](const QString& section, QStringList& ids) {
    if (section == KDefaults)
      chosen = ids;
  });
  failure = RunTool("xdg-mime", {"default", DesktopId(), type});
  if (failure.isEmpty())
    EditLabelChoices([&chosen](const QString& section, QStringList& ids) {
      if (section == KDefaults)
        for (const QString& id : chosen)
          if (!ids.contains(id))
            ids << id;
    });
  return failure;
}

void UnlinkLabelFiles()
{
  QFile::remove(LabelMimePackagePath());
  QFile::remove(LabelDesktopEntryPath());
  // xdg-mime sets a default but cannot clear one.
  EditLabelChoices([](const QString&, QStringList& ids) { ids.removeAll(DesktopId()); });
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
