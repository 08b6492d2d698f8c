/*
 * Implements the label design surface. It holds the edited document, maps widget pixels to label
 * lengths with the label centred in the widget, and paints only the exposed area through an
 * offscreen picture. The current element is routed to its property panel by class name, and the
 * rulers mark that element's span. Two timers parented to the owner clear the resize flag and
 * drive auto-scroll while a selection is dragged past the viewport. Mouse input is swallowed while
 * resizing, or until a short-lived thread clears the busy flag after a dialog.
 */
#include "designer/ULabelDesign.h"

#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <cmath>

#include "designer/UFmImageStore.h"
#include "designer/UPropertyView.h"
#include "designer/UVecRuler.h"
#include "designer/UVecScrollBox.h"
#include "elements/ULabelPic.h"
#include "elements/ULabelText.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"

namespace {

// The colour of the scroll box, so the label seems to lie on it.
const QColor KBackground(188, 208, 219);
// The label plus 10 mm all round, in units of 0.0001 mm.
// Pixels of the surface's picture per pixel shown, across and down, at most.
constexpr double KPicturePerShown = 2.0;
constexpr double KPi = 3.1415;

// Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double value)
{
  return static_cast<int64_t>(std::nearbyint(value));
}

struct TPropText {
  const char* Key;
  const char* BuiltIn;
  QString TLabelDesign::*Field;
};

// This one table drives both the constructor's defaults and UpdateMsg's lookups. PropGrid and
// PropGridEx share the same built-in text.
const TPropText KPropTexts[] = {
  {"PropPaper", "属性-纸张标签", &TLabelDesign::sMsgPropPaper},
  {"PropBarcode", "属性-条码", &TLabelDesign::sMsgPropBarcode},
  {"Prop2D", "属性-二维码", &TLabelDesign::sMsgProp2D},
  {"PropText", "属性-文本", &TLabelDesign::sMsgPropText},
  {"PropShape", "属性-形状", &TLabelDesign::sMsgPropShape},
  {"PropLine", "属性-直线", &TLabelDesign::sMsgPropLine},
  {"PropGrid", "属性-表格", &TLabelDesign::sMsgPropGrid},
  {"PropGridEx", "属性-表格", &TLabelDesign::sMsgPropExGrid},
  {"PropImage", "属性-图片", &TLabelDesign::sMsgPropImage},
  {"PropPdf", "属性-PDF", &TLabelDesign::sMsgPropPdf},
  {"PropReverse", "属性-反显块", &TLabelDesign::sMsgPropReverse},
  {"sMsgPictureFile", "图片文件", &TLabelDesign::sMsgPictureFile},
  {"sMsgPasteRefused", "剪贴板中的内容不是可粘贴的标签元素，标签未改变。", &TLabelDesign::sMsgPasteRefused},
  {"sMsgPastePicture", "剪贴板中的图片或文件太大或无法读取，标签未改变。", &TLabelDesign::sMsgPastePicture},
};

struct TPanelCaption {
  const char* ClassName;
  QString TLabelDesign::*Caption;
};

// Maps an element's class name to its panel caption. Names not listed fall back to the paper
// caption in CaptionOf.
const TPanelCaption KPanelCaptions[] = {
  {"TLabelLine", &TLabelDesign::sMsgPropLine},     {"TLabelRect", &TLabelDesign::sMsgPropShape},
  {"TLabelText", &TLabelDesign::sMsgPropText},     {"TLabelBar1D", &TLabelDesign::sMsgPropBarcode},
  {"TLabelBar2D", &TLabelDesign::sMsgProp2D},      {"TLabelPic", &TLabelDesign::sMsgPropImage},
  {"TLabelPdf", &TLabelDesign::sMsgPropPdf},       {"TLabelConvert", &TLabelDesign::sMsgPropReverse},
  {"TLabelGrid", &TLabelDesign::sMsgPropGrid},     {"TLabelGridEx", &TLabelDesign::sMsgPropExGrid},
};

bool IsMouseEvent(QEvent::Type type)
{
  switch (type) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
    return true;
  default:
    return false;
  }
}

} // namespace

TLabelDesign::TLabelDesign(QWidget* AOwner) : QWidget(AOwner)
{
  // The built-in texts are set first, so every caption has a value before any language is loaded.
  for (const TPropText& t : KPropTexts)
    this->*t.Field = QString::fromUtf8(t.BuiltIn);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills every exposed rectangle itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The timers belong to AOwner, not to this widget, which is why the destructor stops and
  // disconnects them.
  timer1 = new QTimer(AOwner);
  timer1->setInterval(1000);
  connect(timer1, &QTimer::timeout, this, &TLabelDesign::Timer1Timer);
  timer2 = new QTimer(AOwner);
  timer2->setInterval(100);
  connect(timer2, &QTimer::timeout, this, &TLabelDesign::Timer2Timer);
  // timer2 runs for the widget's whole life. Its ticks do nothing while AutoScrollDirection names
  // no edge.
  timer2->start();
  SetZoom(1.0);
}

TLabelDesign::~TLabelDesign()
{
  // The timers outlive the surface in its owner; they must not call into it any more.
  timer1->stop();
  timer2->stop();
  disconnect(timer1, nullptr, this, nullptr);
  disconnect(timer2, nullptr, this, nullptr);
  // A busy thread still sleeping must end before the settings it clears can go.
  for (TThreadBusy* busy : findChildren<TThreadBusy*>(Qt::FindDirectChildrenOnly))
    busy->wait();
  // Panels can outlive the surface, so they are detached from its element and document.
  for (const auto& [name, panel] : FPanels)
    if (auto* frame = dynamic_cast<TPropertyView*>(panel.data())) {
      frame->SetOwnerObj(nullptr);
      frame->SetOwnerDoc(nullptr);
    }
}

void TLabelDesign::SetLabelPrint(TLabelPrint* Value)
{
  // The panels must not hold elements of a document that goes.
  for (const auto& [name, panel] : FPanels)
    if (auto* frame = dynamic_cast<TPropertyView*>(panel.data())) {
      frame->SetOwnerObj(nullptr);
      frame->SetOwnerDoc(nullptr);
    }
  FLabelPrint = Value;
  FNudgeRevision = 0; // a move of another label is never joined
  // Also drops the old picture; the next paint draws the new document.
  UpdateBitmapSize();
}

void TLabelDesign::SetZoom(double value)
{
  FZoom = value;
  UpdateBitmapSize();
  update();
}

void TLabelDesign::Bind(TVecRuler* rulerX, TVecRuler* rulerY, QLabel* checkResult, QDockWidget* propertyHolder)
{
  ruX = rulerX;
  ruY = rulerY;
  Panel_CheckResult = checkResult;
  holder = propertyHolder;
  // Each ruler starts with zero offset, unit scale and zero start.
  for (TVecRuler* r : {ruX, ruY}) {
    r->SetOffset(0);
    r->SetScale(1.0);
    r->SetStart(0);
  }
}

void TLabelDesign::SetPropertyPanel(const QString& className, QWidget* panel)
{
  // A second registration for the same class replaces the first. The empty name holds the panel
  // shown when no element is current.
  FPanels[className] = panel;
}

QWidget* TLabelDesign::PropertyPanel(const QString& className) const
{
  const auto it = FPanels.find(className);
  return it == FPanels.end() ? nullptr : it->second.data();
}

double TLabelDesign::PixelsPerMM() const
{
  // For example, 300 DPI at zoom 1 gives about 11.81 pixels per millimetre. Without a document,
  // 300 DPI is assumed.
  return FLabelPrint ? FLabelPrint->FDPI * FZoom / 25.4 : FZoom * 300 / 25.4;
}

TLength TLabelDesign::MarginX() const
{
  if (!FLabelPrint)
    return {};
  // Half of the widget width in 0.0001 mm minus the label width, so the label sits centred. A 1181
  // px wide widget at 11.81 px/mm is 1,000,000 raw; an 800,000 raw label leaves 100,000, i.e. 10
  // mm each side. The result is negative when the label is wider than the widget.
  return TLength::FromRaw(RoundHalfEven((width() / PixelsPerMM() * 10000 - FLabelPrint->FWidth.Raw()) / 2));
}

TLength TLabelDesign::MarginY() const
{
  if (!FLabelPrint)
    return {};
  return TLength::FromRaw(RoundHalfEven((height() / PixelsPerMM() * 10000 - FLabelPrint->FHeight.Raw()) / 2));
}

TLength TLabelDesign::PixelToX(double x) const
{
  // The margin is subtracted, so pixel x lands on label coordinates. Pixels left of the label give
  // negative lengths.
  return TLength::FromRaw(RoundHalfEven(x / PixelsPerMM() * 10000 - MarginX().Raw()));
}

TLength TLabelDesign::PixelToY(double y) const
{
  return TLength::FromRaw(RoundHalfEven(y / PixelsPerMM() * 10000 - MarginY().Raw()));
}

QRectF TLabelDesign::PixelRectToMM(const QRectF& pixels) const
{
  const double p = PixelsPerMM();
  const QRectF mm(pixels.left() / p, pixels.top() / p, pixels.width() / p, pixels.height() / p);
  return mm.translated(-MarginX().ToMM(), -MarginY().ToMM());
}

void TLabelDesign::UpdateBitmapSize()
{
  // The picture is drawn for each paint from what is visible; a new size only drops the old one.
  bit = QImage();
}

// Only the visible part is drawn, at one pixel per dot down to half size and at two pixels per pixel
// shown below: a long label at a small zoom costs what the view shows.
void TLabelDesign::RenderBitmap(const QRect& visible)
{
  const QRect dots = QRectF(visible.x() / FZoom, visible.y() / FZoom, visible.width() / FZoom,
                            visible.height() / FZoom).toAlignedRect().adjusted(-2, -2, 2, 2);
  // Zoom 0.25 gives scale 0.5, half a picture pixel per dot. Any zoom of 0.5 or more gives scale
  // 1.
  const double scale = std::min(1.0, KPicturePerShown * FZoom);
  // Each side is at least one pixel, so an empty exposed area still yields a valid image.
  const QSize size(std::max(1, int(std::ceil(dots.width() * scale))), std::max(1, int(std::ceil(dots.height() * scale))));
  // The image is reused while its size stays the same; only its content is refilled.
  if (bit.size() != size)
    bit = QImage(size, QImage::Format_RGB32);
  bit.fill(KBackground);
  FBitDots = dots;
  QPainter canvas(&bit);
  // Maps dots onto picture pixels; the translation puts the top-left of the dot area at the
  // picture's origin.
  canvas.scale(double(size.width()) / dots.width(), double(size.height()) / dots.height());
  canvas.translate(-dots.topLeft());
  // The document draws at scale 1, in dots, offset by the margins in millimetres.
  FLabelPrint->DrawSelf(&canvas, 1.0, MarginX().ToMM(), MarginY().ToMM());
}

void TLabelDesign::paintEvent(QPaintEvent* e)
{
  if (!FLabelPrint)
    return;
  RenderBitmap(e->rect());
  // While the document asks for another redraw, each paint schedules the next one.
  if (FLabelPrint->IsNeedRedraw)
    update();
  QPainter canvas(this);
  canvas.setClipRegion(e->region());
  canvas.fillRect(e->rect(), KBackground);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  // The dot area is mapped back to widget pixels by the zoom; the smooth transform stretches a
  // picture drawn at reduced scale.
  const QRectF target(FBitDots.x() * FZoom, FBitDots.y() * FZoom, FBitDots.width() * FZoom, FBitDots.height() * FZoom);
  canvas.drawImage(target, bit, QRectF(bit.rect()));
  // Selection marks go straight onto the widget at the full zoom, on top of the picture.
  FLabelPrint->DrawSelectRect(&canvas, FZoom, MarginX().ToMM(), MarginY().ToMM());
}

bool TLabelDesign::IgnoresMouse() const
{
  return !FLabelPrint || IsSizing || (gSet && gSet->BusyEvent.load());
}

TThreadBusy::TThreadBusy(QObject* owner) : QThread(owner)
{
  // The thread object deletes itself once run ends.
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TThreadBusy::run()
{
  msleep(200);
  if (gSet)
    gSet->BusyEvent = false;
}

void TLabelDesign::WhileBusy(const std::function<void()>& dialog)
{
  if (gSet)
    gSet->BusyEvent = true;
  struct TEnd {
    TLabelDesign* Owner;
    // The destructor runs when the dialog returns or throws, so the clearing thread always starts.
    // Mouse input stays ignored until 200 ms after the dialog ends.
    ~TEnd() { (new TThreadBusy(Owner))->start(); }
  } end{this};
  dialog();
}

TFmImageStore* TLabelDesign::ImageStore()
{
  // Created on first use with the top window as parent, then reused for later choices.
  if (!FImageStore)
    FImageStore = new TFmImageStore(window());
  return FImageStore;
}

bool TLabelDesign::ChoosePicture(TLabelPic& pic)
{
  bool chosen = false;
  WhileBusy([&] {
    TFmImageStore* store = ImageStore();
    // Any result other than KResultOK or KResultSelectFile leaves chosen false.
    const int result = store->exec();
    if (result == TFmImageStore::KResultOK)
      chosen = pic.SetSvgText(store->sSvgText);
    else if (result == TFmImageStore::KResultSelectFile)
      chosen = LoadChosenFile(pic, sMsgPictureFile + " (*.bmp *.jpg *.jpeg *.png *.gif *.svg)");
  });
  return chosen;
}

bool TLabelDesign::LoadChosenFile(TLabelPicBase& item, const QString& filter)
{
  const QString name = QFileDialog::getOpenFileName(window(), QString(), QString(), filter);
  // A cancelled file dialog returns false without throwing.
  if (name.isEmpty())
    return false;
  if (!item.LoadImageFromFile(name))
    throw EVantrelError(gLang ? gLang->sMsgPictureFileError : QString());
  return true;
}

bool TLabelDesign::event(QEvent* e)
{
  // A double click that closes a file dialog, or the clicks of a resize, must not reach the label.
  if (IsMouseEvent(e->type()) && IgnoresMouse()) {
    // Accepting and returning true stops the event here.
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

QString TLabelDesign::CaptionOf(const QString& className) const
{
  for (const TPanelCaption& c : KPanelCaptions)
    if (className == QLatin1String(c.ClassName))
      return this->*c.Caption;
  return sMsgPropPaper;
}

void TLabelDesign::UpdateEditor()
{
  // Emitted even when no property holder is bound.
  emit EditorUpdated();
  if (!holder)
    return;
  TLabelItem* anchor = FLabelPrint ? FLabelPrint->CurPrintItem : nullptr;
  const QString className = anchor ? anchor->ClassName() : QString();
  holder->setWindowTitle(CaptionOf(className));
  auto* stack = qobject_cast<QStackedWidget*>(holder->widget());
  // A class without its own panel falls back to the panel registered under the empty name. If
  // there is none, the lookup gives end().
  const auto panel = FPanels.find(FPanels.count(className) ? className : QString());
  for (const auto& [name, widget] : FPanels) {
    auto* frame = dynamic_cast<TPropertyView*>(widget.data());
    // Panels are compared by pointer, so a panel registered under two class names counts as shown
    // for either.
    const bool shown = panel != FPanels.end() && widget == panel->second;
    if (frame) {
      // Every panel except the shown one is detached from the element and the document.
      frame->SetOwnerObj(shown ? anchor : nullptr);
      frame->SetOwnerDoc(shown ? FLabelPrint : nullptr);
    }
  }
  // With no panel, the title is still updated but the stack is left as it was.
  if (panel == FPanels.end())
    return;
  if (stack)
    stack->setCurrentWidget(panel->second);
  if (auto* frame = dynamic_cast<TPropertyView*>(panel->second.data()))
    frame->UpdateShow();
}

QPair<int64_t, int64_t> TLabelDesign::TextRulerSpan(int escapement, double w, double h, bool rightAlign)
{
  const int a = escapement % 360;
  const double s = std::sin(a * KPi / 180);
  const double c = std::cos(a * KPi / 180);
  // In raw units: at 0 degrees, s is 0 and c is 1, so lx is w and ly (last branch) is h. At 90
  // degrees, lx is about h and ly about -w.
  int64_t lx = ((a > 90 && a < 180) || (a > 270 && a < 360)) ? RoundHalfEven(w * c) : RoundHalfEven(w * c + h * s);
  int64_t ly;
  if ((a > 0 && a <= 90) || (a > 180 && a <= 270))
    ly = RoundHalfEven(-(w * s));
  else if (a > 90 && a <= 180)
    ly = RoundHalfEven(-(w * s + h * std::fabs(c)));
  else
    ly = RoundHalfEven(w * std::fabs(s) + h * std::fabs(c));
  // Right-aligned text reverses lx except at 90 and 270 degrees, and ly except at 0 and 180.
  if (rightAlign) {
    if (a != 90 && a != 270)
      lx = -lx;
    if (a != 0 && a != 180)
      ly = -ly;
  }
  return {lx, ly};
}

void TLabelDesign::UpdateRuler()
{
  if (!ruX || !ruY)
    return;
  const TLabelItem* anchor = FLabelPrint ? FLabelPrint->CurPrintItem : nullptr;
  if (!anchor) {
    ruX->SetBlackArea(0, 0, false);
    ruY->SetBlackArea(0, 0, false);
    return;
  }
  // The class name is checked first, so only elements reporting TLabelText are cast.
  const auto* text = anchor->ClassName() == QLatin1String("TLabelText") ? dynamic_cast<const TLabelText*>(anchor) : nullptr;
  if (!text) {
    ruX->SetBlackArea(anchor->Left().ToMM(), anchor->Width().ToMM(), true);
    ruY->SetBlackArea(anchor->Top().ToMM(), anchor->Height().ToMM(), true);
    return;
  }
  // A turned text marks the extent of its turned box.
  const auto [lx, ly] = TextRulerSpan(text->Escapement(), static_cast<double>(text->Width().Raw()),
                                      static_cast<double>(text->Height().Raw()), text->RightAlign());
  // The raw spans are divided by 10,000 to give millimetres, as the ruler takes them.
  ruX->SetBlackArea(anchor->Left().ToMM(), lx / 10000.0, true);
  ruY->SetBlackArea(anchor->Top().ToMM(), ly / 10000.0, true);
}

void TLabelDesign::UpdateSize()
{
  IsSizing = true;
  // Restarting the timer on each call means the flag clears one second after the last size change.
  timer1->start();
}

void TLabelDesign::Timer1Timer()
{
  IsSizing = false;
  // Stopping the timer here makes each start fire only once.
  timer1->stop();
}

void TLabelDesign::UpdateTextSize()
{
  if (!FLabelPrint)
    return;
  for (const auto& it : FLabelPrint->Items()) {
    auto* text = it->ClassName() == QLatin1String("TLabelText") ? dynamic_cast<TLabelText*>(it.get()) : nullptr;
    // Only texts with automatic width or height are refitted.
    if (text && (text->AutoWidth() || text->AutoHeight()))
      text->ChangeSizeByFontSize();
  }
}

void TLabelDesign::UpdateCheckResult()
{
  if (!Panel_CheckResult)
    return;
  QString sErr;
  if (FLabelPrint)
    FLabelPrint->CheckValues(sErr);
  Panel_CheckResult->setText(sErr);
  Panel_CheckResult->setToolTip(sErr);
}

void TLabelDesign::UpdateMsg()
{
  // Panels update before the section check, so they refresh even when PropertyHolder is missing.
  for (const auto& [name, panel] : FPanels)
    if (auto* frame = dynamic_cast<TPropertyView*>(panel.data()))
      frame->UpdateMsg();
  if (!gLang || !gLang->FindNode("PropertyHolder"))
    return;
  for (const TPropText& t : KPropTexts)
    this->*t.Field = gLang->Text("PropertyHolder", QString::fromLatin1(t.Key), QString::fromUtf8(t.BuiltIn));
}

TVecScrollBox* TLabelDesign::ScrollBox() const
{
  // Walks up the parents to the nearest scroll box; returns null when there is none.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* box = qobject_cast<TVecScrollBox*>(w))
      return box;
  return nullptr;
}

void TLabelDesign::UpdateAutoScrollDirection(QPointF moved)
{
  TVecScrollBox* box = ScrollBox();
  if (!FLabelPrint || !box)
    return;
  const QRectF sel = FLabelPrint->SelectedRect();
  if (sel.isEmpty())
    return;
  // Reset on every call. Later checks overwrite earlier ones, so a drag past both the bottom and
  // the right edge gives sdRight.
  AutoScrollDirection = TSizingDirection::sdNull;
  const QRectF r = sel.translated(MarginX().ToMM(), MarginY().ToMM());
  const double p = PixelsPerMM();
  const QSize client = box->viewport()->size();
  // The selection's edges in pixels are compared with the viewport span shifted by the scroll
  // position. An edge counts only while the move goes toward it.
  if (r.bottom() * p > client.height() + box->VertPosition() && moved.y() > 0)
    AutoScrollDirection = TSizingDirection::sdBottom;
  if (r.top() * p < box->VertPosition() && moved.y() < 0)
    AutoScrollDirection = TSizingDirection::sdTop;
  if (r.left() * p < box->HorzPosition() && moved.x() < 0)
    AutoScrollDirection = TSizingDirection::sdLeft;
  if (r.right() * p > client.width() + box->HorzPosition() && moved.x() > 0)
    AutoScrollDirection = TSizingDirection::sdRight;
}

void TLabelDesign::Timer2Timer()
{
  TVecScrollBox* box = ScrollBox();
  if (!box)
    return;
  // Each tick scrolls one line toward the set edge. sdNull and any other value do nothing.
  switch (AutoScrollDirection) {
  case TSizingDirection::sdBottom:
    box->ScrollLine(Qt::Vertical, 1);
    break;
  case TSizingDirection::sdTop:
    box->ScrollLine(Qt::Vertical, -1);
    break;
  case TSizingDirection::sdLeft:
    box->ScrollLine(Qt::Horizontal, -1);
    break;
  case TSizingDirection::sdRight:
    box->ScrollLine(Qt::Horizontal, 1);
    break;
  default:
    break;
  }
}
