#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// barcode-png KIND ... : each kind lives in a file barcode-png-<kind>.cpp and registers itself.
using TBarcodePngRun = int (*)(const QStringList& args);

bool RegisterBarcodePngKind(const QString& kind, const QString& usage, TBarcodePngRun run);

// Splits "key=value" options from positional arguments; later options win.
struct TBarcodePngArgs {
  QStringList Positional;
  QMap<QString, QString> Options;
  QString Option(const QString& key, const QString& def) const { return Options.value(key, def); }
};
TBarcodePngArgs ParseBarcodePngArgs(const QStringList& args);

// Prints the message on standard error; the tool's exit code for a failure.
int Fail(const QString& message);

class TfrxBarcode2DView;
// Draws a two-dimensional symbol on white at its real size and writes it as a PNG of the given
// resolution; 0, or Fail when the file cannot be written.
int SaveViewPng(TfrxBarcode2DView& view, int dpi, const QString& fileName);
