#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

// What every fuzz target uses, without a window: targets of the file formats start only this.

// The message log of a fuzz run stays quiet.
void FuzzQuietLog();
// Once per fuzz process: an application of the kind TApp (a GUI one on the offscreen platform) and a
// quiet message log. The application is kept to the end of the process: destroyed among the static
// objects, it would run Qt's clean-up after Qt's own statics are gone.
template <class TApp>
void FuzzStartApp()
{
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static TApp* app = [] {
    FuzzQuietLog();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new TApp(argc, argv);
  }();
  Q_UNUSED(app);
}
// A core application: enough for the targets of the file formats.
void FuzzInitCore();
// The fuzz input as bytes, without a copy.
QByteArray FuzzBytes(const uint8_t* data, size_t size);
// A folder of this process for files that a reader needs on disk.
QString FuzzTempPath(const QString& name);
