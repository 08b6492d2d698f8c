#pragma once

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "model/UPrinterDevice.h"

// A printer device of the tests' own: it keeps what the job chose and drew (pages as images at its
// resolution) and can be told to fail at the end of the document or at a new page.
class TRecordingPrinterDevice : public TPrinterDevice {
public:
  QStringList PrinterNames() override { return Names; }
  void SelectDefault() override { Selected = Names.value(0); }
  bool SelectPrinter(const QString& name) override
  {
    if (!Names.contains(name))
      return false;
    Selected = name;
    return true;
  }
  QString DeviceName() const override { return Selected; }
  QString Description() const override { return Descriptions.value(Names.indexOf(Selected)); }
  int MaxCopies() const override { return CopyLimit; }
  int DpiX() const override { return Dpi; }
  int DpiY() const override { return Dpi; }
  void SetCustomPaper(int width, int length, int orientation) override
  {
    PaperWidth = width;
    PaperLength = length;
    Orientation = orientation;
  }
  void SetTitle(const QString& title) override { Title = title; }
  void SetCopies(int copies) override { CopiesSet = copies; }
  int Copies() const override { return CopiesSet; }

  bool BeginDoc() override
  {
    ++Begun;
    AddPage();
    return true;
  }
  QPainter* Canvas() override { return FPainter.get(); }
  bool NewPage() override
  {
    AddPage();
    return !FailNewPage;
  }
  void Abort() override
  {
    Aborted = true;
    FPainter.reset();
  }
  bool EndDoc() override
  {
    if (OnEndDoc)
      OnEndDoc();
    ++Ended;
    FPainter.reset();
    return !FailEnd;
  }

  // Paper in dots as the job's page sees it (width by length, or turned for landscape).
  QSize PageSize() const
  {
    const double w = PaperWidth / 254.0 * Dpi;
    const double l = PaperLength / 254.0 * Dpi;
    const int wd = static_cast<int>(std::nearbyint(w));
    const int ld = static_cast<int>(std::nearbyint(l));
    return Orientation == 2 ? QSize(ld, wd) : QSize(wd, ld);
  }

  QStringList Names{"Label300"};
  QStringList Descriptions{"Recording label printer"};
  QString Selected;
  int CopyLimit{9999};
  int Dpi{300};
  int PaperWidth{0};
  int PaperLength{0};
  int Orientation{0};
  QString Title;
  int CopiesSet{1};
  int Begun{0};
  int Ended{0};
  bool Aborted{false};
  bool FailEnd{false};
  bool FailNewPage{false};
  std::vector<QImage> Pages;
  // Runs as the document is handed over, before the printer has it.
  std::function<void()> OnEndDoc;

private:
  void AddPage()
  {
    FPainter.reset();
    Pages.emplace_back(PageSize(), QImage::Format_RGB32);
    Pages.back().fill(Qt::white);
    FPainter = std::make_unique<QPainter>(&Pages.back());
  }

  std::unique_ptr<QPainter> FPainter;
};
