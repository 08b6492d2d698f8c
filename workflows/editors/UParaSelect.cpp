/*
 * Lets the user pick one of the document's parameters from a grid of names and values, or create a
 * new one on the spot. Add opens the free parameter editor; once it is accepted, the parameter is
 * appended to the document's list straight away and its row becomes current. The result is the
 * chosen name alone or wrapped as a parameter tag, and the two free functions run the picker in
 * each form.
 */
#include "workflows/editors/UParaSelect.h"

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "workflows/editors/UParaEditFree.h"

TFmParaSelect::TFmParaSelect(TLabelPrint* aLabelPrint, bool nameOnly, QWidget* parent)
  : TFmTagPicker(QStringLiteral("FmParaSelect"), parent), m_LabelPrint(aLabelPrint), FNameOnly(nameOnly)
{
  // The captions start empty; UpdateMsg fills them from the language.
  Model()->SetColumns({{"NAME", QString()}, {"VALUE", QString()}});
  ActionAdd = new QAction(this);
  ActionAdd->setObjectName(QStringLiteral("ActionAdd"));
  connect(ActionAdd, &QAction::triggered, this, &TFmParaSelect::ActionAddExecute);
  auto* add = new QToolButton(this);
  add->setDefaultAction(ActionAdd);
  Body()->addWidget(add);
  FillRows();
  UpdateMsg();
}

void TFmParaSelect::FillRows()
{
  Model()->Clear();
  // With no document the grid stays empty.
  if (m_LabelPrint)
    for (const auto& para : m_LabelPrint->Paras())
      Model()->Append({{"NAME", para->Name}, {"VALUE", para->Value}});
}

QString TFmParaSelect::Result() const
{
  const QString name = Chosen("NAME");
  // Example: the chosen name A gives A in name-only mode and [#%A%#] otherwise.
  return FNameOnly ? name : QStringLiteral("[#%") + name + QStringLiteral("%#]");
}

void TFmParaSelect::ActionAddExecute()
{
  if (!m_LabelPrint)
    return;
  TFmParaEditFree editor(this);
  editor.SetPara(m_LabelPrint);
  // Cancel adds nothing to the document or to the grid.
  if (editor.exec() != QDialog::Accepted)
    return;
  auto& paras = m_LabelPrint->Paras();
  // The index is the count before adding plus one, so a document with four parameters gives the
  // new one 5.
  paras.push_back(std::make_unique<TLabelPara>(editor.ParaName(), editor.ParaValue(), static_cast<int>(paras.size()) + 1));
  SetCurrentRow(Model()->Append({{"NAME", editor.ParaName()}, {"VALUE", editor.ParaValue()}}));
}

void TFmParaSelect::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("参数选择"), "Caption", "ActionOK", "ActionCancel");
  ActionAdd->setText(Text("ActionAdd", QStringLiteral("新增")));
  Model()->SetCaption("NAME", Text("ParaName", QStringLiteral("参数名称")));
  Model()->SetCaption("VALUE", Text("ParaValue", QStringLiteral("参数值")));
}

void SelectParaName(TLabelPrint* doc, bool& Cancelled, QString& Result, QWidget* parent)
{
  TFmParaSelect picker(doc, true, parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}

void SelectParaTag(TLabelPrint* doc, bool& Cancelled, QString& Result, QWidget* parent)
{
  TFmParaSelect picker(doc, false, parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
