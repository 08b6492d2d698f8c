/*
 * Builds the side panel that edits the current document's paper size, label cell size and offset,
 * sheet rows, columns and gaps, printer and resolution. OnEdit wires every edit: when the user
 * finishes a change, the text is parsed, checked against the length floor, the paper fit and the
 * count and resolution limits, and written straight into Doc(). The panel then repaints or resizes
 * the design bitmap and posts a zoom-to-fit. Refused input leaves the document as it was and calls
 * UpdateShow. ShowValues fills the edits from the document, and the "..." button hands the
 * document to the full paper dialog through OnPaperSetup.
 */
#include "designer/UPaperProp.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <cmath>
#include <utility>

#include "designer/ULabelDesign.h"
#include "designer/UMainMessage.h"
#include "designer/UPaperProperty.h"
#include "designer/UVecCurrenceEdit.h"
#include "designer/UVecIntegerEdit.h"
#include "model/UGLang.h"
#include "model/UGPaper.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"
#include "ui/UPrinterHelper.h"

namespace {

const QString KSection = QStringLiteral("PropertyPaper");

// Typed dots at the document's resolution, in double precision here.
bool DotsToLength(const QString& text, int dpi, TLength& value)
{
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok || dpi <= 0)
    return false;
  value = TLength::FromRaw(static_cast<int64_t>(std::nearbyint(n / (dpi / 25.4) * 10000)));
  return true;
}

// Whether the labels still fit their paper with the field at value; says why not when they do not.
template <class T> bool FitsPaper(TLabelPrint& d, T TLabelPrint::*field, T value)
{
  // The field is swapped in only for the check and restored on the next lines, so the document is
  // unchanged on return whatever the answer. The caller writes the value itself when the result is
  // true.
  const T old = std::exchange(d.*field, value);
  const QString over = SheetOverPaper(d.Layout());
  d.*field = old;
  if (!over.isEmpty())
    ShowMsgBox(over, QString());
  return over.isEmpty();
}

} // namespace

TFmPaperProp::TFmPaperProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmPaperProp");
  BuildPaperGroup();
  BuildLabelGroup();
  BuildLayoutGroup();
  BuildPrinterGroup();
  FillPrinters();
  ShowTips();
  OnPaperSetup = [this](TLabelPrint& label) { return ShowPaperProperty(this, label); };
}

void TFmPaperProp::OnEdit(QLineEdit* edit, const std::function<void(TLabelPrint&, const QString&)>& apply)
{
  // isModified skips edits the user never changed and repeats of the signal for the same text. The
  // flag is cleared before apply so one typed value is applied once. Nothing happens while there
  // is no document.
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, apply] {
    if (!edit->isModified() || !Doc())
      return;
    edit->setModified(false);
    apply(*Doc(), edit->text());
  });
}

void TFmPaperProp::BuildPaperGroup()
{
  grp1 = AddGroup("grp1", "纸张大小");
  auto* grid = qobject_cast<QGridLayout*>(grp1->layout());
  lab1 = AddLabel(grid, 0, "lab1", "纸张宽度");
  txtPaperWidth = AddEdit(grid, 0, 1, "txtPaperWidth");
  lab2 = AddLabel(grid, 1, "lab2", "纸张高度");
  txtPaperHeight = AddEdit(grid, 1, 1, "txtPaperHeight");
  const std::pair<TVecCurrenceEdit*, TLength TLabelPrint::*> papers[] = {
    {txtPaperWidth, &TLabelPrint::FPaperWidth}, {txtPaperHeight, &TLabelPrint::FPaperHeight}};
  for (const auto& [edit, field] : papers)
    OnEdit(edit, [this, field = field](TLabelPrint& d, const QString& text) {
      TLength v;
      // A paper length must be at least KMinLabelLength and must still hold the whole sheet of
      // labels. Each test shows its own message when it fails.
      if (ParseMM(text, v) && AcceptsLength(v) && FitsPaper(d, field, v)) {
        d.*field = v;
        // Unlike the cell sizes, a paper change neither resizes the design bitmap nor posts a
        // zoom.
        Refresh({TPropRefresh::Repaint, TPropRefresh::Rulers});
      } else {
        UpdateShow();
      }
    });
  auto* button = new QToolButton(grp1);
  button->setObjectName("bt1");
  button->setText("...");
  button->setFixedSize(35, 30);
  button->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(button, 0, 2, 2, 1);
  bt1 = button;
  connect(bt1, &QAbstractButton::clicked, this, &TFmPaperProp::bt1Click);
}

void TFmPaperProp::BuildLabelGroup()
{
  grp2 = AddGroup("grp2", "标签大小和位置");
  auto* grid = qobject_cast<QGridLayout*>(grp2->layout());
  // Each row holds the caption label, the millimetre edit in column 1, the dots edit in column 2,
  // the document member they write, and whether that member is a size (checked) or an offset
  // (written as typed).
  struct TRow {
    QLabel* TFmPaperProp::*Label;
    const char* LabelName;
    const char* Caption;
    TVecCurrenceEdit* TFmPropFrame::*MM;
    const char* MMName;
    TVecCurrenceEdit* TFmPropFrame::*Dots;
    const char* DotsName;
    TLength TLabelPrint::*Field;
    bool IsSize;
  };
  const TRow rows[] = {
    {&TFmPaperProp::lab3, "lab3", "标签宽度", &TFmPaperProp::txtWidth, "txtWidth", &TFmPaperProp::txtWidth1, "txtWidth1",
     &TLabelPrint::FWidth, true},
    {&TFmPaperProp::lab4, "lab4", "标签高度", &TFmPaperProp::txtHeight, "txtHeight", &TFmPaperProp::txtHeight1,
     "txtHeight1", &TLabelPrint::FHeight, true},
    {&TFmPaperProp::lab7, "lab7", "左边距", &TFmPaperProp::txtLeft, "txtLeft", &TFmPaperProp::txtLeft1, "txtLeft1",
     &TLabelPrint::FLeft, false},
    {&TFmPaperProp::lab8, "lab8", "顶边距", &TFmPaperProp::txtTop, "txtTop", &TFmPaperProp::txtTop1, "txtTop1",
     &TLabelPrint::FTop, false},
  };
  int row = 0;
  for (const TRow& r : rows) {
    this->*r.Label = AddLabel(grid, row, r.LabelName, r.Caption);
    this->*r.MM = AddEdit(grid, row, 1, r.MMName);
    this->*r.Dots = AddEdit(grid, row, 2, r.DotsName);
    // Both edits of a row reach this handler after parsing, so millimetre and dots input follow
    // the same rules. Sizes must pass the floor and the paper fit and then go through
    // ApplyCellSize. Left and top offsets are written without those checks.
    const auto apply = [this, field = r.Field, isSize = r.IsSize](TLabelPrint& d, TLength v) {
      if (isSize) {
        if (AcceptsLength(v) && FitsPaper(d, field, v))
          ApplyCellSize(d, field, v);
        else
          UpdateShow();
      } else {
        d.*field = v;
        MarkModified();
        UpdateShow();
      }
    };
    OnEdit(this->*r.MM, [this, apply](TLabelPrint& d, const QString& text) {
      TLength v;
      if (ParseMM(text, v))
        apply(d, v);
      else
        UpdateShow();
    });
    // Dots are read at the document's own resolution, so typing 400 at 200 dpi sets 50.8 mm.
    OnEdit(this->*r.Dots, [this, apply](TLabelPrint& d, const QString& text) {
      TLength v;
      if (DotsToLength(text, d.FDPI, v))
        apply(d, v);
      else
        UpdateShow();
    });
    ++row;
  }
}

bool TFmPaperProp::AcceptsLength(TLength value)
{
  if (value >= KMinLabelLength)
    return true;
  ShowMsgBox(LangMsg(&TGLang::sMsgLengthBelow1mm), QString());
  return false;
}

void TFmPaperProp::ApplyCellSize(TLabelPrint& d, TLength TLabelPrint::*field, TLength value)
{
  // The bitmap is resized only on a real change. The document is still marked modified and the
  // view refitted when the same value is entered again.
  const bool changed = d.*field != value;
  d.*field = value;
  MarkModified();
  if (changed && OwnerDesigner)
    OwnerDesigner->UpdateBitmapSize();
  UpdateShow();
  ZoomFit();
}

void TFmPaperProp::BuildLayoutGroup()
{
  grp3 = AddGroup("grp3", "标签布局");
  auto* grid = qobject_cast<QGridLayout*>(grp3->layout());
  lab5 = AddLabel(grid, 0, "lab5", "行数");
  txtRowCount = AddEdit(grid, 0, 1, "txtRowCount");
  lab6 = AddLabel(grid, 1, "lab6", "列数");
  txtColumnCount = AddEdit(grid, 1, 1, "txtColumnCount");
  lab10 = AddLabel(grid, 2, "lab10", "行距");
  txtRowMargin = AddEdit(grid, 2, 1, "txtRowMargin");
  lab9 = AddLabel(grid, 3, "lab9", "列距");
  txtColumnMargin = AddEdit(grid, 3, 1, "txtColumnMargin");
  const std::pair<TVecCurrenceEdit*, int TLabelPrint::*> counts[] = {{txtRowCount, &TLabelPrint::FRowCount},
                                                                     {txtColumnCount, &TLabelPrint::FColumnCount}};
  for (const auto& [edit, field] : counts)
    OnEdit(edit, [this, edit = edit, field = field](TLabelPrint& d, const QString& text) {
      // The print job divides the sheet by these counts: never below one, never more than a file holds,
      // and together never more cells than a sheet may hold.
      const int other = field == &TLabelPrint::FRowCount ? d.SheetColumns() : d.SheetRows();
      bool ok = false;
      const int n = text.trimmed().toInt(&ok);
      // n is clamped between 1 and the smaller of KMaxCellCount and KMaxSheetCells divided by the
      // other count. The integer quotient keeps rows times columns within KMaxSheetCells; with 4
      // columns, rows stop at KMaxSheetCells / 4. Text that is not a number becomes 1.
      const int count = ok ? std::clamp(n, 1, std::min(KMaxCellCount, KMaxSheetCells / other)) : 1;
      if (FitsPaper(d, field, count))
        d.*field = count;
      // Afterwards the edit always shows the document's count: the clamped value when it fit, or
      // the old one when FitsPaper refused it.
      edit->setText(QString::number(d.*field));
      Refresh({TPropRefresh::Repaint, TPropRefresh::Rulers});
    });
  const std::pair<TVecCurrenceEdit*, TLength TLabelPrint::*> gaps[] = {{txtRowMargin, &TLabelPrint::FRowMargin},
                                                                       {txtColumnMargin, &TLabelPrint::FColumnMargin}};
  for (const auto& [edit, field] : gaps)
    OnEdit(edit, [this, field = field](TLabelPrint& d, const QString& text) {
      TLength v;
      // Gaps have no lower floor, so zero is accepted; only the paper fit is checked.
      if (ParseMM(text, v) && FitsPaper(d, field, v)) {
        d.*field = v;
        Refresh({TPropRefresh::Repaint, TPropRefresh::Rulers});
      } else {
        UpdateShow();
      }
    });
}

void TFmPaperProp::BuildPrinterGroup()
{
  grp5 = AddGroup("grp5", "打印机");
  auto* grid = qobject_cast<QGridLayout*>(grp5->layout());
  cbPrinter = AddList(grid, 0, "cbPrinter", {});
  // The box is placed again so it spans all three columns of the first row.
  grid->addWidget(cbPrinter, 0, 0, 1, 3);
  // activated fires only on a user's choice, so ShowValues can set the index without writing to
  // the document.
  connect(cbPrinter, &QComboBox::activated, this, &TFmPaperProp::cbPrinterChange);
  cxLabel1 = AddLabel(grid, 1, "cxLabel1", "DPI");
  txtDPI = new TVecIntegerEdit(grp5);
  txtDPI->setObjectName("txtDPI");
  txtDPI->setFixedSize(60, 24);
  grid->addWidget(txtDPI, 1, 1);
  OnEdit(txtDPI, [this](TLabelPrint& d, const QString& text) { ApplyDPI(d, text); });
  auto* sync = new QToolButton(grp5);
  sync->setObjectName("btSyncDPI");
  sync->setText(QString::fromUtf8("⟳"));
  sync->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(sync, 1, 2);
  btSyncDPI = sync;
  connect(btSyncDPI, &QAbstractButton::clicked, this, &TFmPaperProp::btSyncDPIClick);
}

void TFmPaperProp::ApplyDPI(TLabelPrint& d, const QString& text)
{
  // A resolution below the floor would leave the surface nothing to draw on.
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  // Input outside the range is pulled to its nearest end, and non-numbers become KDefaultDPI: "20"
  // becomes 48 and "abc" becomes 200. The edit shows that result even when the document is not
  // changed.
  const int dpi = ok ? std::clamp(n, KMinDPI, KMaxDpi) : KDefaultDPI;
  txtDPI->setText(QString::number(dpi));
  // When the resolution equals the stored one, there is no modified mark, no bitmap resize and no
  // zoom.
  if (dpi == d.FDPI)
    return;
  d.FDPI = dpi;
  MarkModified();
  if (OwnerDesigner)
    OwnerDesigner->UpdateBitmapSize();
  UpdateShow();
  ZoomFit();
}

void TFmPaperProp::FillPrinters()
{
  // Signals are blocked while the list is rebuilt. Index 0 is always the default-printer entry,
  // and the later entries follow the order of PrinterNames.
  const QSignalBlocker block(cbPrinter);
  cbPrinter->clear();
  cbPrinter->addItem(TFmPaperProperty::DefaultPrinterText());
  cbPrinter->addItems(PrinterNames());
}

void TFmPaperProp::cbPrinterChange(int index)
{
  TLabelPrint* d = Doc();
  if (!d || index < 0)
    return;
  // For index 0 the stored name is the default entry's display text; FIsDefPrinter tells it apart
  // from a real queue.
  d->FIsDefPrinter = index == 0;
  d->FPrinterName = cbPrinter->itemText(index);
  MarkModified();
  UpdateState();
  // The default entry has no queue of its own, so the system's default queue is selected and asked
  // for its resolution.
  const QString queue = index == 0 ? DefaultPrinterName() : cbPrinter->itemText(index);
  SelectPrinter(queue);
  // The printer's resolution goes through ApplyDPI like typed input, so it is clamped and the
  // bitmap is resized only when the resolution changed.
  ApplyDPI(*d, QString::number(PrinterDefaultResolution(queue)));
  ZoomFit();
}

void TFmPaperProp::btSyncDPIClick()
{
  TLabelPrint* d = Doc();
  if (!d)
    return;
  const int index = cbPrinter->currentIndex();
  // Index -1, which is shown when the stored printer is gone, also falls back to the default
  // queue.
  const QString queue = index <= 0 ? DefaultPrinterName() : cbPrinter->itemText(index);
  SelectPrinter(queue);
  ApplyDPI(*d, QString::number(PrinterDefaultResolution(queue)));
}

void TFmPaperProp::bt1Click()
{
  TLabelPrint* d = Doc();
  if (!d || !OnPaperSetup)
    return;
  // Size and resolution are kept before the dialog runs so the bitmap is resized only when one of
  // them changed. A confirmed dialog always marks the document modified.
  const TLength w = d->FWidth;
  const TLength h = d->FHeight;
  const int dpi = d->FDPI;
  if (!OnPaperSetup(*d))
    return;
  MarkModified();
  if ((w != d->FWidth || h != d->FHeight || dpi != d->FDPI) && OwnerDesigner)
    OwnerDesigner->UpdateBitmapSize();
  UpdateShow();
  ZoomFit();
}

void TFmPaperProp::ZoomFit()
{
  // The zoom runs later: the event is queued for the designer's window, which takes ownership of
  // it, and is handled once control returns to the event loop.
  if (OwnerDesigner)
    QApplication::postEvent(OwnerDesigner->window(), new QEvent(static_cast<QEvent::Type>(WM_ZOOM_FIT)));
}

void TFmPaperProp::ShowValues()
{
  const TLabelPrint* d = Doc();
  if (!d)
    return;
  txtPaperWidth->setText(ShortMMText(d->FPaperWidth));
  txtPaperHeight->setText(ShortMMText(d->FPaperHeight));
  txtWidth->setText(ShortMMText(d->FWidth));
  txtHeight->setText(ShortMMText(d->FHeight));
  txtLeft->setText(ShortMMText(d->FLeft));
  txtTop->setText(ShortMMText(d->FTop));
  txtColumnMargin->setText(ShortMMText(d->FColumnMargin));
  txtRowMargin->setText(ShortMMText(d->FRowMargin));
  txtRowCount->setText(QString::number(d->FRowCount));
  txtColumnCount->setText(QString::number(d->FColumnCount));
  // A printer that is gone keeps its name in the label; the box then shows no choice.
  cbPrinter->setCurrentIndex(d->FIsDefPrinter ? 0 : std::max(-1, cbPrinter->findText(d->FPrinterName)));
  txtDPI->setText(QString::number(d->FDPI));
  // The four cell values are also shown in dots at the document's resolution, next to their
  // millimetre edits.
  txtLeft1->setText(DotsText(d->FLeft, d->FDPI));
  txtWidth1->setText(DotsText(d->FWidth, d->FDPI));
  txtTop1->setText(DotsText(d->FTop, d->FDPI));
  txtHeight1->setText(DotsText(d->FHeight, d->FDPI));
}

void TFmPaperProp::ApplyLock(bool locked)
{
  // bt1 is not in the list, so the paper setup dialog can still be opened while the panel is
  // locked.
  for (QWidget* w : std::initializer_list<QWidget*>{
         txtPaperWidth, txtPaperHeight, txtWidth, txtHeight, txtLeft, txtTop, txtWidth1, txtHeight1, txtLeft1, txtTop1,
         txtRowCount, txtColumnCount, txtRowMargin, txtColumnMargin, cbPrinter, txtDPI, btSyncDPI})
    w->setEnabled(!locked);
}

void TFmPaperProp::UpdateMsg()
{
  // Without a KSection section, the texts already shown are kept, tooltips included.
  if (!HasSection(KSection))
    return;
  ApplyTexts(KSection, {{grp1, "GroupPaperSize", "纸张大小"},
                        {lab1, "PaperWidth", "纸张宽度"},
                        {lab2, "PaperHeight", "纸张高度"},
                        {grp2, "GroupLabelSize", "标签大小和位置"},
                        {lab3, "LabelWidth", "标签宽度"},
                        {lab4, "LabelHeight", "标签高度"},
                        {lab7, "Left", "左边距"},
                        {lab8, "Top", "顶边距"},
                        {grp3, "GroupLayout", "标签布局"},
                        {lab5, "Row", "行数"},
                        {lab6, "Col", "列数"},
                        {lab10, "GapR", "行距"},
                        {lab9, "GapC", "列距"},
                        {grp5, "GroupPrinter", "打印机"}});
  SetListTexts(cbPrinter, {TFmPaperProperty::DefaultPrinterText()});
  ShowTips();
}

void TFmPaperProp::ShowTips()
{
  // The two buttons show a sign only; they say what they do.
  const QString setup = Msg(KSection, "bt1", "页面设置");
  const QString sync = Msg(KSection, "btSyncDPI", "取打印机的分辨率");
  bt1->setToolTip(setup);
  bt1->setAccessibleName(setup);
  btSyncDPI->setToolTip(sync);
  btSyncDPI->setAccessibleName(sync);
}
