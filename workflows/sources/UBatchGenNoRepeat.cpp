/*
 * Builds the batch-generation dialog, copies its settings between the widgets and the
 * TLabelBatchGenNoRepeat set, and on OK checks the counter settings and generates Count codes of
 * three prefixes, the padded counter and three suffixes. Codes go either to the shared table
 * through TSharedCodeWriter, which groups inserts into transactions, or to FTarget one record at a
 * time. SetData must supply the set before OK is pressed, since ActionOKExecute writes to it
 * directly. After the run, success or failure, the next start value is stored back in the set and
 * the edit.
 */
#include "workflows/sources/UBatchGenNoRepeat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "formats/URecordCursor.h"
#include "model/UDateFormat.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "model/UKnownErrors.h"
#include "model/ULabelBatchGenNoRepeat.h"
#include "model/ULabelSN.h"
#include "model/UdmBar.h"
#include "platform/UError.h"

namespace {

// The language-file section under which every text of this dialog is looked up.
const QString KSection = QStringLiteral("FmBatchGenNoRepeat");
// The stored DateFmt1/DateFmt2 index into this list, and ReadSetting clamps them to 0..8, one per
// entry; the entry's text is what FormatDateCode receives.
const char* const KDateFormats[] = {"yyyymmdd", "mmddyyyy", "ddmmyyyy", "yymmdd", "mmddyy", "ddmmyy", "mmdd", "ddmm", "week"};

QString LangText(const QString& key, const char* builtIn)
{
  return gLang ? gLang->Text(KSection, key, QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

// The text is trimmed first, so " 12 " gives 12; an empty or non-numeric text gives the fallback.
int IntOr(const QString& text, int fallback)
{
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

// The maximum defaults to the int maximum so that Qt's default range of 0..99 caps nothing.
QSpinBox* SpinBox(QWidget* parent, int minimum, int maximum = std::numeric_limits<int>::max())
{
  auto* spin = new QSpinBox(parent);
  spin->setRange(minimum, maximum);
  return spin;
}

// Shared codes go in KCodesPerCommit to a transaction, which spares the engine a disk sync per row.
// Whatever a commit per row kept is kept: the rows before a failing one are committed before the
// failure is reported, and rows that the engine took back with its transaction are stored again one
// by one. Done() counts the codes stored plus the one that failed, which the next run steps over.
class TSharedCodeWriter {
public:
  static constexpr int KCodesPerCommit = 1000;

  // The insert query for table tb1 binds each code at :v1 into the given field.
  TSharedCodeWriter(const TdmBar& shared, const QString& field)
    : FDb(shared.connLite()), FInsert(shared.cmdGenDataQuery(QStringLiteral("tb1"), field))
  {
  }
  // Unwinding from elsewhere still stores what went in; that failure is the one reported.
  ~TSharedCodeWriter()
  {
    // An exception leaving a destructor during unwinding would end the program, so a failing
    // commit here is swallowed.
    try {
      Commit();
    } catch (const std::exception&) {
    }
  }
  TSharedCodeWriter(const TSharedCodeWriter&) = delete;
  TSharedCodeWriter& operator=(const TSharedCodeWriter&) = delete;

  void Append(const QString& code)
  {
    // The transaction opens on the first code only, so a writer that gets no code never opens one.
    if (!FOpen) {
      if (!FDb.transaction())
        throw EDatabaseError(FDb.lastError());
      FOpen = true;
    }
    // The rows before the failing one are committed, and the failing one is counted in FDone so
    // the next run's start steps over it.
    if (!Insert(code)) {
      const QSqlError error = FInsert.lastError();
      Commit();
      ++FDone;
      throw EDatabaseError(error);
    }
    FPending << code;
    // Every KCodesPerCommit codes end one transaction; the next Append opens another.
    if (FPending.size() >= KCodesPerCommit)
      Commit();
  }

  void Commit()
  {
    // Clearing FOpen first makes Commit a no-op when nothing is open, so the calls from
    // ActionOKExecute, its catch block and the destructor can follow one another, and a commit
    // that throws is not tried again.
    if (!std::exchange(FOpen, false))
      return;
    const QStringList pending = std::exchange(FPending, {});
    const qsizetype stored = CommitPending(pending);
    FDone += stored;
    // Example: 1000 codes pending, the commit fails and the 401st insert fails on its own; stored
    // is 400, FDone grows by 401, and the error is raised.
    if (stored < pending.size()) {
      ++FDone;
      throw EDatabaseError(FInsert.lastError());
    }
  }

  qsizetype Done() const { return FDone; }

private:
  // How many of the open transaction's codes are stored: all when it commits, else those before the
  // first that fails on its own.
  qsizetype CommitPending(const QStringList& pending)
  {
    if (FDb.commit())
      return pending.size();
    // After the rollback each code is inserted again without a transaction, so each one that
    // succeeds is stored by itself.
    FDb.rollback();
    for (qsizetype i = 0; i < pending.size(); ++i)
      if (!Insert(pending[i]))
        return i;
    return pending.size();
  }

  bool Insert(const QString& code)
  {
    FInsert.bindValue(QStringLiteral(":v1"), code);
    return FInsert.exec();
  }

  QSqlDatabase FDb;
  QSqlQuery FInsert;
  QStringList FPending;
  // Codes stored plus each code that failed; AdvancedSN steps the start this many times.
  qsizetype FDone{0};
  // Whether a transaction is open and FPending holds its codes.
  bool FOpen{false};
};

// Zero is the alphabet's first character, never an empty start value.
QString StartText(const QString& value, const QString& alphabet)
{
  // Example: with alphabet "0123456789" an empty value becomes "0"; the alphabet must not be
  // empty.
  return value.isEmpty() ? QString(alphabet.at(0)) : value;
}

// The start after `count` codes from `value`; a counter that cannot go on stays where it stopped.
QString AdvancedSN(QString value, qsizetype count, int step, const QString& alphabet)
{
  // Example: start "5", step 1, count 3 in decimal gives "8"; once IncSNText gives nothing, the
  // remaining steps leave the value as it is.
  for (; count > 0; --count)
    value = IncSNText(value, step, alphabet).value_or(value);
  return StartText(value, alphabet);
}

} // namespace

// Rows are added in a fixed order that UpdateMsg's label table follows row by row, so a new row
// needs its entry there at the same place; the row texts set here are only placeholders.
TFmBatchGenNoRepeat::TFmBatchGenNoRepeat(QWidget* parent) : TKoloForm(parent)
{
  cmbFieldName = new QComboBox(this);
  for (int i = 1; i <= 20; ++i)
    cmbFieldName->addItem(QString());
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("LabelField"), cmbFieldName);
  ckIsDate1 = new QCheckBox(this);
  ckIsDate2 = new QCheckBox(this);
  cmbDateFmt1 = new QComboBox(this);
  cmbDateFmt2 = new QComboBox(this);
  for (const char* format : KDateFormats) {
    cmbDateFmt1->addItem(QString::fromLatin1(format));
    cmbDateFmt2->addItem(QString::fromLatin1(format));
  }
  // One form row of an edit, its date check box, the date format and a "..." button that fills the
  // edit via GetDate.
  auto dateRow = [this](QLineEdit* edit, QCheckBox* check, QComboBox* format, int which) {
    auto* row = new QHBoxLayout;
    auto* button = new QPushButton(QStringLiteral("..."), this);
    connect(button, &QPushButton::clicked, this, [this, which] { GetDate(which); });
    row->addWidget(edit, 1);
    row->addWidget(check);
    row->addWidget(format);
    row->addWidget(button);
    return row;
  };
  for (int i = 0; i < 3; ++i) {
    txtPrefix[i] = new QLineEdit(this);
    txtSuffix[i] = new QLineEdit(this);
  }
  for (int i = 0; i < 3; ++i) {
    if (i == 1)
      form->addRow(QStringLiteral("LabelPrefix2"), dateRow(txtPrefix[i], ckIsDate1, cmbDateFmt1, 1));
    else
      form->addRow(QStringLiteral("LabelPrefix%1").arg(i + 1), txtPrefix[i]);
  }
  txtLen = new QLineEdit(this);
  txtStart = new QLineEdit(this);
  // Any step down to the int minimum is allowed; zero is refused only when OK is pressed.
  txtStep = SpinBox(this, std::numeric_limits<int>::min());
  txtCnt = SpinBox(this, 0, TLabelBatchGenNoRepeat::KMaxCount);
  cmbStyle = new QComboBox(this);
  // Five styles; index 4 is the one whose alphabet comes from txtCharsUsed, which ActionOKExecute
  // checks.
  cmbStyle->addItems({QString(), QString(), QString(), QString(), QString()});
  txtCharsUsed = new QLineEdit(this);
  form->addRow(QStringLiteral("LabelLen"), txtLen);
  form->addRow(QStringLiteral("LabelInitValue"), txtStart);
  form->addRow(QStringLiteral("LabelStep"), txtStep);
  form->addRow(QStringLiteral("LabelRadix"), cmbStyle);
  form->addRow(QStringLiteral("LabelChars"), txtCharsUsed);
  for (int i = 0; i < 3; ++i) {
    if (i == 1)
      form->addRow(QStringLiteral("LabelSuffix2"), dateRow(txtSuffix[i], ckIsDate2, cmbDateFmt2, 2));
    else
      form->addRow(QStringLiteral("LabelSuffix%1").arg(i + 1), txtSuffix[i]);
  }
  form->addRow(QStringLiteral("LabelNum"), txtCnt);
  auto* ok = new QPushButton(this);
  ok->setObjectName("ActionOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName("ActionCancel");
  connect(ok, &QPushButton::clicked, this, &TFmBatchGenNoRepeat::ActionOKExecute);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  // Failures during generation are shown through FShowMessage, a message box unless replaced.
  FShowMessage = ShowMsgBox;
  UpdateMsg();
}

void TFmBatchGenNoRepeat::UpdateMsg()
{
  setWindowTitle(LangText(QStringLiteral("Caption"), "批量生成数据"));
  const QString field = LangText(QStringLiteral("sMsgField"), "字段");
  for (int i = 0; i < 20; ++i)
    cmbFieldName->setItemText(i, field + QString::number(i + 1));
  auto* form = findChild<QFormLayout*>();
  const std::pair<const char*, const char*> labels[] = {
    {"LabelField", "字段"},         {"LabelPrefix1", "前缀1"}, {"LabelPrefix2", "前缀2"}, {"LabelPrefix3", "前缀3"},
    {"LabelLen", "变化数据长度"},    {"LabelInitValue", "变化数据初始值"}, {"LabelStep", "变化增量"},
    {"LabelRadix", "进制"},         {"LabelChars", "字符序列"}, {"LabelSuffix1", "后缀1"}, {"LabelSuffix2", "后缀2"},
    {"LabelSuffix3", "后缀3"},      {"LabelNum", "生成数据笔数"}};
  // Each form row's label is matched to labels[row] by its position, not by its placeholder text.
  for (int row = 0; form && row < form->rowCount(); ++row)
    if (auto* item = form->itemAt(row, QFormLayout::LabelRole))
      if (auto* label = qobject_cast<QLabel*>(item->widget()))
        label->setText(LangText(QString::fromLatin1(labels[row].first), labels[row].second));
  ckIsDate1->setText(LangText(QStringLiteral("ckIsDate1"), "日期"));
  ckIsDate2->setText(LangText(QStringLiteral("ckIsDate2"), "日期"));
  findChild<QPushButton*>("ActionOK")->setText(LangText(QStringLiteral("ActionOK"), "确定"));
  findChild<QPushButton*>("ActionCancel")->setText(LangText(QStringLiteral("ActionCancel"), "取消"));
  // Chinese style names are used when no settings are loaded or the language is CHINESE.
  const bool chinese = !gSet || gSet->Language == QLatin1String("CHINESE");
  const QStringList styles = chinese ? QStringList{QString::fromUtf8("十进制(0-9)"), QString::fromUtf8("十六进制(0-9,A-F)"),
                                                   QString::fromUtf8("36进制(0-9,A-Z)"),
                                                   QString::fromUtf8("34进制(0-9,A-Z,去IO)"), QString::fromUtf8("自定义")}
                                     : QStringList{"Decimal(0-9)", "Hexadecimal(0-9,A-F)", "Base 36(0-9,A-Z)",
                                                   QString::fromUtf8("Base 34(0-9,A-Z,去IO)"), "User define"};
  for (int i = 0; i < 5; ++i)
    cmbStyle->setItemText(i, styles[i]);
}

void TFmBatchGenNoRepeat::SetData(TLabelBatchGenNoRepeat* set, TLabelPrint* label)
{
  aSet = set;
  aLabel = label;
  ReadSetting();
}

void TFmBatchGenNoRepeat::ReadSetting()
{
  if (!aSet)
    return;
  // Stored indexes are clamped to the ranges the widgets hold, so a bad stored value selects the
  // nearest item.
  cmbFieldName->setCurrentIndex(std::clamp(aSet->FieldIndex, 0, 19));
  const QString* prefixes[] = {&aSet->Prefix1, &aSet->Prefix2, &aSet->Prefix3};
  const QString* suffixes[] = {&aSet->Suffix1, &aSet->Suffix2, &aSet->Suffix3};
  for (int i = 0; i < 3; ++i) {
    txtPrefix[i]->setText(*prefixes[i]);
    txtSuffix[i]->setText(*suffixes[i]);
  }
  // The date flags are stored as 1 or 0.
  ckIsDate1->setChecked(aSet->IsDate1 == 1);
  ckIsDate2->setChecked(aSet->IsDate2 == 1);
  cmbDateFmt1->setCurrentIndex(std::clamp(aSet->DateFmt1, 0, 8));
  cmbDateFmt2->setCurrentIndex(std::clamp(aSet->DateFmt2, 0, 8));
  txtLen->setText(QString::number(aSet->SNLen));
  txtStart->setText(aSet->ValueFirst);
  txtStep->setValue(aSet->ValueStep);
  txtCnt->setValue(std::clamp(aSet->Count, 0, TLabelBatchGenNoRepeat::KMaxCount));
  cmbStyle->setCurrentIndex(std::clamp(aSet->Style, 0, 4));
  txtCharsUsed->setText(aSet->CharsUsed);
}

void TFmBatchGenNoRepeat::SaveSetting()
{
  if (!aSet)
    return;
  aSet->FieldIndex = cmbFieldName->currentIndex();
  QString* prefixes[] = {&aSet->Prefix1, &aSet->Prefix2, &aSet->Prefix3};
  QString* suffixes[] = {&aSet->Suffix1, &aSet->Suffix2, &aSet->Suffix3};
  for (int i = 0; i < 3; ++i) {
    *prefixes[i] = txtPrefix[i]->text().trimmed();
    *suffixes[i] = txtSuffix[i]->text().trimmed();
  }
  aSet->IsDate1 = ckIsDate1->isChecked() ? 1 : 0;
  aSet->IsDate2 = ckIsDate2->isChecked() ? 1 : 0;
  aSet->DateFmt1 = cmbDateFmt1->currentIndex();
  aSet->DateFmt2 = cmbDateFmt2->currentIndex();
  // An unreadable length becomes 5, then is kept within 0..KMaxSNLen.
  aSet->SNLen = std::clamp(IntOr(txtLen->text(), 5), 0, KMaxSNLen);
  aSet->ValueFirst = txtStart->text();
  aSet->ValueStep = txtStep->value();
  aSet->Count = txtCnt->value();
  aSet->Style = cmbStyle->currentIndex();
  aSet->CharsUsed = txtCharsUsed->text().trimmed();
}

// Saves before and after so that the set holds the date code written into the second prefix or
// suffix; nothing is written unless that side's date box is checked.
void TFmBatchGenNoRepeat::GetDate(int which)
{
  SaveSetting();
  QCheckBox* check = which == 1 ? ckIsDate1 : ckIsDate2;
  QComboBox* format = which == 1 ? cmbDateFmt1 : cmbDateFmt2;
  if (check->isChecked())
    (which == 1 ? txtPrefix[1] : txtSuffix[1])->setText(FormatDateCode(format->currentText(), QDateTime::currentDateTime()));
  SaveSetting();
}

void TFmBatchGenNoRepeat::ActionOKExecute()
{
  TLabelSN sn;
  sn.Style = cmbStyle->currentIndex();
  // For a user-defined alphabet the edit is replaced by SortUniqueChars' result, which must still
  // hold at least two characters.
  if (sn.Style == 4) {
    const QString chars = txtCharsUsed->text().trimmed();
    if (chars.isEmpty())
      throw EVantrelError(LangText(QStringLiteral("sMsgCharacterCannotEmpty"), "字符序列不能为空"));
    txtCharsUsed->setText(SortUniqueChars(chars));
    if (txtCharsUsed->text().size() < 2)
      throw EVantrelError(LangText(QStringLiteral("sMsgCharacterNum2"), "字符序列字符数量不能小于2"));
  }
  sn.CharsUsed = txtCharsUsed->text();
  const QString alphabet = sn.Alphabet();
  const QString start = txtStart->text().trimmed();
  if (start.isEmpty())
    throw EVantrelError(LangText(QStringLiteral("sMsgCurValueCannotEmpty"), "当前值不能为空"));
  for (const QChar c : start)
    if (!alphabet.contains(c))
      throw EVantrelError(LangText(QStringLiteral("sMsgCurValueError"), "当前值存在不合法字符"));
  if (txtStep->value() == 0)
    throw EVantrelError(LangText(QStringLiteral("sMsgStepCannotEmpty"), "变化增量不能为0"));
  // Measured against the length that is stored, so no counter outgrows the longest one.
  if (std::clamp(IntOr(txtLen->text(), 0), 0, KMaxSNLen) < start.size())
    throw EVantrelError(LangText(QStringLiteral("sMsgLengthError"), "当前值长度不能<序列号长度"));
  // Counting down, the run and the start value it leaves for the next run stay at zero or above.
  const int64_t down = -int64_t(txtStep->value());
  // Example: decimal start "10", step -3: a count of 4 needs 12 and is refused, a count of 3 needs
  // 9 and runs.
  if (down > 0 && SNTextToNum(start, alphabet) < uint64_t(down) * uint64_t(txtCnt->value()))
    throw EVantrelError(LangText(QStringLiteral("sMsgBelowZero"), "变化增量与生成数据笔数会使变化数据小于0"));
  SaveSetting();
  // SaveSetting keeps the start untrimmed; the trimmed one replaces it.
  aSet->ValueFirst = start;
  QString value = start;
  // Example: field index 0 gives "field1".
  const QString field = QStringLiteral("field%1").arg(aSet->FieldIndex + 1);
  std::optional<TSharedCodeWriter> shared;
  try {
    if (FShared)
      shared.emplace(*FShared, field);
    // Nothing is generated when there is neither a target nor a shared table.
    for (int i = 0; i < aSet->Count && (FTarget || FShared); ++i) {
      const QString code = aSet->Prefix1 + aSet->Prefix2 + aSet->Prefix3 +
                           PadSNText(value, aSet->SNLen, sn.PadChar()) + aSet->Suffix1 + aSet->Suffix2 + aSet->Suffix3;
      // The next value is worked out before the code is stored, so a store that throws has already
      // moved the start past the refused code.
      const std::optional<QString> next = IncSNText(value, aSet->ValueStep, alphabet);
      // A counter that would fall below zero ends the run; a refused code still
      // moves the start on.
      value = next.value_or(value);
      if (shared)
        shared->Append(code);
      else
        AppendRecord(field, code);
      if (!next)
        break;
    }
    // The last, partly filled transaction is committed here; a failure goes to the catch block
    // like any other.
    if (shared)
      shared->Commit();
  } catch (const std::exception& e) {
    // Records of the target still being edited are dropped when a store fails.
    if (!FShared)
      FTarget->Cancel();
    if (shared) {
      // Codes still open are stored (the first failure is the one shown); the next run starts right
      // after what was stored, even when a failed commit left the rest of its codes out.
      try {
        shared->Commit();
      } catch (const std::exception&) {
      }
      // In the loop the value may be ahead of what was stored, since a rolled-back transaction can
      // leave codes out, so it is recomputed from the start and the count Done reports.
      value = AdvancedSN(start, shared->Done(), aSet->ValueStep, alphabet);
    }
    const QString message = QString::fromUtf8(e.what());
    // A unique-constraint failure is shown as the repeated-data text instead of the database's
    // message.
    if (message.contains(QLatin1String("UNIQUE constraint")))
      FShowMessage(LangText(QStringLiteral("sMsgField1Repeat"), "字段1不允许有重复数据"),
                   LangText(QStringLiteral("sMsgError"), "错误"));
    else
      FShowMessage(message, QString());
  }
  // The shared rows are opened again whether the run succeeded or not.
  if (FShared)
    FShared->OpenSharedRows();
  // The start for the next run is never empty: an empty one becomes the alphabet's first
  // character.
  aSet->ValueFirst = StartText(value, alphabet);
  txtStart->setText(aSet->ValueFirst.trimmed());
  // The dialog closes as accepted even after a failure was shown.
  accept();
}

// Each code becomes one record of the target, posted on its own.
void TFmBatchGenNoRepeat::AppendRecord(const QString& field, const QString& code)
{
  FTarget->Append();
  FTarget->SetFieldValue(field, code);
  FTarget->Post();
}
