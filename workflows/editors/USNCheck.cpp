/*
 * Checks and converts the fields of a serial number for both the serial list and the stand-alone
 * serial dialog. TSNFields carries the fields as text: FromRow and FromSN fill it, and ToRow and
 * FillSN write it out, turning length and step into numbers with fallbacks. CheckSNFields trims
 * every field and caps a numeric length, then runs the checks in a fixed order and throws
 * EVantrelError with the first broken rule. It also completes fields: custom characters lose their
 * repeats, and an empty current value takes the first value. The mode decides how characters are
 * handled and whether the name must be new in the document.
 */
#include "workflows/editors/USNCheck.h"

#include <QList>
#include <algorithm>

#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/UXmlNode.h"
#include "platform/UError.h"
#include "workflows/editors/UListEditor.h"

namespace {

int ToInt(const QString& text, int fallback)
{
  // Example: 12 gives 12, while 12a or an empty text gives the fallback.
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

[[noreturn]] void Fail(QString TGLang::*msg, const char* builtIn)
{
  // The language member's text is used when there is a language object, else the built-in UTF-8
  // text.
  throw EVantrelError(GLangMsg(msg, QString::fromUtf8(builtIn)));
}

// The printed length as the label file reads it back: 0 to 100 characters.
int SNLenOf(const QString& text)
{
  // Example: a text above KMaxSNLen gives KMaxSNLen, -3 gives 0, and an unreadable text gives 5.
  return std::clamp(ToInt(text, 5), 0, KMaxSNLen);
}

// Each character (a whole code point) once, in the order typed.
QString WithoutRepeats(const QString& chars)
{
  QList<uint> once;
  // Working on UCS-4 counts a character outside the basic plane as one, not as two halves.
  // Example: aabca gives abc.
  for (const uint c : chars.toUcs4())
    if (!once.contains(c)) once.push_back(c);
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(once.constData()), once.size());
}

void CheckRequired(const TSNFields& f, const std::function<QString(const QString&)>& FieldLabel)
{
  // The first empty field in this order is the one named; Prefix, Suffix, ValueCur and CharUsed
  // may be empty.
  const std::pair<const char*, const QString*> required[] = {
    {"NAME", &f.Name}, {"SNLen", &f.SNLen}, {"ValueFirst", &f.ValueFirst}, {"ValueStep", &f.ValueStep},
    {"ValueLast", &f.ValueLast}};
  for (const auto& [field, value] : required)
    if (value->isEmpty())
      throw EVantrelError(FieldLabel(QString::fromLatin1(field)) +
                          GLangMsg(&TGLang::sMsgCannotEmpty, QStringLiteral("不能为空")));
}

// Custom characters: present and at least two distinct ones. The list keeps them sorted; the
// stand-alone dialog keeps the order typed. Either way each character counts once, since a repeated
// one would make serial values repeat.
void CheckCustomChars(TSNFields& f, bool sort)
{
  // Only Style 4 has its characters checked and rewritten.
  if (f.Style != 4)
    return;
  if (f.CharUsed.isEmpty())
    Fail(&TGLang::sMsg2, "字符序列不能为空");
  f.CharUsed = sort ? SortUniqueChars(f.CharUsed) : WithoutRepeats(f.CharUsed);
  // The count is taken after repeats are removed, so aaa fails as a single character.
  if (SNTextLength(f.CharUsed) < 2)
    Fail(&TGLang::sMsg3, "字符序列字符数量不能小于2");
}

void CheckNameFree(const TSNFields& f, TLabelPrint* doc)
{
  if (!doc)
    return;
  for (const auto& sn : doc->SNs())
    if (sn->Name == f.Name)
      Fail(&TGLang::sMsgSNNameAlreadyExist, "该序号已存在");
}

// Each row holds one value field and its messages for empty, outside the alphabet, and longer than
// the serial length.
struct TValueRule {
  const QString TSNFields::*Value;
  QString TGLang::*Empty;
  const char* EmptyText;
  QString TGLang::*Invalid;
  const char* InvalidText;
  QString TGLang::*TooLong;
  const char* TooLongText;
};

const TValueRule KValueRules[] = {
  {&TSNFields::ValueFirst, &TGLang::sMsg4, "起始值不能为空", &TGLang::sMsg5, "起始值存在不合法字符", &TGLang::sMsg17,
   "起始值长度不能大于序列号长度"},
  {&TSNFields::ValueLast, &TGLang::sMsg6, "结束值不能为空", &TGLang::sMsg7, "结束值存在不合法字符", &TGLang::sMsg18,
   "结束值长度不能大于序列号长度"},
  {&TSNFields::ValueCur, &TGLang::sMsg8, "当前值不能为空", &TGLang::sMsg9, "当前值存在不合法字符", &TGLang::sMsg19,
   "当前值长度不能大于序列号长度"},
};

// a must not lie past b in the step's direction.
struct TOrderRule {
  const QString TSNFields::*A;
  const QString TSNFields::*B;
  QString TGLang::*Up;
  const char* UpText;
  QString TGLang::*Down;
  const char* DownText;
};

const TOrderRule KOrderRules[] = {
  {&TSNFields::ValueFirst, &TSNFields::ValueLast, &TGLang::sMsg11, "当每次增加值大于0时, 起始值不能大于结束值",
   &TGLang::sMsg12, "当每次增加值小于0时, 起始值不能小于结束值"},
  {&TSNFields::ValueCur, &TSNFields::ValueLast, &TGLang::sMsg13, "当每次增加值大于0时, 当前值不能大于结束值",
   &TGLang::sMsg14, "当每次增加值小于0时, 当前值不能小于结束值"},
  {&TSNFields::ValueFirst, &TSNFields::ValueCur, &TGLang::sMsg15, "当每次增加值大于0时, 起始值不能大于当前值",
   &TGLang::sMsg16, "当每次增加值小于0时, 起始值不能小于当前值"},
};

void CheckValues(const TSNFields& f)
{
  // A throwaway serial supplies the alphabet that the style and characters allow.
  TLabelSN probe;
  probe.Style = f.Style;
  probe.CharsUsed = f.CharUsed;
  const QString alphabet = probe.Alphabet();
  for (const TValueRule& rule : KValueRules) {
    const QString& value = f.*rule.Value;
    if (value.isEmpty())
      Fail(rule.Empty, rule.EmptyText);
    if (!SNInAlphabet(value, alphabet))
      Fail(rule.Invalid, rule.InvalidText);
  }
  // A step that is not a number counts as 0 and fails like a zero step.
  const int step = ToInt(f.ValueStep, 0);
  if (step == 0)
    Fail(&TGLang::sMsg10, "每次增加值不能为0");
  for (const TOrderRule& rule : KOrderRules) {
    // Example: with step 1, a positive comparison of first against last fails the first rule; with
    // step -1, the same pair passes.
    const int order = CompareSNText(f.*rule.A, f.*rule.B, alphabet);
    if (step > 0 && order > 0)
      Fail(rule.Up, rule.UpText);
    if (step < 0 && order < 0)
      Fail(rule.Down, rule.DownText);
  }
  // The length check comes after the order checks, so a value that is both out of order and too
  // long reports the order. A non-numeric length counts as 0.
  const int length = ToInt(f.SNLen, 0);
  for (const TValueRule& rule : KValueRules)
    if (SNTextLength(f.*rule.Value) > length)
      Fail(rule.TooLong, rule.TooLongText);
}

} // namespace

TSNFields TSNFields::FromRow(const TListRow& row)
{
  TSNFields f;
  // Numbers stored in the row come back as text, so every check works on strings.
  f.Name = row.value("NAME").toString();
  f.Prefix = row.value("Prefix").toString();
  f.Suffix = row.value("Suffix").toString();
  f.SNLen = row.value("SNLen").toString();
  f.ValueFirst = row.value("ValueFirst").toString();
  f.ValueStep = row.value("ValueStep").toString();
  f.ValueLast = row.value("ValueLast").toString();
  f.ValueCur = row.value("ValueCur").toString();
  f.ActionEnd = row.value("ActionEnd").toInt();
  f.LastJump4 = row.value("LastJump4").toBool();
  f.Style = row.value("Style").toInt();
  f.CharUsed = row.value("CharUsed").toString();
  return f;
}

TSNFields TSNFields::FromSN(const TLabelSN& sn)
{
  TSNFields f;
  f.Name = sn.Name;
  f.Prefix = sn.Prefix;
  f.Suffix = sn.Suffix;
  f.SNLen = QString::number(sn.SNLen);
  f.ValueFirst = sn.ValueFirst;
  f.ValueStep = QString::number(sn.ValueStep);
  f.ValueLast = sn.ValueLast;
  f.ValueCur = sn.ValueCur;
  f.ActionEnd = sn.ActionEnd;
  f.LastJump4 = sn.LastJump4;
  f.Style = sn.Style;
  f.CharUsed = sn.CharsUsed;
  return f;
}

void TSNFields::ToRow(TListRow& row) const
{
  row["NAME"] = Name;
  row["Prefix"] = Prefix;
  row["Suffix"] = Suffix;
  // The length is stored capped, and the step is stored as a number, 1 when its text is not one.
  row["SNLen"] = SNLenOf(SNLen);
  row["ValueFirst"] = ValueFirst;
  row["ValueStep"] = ToInt(ValueStep, 1);
  row["ValueLast"] = ValueLast;
  row["ValueCur"] = ValueCur;
  row["ActionEnd"] = ActionEnd;
  row["LastJump4"] = LastJump4;
  row["Style"] = Style;
  row["CharUsed"] = CharUsed;
}

void TSNFields::FillSN(TLabelSN& sn) const
{
  sn.Name = Name;
  sn.Prefix = Prefix;
  sn.Suffix = Suffix;
  sn.SNLen = SNLenOf(SNLen);
  sn.ValueFirst = ValueFirst;
  sn.ValueStep = ToInt(ValueStep, 1);
  sn.ValueLast = ValueLast;
  sn.ValueCur = ValueCur;
  sn.ActionEnd = ActionEnd;
  sn.LastJump4 = LastJump4;
  sn.Style = Style;
  TLabelSN probe;
  probe.Style = Style;
  // The serial keeps the alphabet built from the characters without repeats, not the characters as
  // typed.
  probe.CharsUsed = WithoutRepeats(CharUsed);
  sn.CharsUsed = probe.Alphabet();
  sn.IsUsed = 0;
}

void CheckSNFields(TSNFields& f, TSNCheckMode mode, TLabelPrint* doc,
                   const std::function<QString(const QString& field)>& FieldLabel)
{
  // Fields are trimmed in place, so the caller also sees the trimmed values.
  for (QString* text : {&f.Name, &f.Prefix, &f.Suffix, &f.SNLen, &f.ValueFirst, &f.ValueStep, &f.ValueLast,
                        &f.ValueCur, &f.CharUsed})
    *text = text->trimmed();
  // A length beyond what a label file keeps is capped now, not when the label is opened again.
  bool numeric = false;
  f.SNLen.toInt(&numeric);
  // A non-numeric length is left as typed and fails later as 0.
  if (numeric)
    f.SNLen = QString::number(SNLenOf(f.SNLen));
  const bool list = mode != TSNCheckMode::Free;
  // In the list, characters are sorted and lose their repeats before the required-field check.
  if (list)
    CheckCustomChars(f, true);
  CheckRequired(f, FieldLabel);
  // An empty current value is not an error: it starts at the first value.
  if (f.ValueCur.isEmpty())
    f.ValueCur = f.ValueFirst;
  // The stand-alone dialog checks its characters after the required fields, keeping their typed
  // order.
  if (!list)
    CheckCustomChars(f, false);
  // Editing a list row skips this check, so the row may keep its own name.
  if (mode != TSNCheckMode::ListEdit)
    CheckNameFree(f, doc);
  CheckValues(f);
}
