/*
 * Shows a label document's expressions in the shared list editor. Each post passes CheckRow, which
 * refuses empty or duplicate names and also refuses any reference ring; it stores every expression
 * the row uses, directly or through others, in SonExps. After each editor close, EditorClosed
 * writes the table into the document, asks it to recompute values and reloads the rows, so the
 * Value column is current. SetList and SaveList map the fields to TLabelExp members by position in
 * KFields.
 */
#include "workflows/editors/ULabelExpList.h"

#include <QAction>
#include <functional>

#include "model/ULabelExp.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"
#include "workflows/editors/ULabelExpEdit.h"
#include "workflows/editors/UListRowEdit.h"

namespace {

// This order must match the values arrays in SetList and SaveList, which pair the fields with
// TLabelExp members by index.
const char* const KFields[] = {"Name", "CacuAction", "ParaA", "ParaB", "ParaC",
                               "ParaA_Value", "ParaB_Value", "ParaC_Value", "Value", "SonExps"};

// Expression names are matched as the ring check reads them: blanks trimmed, letter case ignored.
QString Key(const QString& name)
{
  // " Total " and "total" give the same key.
  return name.trimmed().toCaseFolded();
}

} // namespace

const std::vector<std::pair<QString, QString>>& TFmLabelExpList::Functions()
{
  // Built once on the first call; these remarks do not pass through the language object.
  static const std::vector<std::pair<QString, QString>> functions{
    {QStringLiteral("CheckSum_Mod10"), QStringLiteral("计算Mod10校验位")},
    {QStringLiteral("TarnCheckSum"), QStringLiteral("客户校验算法V1.5, 18位文本")},
    {QStringLiteral("TarnEncode"), QStringLiteral("客户加密算法V1.5")},
    {QStringLiteral("TarnDecode"), QStringLiteral("客户解密算法V1.5")},
    {QStringLiteral("CheckSum_Mod34"), QStringLiteral("计算Mod34校验位")},
  };
  return functions;
}

TFmLabelExpList::TFmLabelExpList(QWidget* parent) : TFmListEditor(QStringLiteral("FmLabelExpList"), parent)
{
  Model()->SetColumns({{"Name", QString()}, {"CacuAction", QString()}, {"ParaA", QString()},
                       {"ParaB", QString()}, {"ParaC", QString()}, {"Value", QString()}});
  UpdateMsg();
}

void TFmLabelExpList::Execute(TLabelPrint* doc, QWidget* parent)
{
  if (!doc)
    return;
  TFmLabelExpList dialog(parent);
  dialog.SetLabelPrint(doc);
  dialog.SetList(&doc->ExpItems());
  dialog.exec();
}

void TFmLabelExpList::SetList(TExps* aList)
{
  list = aList;
  // The current row is remembered before the clear and restored, clamped to the new last row; with
  // no rows this becomes -1, and SetCurrentRow then only refreshes the action states.
  const int current = qMax(0, CurrentRow());
  Model()->Clear();
  if (list)
    for (const auto& exp : *list) {
      if (exp->Name.isEmpty())
        continue;
      const QString* values[] = {&exp->Name, &exp->CacuAction, &exp->ParaA, &exp->ParaB, &exp->ParaC,
                                 &exp->ParaA_Value, &exp->ParaB_Value, &exp->ParaC_Value, &exp->Value, &exp->SonExps};
      TListRow row;
      for (size_t f = 0; f < std::size(KFields); ++f)
        row[QString::fromLatin1(KFields[f])] = *values[f];
      Model()->Append(row);
    }
  SetCurrentRow(qMin(current, Model()->Count() - 1));
}

void TFmLabelExpList::SaveList()
{
  if (!list)
    return;
  list->clear();
  for (const TListRow& row : Model()->Rows()) {
    if (row.value("Name").toString().isEmpty())
      continue;
    auto exp = std::make_unique<TLabelExp>();
    QString* values[] = {&exp->Name, &exp->CacuAction, &exp->ParaA, &exp->ParaB, &exp->ParaC,
                         &exp->ParaA_Value, &exp->ParaB_Value, &exp->ParaC_Value, &exp->Value, &exp->SonExps};
    for (size_t f = 0; f < std::size(KFields); ++f)
      *values[f] = row.value(QString::fromLatin1(KFields[f])).toString();
    list->push_back(std::move(exp));
  }
}

TListRow TFmLabelExpList::NewRow() const
{
  TListRow row;
  for (const char* field : KFields)
    row[QString::fromLatin1(field)] = QString();
  // With three rows and the title 表达式, a new row is named 表达式4.
  row["Name"] = windowTitle() + QString::number(Model()->Count() + 1);
  return row;
}

QStringList TFmLabelExpList::DirectSons(const TListRow& row) const
{
  QStringList sons;
  // Without a document no references are found, so AllSons returns nothing and no ring can be
  // detected.
  if (m_LabelPrint)
    for (const char* field : {"ParaA", "ParaB", "ParaC"})
      m_LabelPrint->GetSonExps(row.value(QString::fromLatin1(field)).toString(), sons);
  return sons;
}

QStringList TFmLabelExpList::AllSons(const TListRow& row, int at) const
{
  // The rows as they would be after the post: every reference read from the arguments now.
  std::vector<TListRow> rows = Model()->Rows();
  // at is -1 for a new row, which is appended instead of replacing an existing row.
  if (at >= 0)
    rows[static_cast<size_t>(at)] = row;
  else
    rows.push_back(row);
  // Collects the references of every row whose key matches, so rows sharing a name all count.
  const auto sonsOf = [&](const QString& name) {
    QStringList sons;
    for (const TListRow& r : rows)
      if (Key(r.value("Name").toString()) == Key(name))
        sons << DirectSons(r);
    return sons;
  };
  QStringList all;
  QStringList path{row.value("Name").toString()};
  // A depth-first walk: path holds the chain from the posted row down, and meeting a name already
  // on it means a ring. For example, if A uses B and B uses A, visiting B pushes B and then finds
  // A among its sons; A is path[0], so the walk throws. A name that is already finished is
  // skipped, and each name is added after its own sons, innermost first.
  const std::function<void(const QString&)> visit = [&](const QString& name) {
    for (const QString& p : path)
      if (Key(p) == Key(name))
        throw EVantrelError(sMsgCycle);
    if (all.contains(name))
      return;
    path << name;
    for (const QString& son : sonsOf(name))
      visit(son);
    path.removeLast();
    all << name;
  };
  for (const QString& son : DirectSons(row))
    visit(son);
  return all;
}

void TFmLabelExpList::CheckRow(TListRow& row, int at) const
{
  const QString name = row.value("Name").toString();
  if (name.isEmpty())
    throw EVantrelError(sMsgNameCannotEmpty);
  if (NameTaken("Name", name, at))
    throw EVantrelError(sMsgNameExists);
  // The names are joined with ';', so when A uses B and B uses C, A's SonExps is "C;B".
  row["SonExps"] = AllSons(row, at).join(QLatin1Char(';'));
}

TFmListRowEdit* TFmLabelExpList::CreateEditor()
{
  auto* editor = new TFmLabelExpEdit(this);
  editor->SetLabelPrint(m_LabelPrint);
  return editor;
}

void TFmLabelExpList::EditorClosed()
{
  // Runs after every editor close, whether the editor posted or was cancelled: the table goes into
  // the document so UpdateTextValue can recompute values. A failure there is reported and not
  // thrown, and SetList then reloads the rows with their new values.
  SaveList();
  if (m_LabelPrint) {
    try {
      m_LabelPrint->UpdateTextValue();
    } catch (const std::exception& e) {
      ReportFailure(e);
    }
  }
  SetList(list);
}

void TFmLabelExpList::UpdateTexts()
{
  setWindowTitle(Text("Caption", QStringLiteral("表达式")));
  ActionExit->setText(Text("ActionExit", QStringLiteral("关闭")));
  const std::pair<const char*, const char*> captions[] = {
    {"Name", "名称"}, {"CacuAction", "动作"}, {"ParaA", "参数1"}, {"ParaB", "参数2"}, {"ParaC", "参数3"}, {"Value", "值"}};
  for (const auto& [field, builtIn] : captions)
    Model()->SetCaption(QString::fromLatin1(field),
                        Text((QByteArray("memItem") + field).constData(), QString::fromUtf8(builtIn)));
  sMsgNameCannotEmpty = Text("sMsgNameCannotEmpty", QStringLiteral("名称不能为空"));
  sMsgNameExists = Text("sMsgNameExists", QStringLiteral("名称已存在"));
  sMsgCycle = Text("sMsgCycle", QStringLiteral("不能回环引用"));
}
