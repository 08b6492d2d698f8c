/*
 * Edits a document's serial vector as a table: SetList turns each serial into a row through
 * TSNFields, CheckRow validates and completes an added or edited row, and CheckDelete refuses a
 * serial the document uses. A newly added row is turned into a serial and pushed to the vector at
 * once by RowPosted. WriteBack then replaces the whole vector with serials rebuilt from the rows
 * that have names. Captions come from the "SNList" language section.
 */
#include "workflows/editors/USNList.h"

#include <QAction>
#include <QTableView>

#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "platform/UError.h"
#include "workflows/editors/USNCheck.h"
#include "workflows/editors/USNEdit.h"

namespace {

// Shared by LangText and handed to the base editor.
const QString KSection = QStringLiteral("SNList");

QString LangText(const char* key, const char* builtIn)
{
  const QString text = QString::fromUtf8(builtIn);
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), text) : text;
}

struct TFieldCaption {
  const char* Field;
  const char* Key;
  const char* BuiltIn;
};

// Row field, language key and built-in caption; the array order is the column order, and only
// "NAME" differs from its key.
const TFieldCaption KFields[] = {
  {"NAME", "Name", "名称"},          {"Prefix", "Prefix", "前缀"},         {"Suffix", "Suffix", "后缀"},
  {"SNLen", "SNLen", "长度"},        {"ValueFirst", "ValueFirst", "起始值"}, {"ValueStep", "ValueStep", "增量"},
  {"ValueLast", "ValueLast", "结束值"}, {"ValueCur", "ValueCur", "当前值"},  {"ActionEnd", "ActionEnd", "结束动作"},
  {"LastJump4", "LastJump4", "末位跳4"}, {"Style", "Style", "进制"},        {"CharUsed", "CharUsed", "字符序列"},
};

} // namespace

TFmSNList::TFmSNList(QWidget* parent) : TFmListEditor(KSection, parent)
{
  std::vector<TListColumn> columns;
  // Captions start empty; UpdateTexts sets them.
  for (const TFieldCaption& f : KFields)
    columns.push_back({QString::fromLatin1(f.Field), QString()});
  Model()->SetColumns(std::move(columns));
  Model()->SetDisplay([this](const TListRow& row, const QString& field) { return Display(row, field); });
  resize(1000, 420);
  UpdateMsg();
}

void TFmSNList::Execute(TLabelPrint* doc, QWidget* parent)
{
  if (!doc)
    return;
  // SetList points the dialog at the document's own vector, so changes land there directly.
  TFmSNList dialog(parent);
  dialog.SetList(&doc->SNs(), doc);
  dialog.exec();
}

QStringList TFmSNList::ActionNames()
{
  // The order is fixed: index 0 is stop, 1 is reset, matching the stored ActionEnd value.
  return {LangText("StopPrint", "停止打印"), LangText("Reset", "重置为开始值")};
}

QStringList TFmSNList::StyleNames()
{
  return {LangText("Style10", "10进制(0-9)"), LangText("Style16", "16进制(0-9,A-F)"),
          LangText("Style36", "36进制(0-9,A-Z)"), LangText("Style34", "34进制(0-9,A-Z,去IO)"),
          LangText("StyleUser", "自定义")};
}

QString TFmSNList::FieldLabel(const QString& field)
{
  for (const TFieldCaption& f : KFields)
    if (field == QLatin1String(f.Field))
      return LangText(f.Key, f.BuiltIn);
  // An unknown field is returned as its raw name.
  return field;
}

QString TFmSNList::Display(const TListRow& row, const QString& field) const
{
  const QVariant value = row.value(field);
  if (field == QLatin1String("ActionEnd"))
    return ActionNames().value(value.toInt());
  if (field == QLatin1String("Style"))
    return StyleNames().value(value.toInt());
  if (field == QLatin1String("LastJump4"))
    return value.toBool() ? QStringLiteral("√") : QString();
  return value.toString();
}

void TFmSNList::SetList(TSNs* aList, TLabelPrint* aLabelPrint)
{
  list = aList;
  m_LabelPrint = aLabelPrint;
  // Cleared first so calling SetList again does not duplicate rows.
  Model()->Clear();
  if (list)
    for (const auto& sn : *list) {
      TListRow row;
      TSNFields::FromSN(*sn).ToRow(row);
      Model()->Append(row);
    }
  Grid()->resizeColumnsToContents();
  SetCurrentRow(0);
}

TListRow TFmSNList::NewRow() const
{
  TSNFields f;
  // The default name is the "SN" caption plus the row count plus one: 2 rows give the caption plus
  // "3".
  f.Name = LangText("SN", "序号") + QString::number(Model()->Count() + 1);
  TListRow row;
  f.ToRow(row);
  return row;
}

void TFmSNList::CheckRow(TListRow& row, int at) const
{
  TSNFields f = TSNFields::FromRow(row);
  // A negative position means an add, which sorts custom characters; writing f back stores the
  // completed values (trimmed, current defaulted to first) in the row.
  CheckSNFields(f, at < 0 ? TSNCheckMode::ListAdd : TSNCheckMode::ListEdit, m_LabelPrint, &TFmSNList::FieldLabel);
  f.ToRow(row);
}

void TFmSNList::CheckDelete(const TListRow& row) const
{
  // Looked up by name; with no document, deletion is never blocked.
  if (m_LabelPrint && m_LabelPrint->IsUseSN(row.value("NAME").toString()))
    throw EVantrelError(GLangMsg(&TGLang::sMsg1, QStringLiteral("该序号已被使用,无法删除")));
}

void TFmSNList::RowPosted(const TListRow& row, bool isNew)
{
  // Only added rows are pushed here; edits reach the vector through WriteBack.
  if (!isNew || !list)
    return;
  auto sn = std::make_unique<TLabelSN>();
  TSNFields::FromRow(row).FillSN(*sn);
  list->push_back(std::move(sn));
}

TFmListRowEdit* TFmSNList::CreateEditor()
{
  return new TFmSNEdit(this);
}

void TFmSNList::WriteBack()
{
  if (!list)
    return;
  // Every serial in the vector, including those pushed by RowPosted, is replaced by one rebuilt
  // from its row; rows without a name are dropped.
  list->clear();
  for (const TListRow& row : Model()->Rows()) {
    const TSNFields f = TSNFields::FromRow(row);
    if (f.Name.isEmpty())
      continue;
    auto sn = std::make_unique<TLabelSN>();
    f.FillSN(*sn);
    list->push_back(std::move(sn));
  }
}

void TFmSNList::UpdateTexts()
{
  setWindowTitle(LangText("Title", "序列号"));
  for (const TFieldCaption& f : KFields)
    Model()->SetCaption(QString::fromLatin1(f.Field), LangText(f.Key, f.BuiltIn));
}
