/*
 * A modal dialog for a label's whole paper setup: printer and resolution, a preset list, paper and
 * cell sizes, offsets, sheet counts and gaps, rotation and print flags, with a scaled preview. The
 * preset list holds the user presets from gPaper first and then the built-in ones, tape or general
 * depending on the chosen printer. So an index below UserPaperCount is a user preset. SetLabel
 * must run before exec: it loads the label into the controls and keeps the pointer that
 * ActionOKExecute writes into. Until OK, edits change only the controls and the preview; OK checks
 * sizes, cell count and paper fit, then copies everything into the label.
 */
#include "designer/UPaperProperty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "designer/UPropText.h"
#include "designer/UPaperName.h"
#include "designer/UVecCurrenceEdit.h"
#include "designer/UVecIntegerEdit.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"
#include "ui/UPrinterDialogs.h"
#include "ui/UPrinterHelper.h"

namespace {

const QString KSection = QStringLiteral("FmPaperProperty");
constexpr int KPreviewSize = 260;

// One preset in millimetres: PW and PH are the paper, W and H the label, L and T its left and top
// offset, C columns and R rows, CG and RG the column and row gaps. Chinese and English are the
// names shown for each language.
struct TBuiltIn {
  const char* Chinese;
  const char* English;
  double PW, PH, W, H, L, T;
  int C, R;
  double CG, RG;
  bool AutoWidth;
};

// The general presets end with the custom entry, which GetPaperIndex selects when the label
// matches no preset.
const TBuiltIn KGeneral[] = {
  {"卷筒标签 - 23*16 4列", "Roll label - 23*16 4", 102, 16, 23, 16, 2, 0, 4, 1, 2, 0, false},
  {"卷筒标签 - 50*50", "Roll label - 50*50", 55, 50, 50, 50, 2.5, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 90*60", "Roll label - 90*60", 95, 60, 90, 60, 2.5, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 30*20 2列", "Roll label - 30*20 2列", 66, 20, 30, 20, 2, 0, 2, 1, 2, 0, false},
  {"卷筒标签 - 30*20 3列", "Roll label - 30*20 3列", 98, 20, 30, 20, 2, 0, 3, 1, 2, 0, false},
  {"卷筒标签 - 30*20", "Roll label - 30*20", 34, 20, 30, 20, 2, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 60*30", "Roll label - 60*30", 65, 30, 60, 30, 2.5, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 60*40", "Roll label - 60*40", 65, 40, 60, 40, 2.5, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 60*60", "Roll label - 60*60", 65, 60, 60, 60, 2.5, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 60*90", "Roll label - 60*90", 65, 90, 60, 90, 2.5, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 70*50", "Roll label - 70*50", 75, 50, 70, 50, 2.5, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 50*30", "Roll label - 50*30", 55, 30, 50, 30, 2.5, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 75*60", "Roll label - 75*60", 80, 60, 75, 60, 2.5, 0, 1, 1, 0, 0, false},
  {"卷筒标签 - 35*25 2列", "Roll label - 35*25 2列", 76, 25, 35, 25, 2, 0, 2, 1, 2, 0, false},
  {"A4纸1枚标签 - 210*297", "A4 1*1 - 210*297", 210, 297, 210, 297, 0, 0, 1, 1, 0, 0, false},
  {"A4纸2枚标签 - 200*145", "A4 1*2 - 200*145", 210, 297, 200, 145, 5, 2.5, 1, 2, 0, 2, false},
  {"A4纸4枚标签 - 100*145", "A4 2*2 - 100*145", 210, 297, 100, 145, 4, 2.5, 2, 2, 2, 2, false},
  {"A4纸6枚标签 - 100*90", "A4 2*3 - 100*90", 210, 297, 100, 90, 4, 11.5, 2, 3, 2, 2, false},
  {"A4纸8枚标签 - 100*70", "A4 2*4 - 100*70", 210, 297, 100, 70, 4, 5.5, 2, 4, 2, 2, false},
  {"A4纸10枚标签 - 100*55", "A4 2*5 - 100*55", 210, 297, 100, 55, 4, 7, 2, 5, 2, 2, false},
  {"A4纸15枚标签 - 65*55", "A4 3*5 - 65*55", 210, 297, 65, 55, 5.5, 7, 3, 5, 2, 2, false},
  {"A4纸18枚标签 - 100*30", "A4 2*9 - 100*30", 210, 297, 100, 30, 4, 5.5, 2, 9, 2, 2, false},
  {"A4纸21枚标签 - 65*40", "A4纸 3*7 - 65*40", 210, 297, 65, 40, 5.5, 2.5, 3, 7, 2, 2, false},
  {"A4纸28枚标签 - 50*40", "A4 4*7 - 50*40", 210, 297, 50, 40, 2, 2.5, 4, 7, 2, 2, false},
  {"A4纸36枚标签 - 50*30", "A4 4*9 - 50*30", 210, 297, 50, 30, 2, 5.5, 4, 9, 2, 2, false},
  {"自定义", "Custom", 100, 50, 100, 50, 0, 0, 1, 1, 0, 0, false},
};

// These presets are offered only when the chosen printer is KTapePrinter; most of them have
// AutoWidth set.
const TBuiltIn KTape[] = {
  {"6 mm", "6 mm", 20, 6, 20, 6, 0, 0, 1, 1, 0, 0, true},
  {"10 mm", "10 mm", 20, 10, 20, 10, 0, 0, 1, 1, 0, 0, true},
  {"12 mm", "12 mm", 20, 12, 20, 12, 0, 0, 1, 1, 0, 0, true},
  {"14 mm", "14 mm", 20, 14, 20, 14, 0, 0, 1, 1, 0, 0, true},
  {"18 mm", "18 mm", 20, 18, 20, 18, 0, 0, 1, 1, 0, 0, true},
  {"24 mm", "24 mm", 20, 24, 20, 24, 0, 0, 1, 1, 0, 0, true},
  {"25.4 mm", "25.4 mm", 20, 25.4, 20, 25.4, 0, 0, 1, 1, 0, 0, true},
  {"F型 38 * 25 mm", "Type F 38 * 25 mm", 38, 25, 38, 25, 0, 0, 1, 1, 0, 0, false},
  {"24mm/24FWK", "24 mm / 24 FWK", 15.5, 10, 15.5, 10, 0, 0, 1, 1, 0, 0, true},
  {"模切型 25.4 * 19 mm", "Die cut 25.4 * 57.1 mm", 17.5, 24.5, 17.5, 24.5, 0, 1.3, 1, 1, 0, 0, false},
  {"模切型 25 * 50 mm", "Die cut 25 * 50 mm", 50, 25, 50, 25, 0, 1.3, 1, 1, 0, 0, false},
  {"模切型 25 * 75 mm", "Die cut 25 * 75 mm", 75, 25, 75, 25, 0, 1.3, 1, 1, 0, 0, false},
};

QString Msg(const char* key, const char* builtIn)
{
  return TPropText::Msg(KSection, QString::fromLatin1(key), builtIn);
}

bool Chinese()
{
  // With no settings object, the Chinese names are used.
  return !gSet || gSet->Language == QLatin1String("CHINESE");
}

} // namespace

QString TFmPaperProperty::DefaultPrinterText()
{
  // The built-in text is used when there is no language object or its text is empty.
  return gLang && !gLang->sMsgDefaultPrinter.isEmpty() ? gLang->sMsgDefaultPrinter
                                                        : QString::fromUtf8("默认打印机");
}

namespace {

TLength ReadLength(const QLineEdit* edit)
{
  return StrToLength(edit->text());
}

// Counts of the sheet: the print job divides by them, so never below one, and never more than a label
// file holds.
int ReadCount(const QLineEdit* edit)
{
  // Text that is not a number reads as 0 and so becomes 1: "", "0" and "-3" all give 1.
  return std::clamp(edit->text().trimmed().toInt(), 1, KMaxCellCount);
}

bool SameLayout(const TPaperItem& a, const TPaperItem& b)
{
  // The name is left out, so a preset matches a label with an equal layout under any name.
  return a.PaperWidth == b.PaperWidth && a.PaperHeight == b.PaperHeight && a.Width == b.Width &&
         a.Height == b.Height && a.ColumnCount == b.ColumnCount && a.RowCount == b.RowCount &&
         a.ColumnMargin == b.ColumnMargin && a.RowMargin == b.RowMargin && a.Left == b.Left && a.Top == b.Top &&
         a.AutoWidth == b.AutoWidth && a.AutoHeight == b.AutoHeight;
}

} // namespace

const QString TFmPaperProperty::KTapePrinter = QStringLiteral("VariMarkPrinter");

std::vector<TPaperItem> TFmPaperProperty::BuiltInPapers(bool tape, bool chinese)
{
  std::vector<TPaperItem> papers;
  const auto add = [&papers, chinese](const TBuiltIn& b) {
    TPaperItem p;
    p.Name = QString::fromUtf8(chinese ? b.Chinese : b.English);
    p.PaperWidth = TLength::FromMM(b.PW);
    p.PaperHeight = TLength::FromMM(b.PH);
    p.Width = TLength::FromMM(b.W);
    p.Height = TLength::FromMM(b.H);
    p.Left = TLength::FromMM(b.L);
    p.Top = TLength::FromMM(b.T);
    p.ColumnCount = b.C;
    p.RowCount = b.R;
    p.ColumnMargin = TLength::FromMM(b.CG);
    p.RowMargin = TLength::FromMM(b.RG);
    // AutoHeight stays at TPaperItem's default because the tables have no column for it.
    p.AutoWidth = b.AutoWidth;
    papers.push_back(p);
  };
  if (tape)
    for (const TBuiltIn& b : KTape)
      add(b);
  else
    for (const TBuiltIn& b : KGeneral)
      add(b);
  return papers;
}

TFmPaperProperty::TFmPaperProperty(QWidget* parent) : TKoloForm(parent)
{
  setObjectName("FmPaperProperty");
  // The default asks through the name dialog; replacing AskPaperName changes where
  // ActionAdd2UserPaperExecute gets its name.
  AskPaperName = [this](QString& name) { return InputPaperName(this, name); };
  auto* preview = new QGroupBox(this);
  preview->setObjectName("GroupPreview");
  auto* previewLayout = new QGridLayout(preview);
  Image1 = new QLabel(preview);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(KPreviewSize, KPreviewSize);
  Image1->setAlignment(Qt::AlignCenter);
  previewLayout->addWidget(Image1, 0, 0, 1, 2);
  const auto caption = [](QWidget* parentWidget, const char* name) {
    auto* label = new QLabel(parentWidget);
    label->setObjectName(name);
    return label;
  };
  previewLayout->addWidget(caption(preview, "Label_PaperSize"), 1, 0);
  Edit_PaperSize = caption(preview, "Edit_PaperSize");
  previewLayout->addWidget(Edit_PaperSize, 1, 1);
  previewLayout->addWidget(caption(preview, "Label_LabelSize"), 2, 0);
  Edit_LabelSize = caption(preview, "Edit_LabelSize");
  previewLayout->addWidget(Edit_LabelSize, 2, 1);
  previewLayout->setRowStretch(3, 1);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  // BuildPaperPage creates ComboPrinter and the edits, so filling the printer list and calling
  // UpdateMsg must come after the pages are built.
  PageControl->addTab(BuildPaperPage(), QString());
  PageControl->addTab(BuildOtherPage(), QString());
  auto* ok = new QPushButton(this);
  ok->setObjectName("ActionOK");
  auto* cancel = new QPushButton(this);
  cancel->setObjectName("ActionCancel");
  connect(ok, &QPushButton::clicked, this, &TFmPaperProperty::ActionOKExecute);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* top = new QHBoxLayout;
  top->addWidget(preview);
  top->addWidget(PageControl, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  // Enter in an edit redraws the preview; it must not press the first button ("⟳" would reset the
  // resolution that was just typed).
  for (QPushButton* b : findChildren<QPushButton*>())
    b->setAutoDefault(false);
  // Index 0 is the default entry and has no item data. Every other entry stores its queue name as
  // data, which ChosenPrinter reads, so a display text with a suffix still yields the bare name.
  ComboPrinter->addItem(DefaultPrinterText());
  for (const QString& name : PrinterNames())
    ComboPrinter->addItem(name, name);
  UpdateMsg();
}

QWidget* TFmPaperProperty::BuildPaperPage()
{
  auto* page = new QWidget;
  page->setObjectName("TabSheet_Paper");
  auto* layout = new QVBoxLayout(page);
  const auto group = [page, layout](const char* name) {
    auto* g = new QGroupBox(page);
    g->setObjectName(name);
    layout->addWidget(g);
    return new QGridLayout(g);
  };
  const auto label = [](QGridLayout* grid, int row, int column, const char* name) {
    auto* l = new QLabel(grid->parentWidget());
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(l, row, column);
  };
  QGridLayout* printer = group("Group_Printer");
  label(printer, 0, 0, "Label_Printer");
  ComboPrinter = new QComboBox(printer->parentWidget());
  ComboPrinter->setObjectName("ComboPrinter");
  printer->addWidget(ComboPrinter, 0, 1, 1, 3);
  connect(ComboPrinter, &QComboBox::activated, this, &TFmPaperProperty::ComboPrinterChange);
  Label_PrinterState = new QLabel(printer->parentWidget());
  Label_PrinterState->setObjectName("Label_PrinterState");
  // The red line reports a printer that the label names but the system no longer has.
  Label_PrinterState->setStyleSheet("color: red");
  printer->addWidget(Label_PrinterState, 1, 1, 1, 3);
  label(printer, 2, 0, "Label_DPI");
  Edit_DPI = new TVecIntegerEdit(printer->parentWidget());
  Edit_DPI->setObjectName("Edit_DPI");
  printer->addWidget(Edit_DPI, 2, 1);
  auto* sync = new QPushButton(QString::fromUtf8("⟳"), printer->parentWidget());
  sync->setObjectName("btSyncDPI");
  connect(sync, &QPushButton::clicked, this, &TFmPaperProperty::btSyncDPIClick);
  printer->addWidget(sync, 2, 2);
  auto* properties = new QPushButton(printer->parentWidget());
  properties->setObjectName("Action_PrinterProperty");
  connect(properties, &QPushButton::clicked, this, &TFmPaperProperty::ActionPrinterPropertyExecute);
  printer->addWidget(properties, 2, 3);

  QGridLayout* paper = group("Group_Paper");
  label(paper, 0, 0, "Label_Papers");
  ComboPaper = new QComboBox(paper->parentWidget());
  ComboPaper->setObjectName("ComboPaper");
  ComboPaper->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboPaper->setMinimumContentsLength(18);
  paper->addWidget(ComboPaper, 0, 1, 1, 2);
  connect(ComboPaper, &QComboBox::activated, this, &TFmPaperProperty::ComboPaperChange);
  auto* add = new QPushButton("+", paper->parentWidget());
  add->setObjectName("ActionAdd2UserPaper");
  connect(add, &QPushButton::clicked, this, &TFmPaperProperty::ActionAdd2UserPaperExecute);
  auto* remove = new QPushButton("-", paper->parentWidget());
  remove->setObjectName("ActionDeleteUserPaper");
  connect(remove, &QPushButton::clicked, this, &TFmPaperProperty::ActionDeleteUserPaperExecute);
  for (QPushButton* b : {add, remove})
    b->setFixedWidth(30);
  add->setAccessibleName(add->text());
  remove->setAccessibleName(remove->text());
  paper->addWidget(add, 0, 3);
  paper->addWidget(remove, 0, 4);
  // Each length row is a caption, an edit and a "Label_mm" unit label. All unit labels share that
  // name so UpdateMsg can find and fill them together. Typed values reach the preview on Enter,
  // not on each key.
  const auto length = [this, &label](QGridLayout* grid, int row, int column, const char* labelName, const char* name) {
    label(grid, row, column, labelName);
    auto* edit = new TVecCurrenceEdit(grid->parentWidget());
    edit->setObjectName(name);
    edit->setFixedWidth(70);
    grid->addWidget(edit, row, column + 1);
    auto* unit = new QLabel(grid->parentWidget());
    unit->setObjectName("Label_mm");
    grid->addWidget(unit, row, column + 2);
    connect(edit, &QLineEdit::returnPressed, this, &TFmPaperProperty::DrawPaper);
    return edit;
  };
  Edit_PaperWidth = length(paper, 1, 0, "Label_PaperWidth", "Edit_PaperWidth");
  Edit_PaperHeight = length(paper, 2, 0, "Label_PaperHeight", "Edit_PaperHeight");
  Edit_Width = length(paper, 3, 0, "Label_LabelWidth", "Edit_Width");
  Edit_Height = length(paper, 4, 0, "Label_LabelHeight", "Edit_Height");
  Edit_Left = length(paper, 5, 0, "Label_Left", "Edit_Left");
  Edit_Top = length(paper, 6, 0, "Label_Top", "Edit_Top");

  QGridLayout* grid = group("Group_Layout");
  const auto count = [this, &label](QGridLayout* g, int row, const char* labelName, const char* name) {
    label(g, row, 0, labelName);
    auto* edit = new TVecIntegerEdit(g->parentWidget());
    edit->setObjectName(name);
    edit->setFixedWidth(70);
    g->addWidget(edit, row, 1);
    connect(edit, &QLineEdit::returnPressed, this, &TFmPaperProperty::DrawPaper);
    return edit;
  };
  Edit_ColumnCount = count(grid, 0, "Label_ColumnCount", "Edit_ColumnCount");
  Edit_RowCount = count(grid, 1, "Label_RowCount", "Edit_RowCount");
  Edit_ColumnMargin = length(grid, 2, 0, "Label_ColumnMargin", "Edit_ColumnMargin");
  Edit_RowMargin = length(grid, 3, 0, "Label_RowMargin", "Edit_RowMargin");
  layout->addStretch(1);
  return page;
}

QWidget* TFmPaperProperty::BuildOtherPage()
{
  auto* page = new QWidget;
  page->setObjectName("TabSheet_Other");
  auto* layout = new QVBoxLayout(page);
  auto* orientation = new QGroupBox(page);
  orientation->setObjectName("Group_Orientation");
  auto* turns = new QHBoxLayout(orientation);
  const char* degrees[] = {"0°", "90°", "180°", "270°"};
  for (int i = 0; i < 4; ++i) {
    // The radio's index is the stored rotation value, 0 to 3.
    Radio_RotateAngle[i] = new QRadioButton(QString::fromUtf8(degrees[i]), orientation);
    Radio_RotateAngle[i]->setObjectName(QStringLiteral("Radio_RotateAngle%1").arg(i));
    turns->addWidget(Radio_RotateAngle[i]);
  }
  auto* other = new QGroupBox(page);
  other->setObjectName("Group_Other");
  auto* checks = new QVBoxLayout(other);
  const auto check = [other, checks](const char* name) {
    auto* box = new QCheckBox(other);
    box->setObjectName(name);
    checks->addWidget(box);
    return box;
  };
  Check_PrintRect = check("Check_PrintRect");
  Check_IsLock = check("Check_IsLock");
  Check_AutoWidth = check("Check_AutoWidth");
  Check_AutoHeight = check("Check_AutoHeight");
  layout->addWidget(orientation);
  layout->addWidget(other);
  layout->addStretch(1);
  return page;
}

int TFmPaperProperty::UserPaperCount() const
{
  // Without a preset store there are no user presets, and the list holds built-ins only.
  return gPaper ? static_cast<int>(gPaper->PaperItems.size()) : 0;
}

QString TFmPaperProperty::ChosenPrinter() const
{
  const int index = ComboPrinter->currentIndex();
  // Returns empty for the default entry and for no choice (index -1); otherwise it returns the
  // queue name from the item data.
  return index <= 0 ? QString() : ComboPrinter->itemData(index).toString();
}

void TFmPaperProperty::FillPapers(const QString& printerName)
{
  // Only the name KTapePrinter picks the tape table; any other name, an empty one included, picks
  // the general presets.
  FBuiltIn = BuiltInPapers(printerName == KTapePrinter, Chinese());
  // Clearing drops the selection, so callers set the index again after filling.
  ComboPaper->clear();
  for (int i = 0; i < UserPaperCount(); ++i)
    ComboPaper->addItem(gPaper->PaperItems[static_cast<size_t>(i)]->Name);
  for (const TPaperItem& p : FBuiltIn)
    ComboPaper->addItem(p.Name);
}

TPaperItem TFmPaperProperty::PaperAt(int index) const
{
  // The index must lie between 0 and the combo's count minus 1. Below UserPaperCount it copies a
  // user preset; above it, the built-in at index minus that count. With 3 user presets, index 5 is
  // FBuiltIn[2].
  if (index < UserPaperCount())
    return *gPaper->PaperItems[static_cast<size_t>(index)];
  return FBuiltIn.at(static_cast<size_t>(index - UserPaperCount()));
}

int TFmPaperProperty::GetPaperIndex(int stored) const
{
  // A stored index is kept only while the preset at it still has the label's exact layout, because
  // adding or deleting user presets shifts all later indexes. Otherwise the last entry is chosen,
  // which in the general list is the custom one.
  if (aLabel && stored >= 0 && stored < ComboPaper->count() && SameLayout(PaperAt(stored), aLabel->Layout()))
    return stored;
  return ComboPaper->count() - 1;
}

void TFmPaperProperty::ShowPaper(const TPaperItem& p)
{
  Edit_PaperWidth->setText(LengthToStr(p.PaperWidth));
  Edit_PaperHeight->setText(LengthToStr(p.PaperHeight));
  Edit_Width->setText(LengthToStr(p.Width));
  Edit_Height->setText(LengthToStr(p.Height));
  Edit_Left->setText(LengthToStr(p.Left));
  Edit_Top->setText(LengthToStr(p.Top));
  Edit_ColumnCount->setText(QString::number(p.ColumnCount));
  Edit_RowCount->setText(QString::number(p.RowCount));
  Edit_ColumnMargin->setText(LengthToStr(p.ColumnMargin));
  Edit_RowMargin->setText(LengthToStr(p.RowMargin));
  Check_AutoWidth->setChecked(p.AutoWidth);
  Check_AutoHeight->setChecked(p.AutoHeight);
}

TPaperItem TFmPaperProperty::PaperFromEdits() const
{
  TPaperItem p;
  p.PaperWidth = ReadLength(Edit_PaperWidth);
  p.PaperHeight = ReadLength(Edit_PaperHeight);
  p.Width = ReadLength(Edit_Width);
  p.Height = ReadLength(Edit_Height);
  p.Left = ReadLength(Edit_Left);
  p.Top = ReadLength(Edit_Top);
  p.ColumnCount = ReadCount(Edit_ColumnCount);
  p.RowCount = ReadCount(Edit_RowCount);
  p.ColumnMargin = ReadLength(Edit_ColumnMargin);
  p.RowMargin = ReadLength(Edit_RowMargin);
  p.AutoWidth = Check_AutoWidth->isChecked();
  p.AutoHeight = Check_AutoHeight->isChecked();
  return p;
}

void TFmPaperProperty::SetLabel(TLabelPrint* label)
{
  aLabel = label;
  Label_PrinterState->clear();
  // A queue that is gone stays named in the label; the box offers it, marked as not available.
  int printer = 0;
  if (!label->FIsDefPrinter) {
    printer = -1;
    for (int i = 1; i < ComboPrinter->count(); ++i)
      if (ComboPrinter->itemData(i).toString() == label->FPrinterName)
        printer = i;
    // With an empty name nothing is added, and the box is left with no choice (-1).
    if (printer < 0 && !label->FPrinterName.isEmpty()) {
      ComboPrinter->addItem(label->FPrinterName + " (" + sMsgNotAvailable + ")", label->FPrinterName);
      printer = ComboPrinter->count() - 1;
      Label_PrinterState->setText(label->FPrinterName + ": " + sMsgNotAvailable);
    }
  }
  ComboPrinter->setCurrentIndex(printer);
  // Presets are filled from the label's printer name before the paper index is matched against
  // them. OldPrinterName is set so ComboPrinterChange can detect a switch between tape and
  // general.
  FillPapers(label->FPrinterName);
  OldPrinterName = label->FPrinterName;
  Edit_DPI->setText(QString::number(label->FDPI));
  ComboPaper->setCurrentIndex(GetPaperIndex(label->FPaperIndex));
  // The edits show the label's own layout, not the preset's, so an edited setup is kept even when
  // the selected preset differs.
  ShowPaper(label->Layout());
  // A stored rotation outside 0..3 checks the radio at the nearer end.
  Radio_RotateAngle[std::clamp(label->FRotateAngle, 0, 3)]->setChecked(true);
  Check_PrintRect->setChecked(label->FIsPrintRect);
  Check_IsLock->setChecked(label->FIsLock);
  DrawPaper();
}

void TFmPaperProperty::ComboPaperChange()
{
  const int index = ComboPaper->currentIndex();
  if (index < 0)
    return;
  ShowPaper(PaperAt(index));
  DrawPaper();
}

void TFmPaperProperty::ComboPrinterChange()
{
  const QString name = ChosenPrinter();
  // The preset list is rebuilt only when the choice crosses between KTapePrinter and any other
  // printer. The first entry, a user preset when there are any, then replaces the values in the
  // edits.
  if ((name == KTapePrinter) != (OldPrinterName == KTapePrinter)) {
    FillPapers(name);
    ComboPaper->setCurrentIndex(0);
    ComboPaperChange();
  }
  OldPrinterName = name;
  // Every printer change also replaces the typed resolution with the new printer's default.
  btSyncDPIClick();
}

void TFmPaperProperty::btSyncDPIClick()
{
  // currentIndex 0 or -1 both mean the default queue.
  const QString queue = ComboPrinter->currentIndex() <= 0 ? DefaultPrinterName() : ChosenPrinter();
  SelectPrinter(queue);
  Edit_DPI->setText(QString::number(PrinterDefaultResolution(queue)));
}

void TFmPaperProperty::ActionPrinterPropertyExecute()
{
  const QString name = ChosenPrinter();
  if (name == KTapePrinter) {
    // That printer's own options program belongs to another platform.
    ShowMsgBox(sMsgNoOptions, windowTitle());
    return;
  }
  // The chosen queue is selected first so the printer defaults dialog opens on it.
  SelectPrinter(ComboPrinter->currentIndex() <= 0 ? DefaultPrinterName() : name);
  EditPrinterDefaults(this);
}

void TFmPaperProperty::ActionAdd2UserPaperExecute()
{
  QString name;
  // Nothing happens without a preset store, a name asker or a confirmed name.
  if (!gPaper || !AskPaperName || !AskPaperName(name))
    return;
  auto paper = std::make_unique<TPaperItem>(PaperFromEdits());
  paper->Name = name;
  auto& items = gPaper->PaperItems;
  // A preset of the same name is removed first, so saving under an existing name replaces it and
  // moves it to the end of the user presets, where the last line selects it.
  items.erase(std::remove_if(items.begin(), items.end(), [&name](const auto& p) { return p->Name == name; }),
              items.end());
  items.push_back(std::move(paper));
  // The preset is saved to the settings at once, so it stays even if this dialog is then
  // cancelled.
  gPaper->WriteSetting();
  FillPapers(ChosenPrinter());
  // Setting the index emits no activated signal, so the edits are not rewritten.
  ComboPaper->setCurrentIndex(UserPaperCount() - 1);
}

void TFmPaperProperty::ActionDeleteUserPaperExecute()
{
  const int index = ComboPaper->currentIndex();
  // Only user presets can be deleted; a built-in entry or no choice returns here.
  if (!gPaper || index < 0 || index >= UserPaperCount())
    return;
  gPaper->PaperItems.erase(gPaper->PaperItems.begin() + index);
  gPaper->WriteSetting();
  // After the list is refilled, the edits keep their values.
  FillPapers(ChosenPrinter());
}

void TFmPaperProperty::ActionOKExecute()
{
  // The dialog stays open on a size that would print blank pages; the label keeps its setup.
  const TPaperItem p = PaperFromEdits();
  if (std::min({p.PaperWidth, p.PaperHeight, p.Width, p.Height}) < KMinLabelLength) {
    ShowMsgBox(LangMsg(&TGLang::sMsgLengthBelow1mm), windowTitle());
    return;
  }
  // The product is taken in 64 bits so two large counts cannot wrap before the comparison.
  if (qint64(p.RowCount) * p.ColumnCount > KMaxSheetCells) {
    ShowMsgBox(LangMsg(&TGLang::sMsgSheetTooManyCells).arg(KMaxSheetCells), windowTitle());
    return;
  }
  // Nor on labels that would print cut off.
  if (const QString over = SheetOverPaper(p); !over.isEmpty()) {
    ShowMsgBox(over, windowTitle());
    return;
  }
  TLabelPrint& d = *aLabel;
  const int printer = ComboPrinter->currentIndex();
  // Index -1 (no choice) gives a non-default printer with an empty name.
  d.FIsDefPrinter = printer == 0;
  d.FPrinterName = ChosenPrinter();
  // A resolution below the floor would leave nothing to draw on; a text that is no number reads 200.
  bool ok = false;
  const int dpi = Edit_DPI->text().trimmed().toInt(&ok);
  // "30" becomes 48 and "x" becomes 200; values above KMaxDpi drop to KMaxDpi.
  d.FDPI = std::clamp(ok ? dpi : 200, 48, KMaxDpi);
  // The index is stored as it is; GetPaperIndex checks it against the presets the next time the
  // dialog opens.
  d.FPaperIndex = ComboPaper->currentIndex();
  d.FPaperWidth = p.PaperWidth;
  d.FPaperHeight = p.PaperHeight;
  d.FWidth = p.Width;
  d.FHeight = p.Height;
  d.FLeft = p.Left;
  d.FTop = p.Top;
  d.FColumnMargin = p.ColumnMargin;
  d.FRowMargin = p.RowMargin;
  d.FRowCount = p.RowCount;
  d.FColumnCount = p.ColumnCount;
  // If no radio is checked, the label keeps its rotation.
  for (int i = 0; i < 4; ++i)
    if (Radio_RotateAngle[i]->isChecked())
      d.FRotateAngle = i;
  d.FIsPrintRect = Check_PrintRect->isChecked();
  d.FIsLock = Check_IsLock->isChecked();
  d.FAutoWidth = p.AutoWidth;
  d.FAutoHeight = p.AutoHeight;
  accept();
}

void TFmPaperProperty::DrawPaper()
{
  // The preview is drawn from the edits, not from the label, so it shows the values OK would
  // store.
  const TPaperItem p = PaperFromEdits();
  const double pw = p.PaperWidth.ToMM();
  const double ph = p.PaperHeight.ToMM();
  Edit_PaperSize->setText(QString::asprintf("%.2f mm x %.2f mm", pw, ph));
  Edit_LabelSize->setText(QString::asprintf("%.2f mm x %.2f mm", p.Width.ToMM(), p.Height.ToMM()));
  // A zero or negative paper size leaves the preview empty and avoids dividing by it below.
  if (pw <= 0 || ph <= 0) {
    Image1->clear();
    return;
  }
  // k is pixels per millimetre, fitting the paper into the square preview. A4 (210 x 297) gives k
  // = min(260/210, 260/297) = 0.875, an image of 184 x 260 pixels.
  const double k = std::min(Image1->width() / pw, Image1->height() / ph);
  const auto px = [k](double mm) { return static_cast<int>(std::nearbyint(mm * k)); };
  // The image is at least one pixel each way, even for a very narrow paper.
  QImage bit(std::max(1, px(pw)), std::max(1, px(ph)), QImage::Format_RGB32);
  bit.fill(QColor(0xC0, 0xC0, 0xC0));
  QPainter canvas(&bit);
  canvas.setPen(Qt::black);
  // The rect is shrunk by one pixel because a one-pixel pen draws a rect's right and bottom edges
  // just outside it.
  canvas.drawRect(bit.rect().adjusted(0, 0, -1, -1));
  canvas.setBrush(Qt::white);
  const double w = p.Width.ToMM(), h = p.Height.ToMM(), cg = p.ColumnMargin.ToMM(), rg = p.RowMargin.ToMM();
  // Cells past the paper's edge are not drawn; a cell that reaches the edge keeps its edge lines there.
  const QPoint last(bit.width() - 1, bit.height() - 1);
  for (int r = 0; r < p.RowCount; ++r) {
    // Cell row r starts r times (label height plus row gap) below the top offset; a row starting
    // below the image ends the drawing.
    const int top = px(p.Top.ToMM() + r * (h + rg));
    if (top > last.y())
      break;
    for (int c = 0; c < p.ColumnCount; ++c) {
      // With the A4 2 x 3 preset (left 4, width 100, gap 2), the second column starts at 106 mm,
      // which is 93 pixels at k = 0.875.
      const QPoint from(px(p.Left.ToMM() + c * (w + cg)), top);
      if (from.x() > last.x())
        break;
      // to is the cell's last pixel, cut at the image's last pixel; the -1 adjustment below makes
      // the pen's edges land on from and to.
      const QPoint to(std::min(px(p.Left.ToMM() + w + c * (w + cg)) - 1, last.x()),
                      std::min(px(p.Top.ToMM() + h + r * (h + rg)) - 1, last.y()));
      canvas.drawRect(QRect(from, to).adjusted(0, 0, -1, -1));
    }
  }
  // The painter is ended before the image is turned into a pixmap.
  canvas.end();
  Image1->setPixmap(QPixmap::fromImage(bit));
}

void TFmPaperProperty::UpdateMsg()
{
  struct TKey {
    const char* Key;
    const char* BuiltIn;
  };
  const TKey keys[] = {
    {"GroupPreview", "预览"},        {"Label_PaperSize", "纸张大小"}, {"Label_LabelSize", "标签大小"},
    {"Group_Printer", "打印机"},     {"Label_Printer", "打印机"},     {"Label_DPI", "DPI"},
    {"Action_PrinterProperty", "打印机属性"}, {"Group_Paper", "标签规格"}, {"Label_Papers", "标签规格库"},
    {"Label_PaperWidth", "纸张宽度"}, {"Label_PaperHeight", "纸张高度"}, {"Label_LabelWidth", "标签宽度"},
    {"Label_LabelHeight", "标签高度"}, {"Label_Left", "左边距"},      {"Label_Top", "上边距"},
    {"Group_Layout", "标签布局"},    {"Label_ColumnCount", "列数"},   {"Label_RowCount", "行数"},
    {"Label_ColumnMargin", "列间距"}, {"Label_RowMargin", "行间距"},  {"Group_Orientation", "打印方向"},
    {"Group_Other", "其它"},         {"Check_PrintRect", "打印标签边框"}, {"Check_IsLock", "元素位置锁定"},
    {"Check_AutoWidth", "自动调整宽度"}, {"Check_AutoHeight", "自动调整高度"}, {"ActionOK", "确定"},
    {"ActionCancel", "取消"},
  };
  setWindowTitle(Msg("Caption", "标签属性"));
  for (const TKey& k : keys)
    if (auto* w = findChild<QWidget*>(k.Key))
      TPropText::SetCaption(w, Msg(k.Key, k.BuiltIn));
  const QString sync = Msg("HintSyncDPI", "取打印机的分辨率");
  findChild<QPushButton*>("btSyncDPI")->setToolTip(sync);
  findChild<QPushButton*>("btSyncDPI")->setAccessibleName(sync);
  findChild<QPushButton*>("ActionAdd2UserPaper")->setToolTip(Msg("HintAdd2UserPaper", "将当前规格保存为用户规格"));
  findChild<QPushButton*>("ActionDeleteUserPaper")->setToolTip(Msg("HintDeleteUserPaper", "删除所选的用户规格"));
  PageControl->setTabText(0, Msg("TabSheet_Paper", "标签设置"));
  PageControl->setTabText(1, Msg("TabSheet_Other", "其它"));
  // These texts are kept for later: SetLabel marks gone printers with sMsgNotAvailable, and the
  // printer-property action shows sMsgNoOptions. The constructor runs this before SetLabel can be
  // called.
  Msg_mm = Msg("Msg_mm", "毫米");
  for (QLabel* unit : findChildren<QLabel*>("Label_mm"))
    unit->setText(Msg_mm);
  sMsgNotAvailable = Msg("MsgNotAvailable", "打印机不可用");
  sMsgNoOptions = Msg("MsgNoOptions", "该打印机的选项程序在本系统中不可用");
}

bool ShowPaperProperty(QWidget* parent, TLabelPrint& label)
{
  TFmPaperProperty dialog(parent);
  // The label is loaded before exec and written only by ActionOKExecute, so a cancelled dialog
  // leaves it untouched, and the result tells the caller whether OK was pressed.
  dialog.SetLabel(&label);
  return dialog.exec() == QDialog::Accepted;
}
