/*
 * A modal dialog that edits one short-name row: the caller fills it with SetRow, runs exec() and
 * reads Name() and Path() once it is accepted. The path box is read-only, so a path reaches it
 * only from SetRow or from ChooseFile, which stores the absolute path of an existing .mpt file.
 * UpdateMsg sets every visible text, including the file-type text that ChooseFile puts in its
 * filter.
 */
#include "workflows/service/UPathItemEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/UGLang.h"

namespace {

// The language section whose keys this dialog's texts are looked up under.
const QString KSection = QStringLiteral("TFmPathItemEdit");

QString LangText(const char* key, const QString& builtIn)
{
  // With no language loaded, the built-in Chinese text is used as it stands.
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), builtIn) : builtIn;
}

} // namespace

TFmPathItemEdit::TFmPathItemEdit(QWidget* parent) : TKoloForm(parent)
{
  FLabelName = new QLabel(this);
  FLabelPath = new QLabel(this);
  FEdName = new QLineEdit(this);
  FEdName->setObjectName(QStringLiteral("edName"));
  FEdPath = new QLineEdit(this);
  FEdPath->setObjectName(QStringLiteral("edPath"));
  FEdPath->setReadOnly(true);
  FEdPath->setMinimumWidth(360);
  FBtBrowse = new QPushButton(QStringLiteral("..."), this);
  FBtOK = new QPushButton(this);
  FBtCancel = new QPushButton(this);
  // As the default button, OK is what Enter in the name box presses.
  FBtOK->setDefault(true);
  connect(FBtBrowse, &QPushButton::clicked, this, &TFmPathItemEdit::ChooseFile);
  connect(FBtOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FBtCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* grid = new QGridLayout;
  grid->addWidget(FLabelName, 0, 0);
  grid->addWidget(FEdName, 0, 1, 1, 2);
  grid->addWidget(FLabelPath, 1, 0);
  grid->addWidget(FEdPath, 1, 1);
  grid->addWidget(FBtBrowse, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FBtOK);
  buttons->addWidget(FBtCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  UpdateMsg();
}

void TFmPathItemEdit::SetRow(const QString& name, const QString& path, bool nameEditable)
{
  FEdName->setText(name);
  // The list passes false when an existing row is edited, so there only the path can change.
  FEdName->setReadOnly(!nameEditable);
  FEdPath->setText(path);
}

QString TFmPathItemEdit::Name() const
{
  return FEdName->text();
}

QString TFmPathItemEdit::Path() const
{
  return FEdPath->text();
}

void TFmPathItemEdit::SetPath(const QString& path)
{
  // A relative path is resolved against the current directory before it is stored.
  FEdPath->setText(QFileInfo(path).absoluteFilePath());
}

void TFmPathItemEdit::ChooseFile()
{
  QFileDialog dialog(this);
  // The filter reads as the translated "label file" text followed by the pattern, e.g.
  // "标签文件(*.mpt)".
  dialog.setNameFilter(FMsgLabelFile + QStringLiteral("(*.mpt)"));
  dialog.setDefaultSuffix(QStringLiteral("mpt"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SetPath(dialog.selectedFiles().constFirst());
}

void TFmPathItemEdit::UpdateMsg()
{
  setWindowTitle(LangText("Title", QStringLiteral("文件简称编辑")));
  FLabelName->setText(LangText("SimpleName", QStringLiteral("文件名简称")));
  FLabelPath->setText(LangText("FileName", QStringLiteral("文件名")));
  FBtOK->setText(LangText("ButtonOK", QStringLiteral("确定")));
  FBtCancel->setText(LangText("ButtonCancel", QStringLiteral("取消")));
  // Kept in a member because ChooseFile reads it on each browse, so a language change shows at the
  // next browse.
  FMsgLabelFile = LangText("MsgLabelFile", QStringLiteral("标签文件"));
}
