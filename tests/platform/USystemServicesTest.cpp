#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/USystemServices.h"

TEST(AutoRun, WritesAndRemovesAnXdgAutostartEntry)
{
  QTemporaryDir config;
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

  const QString exe = "/opt/My \"Labels\"/vantrel";
  ASSERT_TRUE(SetAutoRun("Vantrel", exe, true));
  const QString entry = AutoRunEntryPath("Vantrel");
  EXPECT_EQ(entry, config.path() + "/autostart/vantrel.desktop");
  const QByteArray text = ReadFileBytes(entry);
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("Exec=\"/opt/My \\\"Labels\\\"/vantrel\"\n")) << text.constData();

  ASSERT_TRUE(SetAutoRun("Vantrel", exe, false));
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_TRUE(SetAutoRun("Vantrel", exe, false)) << "removing a missing entry is no failure";

  EXPECT_EQ(AutoRunEntryPath("../x y"), config.path() + "/autostart/.._x_y.desktop");
  qputenv("XDG_CONFIG_HOME", saved);
}

TEST(Sound, AMissingResourceOrDeviceStaysSilent)
{
  EXPECT_NO_FATAL_FAILURE(PlayWaveResource("no-such-sound"));
}
