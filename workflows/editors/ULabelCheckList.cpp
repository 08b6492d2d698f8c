/*
 * Shows a label document's data checks in the shared list editor and rebuilds the document's check
 * vector from the table when the dialog closes. Execute binds the document and its vector, and
 * SetList copies each named check into a row. Each post from the row editor passes CheckRow before
 * it reaches the table. WriteBack, run once from done, replaces the vector with new checks built
 * from the named rows. The method names and their translated remarks fill the row editor's combo.
 */
#include "workflows/editors/ULabelCheckList.h"

#include <QAction>

#include "model/ULabelCheck.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"
#include "workflows/editors/ULabelCheckEdit.h"

namespace {

const QString KSection = QStringLiteral("FmLabelCheckList");

} // namespace

QStringList TFmLabelCheckList::Methods()
{
  // This order is the combo's order, and Remarks pairs with it by index.
  return {QStringLiteral("Check_Length"), QStringLiteral("Check_Value"), QStringLiteral("Check_IsDigit"),
          QStringLiteral("Check_IsLetter"), QStringLiteral("Check_IsLetterOrDigit"), QStringLiteral("Check_Mod10")};
}

QStringList TFmLabelCheckList::Remarks()
{
  QStringList remarks{QStringLiteral("长度是否合法"),     QStringLiteral("值是否合法"),
                      QStringLiteral("是否全是数字"),     QStringLiteral("是否全是字母"),
                      QStringLiteral("是否全是字母或数字"), QStringLiteral("最后一位是不是Mod10校验位")};
  // Without a language object, the built-in remarks are returned unchanged.
  if (gLang)
    gLang->UpdateList(KSection, QStringLiteral("memActionREMARK"), remarks);
  return remarks;
}

TFmLabelCheckList::TFmLabelCheckList(QWidget* parent) : TFmListEditor(KSection, parent)
{
  Model()->SetColumns({{"Name", QString()}, {"CheckAction", QString()}, {"ParaA", QString()},
                       {"MinV", QString()}, {"MaxV", QString()}});
  UpdateMsg();
}

void TFmLabelCheckList::Execute(TLabelPrint* doc, QWidget* parent)
{
  if (!doc)
    return;
  // The dialog lives on the stack; exec blocks, and done writes the checks back before exec
  // returns.
  TFmLabelCheckList dialog(parent);
  dialog.SetLabelPrint(doc);
  dialog.SetList(&doc->CheckItems());
  dialog.exec();
}

void TFmLabelCheckList::SetList(TChecks* aList)
{
  list = aList;
  Model()->Clear();
  // Checks with an empty name are left out of the table, so WriteBack also drops them from the
  // document; ParaA_Value is loaded but WriteBack does not copy it.
  if (list)
    for (const auto& check : *list)
      if (!check->Name.isEmpty())
        Model()->Append({{"Name", check->Name},
                         {"CheckAction", check->CheckAction},
                         {"ParaA", check->ParaA},
                         {"MinV", check->MinV},
                         {"MaxV", check->MaxV},
                         {"ParaA_Value", check->ParaA_Value}});
  // On an empty table SetCurrentRow ignores row 0 and only refreshes the action states.
  SetCurrentRow(0);
}

TListRow TFmLabelCheckList::NewRow() const
{
  // A new check is named from the window title plus count + 1, for example 数据校验3 when two rows
  // exist; if that name is already taken, CheckRow refuses it on post.
  return {{"Name", windowTitle() + QString::number(Model()->Count() + 1)},
          {"CheckAction", QString()},
          {"ParaA", QString()},
          {"MinV", QString()},
          {"MaxV", QString()},
          {"ParaA_Value", QString()}};
}

void TFmLabelCheckList::CheckRow(TListRow& row, int at) const
{
  const QString name = row.value("Name").toString();
  if (name.isEmpty())
    throw EVantrelError(sMsgNameCannotEmpty);
  // An empty parameter is refused, while the min and max bounds may stay blank.
  if (row.value("ParaA").toString().isEmpty())
    throw EVantrelError(sMsgParaCannotEmpty);
  // The failure message names the check, so two checks of one name could not be told apart.
  if (NameTaken("Name", name, at))
    throw EVantrelError(sMsgNameExists);
}

TFmListRowEdit* TFmLabelCheckList::CreateEditor()
{
  auto* editor = new TFmLabelCheckEdit(this);
  editor->SetLabelPrint(m_LabelPrint);
  return editor;
}

void TFmLabelCheckList::WriteBack()
{
  if (!list)
    return;
  // The vector is cleared and rebuilt, and its unique_ptrs destroy the old checks, so pointers to
  // them taken earlier no longer hold.
  list->clear();
  for (const TListRow& row : Model()->Rows()) {
    if (row.value("Name").toString().isEmpty())
      continue;
    auto check = std::make_unique<TLabelCheck>();
    check->Name = row.value("Name").toString();
    check->CheckAction = row.value("CheckAction").toString();
    check->ParaA = row.value("ParaA").toString();
    check->MinV = row.value("MinV").toString();
    check->MaxV = row.value("MaxV").toString();
    list->push_back(std::move(check));
  }
}

void TFmLabelCheckList::UpdateTexts()
{
  setWindowTitle(Text("Caption", QStringLiteral("数据校验")));
  ActionExit->setText(Text("ActionExit", QStringLiteral("关闭")));
  // Each entry pairs a column, its language key and its built-in caption; MinV and MaxV use the
  // keys memItemParaB and memItemParaC.
  const std::tuple<const char*, const char*, const char*> captions[] = {
    {"Name", "memItemName", "名称"},         {"CheckAction", "memItemCacuAction", "校验方法"},
    {"ParaA", "memItemParaA", "参数1"},      {"MinV", "memItemParaB", "最小值"},
    {"MaxV", "memItemParaC", "最大值"}};
  for (const auto& [field, key, builtIn] : captions)
    Model()->SetCaption(QString::fromLatin1(field), Text(key, QString::fromUtf8(builtIn)));
  // The messages are refreshed together with the captions, so CheckRow throws them in the current
  // language.
  sMsgNameCannotEmpty = Text("sMsgNameCannotEmpty", QStringLiteral("名称不能为空"));
  sMsgParaCannotEmpty = Text("sMsgParaCannotEmpty", QStringLiteral("参数不能为空"));
  sMsgNameExists = Text("sMsgNameExists", QStringLiteral("名称已存在"));
}
