/*
 * Asks for one new parameter outside the list. SetPara loads an empty new row and sets a poster
 * that ignores the row and checks the trimmed name straight from the field. After the dialog is
 * accepted, the caller reads ParaName and ParaValue, and both are trimmed.
 */
#include "workflows/editors/UParaEditFree.h"

#include <QLineEdit>

#include "model/ULabelPrint.h"
#include "platform/UError.h"
#include "workflows/editors/UListEditor.h"
#include "workflows/editors/UParas.h"

void TFmParaEditFree::SetPara(TLabelPrint* aLabelPrint)
{
  m_LabelPrint = aLabelPrint;
  Open({{"NAME", QString()}, {"VALUE", QString()}}, true, [this](const TListRow&) { CheckPara(); });
}

QString TFmParaEditFree::ParaName() const
{
  return cxDBTextEdit1->text().trimmed();
}

QString TFmParaEditFree::ParaValue() const
{
  return cxDBTextEdit2->text().trimmed();
}

void TFmParaEditFree::CheckPara() const
{
  const QString name = ParaName();
  // The checks run in order (empty name, illegal characters, then a name the document already
  // has), and the first one broken throws.
  if (name.isEmpty())
    throw EVantrelError(GLangMsg(&TGLang::sMsgParaNameCannotEmpty, QStringLiteral("参数名不能为空")));
  if (!TFmParas::IsLegalName(name))
    throw EVantrelError(GLangMsg(&TGLang::sMsgParaNameInvalid, QStringLiteral("参数名含非法字符")));
  if (m_LabelPrint && m_LabelPrint->IsParaExist(name))
    throw EVantrelError(GLangMsg(&TGLang::sMsgParaNameAlreadyExist, QStringLiteral("参数名已存在")));
}
