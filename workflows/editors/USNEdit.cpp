/*
 * Builds the editor of one serial as a grid of captioned line edits, two combos and a check box,
 * captioned in the "SNEdit" language section with built-in texts as fallback. The list editor
 * drives it through LoadRow and StoreRow, which convert between a list row and TSNFields; other
 * dialogs use ShowFields and EditedFields directly. UpdateMsg both captions the widgets and
 * refills the two combos, keeping their positions. The custom-characters edit is enabled only
 * while the style combo is at its last entry, index 4.
 */
#include "workflows/editors/USNEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/UGLang.h"
#include "workflows/editors/USNCheck.h"
#include "workflows/editors/USNList.h"

namespace {

struct TBuiltIn {
  const char* Key;
  const char* Text;
};

// Built-in captions keyed like FLabels and the language lookup; a key not in this table gets an
// empty built-in text.
const TBuiltIn KTexts[] = {
  {"Title", "序列号编辑"}, {"Name", "序列号名称"},   {"Prefix", "前缀"},   {"Suffix", "后缀"},
  {"SNLen", "长度"},       {"ValueFirst", "起始值"}, {"ValueStep", "增量"}, {"ValueLast", "结束值"},
  {"ValueCur", "当前值"},  {"ActionEnd", "结束动作"}, {"LastJump4", "末位跳4"}, {"Style", "进制"},
  {"CharUsed", "字符序列"}, {"ButtonOK", "确定"},     {"ButtonCancel", "取消"}, {"SN", "序号"},
};

} // namespace

TFmSNEdit::TFmSNEdit(QWidget* parent) : TFmListRowEdit(parent)
{
  // AddEdit puts the label at the given column and the edit at the next one, so each grid row
  // holds two fields, in columns 0-1 and 2-3.
  Edit_Name = AddEdit("Name", 0, 0);
  Edit_Prefix = AddEdit("Prefix", 1, 0);
  Edit_Suffix = AddEdit("Suffix", 1, 2);
  Edit_SNLen = AddEdit("SNLen", 2, 0);
  Edit_ValueStep = AddEdit("ValueStep", 2, 2);
  Edit_ValueFirst = AddEdit("ValueFirst", 3, 0);
  Edit_ValueLast = AddEdit("ValueLast", 3, 2);
  Edit_ValueCur = AddEdit("ValueCur", 4, 0);
  Edit_CharsUsed = AddEdit("CharUsed", 6, 0);
  for (QLineEdit* edit : {Edit_Name, Edit_Prefix, Edit_Suffix, Edit_CharsUsed})
    edit->setMaxLength(50);
  for (QLineEdit* edit : {Edit_ValueFirst, Edit_ValueLast, Edit_ValueCur})
    edit->setMaxLength(20);
  // The combos start empty; UpdateMsg at the end of the constructor fills them.
  Combo_ActionEnd = new QComboBox(this);
  Combo_ActionEnd->setObjectName(QStringLiteral("Combo_ActionEnd"));
  Combo_Style = new QComboBox(this);
  Combo_Style->setObjectName(QStringLiteral("Combo_Style"));
  Check_LastJump4 = new QCheckBox(this);
  Check_LastJump4->setObjectName(QStringLiteral("Check_LastJump4"));
  auto* labelAction = new QLabel(this);
  auto* labelStyle = new QLabel(this);
  // The combo labels join FLabels so UpdateMsg captions them along with the labels made by
  // AddEdit.
  FLabels.emplace_back(labelAction, "ActionEnd");
  FLabels.emplace_back(labelStyle, "Style");
  Fields()->addWidget(labelAction, 4, 2);
  Fields()->addWidget(Combo_ActionEnd, 4, 3);
  Fields()->addWidget(labelStyle, 5, 0);
  Fields()->addWidget(Combo_Style, 5, 1);
  Fields()->addWidget(Check_LastJump4, 5, 2, 1, 2);
  Fields()->addWidget(Edit_CharsUsed, 6, 1, 1, 3);
  // Changing the style enables or disables the custom characters.
  connect(Combo_Style, &QComboBox::currentIndexChanged, this, &TFmSNEdit::UpdateCharsEnabled);
  // Must run after the combos exist, since it also fills their items.
  UpdateMsg();
}

// The edit's object name is "Edit_" plus the key, e.g. "Edit_SNLen" for "SNLen".
QLineEdit* TFmSNEdit::AddEdit(const char* key, int row, int column)
{
  auto* label = new QLabel(this);
  FLabels.emplace_back(label, key);
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QStringLiteral("Edit_") + QString::fromLatin1(key));
  Fields()->addWidget(label, row, column);
  Fields()->addWidget(edit, row, column + 1);
  return edit;
}

// Without gLang the built-in text is returned as is; otherwise it is the default of the lookup
// under the key.
QString TFmSNEdit::Text(const char* key, const char* builtIn) const
{
  const QString text = QString::fromUtf8(builtIn);
  return gLang ? gLang->Text(QStringLiteral("SNEdit"), QString::fromLatin1(key), text) : text;
}

void TFmSNEdit::UpdateCharsEnabled()
{
  Edit_CharsUsed->setEnabled(Combo_Style->currentIndex() == 4);
}

void TFmSNEdit::ShowFields(const TSNFields& f)
{
  Edit_Name->setText(f.Name);
  Edit_Prefix->setText(f.Prefix);
  Edit_Suffix->setText(f.Suffix);
  Edit_SNLen->setText(f.SNLen);
  Edit_ValueFirst->setText(f.ValueFirst);
  Edit_ValueStep->setText(f.ValueStep);
  Edit_ValueLast->setText(f.ValueLast);
  Edit_ValueCur->setText(f.ValueCur);
  // Custom characters are shown only for style 4; any other style clears the edit.
  Edit_CharsUsed->setText(f.Style == 4 ? f.CharUsed : QString());
  Combo_ActionEnd->setCurrentIndex(f.ActionEnd);
  Combo_Style->setCurrentIndex(f.Style);
  Check_LastJump4->setChecked(f.LastJump4);
  // Called directly because setCurrentIndex emits no change signal when the style index is already
  // the same.
  UpdateCharsEnabled();
}

TSNFields TFmSNEdit::EditedFields() const
{
  TSNFields f;
  f.Name = Edit_Name->text();
  f.Prefix = Edit_Prefix->text();
  f.Suffix = Edit_Suffix->text();
  f.SNLen = Edit_SNLen->text();
  f.ValueFirst = Edit_ValueFirst->text();
  f.ValueStep = Edit_ValueStep->text();
  f.ValueLast = Edit_ValueLast->text();
  f.ValueCur = Edit_ValueCur->text();
  f.CharUsed = Edit_CharsUsed->text();
  // An empty combo reports -1; qMax maps it to 0.
  f.ActionEnd = qMax(0, Combo_ActionEnd->currentIndex());
  f.Style = qMax(0, Combo_Style->currentIndex());
  f.LastJump4 = Check_LastJump4->isChecked();
  return f;
}

void TFmSNEdit::LoadRow(const TListRow& row, bool isNew)
{
  ShowFields(TSNFields::FromRow(row));
  // Only a new serial's name can be edited; an existing serial keeps its name.
  Edit_Name->setEnabled(isNew);
}

void TFmSNEdit::StoreRow(TListRow& row) const
{
  // ToRow stores length and step as integers, with defaults for non-numbers, so the next lines
  // overwrite them.
  EditedFields().ToRow(row);
  // Length and step go to the checks as typed, so an empty one is named.
  row["SNLen"] = Edit_SNLen->text();
  row["ValueStep"] = Edit_ValueStep->text();
}

void TFmSNEdit::UpdateMsg()
{
  // Linear search of KTexts; an unknown key yields an empty built-in text.
  const auto builtIn = [](const char* key) {
    for (const TBuiltIn& t : KTexts)
      if (qstrcmp(t.Key, key) == 0)
        return t.Text;
    return "";
  };
  setWindowTitle(Text("Title", builtIn("Title")));
  for (const auto& [label, key] : FLabels)
    label->setText(Text(key, builtIn(key)));
  Check_LastJump4->setText(Text("LastJump4", "末位跳过4"));
  ButtonOK->setText(Text("ButtonOK", "确定"));
  ButtonCancel->setText(Text("ButtonCancel", "取消"));
  // Positions are saved first because clear() drops the current item; after the refill, -1 (as on
  // the first call from the constructor) becomes 0.
  const int action = Combo_ActionEnd->currentIndex();
  const int style = Combo_Style->currentIndex();
  Combo_ActionEnd->clear();
  Combo_ActionEnd->addItems(TFmSNList::ActionNames());
  Combo_Style->clear();
  Combo_Style->addItems(TFmSNList::StyleNames());
  Combo_ActionEnd->setCurrentIndex(qMax(0, action));
  Combo_Style->setCurrentIndex(qMax(0, style));
}
