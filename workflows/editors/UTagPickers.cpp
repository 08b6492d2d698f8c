/*
 * Connects each tag kind of the insert bar to its picker routine. The two adapters turn the
 * routines' Cancelled/Result form into the bar's callback form. Only the SQL field picker needs
 * its own lambda, because it takes the document's SQL source rather than the document.
 */
#include "workflows/editors/UTagPickers.h"

#include "model/ULabelPrint.h"
#include "workflows/editors/UAddAI.h"
#include "workflows/editors/UAddDateTime.h"
#include "workflows/editors/UAddSysVar.h"
#include "workflows/editors/UControlCharSelect.h"
#include "workflows/editors/ULabelExpSelect.h"
#include "workflows/editors/UParaSelect.h"
#include "workflows/editors/USNSelect.h"
#include "workflows/editors/USqlFieldSelect.h"
#include "workflows/editors/UTableFieldSelect.h"
#include "workflows/editors/UTagInsertBar.h"
#include "workflows/editors/UTxtFieldSelect.h"

namespace {

using TPlain = void (*)(bool&, QString&, QWidget*);
using TOnDoc = void (*)(TLabelPrint*, bool&, QString&, QWidget*);

TTagInsertBar::TPicker Plain(TPlain routine)
{
  return [routine](QWidget* parent, TLabelPrint*, QString& tag) {
    // Starts as cancelled, so a routine that returns without setting the flag counts as a cancel.
    bool cancelled = true;
    routine(cancelled, tag, parent);
    return !cancelled;
  };
}

// Same as Plain for routines that read the document; the document may be null when the editor has
// none yet.
TTagInsertBar::TPicker OnDoc(TOnDoc routine)
{
  return [routine](QWidget* parent, TLabelPrint* doc, QString& tag) {
    bool cancelled = true;
    routine(doc, cancelled, tag, parent);
    return !cancelled;
  };
}

} // namespace

void RegisterTagPickers()
{
  TTagInsertBar::SetPicker(TTagKind::ControlChar, Plain(&SelectControlCharTag));
  TTagInsertBar::SetPicker(TTagKind::Date, Plain(&SelectDateTimeTag));
  TTagInsertBar::SetPicker(TTagKind::Para, OnDoc(&SelectParaTag));
  TTagInsertBar::SetPicker(TTagKind::SN, OnDoc(&SelectSNTag));
  TTagInsertBar::SetPicker(TTagKind::Exp, OnDoc(&SelectExpTag));
  TTagInsertBar::SetPicker(TTagKind::TableField, Plain(&SelectTableFieldTag));
  TTagInsertBar::SetPicker(TTagKind::SqlField, [](QWidget* parent, TLabelPrint* doc, QString& tag) {
    bool cancelled = true;
    // With no document the SQL picker gets a null source.
    SelectSqlFieldTag(doc ? doc->LabelSql() : nullptr, cancelled, tag, parent);
    return !cancelled;
  });
  TTagInsertBar::SetPicker(TTagKind::SysVar, Plain(&SelectSysVarTag));
  TTagInsertBar::SetPicker(TTagKind::Txt, Plain(&SelectTxtFieldTag));
  TTagInsertBar::SetPicker(TTagKind::Gs1Tag, Plain(&SelectGs1AiTag));
}
