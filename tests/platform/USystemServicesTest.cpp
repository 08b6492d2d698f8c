#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/desktop/USystemServices.h"

TEST(AutoRun, WritesAndRemovesAnXdgAutostartEntry)
{
  QTemporaryDir config;
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

  const QString exe = "/opt/My \"Labels\" 100%/vantrel";
  ASSERT_TRUE(SetAutoRun("Vantrel", exe, true));
  const QString entry = AutoRunEntryPath("Vantrel");
  EXPECT_EQ(entry, config.path() + "/autostart/vantrel.desktop");
  const QByteArray text = ReadFileBytes(entry);
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("Exec=\"/opt/My \\\\\"Labels\\\\\" 100%%/vantrel\"\n")) << text.constData();

  ASSERT_TRUE(SetAutoRun("Vantrel", exe, false));
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_TRUE(SetAutoRun("Vantrel", exe, false)) << "removing a missing entry is no failure";

  EXPECT_EQ(AutoRunEntryPath("../x y"), config.path() + "/autostart/.._x_y.desktop");
  qputenv("XDG_CONFIG_HOME", saved);
}

// GLib's own launcher runs the entry: the program it starts must be the one at exactly that path,
// whatever characters of the quoting rules the folder's name holds.
TEST(AutoRun, GLibStartsTheProgramAtAPathWithQuotingCharacters)
{
  const QString gio = QStandardPaths::findExecutable("gio");
  if (gio.isEmpty())
    VANTREL_SKIP_WITHOUT_ENVIRONMENT("no gio");
  QTemporaryDir config;
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  // GLib looks the program up before it expands field codes, so it finds none at a path with "%"
  // whatever the entry says; the doubling of "%" is checked by the entry's text above.
  for (const QString& folder : {QStringLiteral("My $HOME Labels"), QStringLiteral("a \"b\" `c` \\d\\ ${x}"),
                                QStringLiteral("tab\there 'single'")}) {
    SCOPED_TRACE(folder.toStdString());
    const QString dir = config.path() + "/" + folder;
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString exe = dir + "/vantrel";
    const QString out = config.path() + "/started.txt";
    QFile::remove(out);
    WriteFileBytes(exe, "#!/bin/sh\nprintf '%s' \"$0\" > \"$VANTREL_STARTED\"\n");
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(SetAutoRun("Vantrel", exe, true));
    QProcess launch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTREL_STARTED", out);
    launch.setProcessEnvironment(env);
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.start(gio, {"launch", AutoRunEntryPath("Vantrel")});
    ASSERT_TRUE(launch.waitForFinished(30000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAll().constData();
    EXPECT_TRUE(WaitUntil([&] { return QFile(out).size() > 0; }));
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(out)), exe);
  }
  qputenv("XDG_CONFIG_HOME", saved);
}

TEST(Sound, AMissingResourceOrDeviceStaysSilent)
{
  EXPECT_FALSE(PlayWaveResource("no-such-sound"));
}
