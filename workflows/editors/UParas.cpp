/*
 * Edits a label's parameter list inside the list editor frame. SetList copies each named parameter
 * into the table, with names cut to 100 characters. Adding and editing go through the row editor
 * and CheckRow; a delete first asks the document whether the name is in use; and a move renumbers
 * IDX to the row positions. A rename does not wait for the dialog to close: RenameRow checks the
 * new name and has the document rewrite it at once. WriteBack rebuilds the list in row order.
 */
#include "workflows/editors/UParas.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"
#include "workflows/editors/UParaEdit.h"
#include "workflows/editors/UParaRename.h"

const QString TFmParas::KIllegalChars = QStringLiteral(",;.!~@#$%^&*()[]{}<>");

namespace {

constexpr int KNameWidth = 100;

} // namespace

bool TFmParas::IsLegalName(const QString& name)
{
  // Example: A.B fails on the dot; an empty name has no characters and so passes this check.
  for (QChar c : name)
    if (KIllegalChars.contains(c))
      return false;
  return true;
}

TFmParas::TFmParas(QWidget* parent) : TFmListEditor(QStringLiteral("ParaList"), parent)
{
  // IDX has a fixed caption; the name and value captions come from UpdateTexts.
  Model()->SetColumns({{"IDX", "ID"}, {"NAME", QString()}, {"VALUE", QString()}});
  ActionRename = new QAction(this);
  ActionRename->setObjectName(QStringLiteral("ActionRename"));
  connect(ActionRename, &QAction::triggered, this, &TFmParas::ActionRenameExecute);
  auto* button = new QToolButton(this);
  button->setDefaultAction(ActionRename);
  Bar()->insertWidget(3, button);
  ShowMoveActions(true);
  UpdateMsg();
}

void TFmParas::Execute(TLabelPrint* doc, QWidget* parent)
{
  if (!doc)
    return;
  // The dialog lives only for exec; the document's list is rebuilt by WriteBack when it closes.
  TFmParas dialog(parent);
  dialog.SetList(doc, &doc->Paras());
  dialog.exec();
}

void TFmParas::SetList(TLabelPrint* aLabelPrint, TParas* alist)
{
  m_LabelPrint = aLabelPrint;
  list = alist;
  Model()->Clear();
  if (list)
    for (const auto& para : *list)
      if (!para->Name.isEmpty())
        Model()->Append({{"IDX", para->Idx > 0 ? QVariant(para->Idx) : QVariant()},
                         {"NAME", para->Name.left(KNameWidth)},
                         {"VALUE", para->Value}});
  SetCurrentRow(0);
}

TListRow TFmParas::NewRow() const
{
  // Example: with 3 rows, the new row gets IDX 4 and the name sMsgPara followed by 4.
  const int next = Model()->Count() + 1;
  return {{"IDX", next}, {"NAME", sMsgPara + QString::number(next)}, {"VALUE", QStringLiteral("1234567890")}};
}

bool TFmParas::NameTaken(const QString& name, int exceptRow) const
{
  // The comparison is exact, unlike the frame's NameTaken, which trims blanks and ignores case.
  for (int r = 0; r < Model()->Count(); ++r)
    if (r != exceptRow && Model()->Value(r, "NAME").toString() == name)
      return true;
  return false;
}

void TFmParas::CheckRow(TListRow& row, int at) const
{
  // A name longer than 100 characters is cut before the checks and stored cut.
  const QString name = row.value("NAME").toString().left(KNameWidth);
  if (name.isEmpty())
    throw EVantrelError(Text("ParaName", QStringLiteral("参数名称")) + sMsgCannotEmpty);
  row["NAME"] = name;
  // Edited rows (at >= 0) skip the legality and uniqueness checks.
  if (at >= 0)
    return;
  // A new name obeys the rename rules, so that parameter names stay unique and taggable.
  if (!IsLegalName(name))
    throw EVantrelError(GLangMsg(&TGLang::sMsgParaNameInvalid, QStringLiteral("参数名含非法字符")));
  if (NameTaken(name, -1))
    throw EVantrelError(GLangMsg(&TGLang::sMsgParaNameAlreadyExist, QStringLiteral("参数名已存在")));
}

void TFmParas::CheckDelete(const TListRow& row) const
{
  // A name the document still uses cannot be deleted; with no document, every delete passes.
  if (m_LabelPrint && m_LabelPrint->IsUsePara(row.value("NAME").toString()))
    throw EVantrelError(sMsgParaIsUsed);
}

void TFmParas::RowsReordered()
{
  // The index shows the position, the order the list is written back in.
  for (int r = 0; r < Model()->Count(); ++r) {
    // Example: after row 3 moves up, the rows read 1, 2, 3 again in their new order.
    TListRow row = Model()->Row(r);
    row["IDX"] = r + 1;
    Model()->SetRow(r, row);
  }
}

void TFmParas::RenameRow(int row, const QString& newName)
{
  if (row < 0 || row >= Model()->Count())
    return;
  const QString oldName = Model()->Value(row, "NAME").toString();
  const QString name = newName.trimmed();
  // The order of the checks is: empty, unchanged, held by another row, illegal characters.
  if (name.isEmpty())
    throw EVantrelError(GLangMsg(&TGLang::sMsgParaNameCannotEmpty, QStringLiteral("参数名不能为空")));
  if (name == oldName)
    throw EVantrelError(GLangMsg(&TGLang::sMsgParaNameCannotSame, QStringLiteral("新旧参数名相同")));
  if (NameTaken(name, row))
    throw EVantrelError(GLangMsg(&TGLang::sMsgParaNameAlreadyExist, QStringLiteral("参数名已存在")));
  if (!IsLegalName(name))
    throw EVantrelError(GLangMsg(&TGLang::sMsgParaNameInvalid, QStringLiteral("参数名含非法字符")));
  // The document changes here, not at write-back, so closing the list later does not undo the
  // rename.
  if (m_LabelPrint)
    m_LabelPrint->RenameParaAll(oldName, name);
  TListRow values = Model()->Row(row);
  values["NAME"] = name.left(KNameWidth);
  Model()->SetRow(row, values);
}

void TFmParas::ActionRenameExecute()
{
  const int row = CurrentRow();
  if (row < 0)
    return;
  TFmParaRename rename(this);
  // The row is captured when the dialog opens; a throw from RenameRow keeps the dialog open.
  rename.SetPara(Model()->Value(row, "NAME").toString(), [this, row](const QString& name) { RenameRow(row, name); });
  rename.exec();
}

TFmListRowEdit* TFmParas::CreateEditor()
{
  return new TFmParaEdit(this);
}

void TFmParas::WriteBack()
{
  if (!list)
    return;
  // The old parameter objects are released and the list is refilled with new ones.
  list->clear();
  for (const TListRow& row : Model()->Rows()) {
    const QString name = row.value("NAME").toString();
    // Rows without a name are dropped, and IDX is written as the table holds it.
    if (!name.isEmpty())
      list->push_back(std::make_unique<TLabelPara>(name, row.value("VALUE").toString(), row.value("IDX").toInt()));
  }
}

void TFmParas::UpdateTexts()
{
  setWindowTitle(Text("Title", QStringLiteral("参数")));
  ActionRename->setText(Text("ActionRename", QStringLiteral("重命名")));
  Model()->SetCaption("NAME", Text("ParaName", QStringLiteral("参数名称")));
  Model()->SetCaption("VALUE", Text("ParaValue", QStringLiteral("参数值")));
  // These messages are kept for the checks that throw later.
  sMsgParaIsUsed = Text("sMsgParaIsUsed", QStringLiteral("参数已被使用,不能删除"));
  sMsgPara = Text("sMsgPara", QStringLiteral("参数"));
  sMsgCannotEmpty = Text("sMsgCannotEmpty", QStringLiteral("不能为空"));
}
