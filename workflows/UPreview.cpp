/*
 * A modal dialog that shows one page at a time of the print job for a TLabelPrint. SetLabel must
 * run before the dialog is shown, because it fixes the copies, the records and the page count.
 * showEvent then selects the label's printer, whose DPI PageDots reads, and fits the zoom.
 * DrawPaper asks the label for the current page, scales it to Scale percent of the page's size in
 * printer dots, and centres it. A drawing error puts text in its place and disables printing. The
 * page buttons, zoom buttons, preset menu and mouse wheel each change idxPage or Scale and then
 * redraw.
 */
#include "workflows/UPreview.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"
#include "model/UPrinterDevice.h"
#include "platform/UError.h"

namespace {

const QString KSection = QStringLiteral("FmPreview");
// Zoom percentages for the menu, listed below its automatic entry.
const int KPresets[] = {500, 200, 150, 100, 75, 50, 25, 10};

QString LangText(const char* key, const char* builtIn)
{
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

// std::nearbyint uses the current rounding mode, which by default rounds halves to even: 2.5 gives
// 2 and 3.5 gives 4.
int RoundHalfEven(double value)
{
  return static_cast<int>(std::nearbyint(value));
}

} // namespace

TFmPreview::TFmPreview(QWidget* parent) : TKoloForm(parent)
{
  setWindowTitle(QStringLiteral("预览"));
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Image1 is created without a parent; setWidget hands it to the scroll area.
  Image1 = new QLabel;
  ScrollBox1->setWidget(Image1);
  // Both the viewport and the image get the filter, so right clicks and wheel turns over either
  // one reach eventFilter.
  ScrollBox1->viewport()->installEventFilter(this);
  Image1->installEventFilter(this);
  Label_PageIdx = new QLabel(this);
  Label_Scale = new QLabel(this);
  FPrint = new QPushButton(this);
  FClose = new QPushButton(this);
  FPrev = new QPushButton(this);
  FNext = new QPushButton(this);
  auto* larger = new QPushButton(QStringLiteral("+"), this);
  auto* smaller = new QPushButton(QStringLiteral("-"), this);
  FZoomMenu = new QToolButton(this);
  FZoomMenu->setText(QStringLiteral("%"));
  FZoomMenu->setPopupMode(QToolButton::InstantPopup);
  auto* presets = new QMenu(FZoomMenu);
  // FZoomAuto is kept so that UpdateMsg can relabel it.
  FZoomAuto = presets->addAction(QString(), this, &TFmPreview::Action_AutoExecute);
  for (int percent : KPresets)
    presets->addAction(QStringLiteral("%1%").arg(percent), this, [this, percent] { ApplyPreset(percent); });
  FZoomMenu->setMenu(presets);
  connect(FPrint, &QPushButton::clicked, this, &TFmPreview::Action_PrintExecute);
  connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(FPrev, &QPushButton::clicked, this, &TFmPreview::Action_PrevExecute);
  connect(FNext, &QPushButton::clicked, this, &TFmPreview::Action_NextExecute);
  connect(larger, &QPushButton::clicked, this, &TFmPreview::Action_LargeExecute);
  connect(smaller, &QPushButton::clicked, this, &TFmPreview::Action_SmallExecute);
  auto* bar = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{FPrint, FClose, larger, smaller, FZoomMenu, Label_Scale, FPrev,
                                                    Label_PageIdx, FNext})
    bar->addWidget(w);
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(ScrollBox1, 1);
  resize(900, 650);
  UpdateMsg();
}

void TFmPreview::UpdateMsg()
{
  setWindowTitle(LangText("Caption", "预览"));
  FPrint->setText(LangText("Action_Print", "打印"));
  FClose->setText(LangText("Action_Close", "关闭"));
  FPrev->setText(LangText("Action_Prev", "上一页"));
  FNext->setText(LangText("Action_Next", "下一页"));
  FZoomAuto->setText(LangText("Action_Auto", "自动"));
}

void TFmPreview::SetLabel(TLabelPrint* label, int repeat, int cnt)
{
  aLabel = label;
  // Copies and records below 1 are raised to 1, so the page count below is at least 1.
  nRepeat = std::max(repeat, 1);
  nCnt = std::max(cnt, 1);
  bool IsData = false;
  bool IsSqlData = false;
  bool IsTxtData = false;
  aLabel->LoadAllData(IsData, IsSqlData, IsTxtData);
  bool active = false;
  // When the data source is active, the records are lowered to what it holds; for example, 500
  // requested with 120 available gives 120.
  const uint64_t max = aLabel->GetMaxRecordCnt(IsData, IsSqlData, IsTxtData, active, nCnt);
  if (active && static_cast<uint64_t>(nCnt) > max)
    nCnt = static_cast<int>(max);
  const int64_t cells = int64_t(std::max(aLabel->FColumnCount, 1)) * std::max(aLabel->FRowCount, 1);
  // Ceiling division in 64 bits, so the product cannot overflow: 3 copies of 5 records on a 2x2
  // layout give (15+3)/4 = 4 pages.
  PageCnt = static_cast<int>((int64_t(nRepeat) * nCnt + cells - 1) / cells);
  idxPage = 0;
}

void TFmPreview::showEvent(QShowEvent* event)
{
  TKoloForm::showEvent(event);
  // The printer is chosen before the automatic zoom, because PageDots reads the selected printer's
  // DPI.
  SelectLabelPrinter();
  UpdatePageButtons();
  Action_AutoExecute();
}

void TFmPreview::SelectLabelPrinter()
{
  TPrinterDevice& printer = ProcessPrinterDevice();
  printer.PrinterNames();
  // The default printer is used when there is no label, when the label asks for the default, when
  // it names no printer, or when its printer cannot be selected.
  if (!aLabel || aLabel->FIsDefPrinter || aLabel->FPrinterName.isEmpty() || !printer.SelectPrinter(aLabel->FPrinterName))
    printer.SelectDefault();
}

void TFmPreview::UpdatePageButtons()
{
  // With PageCnt 1 or 0, both buttons are disabled.
  FNext->setEnabled(idxPage < PageCnt - 1);
  FPrev->setEnabled(idxPage > 0);
}

void TFmPreview::DrawPaper()
{
  if (!aLabel)
    return;
  Label_PageIdx->setText(QStringLiteral("%1/%2").arg(idxPage + 1).arg(PageCnt));
  Label_Scale->setText(QStringLiteral("%1%").arg(Scale));
  try {
    // The label draws page idxPage of the job into FPage.
    aLabel->Preview(nRepeat, nCnt, FPage, idxPage);
  } catch (const EVantrelError& e) {
    // The page says why it is missing, and the job that would fail the same way cannot start.
    FPage = QImage();
    // Nothing in this dialog clears the flag, so printing stays blocked even if later pages draw.
    FPrintBlocked = true;
    FPrint->setEnabled(false);
    ShowPageText(e.Message());
    return;
  }
  // The page at the zoom in printer dots, also when it was drawn at a lower resolution for its size.
  const QSize dots = PageDots();
  // Example: a page 100 mm wide at 203 dpi is 799 dots wide; at 150 % that is 1198.5, which rounds
  // to 1198.
  const QSize shown(RoundHalfEven(dots.width() * Scale / 100.0), RoundHalfEven(dots.height() * Scale / 100.0));
  // The pixel count is formed in 64 bits, and sizes over the renderer's limit are never scaled.
  const QImage page = qint64(shown.width()) * shown.height() > TLabelRender::KMaxRasterPixels
                        ? QImage()
                        : FPage.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (page.isNull()) {
    ShowPageText(TLabelRender::TooLarge(shown));
    return;
  }
  Image1->setPixmap(QPixmap::fromImage(page));
  Image1->resize(shown);
  const int room = ScrollBox1->viewport()->width();
  // A narrower page is centred in the viewport; a wider one starts at the left edge so that
  // scrolling reaches all of it.
  Image1->move(shown.width() < room ? (room - shown.width()) / 2 : 0, 0);
}

void TFmPreview::ShowPageText(const QString& text)
{
  // Plain text keeps the error message from being read as rich text.
  Image1->setTextFormat(Qt::PlainText);
  Image1->setText(text);
  Image1->adjustSize();
  Image1->move(0, 0);
}

QSize TFmPreview::PageDots() const
{
  // Printer dots per millimetre.
  const double d = ProcessPrinterDevice().DpiX() / 25.4;
  // Rotation values 1 and 3 swap the paper's width and height.
  const bool turned = aLabel->FRotateAngle == 1 || aLabel->FRotateAngle == 3;
  const double w = (turned ? aLabel->FPaperHeight : aLabel->FPaperWidth).ToMM() * d;
  const double h = (turned ? aLabel->FPaperWidth : aLabel->FPaperHeight).ToMM() * d;
  return {RoundHalfEven(w), RoundHalfEven(h)};
}

void TFmPreview::Action_AutoExecute()
{
  if (!aLabel)
    return;
  const QSize page = PageDots();
  const QSize room = ScrollBox1->size();
  // A 20-pixel margin is kept, and the max with 1 avoids division by zero; a 799x1598 page in a
  // 900x600 box fits at min(580/1598, 880/799), which is 36 %.
  const double fit = std::min((room.height() - 20.0) / std::max(page.height(), 1),
                              (room.width() - 20.0) / std::max(page.width(), 1));
  // The result is never below 1 %.
  Scale = std::max(RoundHalfEven(100 * fit), 1);
  // While AutoScale is set, each resize refits the page.
  AutoScale = true;
  DrawPaper();
}

void TFmPreview::ApplyPreset(int percent)
{
  Scale = percent;
  AutoScale = false;
  DrawPaper();
}

void TFmPreview::Action_LargeExecute()
{
  // The step is 10 below 200 and 20 from 200 upward, capped at 400; 195 goes to 205, then to 225.
  Scale = std::min(Scale + (Scale < 200 ? 10 : 20), 400);
  AutoScale = false;
  DrawPaper();
}

void TFmPreview::Action_SmallExecute()
{
  // The floor is 20 %.
  Scale = std::max(Scale - (Scale < 200 ? 10 : 20), 20);
  // Steps from odd automatic scales land near 100 %; they snap to it.
  if (Scale >= 96 && Scale <= 104)
    Scale = 100;
  AutoScale = false;
  DrawPaper();
}

void TFmPreview::Action_NextExecute()
{
  // The max with 0 keeps idxPage at 0 when PageCnt is 0.
  idxPage = std::min(idxPage + 1, std::max(PageCnt - 1, 0));
  UpdatePageButtons();
  DrawPaper();
}

void TFmPreview::Action_PrevExecute()
{
  idxPage = std::max(idxPage - 1, 0);
  UpdatePageButtons();
  DrawPaper();
}

void TFmPreview::Action_PrintExecute()
{
  if (FPrintBlocked)
    return;
  // The flag passed to Print is true only for a one-cell layout.
  const int cells = std::max(aLabel->FColumnCount, 1) * std::max(aLabel->FRowCount, 1);
  aLabel->Print(nRepeat, nCnt, cells == 1, 0, QDate::currentDate(), false);
  // Accepting makes done skip the refresh of the label's values.
  accept();
}

void TFmPreview::done(int r)
{
  // Only closes that are not accepted refresh the label; OnRefreshValues may be empty and is then
  // skipped.
  if (r != QDialog::Accepted && aLabel) {
    aLabel->UpdateTextValue();
    aLabel->UpdateTextSize();
    if (OnRefreshValues)
      OnRefreshValues();
  }
  TKoloForm::done(r);
}

void TFmPreview::resizeEvent(QResizeEvent* event)
{
  TKoloForm::resizeEvent(event);
  // A chosen fixed zoom survives resizing.
  if (AutoScale)
    Action_AutoExecute();
}

void TFmPreview::ToggleWheelMode()
{
  // Mode 1 leaves the wheel to scroll and shows an arrow; mode 0 makes it zoom and shows the
  // size-all cursor.
  wheelMode = wheelMode == 1 ? 0 : 1;
  const QCursor cursor(wheelMode == 1 ? Qt::ArrowCursor : Qt::SizeAllCursor);
  ScrollBox1->viewport()->setCursor(cursor);
  Image1->setCursor(cursor);
}

// The wheel scrolls the page, or zooms it after a right click switched it over.
bool TFmPreview::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    ToggleWheelMode();
    // The right press is consumed and goes no further.
    return true;
  }
  if (event->type() == QEvent::Wheel && wheelMode == 0) {
    // A positive vertical delta zooms in; any other value, including zero from a purely horizontal
    // turn, zooms out.
    if (static_cast<QWheelEvent*>(event)->angleDelta().y() > 0)
      Action_LargeExecute();
    else
      Action_SmallExecute();
    return true;
  }
  // Everything else passes on, so in mode 1 the wheel scrolls the area normally.
  return TKoloForm::eventFilter(watched, event);
}
