/*
 * Lists a document's named expressions in a tag picker, showing name, function, three arguments
 * and value, and returns the chosen one wrapped as an expression tag. A null document gives an
 * empty table.
 */
#include "workflows/editors/ULabelExpSelect.h"

#include "model/ULabelExp.h"
#include "model/ULabelPrint.h"

namespace {

// Each entry is a column key and its built-in caption; UpdateMsg looks the caption up under
// memItem plus the key.
const char* const KColumns[][2] = {{"Name", "名称"},   {"CacuAction", "动作"}, {"ParaA", "参数1"},
                                   {"ParaB", "参数2"}, {"ParaC", "参数3"},     {"Value", "值"}};

} // namespace

TFmLabelExpSelect::TFmLabelExpSelect(TLabelPrint* aLabelPrint, QWidget* parent)
  : TFmTagPicker(QStringLiteral("FmLabelExpSelect"), parent)
{
  std::vector<TListColumn> columns;
  for (const auto& c : KColumns)
    columns.push_back({QString::fromLatin1(c[0]), QString()});
  Model()->SetColumns(std::move(columns));
  if (aLabelPrint)
    for (const auto& exp : aLabelPrint->ExpItems())
      if (!exp->Name.isEmpty())
        Model()->Append({{"Name", exp->Name}, {"CacuAction", exp->CacuAction}, {"ParaA", exp->ParaA},
                         {"ParaB", exp->ParaB}, {"ParaC", exp->ParaC}, {"Value", exp->Value}});
  resize(720, 420);
  UpdateMsg();
}

QString TFmLabelExpSelect::Result() const
{
  // Choosing the expression Total yields [#?Total?#].
  return QStringLiteral("[#?") + Chosen("Name") + QStringLiteral("?#]");
}

void TFmLabelExpSelect::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("选择表达式"), "Caption", "ActionOK", "ActionCancel");
  for (const auto& c : KColumns)
    Model()->SetCaption(QString::fromLatin1(c[0]),
                        Text((QByteArray("memItem") + c[0]).constData(), QString::fromUtf8(c[1])));
}

void SelectExpTag(TLabelPrint* doc, bool& Cancelled, QString& Result, QWidget* parent)
{
  // The picker lives on the stack and runs modally through the shared run, which fills Cancelled
  // and Result.
  TFmLabelExpSelect picker(doc, parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
