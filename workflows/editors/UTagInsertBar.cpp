/*
 * Buttons that insert tags into a template memo. Each button asks the picker registered for its
 * tag kind for a tag, and inserts what the picker returns at the selection start. The pickers sit
 * in one static table that every bar shares, so registering once serves all editors. A button is
 * enabled only while its kind has a non-empty picker.
 */
#include "workflows/editors/UTagInsertBar.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <map>

#include "model/UGLang.h"
#include "workflows/editors/UListRowEdit.h"

namespace {

// One button: the kind it picks, its object name (also its language key) and its built-in caption.
struct TButtonText {
  TTagKind Kind;
  const char* Name;
  const char* BuiltIn;
};

// The order must follow TTagKind, because Button() looks a button up by the numeric value of its
// kind.
const TButtonText KButtons[] = {
  {TTagKind::Date, "btInsertDate", "日期/时间"},
  {TTagKind::Para, "btInsertPara", "参数"},
  {TTagKind::SN, "btInsertSN", "序列号"},
  {TTagKind::Exp, "btInsertExp", "表达式"},
  {TTagKind::TableField, "btInsertTableField", "数据字段"},
  {TTagKind::SqlField, "btInsertSqlField", "SQL字段"},
  {TTagKind::SysVar, "btInsertSysVar", "系统变量"},
  {TTagKind::Txt, "btInsertTxt", "记事本"},
  {TTagKind::Gs1Tag, "btInsertGs1Tag", "GS1标识"},
  {TTagKind::ControlChar, "btSelectControlChar", "特殊字符"},
};

// Built on first use, so registering before any bar exists is fine.
std::map<TTagKind, TTagInsertBar::TPicker>& Pickers()
{
  static std::map<TTagKind, TTagInsertBar::TPicker> pickers;
  return pickers;
}

} // namespace

void TTagInsertBar::SetPicker(TTagKind kind, TPicker picker)
{
  Pickers()[kind] = std::move(picker);
}

bool TTagInsertBar::HasPicker(TTagKind kind)
{
  const auto found = Pickers().find(kind);
  // An entry holding an empty std::function counts as no picker.
  return found != Pickers().end() && found->second;
}

TTagInsertBar::TTagInsertBar(QPlainTextEdit* memo, QWidget* parent) : QWidget(parent), FMemo(memo)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  int i = 0;
  for (const TButtonText& b : KButtons) {
    auto* button = new QPushButton(QString::fromUtf8(b.BuiltIn), this);
    button->setObjectName(QString::fromLatin1(b.Name));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, kind = b.Kind] { Pick(kind); });
    // Five buttons a row: the 8th button (i = 7) goes to row 1, column 2.
    grid->addWidget(button, i / 5, i % 5);
    FButtons.push_back(button);
    ++i;
  }
  UpdateState();
}

QPushButton* TTagInsertBar::Button(TTagKind kind) const
{
  // at() throws if the kind's value lies beyond the buttons, which can only happen if KButtons and
  // TTagKind disagree.
  return FButtons.at(static_cast<size_t>(kind));
}

void TTagInsertBar::UpdateState()
{
  // Runs again after every caption update, so pickers registered after construction take effect
  // there.
  for (const TButtonText& b : KButtons)
    Button(b.Kind)->setEnabled(HasPicker(b.Kind));
}

void TTagInsertBar::UpdateMsg(const QString& section)
{
  for (const TButtonText& b : KButtons) {
    const QString builtIn = QString::fromUtf8(b.BuiltIn);
    Button(b.Kind)->setText(gLang ? gLang->Text(section, QString::fromLatin1(b.Name), builtIn) : builtIn);
  }
  UpdateState();
}

void TTagInsertBar::Pick(TTagKind kind)
{
  if (!HasPicker(kind))
    return;
  QString tag;
  try {
    // The picker gets the window as its parent and this bar's document, which may be null; a
    // throwing picker inserts nothing.
    if (Pickers()[kind](window(), m_LabelPrint, tag))
      InsertTag(tag);
  } catch (const std::exception& e) {
    ReportFailure(e);
  }
}

void TTagInsertBar::InsertTag(const QString& tag)
{
  // At the selection start; a selected range stays as it is.
  QTextCursor cursor(FMemo->document());
  // Moving a fresh cursor to the start drops the selection, so the selected text stays and the tag
  // lands before it.
  cursor.setPosition(FMemo->textCursor().selectionStart());
  cursor.insertText(tag);
  FMemo->setTextCursor(cursor);
  FMemo->setFocus();
  emit TagInserted();
}

QString TTagInsertBar::RawText(const QPlainTextEdit* memo)
{
  // toRawText keeps no-break spaces, which toPlainText would turn into plain spaces; the block and
  // line separators still need mapping to LF.
  QString text = memo->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}
