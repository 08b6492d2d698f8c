/*
 * Edits a label's text-file data settings and previews the file in memData, split into twenty
 * fields per line. SetData keeps a copy of the label's settings in FOpened. ActionGetDataExecute
 * writes the controls into the label before reading, so the preview uses the typed file and
 * separator. Cancel copies FOpened back into the label, which undoes those writes. The print
 * position appears one-based in the spin box and is stored zero-based.
 */
#include "workflows/sources/UDataTxt.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

#include "formats/UTextLines.h"
#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "model/ULabelTxtData.h"
#include "platform/UBoundedRead.h"
#include "platform/UError.h"

namespace {

const QString KSection = QStringLiteral("FmDataTxt");
// Only this many parts of each line are previewed; any parts after them are dropped.
constexpr int KPreviewFields = 20;

QString LangText(const QString& key, const char* builtIn)
{
  return gLang ? gLang->Text(KSection, key, QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

QStringList PreviewFieldNames()
{
  QStringList names;
  for (int i = 1; i <= KPreviewFields; ++i)
    names << QStringLiteral("field%1").arg(i);
  return names;
}

} // namespace

TFmDataTxt::TFmDataTxt(QWidget* parent) : TKoloForm(parent)
{
  txtFileName = new QLineEdit(this);
  txtFileName->setReadOnly(true);
  btOpen = new QPushButton(QStringLiteral("..."), this);
  cmbDelimeter = new QComboBox(this);
  cmbDelimeter->addItems({QString(), QString(), QString(), QString()});
  cmbBeginPos = new QComboBox(this);
  cmbBeginPos->addItems({QString(), QString()});
  cmbRecStep = new QComboBox(this);
  cmbRecStep->addItems({QString(), QString()});
  txtCurPos = new QSpinBox(this);
  // The spin box is one-based: a stored CurPos of 0 shows as 1.
  txtCurPos->setRange(1, std::numeric_limits<int>::max());
  for (QLabel*& label : FLabels)
    label = new QLabel(this);
  grid = new QTableWidget(this);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->setColumnCount(1 + KPreviewFields);
  btGetData = new QPushButton(this);
  btSave = new QPushButton(this);
  btSave->setDefault(true);
  btCancel = new QPushButton(this);
  connect(btOpen, &QPushButton::clicked, this, &TFmDataTxt::ActionOpenExecute);
  connect(btGetData, &QPushButton::clicked, this, &TFmDataTxt::ActionGetDataExecute);
  connect(btSave, &QPushButton::clicked, this, &TFmDataTxt::ActionSaveExecute);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // A click only calls OnRefreshValues; it does not move memData's record.
  connect(grid, &QTableWidget::cellClicked, this, [this] {
    if (OnRefreshValues)
      OnRefreshValues();
  });

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(txtFileName, 1);
  fileRow->addWidget(btOpen);
  auto* form = new QGridLayout;
  form->addWidget(FLabels[0], 0, 0);
  form->addLayout(fileRow, 0, 1, 1, 3);
  QWidget* const fields[] = {cmbDelimeter, cmbBeginPos, cmbRecStep, txtCurPos};
  for (int i = 0; i < 4; ++i) {
    // Two label and field pairs fit on each row: separator and start position on row 1, record
    // step and current position on row 2.
    form->addWidget(FLabels[i + 1], 1 + i / 2, (i % 2) * 2);
    form->addWidget(fields[i], 1 + i / 2, (i % 2) * 2 + 1);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btGetData);
  buttons->addStretch();
  buttons->addWidget(btSave);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(grid, 1);
  layout->addLayout(buttons);
  FChooseFile = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(),
                                        LangText(QStringLiteral("dlgOpenTxt.Filter"), "文本文件") + QStringLiteral("(*.txt)"));
  };
  FShowMessage = ShowMsgBox;
  resize(800, 480);
  UpdateMsg();
}

void TFmDataTxt::SetData(TLabelTxtData* aLabelTxtData)
{
  FLabelTxtData = aLabelTxtData;
  // A copy of the label as it was when the dialog opened, for reject to restore.
  if (FLabelTxtData)
    FOpened = *FLabelTxtData;
  ReadSetting();
  // Only EVantrelError becomes a message here, so the dialog still opens when the file is missing;
  // other exceptions go on to the caller.
  try {
    ActionGetDataExecute();
  } catch (const EVantrelError& e) {
    FShowMessage(e.Message(), windowTitle());
  }
}

void TFmDataTxt::UpdateMsg()
{
  setWindowTitle(LangText(QStringLiteral("Caption"), "文本文件"));
  const std::pair<const char*, const char*> captions[] = {
    {"FileName", "文件名称"}, {"Separator", "分隔符"}, {"BeginPostion", "打印起始位置"}, {"Move", "记录移动"},
    {"CurPosition", "当前位置"}};
  for (int i = 0; i < 5; ++i)
    FLabels[i]->setText(LangText(QString::fromLatin1(captions[i].first), captions[i].second));
  const char* separators[] = {"逗号[ , ]", "TAB", "分号[ ; ]", "竖线[ | ]"};
  for (int i = 0; i < 4; ++i)
    cmbDelimeter->setItemText(i, LangText(QStringLiteral("Separator%1").arg(i), separators[i]));
  cmbBeginPos->setItemText(0, LangText(QStringLiteral("BeginPostion0"), "第一笔记录"));
  cmbBeginPos->setItemText(1, LangText(QStringLiteral("BeginPostion1"), "当前记录"));
  cmbRecStep->setItemText(0, LangText(QStringLiteral("RecStep0"), "不移动"));
  cmbRecStep->setItemText(1, LangText(QStringLiteral("RecStep1"), "打印一笔向下移动一行"));
  btGetData->setText(LangText(QStringLiteral("ActionGetData"), "获取数据"));
  btSave->setText(LangText(QStringLiteral("ActionSave"), "保存"));
  btCancel->setText(LangText(QStringLiteral("ActionCancel"), "取消"));
  grid->setHorizontalHeaderItem(0, new QTableWidgetItem(LangText(QStringLiteral("ID"), "序号")));
  const QString field = LangText(QStringLiteral("Field"), "字段");
  for (int i = 1; i <= KPreviewFields; ++i)
    grid->setHorizontalHeaderItem(i, new QTableWidgetItem(field + QString::number(i)));
}

void TFmDataTxt::ReadSetting()
{
  if (!FLabelTxtData)
    return;
  txtFileName->setText(FLabelTxtData->FileName);
  const int delimiter = FLabelTxtData->Delimeter;
  // A separator index outside the four choices falls back to the first one.
  cmbDelimeter->setCurrentIndex(delimiter >= 0 && delimiter < 4 ? delimiter : 0);
  cmbBeginPos->setCurrentIndex(FLabelTxtData->BeginPos == 1 ? 1 : 0);
  cmbRecStep->setCurrentIndex(FLabelTxtData->RecStep == 0 ? 0 : 1);
  txtCurPos->setValue(FLabelTxtData->CurPos + 1);
}

void TFmDataTxt::SaveSetting()
{
  if (!FLabelTxtData)
    return;
  FLabelTxtData->FileName = txtFileName->text();
  FLabelTxtData->Delimeter = cmbDelimeter->currentIndex();
  FLabelTxtData->BeginPos = cmbBeginPos->currentIndex();
  FLabelTxtData->RecStep = cmbRecStep->currentIndex();
  FLabelTxtData->CurPos = txtCurPos->value() - 1;
}

void TFmDataTxt::ActionOpenExecute()
{
  const QString file = FChooseFile();
  if (file.isEmpty())
    return;
  txtFileName->setText(file);
  // A newly chosen file starts printing at position 1.
  txtCurPos->setValue(1);
}

void TFmDataTxt::ActionGetDataExecute()
{
  // The controls are written into the label first, because the read below takes its file name and
  // separator from the label.
  SaveSetting();
  memData.Reopen();
  // The grid is redrawn right after the reopen, so if the read below throws it shows the reopened
  // set rather than the previous file's rows.
  FillGrid();
  if (FLabelTxtData && !FLabelTxtData->FileName.isEmpty()) {
    PreviewLines(FLabelTxtData->FileName, FLabelTxtData->Separator());
    FillGrid();
  }
}

// The lines as the label's text-file tags read them, blank ones included, so that row n of the
// preview is print position n.
void TFmDataTxt::PreviewLines(const QString& fileName, QChar separator)
{
  // Trying to open the file first turns a missing file into an error that names it.
  if (TRegularFileReader(fileName).Opened() == TFileReadEnd::CannotOpen)
    throw EVantrelError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
  const QStringList names = PreviewFieldNames();
  const TTextLines lines = ReadTextLines(fileName);
  memData.Bulk([&] {
    for (qsizetype i = 0; i < lines.Count(); ++i) {
      memData.Append();
      // With a comma separator, the line "a,b,,c" sets field1 to a, field2 to b, field3 to empty
      // and field4 to c; a line with fewer parts leaves the later fields unset.
      const QStringList parts = lines.Line(i).split(separator);
      for (int n = 0; n < parts.size() && n < names.size(); ++n)
        memData.SetFieldValue(names[n], parts[n]);
      memData.Post();
    }
  });
}

void TFmDataTxt::FillGrid()
{
  const QStringList names = PreviewFieldNames();
  grid->clearContents();
  grid->setRowCount(memData.RecordCount());
  for (int r = 0; r < memData.RecordCount(); ++r) {
    // Walks memData by one-based record number and leaves it on the last record.
    memData.SetRecNo(r + 1);
    grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    for (int c = 0; c < names.size(); ++c)
      grid->setItem(r, c + 1, new QTableWidgetItem(memData.FieldText(names[c])));
  }
}

void TFmDataTxt::ActionSaveExecute()
{
  // Saving again keeps any changes made after the last data read.
  SaveSetting();
  accept();
}

void TFmDataTxt::reject()
{
  // Copying FOpened back undoes the settings that each data read wrote into the label.
  if (FLabelTxtData)
    *FLabelTxtData = FOpened;
  TKoloForm::reject();
}
