/*
 * Writes or removes an XDG autostart entry, opens files or addresses with the desktop's default
 * application and plays bundled WAVE sounds through cached sound effects.
 */
#include "platform/USystemServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Desktop entries quote arguments with double quotes and escape these characters inside them.
QString QuoteExec(const QString& path)
{
  QString quoted = path;
  // The backslash comes first so that the backslashes added for the other characters are not
  // doubled; a$b becomes "a\$b".
  for (const char* c : {"\\", "\"", "`", "$"})
    quoted.replace(QString::fromLatin1(c), QStringLiteral("\\") + QString::fromLatin1(c));
  return '"' + quoted + '"';
}

} // namespace

QString AutoRunEntryPath(const QString& valueName)
{
  QString base = valueName.toLower();
  // Characters outside a-z, 0-9, _, . and - become underscores: "My App" gives my_app.desktop.
  base.replace(QRegularExpression("[^a-z0-9_.-]"), "_");
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath("autostart/" + base + ".desktop");
}

bool SetAutoRun(const QString& valueName, const QString& valueText, bool on)
{
  const QString path = AutoRunEntryPath(valueName);
  // Removing succeeds when no entry exists.
  if (!on)
    return !QFile::exists(path) || QFile::remove(path);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile replaces the entry only when commit succeeds, so a failed write keeps the old one.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nX-GNOME-Autostart-enabled=true\n")
                          .arg(valueName, QuoteExec(valueText));
  f.write(entry.toUtf8());
  return f.commit();
}

void ShellOpen(const QString& target)
{
  // An existing path opens as a local file; anything else is parsed as user input, such as a web
  // address.
  const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
  QDesktopServices::openUrl(url);
}

void PlayWaveResource(const QString& resourceName)
{
  const QString path = ":/sounds/" + resourceName + ".wav";
  if (!QFile::exists(path) || QMediaDevices::audioOutputs().isEmpty())
    return;
  // Effects stay alive for the asynchronous playback and are reused for the next call.
  static QHash<QString, QSoundEffect*> effects;
  // The reference into the hash lets a new effect be stored in place.
  QSoundEffect*& effect = effects[resourceName];
  if (!effect) {
    effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(QUrl("qrc" + path));
  }
  effect->play();
}
