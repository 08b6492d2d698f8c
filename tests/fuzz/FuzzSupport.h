#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzCore.h"
#include "model/UPrinterDevice.h"

// Once per fuzz process: an offscreen GUI application, the element classes and a quiet message log.
void FuzzInit();
// A label of every tag kind, element kind, serial, parameter and expression, as a label file.
QString SampleLabelFile();

// A printer that draws each page onto one small image and fails a job that runs past a few pages,
// so that a request for many labels ends quickly.
class TFuzzPrinterDevice : public TPrinterDevice {
public:
  static constexpr int KMaxPages = 8;
  QStringList PrinterNames() override { return {QStringLiteral("Fuzz")}; }
  void SelectDefault() override {}
  bool SelectPrinter(const QString& name) override { return name == QLatin1String("Fuzz"); }
  QString DeviceName() const override { return QStringLiteral("Fuzz"); }
  QString Description() const override { return {}; }
  int MaxCopies() const override { return 1; }
  int DpiX() const override { return 100; }
  int DpiY() const override { return 100; }
  void SetCustomPaper(int, int, int) override {}
  void SetTitle(const QString&) override {}
  void SetCopies(int) override {}
  int Copies() const override { return 1; }
  bool BeginDoc() override;
  QPainter* Canvas() override;
  bool NewPage() override { return ++FPages < KMaxPages; }
  void Abort() override;
  bool EndDoc() override;

private:
  int FPages{0};
  QImage FPage;
  std::unique_ptr<QPainter> FPainter;
};
