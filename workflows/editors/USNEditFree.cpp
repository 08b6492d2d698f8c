/*
 * Runs the serial editor outside the list. SetPara shows a default new serial, the OK callback
 * validates the edits in Free mode, and FillSNWithEdit turns the edits into a TLabelSN for the
 * caller to store.
 */
#include "workflows/editors/USNEditFree.h"

#include <QLineEdit>

#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "workflows/editors/USNCheck.h"
#include "workflows/editors/USNList.h"

void TFmSNEditFree::SetPara(TLabelPrint* aLabelPrint)
{
  m_LabelPrint = aLabelPrint;
  TSNFields f;
  // The name is the "SN" caption followed by the serial count plus one: a document with 3 serials
  // gives the caption plus "4", and a null document gives "1".
  f.Name = Text("SN", "序号") + QString::number((aLabelPrint ? aLabelPrint->SNs().size() : 0) + 1);
  TListRow row;
  f.ToRow(row);
  // The callback ignores the row and runs CheckSN, whose exception carries the broken rule's
  // message.
  Open(row, true, [this](const TListRow&) { CheckSN(); });
}

void TFmSNEditFree::CheckSN() const
{
  TSNFields f = EditedFields();
  // Free mode keeps custom characters as typed; f is a copy, so the completions CheckSNFields
  // makes never reach the edits.
  CheckSNFields(f, TSNCheckMode::Free, m_LabelPrint, [this](const QString& field) {
    // NAME gets this dialog's own caption; every other field gets the list's column caption.
    return field == QLatin1String("NAME") ? Text("Name", "序列号名称") : TFmSNList::FieldLabel(field);
  });
}

void TFmSNEditFree::FillSNWithEdit(TLabelSN& aSN) const
{
  TSNFields f = EditedFields();
  // Repeats the trimming and the empty-current completion that CheckSNFields applied only to its
  // discarded copy.
  for (QString* text : {&f.Name, &f.Prefix, &f.Suffix, &f.SNLen, &f.ValueFirst, &f.ValueStep, &f.ValueLast,
                        &f.ValueCur, &f.CharUsed})
    *text = text->trimmed();
  if (f.ValueCur.isEmpty())
    f.ValueCur = f.ValueFirst;
  f.FillSN(aSN);
}
