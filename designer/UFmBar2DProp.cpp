/*
 * Builds and drives the property panel for two-dimensional barcode elements. A symbology list, a
 * rotation list and a GS1 box sit above a stacked widget that holds one option page per symbology.
 * Each control is tied by ApplyOnActivated or ApplyOnClick to a TLabelPrint setter for the
 * selected item, together with the set of refreshes to run afterwards. ShowValues copies the
 * element's stored values back into the controls and picks the visible page. UpdateMsg reloads
 * captions, and the list texts, from the "Property2D" language section.
 */
#include "designer/UFmBar2DProp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/UFmCodePageSelect.h"
#include "elements/ULabelBar2D.h"
#include "model/UGSet.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"

namespace {

const QString KSection = QStringLiteral("Property2D");

const TPropRefreshes KAll{TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show};
const TPropRefreshes KShowRepaint{TPropRefresh::Show, TPropRefresh::Repaint};
// An option changes the symbol and with it the element's width, which the panel shows.
const TPropRefreshes KOption{TPropRefresh::Repaint, TPropRefresh::Show};

// Converts each literal as UTF-8, so the Chinese list entries keep their characters in the
// QStringList.
QStringList Utf8List(std::initializer_list<const char*> texts)
{
  QStringList list;
  for (const char* t : texts)
    list << QString::fromUtf8(t);
  return list;
}

// The lists whose texts follow the interface language, in both forms.
struct TLanguageList {
  // A pointer to a panel member, read through this->*List in UpdateMsg, so one table serves all
  // five lists.
  QComboBox* TFmBar2DProp::*List;
  QStringList Chinese;
  QStringList Other;
};

// The builders take entries 0 to 4 by position (0 PDF417 error correction, 1 compaction, 2 QR
// encoding, 3 DM size, 4 DM encoding), so reordering the rows breaks those lookups.
const TLanguageList KLanguageLists[] = {
  {&TFmBar2DProp::cmbPDFErrorCorrection,
   Utf8List({"自动", "0级", "1级", "2级", "3级", "4级", "5级", "6级", "7级", "8级"}),
   {"Auto", "Level 0", "Level 1", "Level 2", "Level 3", "Level 4", "Level 5", "Level 6", "Level 7", "Level 8"}},
  {&TFmBar2DProp::cmbPDFCompactionMode, Utf8List({"自动", "字符模式", "数字模式", "二进制模式"}),
   {"Auto", "Character", "Number", "Binary"}},
  {&TFmBar2DProp::cmbQREncoding,
   Utf8List({"自动", "数字", "字母", "ISO88591", "UTF8 No BOM", "UTF8 BOM", "Shift_JIS", "GS1_QR"}),
   {"Auto", "Number", "Character", "ISO88591", "UTF8 No BOM", "UTF8 BOM", "Shift_JIS", "GS1_QR"}},
  {&TFmBar2DProp::cmbDMSymbolSize, Utf8List({"自动"}), {"Auto"}},
  {&TFmBar2DProp::cmbDMEncoding, Utf8List({"自动"}), {"Auto"}},
};

// Follows the leading "Auto" entry of the Data Matrix size list, so the index stored for "10x10"
// is 1.
const QStringList KDMSizes = {
  "10x10", "12x12", "8x18",  "14x14", "8x32",  "16x16", "12x26", "18x18",   "20x20",   "12x36",
  "22x22", "16x36", "24x24", "26x26", "16x48", "32x32", "36x36", "40x40",   "44x44",   "48x48",
  "52x52", "64x64", "72x72", "80x80", "88x88", "96x96", "104x104", "120x120", "132x132", "144x144",
};

} // namespace

TFmBar2DProp::TFmBar2DProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmBar2DProp");
  // The default picker runs the modal code-page dialog; ApplyCodePage calls whatever is stored
  // here and does nothing when it is empty.
  PickCodePage = [this](QString& page) { return TFmCodePageSelect::SelectCodePage(this, page); };
  BuildPositionGroup({TPropRefresh::Show, TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show});
  BuildBarcodeGroup();
  PageControl = new QStackedWidget(Body());
  PageControl->setObjectName("PageControl");
  PageControl->setFixedWidth(320);
  // Places the option pages before the body layout's last item, below the groups already added.
  BodyLayout()->insertWidget(BodyLayout()->count() - 1, PageControl);
  // The pages are added in the same order as cb1's entries, PDF417, DataMatrix, QRCode, so
  // ShowValues can use cb1's index as the page index.
  BuildPDF417Page();
  BuildDataMatrixPage();
  BuildQRPage();
}

TLabelBar2D* TFmBar2DProp::OwnerObj() const
{
  return dynamic_cast<TLabelBar2D*>(OwnerItem());
}

void TFmBar2DProp::BuildBarcodeGroup()
{
  grp2 = AddGroup("grp2", "条码");
  auto* grid = qobject_cast<QGridLayout*>(grp2->layout());
  // The entry index is passed straight to SetSelectedItemBarcodeType2D: 0 PDF417, 1 DataMatrix, 2
  // QRCode.
  cb1 = AddList(grid, 0, "cb1", {"PDF417", "DataMatrix", "QRCode"});
  grid->addWidget(cb1, 0, 0, 1, 3);
  ApplyOnActivated(cb1, [](TLabelPrint& d, int i) { d.SetSelectedItemBarcodeType2D(i); }, KShowRepaint);
  lab5 = AddLabel(grid, 1, "lab5", "旋转角度");
  // Again the index is stored, not the angle: choosing "180" stores 2.
  cbRotate = AddList(grid, 1, "cbRotate", {"0", "90", "180", "270"});
  ApplyOnActivated(cbRotate, [](TLabelPrint& d, int i) { d.SetSelectedItemRotation2D(i); },
                   {TPropRefresh::Repaint, TPropRefresh::Rulers});
  Check_IsGS1 = AddCheck(grid, 2, "Check_IsGS1", "GS1");
  ApplyOnClick(Check_IsGS1, [](TLabelPrint& d, bool on) { d.SetSelectedItemIsGS1(on); },
               {TPropRefresh::Repaint, TPropRefresh::Show});
}

// Each page is a captioned group inside PageControl with a grid whose first column stretches, so
// labels take the spare width.
QGroupBox* TFmBar2DProp::AddPage(const char* name, const char* caption)
{
  auto* group = new QGroupBox(QString::fromUtf8(caption), PageControl);
  group->setObjectName(name);
  auto* grid = new QGridLayout(group);
  grid->setColumnStretch(0, 1);
  PageControl->addWidget(group);
  return group;
}

// Adds a read-only number field in column 1 and a "..." button in column 2. The button goes out
// through the reference so the caller can connect it; the field only changes through the picker.
QLineEdit* TFmBar2DProp::AddCodePage(QGridLayout* grid, int row, const char* name, QAbstractButton*& button,
                                     const char* buttonName)
{
  auto* edit = new QLineEdit(grid->parentWidget());
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setFixedWidth(90);
  grid->addWidget(edit, row, 1);
  auto* tool = new QToolButton(grid->parentWidget());
  tool->setObjectName(buttonName);
  tool->setText("...");
  tool->setFixedSize(35, 30);
  tool->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(tool, row, 2);
  button = tool;
  return edit;
}

void TFmBar2DProp::BuildPDF417Page()
{
  gP417 = AddPage("gP417", "PDF417 属性");
  auto* grid = qobject_cast<QGridLayout*>(gP417->layout());
  cxLabel1 = AddLabel(grid, 0, "cxLabel1", "纠错等级");
  cmbPDFErrorCorrection = AddList(grid, 0, "cmbPDFErrorCorrection", KLanguageLists[0].Chinese);
  ApplyOnActivated(cmbPDFErrorCorrection, [](TLabelPrint& d, int i) { d.SetSelectedItemPDFErrorCorrection(i); },
                   KOption);
  cxLabel2 = AddLabel(grid, 1, "cxLabel2", "代码页");
  txtPDFCodePage = AddCodePage(grid, 1, "txtPDFCodePage", bt1, "bt1");
  connect(bt1, &QAbstractButton::clicked, this, &TFmBar2DProp::bt1Click);
  cxLabel8 = AddLabel(grid, 2, "cxLabel8", "压缩模式");
  cmbPDFCompactionMode = AddList(grid, 2, "cmbPDFCompactionMode", KLanguageLists[1].Chinese);
  ApplyOnActivated(cmbPDFCompactionMode, [](TLabelPrint& d, int i) { d.SetSelectedItemPDFCompactionMode(i); },
                   KOption);
}

void TFmBar2DProp::BuildDataMatrixPage()
{
  gpDM = AddPage("gpDM", "DataMatrix 属性");
  auto* grid = qobject_cast<QGridLayout*>(gpDM->layout());
  cxLabel5 = AddLabel(grid, 0, "cxLabel5", "代码页");
  txtDMCodePage = AddCodePage(grid, 0, "txtDMCodePage", bt2, "bt2");
  connect(bt2, &QAbstractButton::clicked, this, &TFmBar2DProp::bt2Click);
  cxLabel6 = AddLabel(grid, 1, "cxLabel6", "等级");
  cmbDMSymbolSize = AddList(grid, 1, "cmbDMSymbolSize", KLanguageLists[3].Chinese + KDMSizes);
  ApplyOnActivated(cmbDMSymbolSize, [](TLabelPrint& d, int i) { d.SetSelectedItemDMSymbolSize(i); }, KOption);
  cxLabel7 = AddLabel(grid, 2, "cxLabel7", "编码方式");
  cmbDMEncoding = AddList(grid, 2, "cmbDMEncoding",
                          KLanguageLists[4].Chinese + QStringList{"Ascii", "C40", "Txt", "Base256", "X12", "Edifact"});
  ApplyOnActivated(cmbDMEncoding, [](TLabelPrint& d, int i) { d.SetSelectedItemDMEncoding(i); }, KOption);
}

void TFmBar2DProp::BuildQRPage()
{
  GroupBox2 = AddPage("GroupBox2", "QR属性");
  auto* grid = qobject_cast<QGridLayout*>(GroupBox2->layout());
  cxLabel3 = AddLabel(grid, 0, "cxLabel3", "编码方式");
  cmbQREncoding = AddList(grid, 0, "cmbQREncoding", KLanguageLists[2].Chinese);
  // GS1 mode is the GS1 box's alone: choosing it here changes nothing and the list shows the old one.
  ApplyOnActivated(cmbQREncoding, [](TLabelPrint& d, int i) { d.SetSelectedItemQREncoding(i); }, KShowRepaint);
  cxLabel4 = AddLabel(grid, 1, "cxLabel4", "纠错等级");
  cmbQRErrorLevels = AddList(grid, 1, "cmbQRErrorLevels", {"L (7%)", "M (15%)", "Q (25%)", "H (30%)"});
  ApplyOnActivated(cmbQRErrorLevels, [](TLabelPrint& d, int i) { d.SetSelectedItemQRErrorLevels(i); }, KOption);
}

// Shared by both code-page buttons. The picker fills the page text and returns false on cancel.
// The checks run in order: owner, picker present, user confirmed, document present. The setter
// runs only after all of them pass. For example, a picked "936" reaches set as the number 936.
void TFmBar2DProp::ApplyCodePage(const std::function<void(TLabelPrint&, int)>& set)
{
  QString page;
  if (!OwnerItem() || !PickCodePage || !PickCodePage(page) || !Doc())
    return;
  bool ok = false;
  const int id = page.toInt(&ok);
  if (!ok)
    return; // an empty pick chooses nothing
  // The Show refresh brings the new number back into the read-only field.
  Apply([&set, id](TLabelPrint& d) { set(d, id); }, KShowRepaint);
}

void TFmBar2DProp::bt1Click()
{
  ApplyCodePage([](TLabelPrint& d, int id) { d.SetSelectedItemPDFCodePage(id); });
}

void TFmBar2DProp::bt2Click()
{
  ApplyCodePage([](TLabelPrint& d, int id) { d.SetSelectedItemDMCodePage(id); });
}

// setCurrentIndex does not emit QComboBox::activated, so filling the lists here never writes a
// value back to the document.
void TFmBar2DProp::ShowValues()
{
  const TLabelBar2D* bar = OwnerObj();
  if (!bar)
    return;
  ShowPosition();
  cb1->setCurrentIndex(static_cast<int>(bar->BarcodeType()));
  cbRotate->setCurrentIndex(bar->Rotation());
  cmbPDFErrorCorrection->setCurrentIndex(bar->PDFErrorCorrection());
  txtPDFCodePage->setText(QString::number(bar->PDFCodePage()));
  cmbPDFCompactionMode->setCurrentIndex(bar->PDFCompactionMode());
  txtDMCodePage->setText(QString::number(bar->DMCodePage()));
  cmbDMSymbolSize->setCurrentIndex(bar->DMSymbolSize());
  cmbDMEncoding->setCurrentIndex(bar->DMEncoding());
  cmbQREncoding->setCurrentIndex(bar->QREncoding());
  cmbQRErrorLevels->setCurrentIndex(bar->QRErrorLevels());
  Check_IsGS1->setChecked(bar->IsGS1());
  // Shows the option page for the stored symbology.
  PageControl->setCurrentIndex(cb1->currentIndex());
  // The GS1 box is offered only for DataMatrix (1) and QRCode (2), not for PDF417 (0).
  Check_IsGS1->setVisible(cb1->currentIndex() > 0);
}

void TFmBar2DProp::ApplyLock(bool locked)
{
  LockPosition(locked);
  // The QR encoding list is left out here because it has its own condition below.
  for (QWidget* w : std::initializer_list<QWidget*>{cb1, cbRotate, Check_IsGS1, cmbPDFErrorCorrection, txtPDFCodePage,
                                                    bt1, cmbPDFCompactionMode, txtDMCodePage, bt2, cmbDMSymbolSize,
                                                    cmbDMEncoding, cmbQRErrorLevels})
    w->setEnabled(!locked);
  const TLabelBar2D* bar = OwnerObj();
  // The QR encoding list also stays disabled while GS1 is on or no element is present, because GS1
  // decides the encoding.
  cmbQREncoding->setEnabled(!locked && bar && !bar->IsGS1());
}

void TFmBar2DProp::UpdateMsg()
{
  if (!HasSection(KSection))
    return;
  UpdatePositionMsg(KSection);
  ApplyTexts(KSection, {{grp2, "GroupBarcode", "条码"},
                        {lab5, "Rotate", "旋转角度"},
                        {GroupBox2, "QRProp", "QR 属性"},
                        {gP417, "PDF417Prop", "PDF417 属性"},
                        {gpDM, "DataMatrixProp", "DataMatrix 属性"},
                        {cxLabel1, "PDF417ErrorLevel", "纠错等级"},
                        {cxLabel2, "PDF417CodePage", "代码页"},
                        {cxLabel8, "PDF417ZipMode", "压缩模式"},
                        {cxLabel5, "DataMatrixCodePage", "代码页"},
                        {cxLabel6, "DataMatrixLevel", "等级"},
                        {cxLabel7, "DataMatrixCoding", "编码方式"},
                        {cxLabel3, "QRCoding", "编码方式"},
                        {cxLabel4, "QRErrorLevel", "纠错等级"}});
  // Chinese texts are used when no settings object exists or its language is "CHINESE"; any other
  // language gets the English lists.
  const bool chinese = !gSet || gSet->Language == QLatin1String("CHINESE");
  for (const TLanguageList& l : KLanguageLists)
    SetListTexts(this->*l.List, chinese ? l.Chinese : l.Other);
}
