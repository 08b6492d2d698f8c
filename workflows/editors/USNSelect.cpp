/*
 * Shows the document's serials in a table of nine of their fields and returns the chosen one's
 * name as an "[#&...&#]" tag. The add action opens TFmSNEditFree; on OK the new serial is shown as
 * a row, made current and pushed to the document's vector at once. Captions come from the
 * "FmSNSelect" language section.
 */
#include "workflows/editors/USNSelect.h"

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "workflows/editors/USNEditFree.h"
#include "workflows/editors/USNList.h"

namespace {

// Each entry holds the row field, its language key and its built-in caption; only the fields shown
// here become columns.
const char* const KFields[][3] = {
  {"NAME", "Name", "名称"},        {"Prefix", "Prefix", "前缀"},         {"Suffix", "Suffix", "后缀"},
  {"SNLen", "SNLen", "长度"},      {"ValueFirst", "ValueFirst", "起始值"}, {"ValueStep", "ValueStep", "增量"},
  {"ValueLast", "ValueLast", "结束值"}, {"ValueCur", "ValueCur", "当前值"}, {"ActionEnd", "ActionEnd", "结束动作"},
};

} // namespace

TFmSNSelect::TFmSNSelect(TLabelPrint* aLabelPrint, QWidget* parent)
  : TFmTagPicker(QStringLiteral("FmSNSelect"), parent), m_LabelPrint(aLabelPrint)
{
  std::vector<TListColumn> columns;
  for (const auto& f : KFields)
    columns.push_back({QString::fromLatin1(f[0]), QString()});
  Model()->SetColumns(std::move(columns));
  Model()->SetDisplay([](const TListRow& row, const QString& field) {
    const QVariant value = row.value(field);
    // Only ActionEnd is turned into a name; every other field shows its raw value.
    return field == QLatin1String("ActionEnd") ? TFmSNList::ActionNames().value(value.toInt()) : value.toString();
  });
  ActionAdd = new QAction(this);
  ActionAdd->setObjectName(QStringLiteral("ActionAdd"));
  connect(ActionAdd, &QAction::triggered, this, &TFmSNSelect::ActionAddExecute);
  auto* add = new QToolButton(this);
  add->setDefaultAction(ActionAdd);
  Body()->addWidget(add);
  // With no document the table stays empty, and the add action does nothing.
  if (m_LabelPrint)
    for (const auto& sn : m_LabelPrint->SNs())
      AppendRow(*sn);
  // The list opens at its first serial; one added later becomes the chosen row.
  SetCurrentRow(0);
  resize(860, 420);
  UpdateMsg();
}

void TFmSNSelect::AppendRow(const TLabelSN& sn)
{
  // Each appended row becomes current, so a serial added later through ActionAdd is the one
  // selected.
  SetCurrentRow(Model()->Append({{"NAME", sn.Name}, {"Prefix", sn.Prefix}, {"Suffix", sn.Suffix},
                                 {"SNLen", sn.SNLen}, {"ValueFirst", sn.ValueFirst}, {"ValueStep", sn.ValueStep},
                                 {"ValueLast", sn.ValueLast}, {"ValueCur", sn.ValueCur}, {"ActionEnd", sn.ActionEnd}}));
}

QString TFmSNSelect::Result() const
{
  // A chosen name "SN1" gives "[#&SN1&#]".
  return QStringLiteral("[#&") + Chosen("NAME") + QStringLiteral("&#]");
}

void TFmSNSelect::ActionAddExecute()
{
  if (!m_LabelPrint)
    return;
  TFmSNEditFree editor(this);
  // SetPara must come before exec: it stores the document and opens the default new row.
  editor.SetPara(m_LabelPrint);
  if (editor.exec() != QDialog::Accepted)
    return;
  auto sn = std::make_unique<TLabelSN>();
  editor.FillSNWithEdit(*sn);
  // The row is built before the move, since sn is empty once moved into the document.
  AppendRow(*sn);
  m_LabelPrint->SNs().push_back(std::move(sn));
}

void TFmSNSelect::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("选择序列号"), "Title", "OK", "Cancel");
  ActionAdd->setText(Text("ActionAdd", QStringLiteral("新增")));
  for (const auto& f : KFields)
    Model()->SetCaption(QString::fromLatin1(f[0]), Text(f[1], QString::fromUtf8(f[2])));
}

void SelectSNTag(TLabelPrint* doc, bool& Cancelled, QString& Result, QWidget* parent)
{
  TFmSNSelect picker(doc, parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
