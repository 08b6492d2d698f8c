/*
 * Turns the tag syntax in a label's texts into values and answers which tags a label uses.
 * ExpandTags replaces each tag kind in a fixed order and then expression tags. Evaluating an
 * expression in EvaluateExp expands further texts, so it recurses back into ExpandTags;
 * TTextScope, TExpGuard, FTextDepth, FExpValues, FExpsInEvaluation and FExpInRing carry state
 * across that recursion. CountExpanded charges every expanded text and expression value to the
 * FExpanded budget, and RunValuePass turns an overrun into RefuseLabelValue, which clears every
 * computed value and throws.
 */
#include "model/ULabelPrint.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QUuid>
#include <algorithm>

#include "formats/URecordCursor.h"
#include "model/UDateFormat.h"
#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "model/ULabelCheck.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelSaveItem.h"
#include "model/ULabelTxtData.h"
#include "model/USqlFieldSource.h"
#include "model/USqlSource.h"
#include "model/UTagEngine.h"
#include "platform/UError.h"

namespace {

// Opener and closer of one tag kind; the content between them is the tag's argument.
struct TTagKind {
  QString Opener;
  QString Closer;
};

const TTagKind KControl{QStringLiteral("[#{"), QStringLiteral("}#]")};
const TTagKind KDate{QStringLiteral("[#@"), QStringLiteral("@#]")};
const TTagKind KPara{QStringLiteral("[#%"), QStringLiteral("%#]")};
const TTagKind KSN{QStringLiteral("[#&"), QStringLiteral("&#]")};
const TTagKind KField{QStringLiteral("[#("), QStringLiteral(")#]")};
const TTagKind KSql{QStringLiteral("[#$"), QStringLiteral("$#]")};
const TTagKind KSysVar{QStringLiteral("[#<"), QStringLiteral(">#]")};
const TTagKind KTxt{QStringLiteral("[#T"), QStringLiteral("T#]")};
const TTagKind KAi{QStringLiteral("[#A"), QStringLiteral("A#]")};
const TTagKind KExp{QStringLiteral("[#?"), QStringLiteral("?#]")};

bool Has(const QString& sTxt, const TTagKind& kind)
{
  return HasTag(sTxt, kind.Opener, kind.Closer);
}

// Expanded values are bounded as stored ones are: no step of an expansion passes an element's limit.
QString Replace(const QString& sTxt, const TTagKind& kind, const std::function<QString(const QString&)>& valueOf)
{
  return ReplaceTags(sTxt, kind.Opener, kind.Closer, valueOf, KMaxElementValue);
}

bool IsTextClass(const TLabelItem* item)
{
  return item->ClassName() == u"TLabelText";
}

bool IsBarcodeClass(const TLabelItem* item)
{
  return item->ClassName() == u"TLabelBar1D" || item->ClassName() == u"TLabelBar2D";
}

QString NewGuidText()
{
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The piece of a data-table field that a tag's arguments ask for.
QString FieldPiece(const QString& v, const QStringList& parts)
{
  // parts[0] is the field name. Two parts take the text from one position on. Three parts take a
  // piece by position and length, or, with B as the second part, ask TextLeft for n minus the
  // count: 7 − 2 = 5 for a 7-character value and F,B,2. Four parts with B take TextPiece at n − a
  // − l: 10 − 3 − 4 = 3 for F,B,3,4. Any other shape gives the whole value.
  const int n = static_cast<int>(v.size());
  const bool fromEnd = parts.size() >= 3 && parts[1] == u"B";
  if (parts.size() == 2)
    return TextPieceFrom(v, TagArgInt(parts[1]));
  if (parts.size() == 3 && !fromEnd)
    return TextPiece(v, TagArgInt(parts[1]), TagArgInt(parts[2]));
  if (parts.size() == 3)
    return TextLeft(v, n - TagArgInt(parts[2]));
  if (parts.size() == 4 && fromEnd) {
    const int l = TagArgInt(parts[3]);
    return TextPiece(v, n - TagArgInt(parts[2]) - l, l);
  }
  return v;
}

// A message text of the current language, or its built-in text when none is loaded.
QString LangText(QString TGLang::*text, const char16_t* builtIn)
{
  return gLang && !(gLang->*text).isEmpty() ? gLang->*text : QString::fromUtf16(builtIn);
}

// Pops the evaluation guard also when a lookup throws.
class TExpGuard {
public:
  // Pushes the expression and a false ring flag as one frame. InRing reads the top frame, which is
  // this guard's own while the evaluation it brackets runs.
  TExpGuard(std::vector<const TLabelExp*>& stack, std::vector<bool>& ring, const TLabelExp* exp)
    : FStack(stack), FRing(ring)
  {
    FStack.push_back(exp);
    FRing.push_back(false);
  }
  ~TExpGuard()
  {
    FStack.pop_back();
    FRing.pop_back();
  }
  TExpGuard(const TExpGuard&) = delete;
  TExpGuard& operator=(const TExpGuard&) = delete;
  bool InRing() const { return FRing.back(); }

private:
  std::vector<const TLabelExp*>& FStack;
  std::vector<bool>& FRing;
};

// The outermost evaluation of a text (or of an expression on its own) starts and ends with no
// expression values known; outside a pass of re-evaluation it starts a budget of its own.
class TTextScope {
public:
  // Depth goes from 0 to 1 only at the outermost entry; nested scopes opened by expressions within
  // the text share its cache and budget.
  TTextScope(int& depth, TExpValues& values, qsizetype& expanded, bool inPass) : FDepth(depth), FValues(values)
  {
    if (FDepth++ == 0) {
      FValues.clear();
      if (!inPass)
        expanded = 0;
    }
  }
  ~TTextScope()
  {
    if (--FDepth == 0)
      FValues.clear();
  }
  TTextScope(const TTextScope&) = delete;
  TTextScope& operator=(const TTextScope&) = delete;

private:
  int& FDepth;
  TExpValues& FValues;
};

} // namespace

QString TLabelPrint::GetTextValue(const QString& sTxt, bool IsGS1) const
{
  return ExpandTags(sTxt, IsGS1, nullptr);
}

QString TLabelPrint::GetTextValue(const QString& sTxt, bool IsGS1, int GS1Template) const
{
  return ExpandTags(sTxt, IsGS1, &GS1Template);
}

QString TLabelPrint::ExpandTags(const QString& sTxt, bool IsGS1, const int* GS1Template) const
{
  // The kind tests read sTxt, but each replacement works on s. So when the input holds a kind,
  // tags of that kind brought in by earlier values are replaced too: with P valued [#&T&#], the
  // input [#%P%#][#&S&#] expands both T and S.
  const TTextScope scope(FTextDepth, FExpValues, FExpanded, FUpdatingValues);
  // A kind runs only when the input itself holds it, so later kinds inside values stay literal.
  QString s = sTxt;
  if (IsUseControlChar(sTxt))
    s = ReplaceControlChar(s);
  if (IsUseDateChar(sTxt))
    s = ReplaceDateChar(s);
  if (IsUseParaChar(sTxt))
    s = ReplaceParaChar(s);
  if (IsUseSNChar(sTxt))
    s = ReplaceSNChar(s);
  if (IsUseTableFieldChar(sTxt))
    s = ReplaceTableFieldChar(s);
  if (IsUseSqlFieldChar(sTxt))
    s = ReplaceSqlFieldChar(s);
  if (IsUseSysVarChar(sTxt))
    s = ReplaceSysVarChar(s, IsGS1);
  if (IsUseTxtFieldChar(sTxt))
    s = ReplaceTxtFieldChar(s);
  if (IsUseAiChar(sTxt))
    s = GS1Template ? ReplaceAiChar(s, *GS1Template) : ReplaceAiChar(s);
  // Expression tags are always looked for, so one brought in by any earlier value is evaluated.
  s = ReplaceExpChar(s, IsGS1);
  // Charges the final length on top of what EvaluateExp already charged: a 100-character
  // expression value in a 120-character text counts 100 plus 120, and the expression's operand
  // texts are charged as well.
  CountExpanded(s.size());
  return s;
}

bool TLabelPrint::IsUseControlChar(const QString& sTxt) const { return Has(sTxt, KControl); }
bool TLabelPrint::IsUseDateChar(const QString& sTxt) const { return Has(sTxt, KDate); }
bool TLabelPrint::IsUseParaChar(const QString& sTxt) const { return Has(sTxt, KPara); }
bool TLabelPrint::IsUseSNChar(const QString& sTxt) const { return Has(sTxt, KSN); }
bool TLabelPrint::IsUseTableFieldChar(const QString& sTxt) const { return Has(sTxt, KField); }
bool TLabelPrint::IsUseSqlFieldChar(const QString& sTxt) const { return Has(sTxt, KSql); }
bool TLabelPrint::IsUseSysVarChar(const QString& sTxt) const { return Has(sTxt, KSysVar); }
bool TLabelPrint::IsUseTxtFieldChar(const QString& sTxt) const { return Has(sTxt, KTxt); }
bool TLabelPrint::IsUseAiChar(const QString& sTxt) const { return Has(sTxt, KAi); }

QString TLabelPrint::ReplaceControlChar(const QString& sTxt) const
{
  return Replace(sTxt, KControl, [](const QString& c) {
    // The cast cuts the number that StrToIntHexDef returns to one UTF-16 code unit, keeping only
    // its low 16 bits.
    return QString(QChar(static_cast<char16_t>(StrToIntHexDef(c))));
  });
}

QString TLabelPrint::ReplaceDateChar(const QString& sTxt) const
{
  // NowDateTime is read once per tag, so two date tags in one text can see different moments.
  return Replace(sTxt, KDate, [](const QString& c) { return FormatDateCode(c, NowDateTime()); });
}

QString TLabelPrint::ReplaceParaChar(const QString& sTxt) const
{
  return Replace(sTxt, KPara, [this](const QString& c) {
    // Commas split the content, so a parameter name cannot contain one. Two parts take the text
    // from a position on and three take a piece by position and length; any other count gives the
    // whole value. An unknown name gives empty text.
    const QStringList parts = c.split(u',');
    const QString v = GetParaValue(parts[0]);
    if (parts.size() == 2)
      return TextPieceFrom(v, TagArgInt(parts[1]));
    if (parts.size() == 3)
      return TextPiece(v, TagArgInt(parts[1]), TagArgInt(parts[2]));
    return v;
  });
}

QString TLabelPrint::ReplaceSNChar(const QString& sTxt) const
{
  return Replace(sTxt, KSN, [this](const QString& c) { return GetSNValue(c); });
}

QString TLabelPrint::ReplaceTableFieldChar(const QString& sTxt) const
{
  return Replace(sTxt, KField, [this](const QString& c) {
    const QStringList parts = c.split(u',');
    return FieldPiece(GetFieldValue(parts[0]), parts);
  });
}

QString TLabelPrint::ReplaceSqlFieldChar(const QString& sTxt) const
{
  return Replace(sTxt, KSql, [this](const QString& c) { return GetSqlFieldValue(c); });
}

QString TLabelPrint::ReplaceSysVarChar(const QString& sTxt, bool IsGS1) const
{
  return Replace(sTxt, KSysVar, [this, IsGS1](const QString& c) {
    // Counter names match exactly, letter case included. An unknown name, or FUC1 without GS1,
    // gives empty text.
    const std::pair<const char16_t*, int64_t> counters[] = {
      {u"DataCnt", gDataCnt},   {u"DataIdx", gDataIdx}, {u"RepeatCnt", gRepeatCnt},
      {u"RepeatIdx", gRepeatIdx}, {u"PageCnt", gPageCnt}, {u"PageIdx", gPageIdx}};
    for (const auto& [name, value] : counters)
      if (c == QStringView(name))
        return QString::number(value);
    if (c == u"GUID") {
      // The GUID is made on first use and kept, so every GUID tag shows the same value until
      // NextGUID replaces it.
      if (FLabelGuid.isEmpty())
        FLabelGuid = NewGuidText();
      return FLabelGuid;
    }
    if (c == u"FUC1" && IsGS1)
      return QStringLiteral("&1;");
    return QString();
  });
}

QString TLabelPrint::ReplaceTxtFieldChar(const QString& sTxt) const
{
  return Replace(sTxt, KTxt, [this](const QString& c) { return GetTxtDataFieldValue(TagArgInt(c)); });
}

QString TLabelPrint::ReplaceAiChar(const QString& sTxt) const
{
  // Without a template, the tag markers are dropped and the content is kept as it is.
  return Replace(sTxt, KAi, [](const QString& c) { return c; });
}

QString TLabelPrint::ReplaceAiChar(const QString& sTxt, int GS1Template) const
{
  return Replace(sTxt, KAi, [GS1Template](const QString& c) {
    // Template 1 wraps the content in parentheses and template 2 also adds a space on each side;
    // any other template keeps the content bare.
    if (GS1Template == 1)
      return u'(' + c + u')';
    if (GS1Template == 2)
      return QStringLiteral(" (") + c + QStringLiteral(") ");
    return c;
  });
}

QString TLabelPrint::ReplaceExpChar(const QString& sTxt, bool IsGS1) const
{
  // One pass, innermost tags first: each closer takes the nearest opener still open, and the text
  // between them, inner values included, names the expression. Values are inserted literally.
  const QString& opener = KExp.Opener;
  const QString& closer = KExp.Closer;
  QString result;
  std::vector<qsizetype> open;  // positions of openers in result
  qsizetype i = 0;
  while (i < sTxt.size()) {
    const QStringView rest = QStringView(sTxt).mid(i);
    if (rest.startsWith(opener) && rest.mid(opener.size() - 1).startsWith(closer)) {
      // An opener must end before its closer begins: in "[#?#]" the closer is found first and "[#"
      // is plain text before it.
      result += rest.left(opener.size() - 1);
      i += opener.size() - 1;
    } else if (rest.startsWith(closer)) {
      if (open.empty())
        break;  // a closer without an opener ends the expansion; the rest stays as it is
      const qsizetype at = open.back();
      open.pop_back();
      // Example: in a[#?x[#?y?#]?#] the inner closer replaces [#?y with y's value V, leaving
      // a[#?xV, and the outer closer then looks up the expression named xV.
      const QString name = result.mid(at + opener.size());
      result.truncate(at);
      result += GetExpValue(name, IsGS1);
      // What lies before the outermost opener still open is final; beyond that, a name that long
      // names nothing.
      if ((open.empty() ? result.size() : open.front()) > KMaxElementValue || result.size() > 2 * KMaxElementValue)
        throw ETagValueTooLong(KMaxElementValue);
      i += closer.size();
    } else if (rest.startsWith(opener)) {
      // Positions are kept in result because inserted values make it differ from sTxt. An opener
      // that is never closed stays in the output as plain text.
      open.push_back(result.size());
      result += opener;
      i += opener.size();
    } else {
      result += sTxt.at(i);
      ++i;
    }
  }
  // After a break, this appends the unmatched closer and everything after it unchanged.
  result += QStringView(sTxt).mid(i);
  if (result.size() > KMaxElementValue)
    throw ETagValueTooLong(KMaxElementValue);
  return result;
}

QString TLabelPrint::GetParaValue(const QString& ParaName) const
{
  const TLabelPara* para = FindPara(ParaName);
  return para ? para->Value : QString();
}

QString TLabelPrint::GetFieldValue(const QString& FieldName) const
{
  return FieldName.isEmpty() ? QString() : DataSet().FieldText(FieldName);
}

QString TLabelPrint::GetSqlFieldValue(const QString& FieldName) const
{
  // Uses the label's own source when set, else the process-wide one; with neither, the result is
  // empty text.
  TSqlFieldSource* source = FSqlSource ? FSqlSource : ProcessSqlSource();
  return source ? source->GetSqlFieldValue(*FLabelSql, FieldName) : QString();
}

QString TLabelPrint::GetTxtDataFieldValue(int FieldIdx) const
{
  if (listTxtData.IsEmpty() || FieldIdx < 0)
    return QString();
  const int pos = FLabelTxtData->CurPos;
  if (pos < 0)
    return QString();
  const QChar delimiter = FLabelTxtData->Separator();
  const QString line = listTxtData.Line(std::min<qsizetype>(pos, listTxtData.Count() - 1));
  const QStringList fields = line.split(delimiter);
  return FieldIdx < fields.size() ? fields.at(FieldIdx) : QString();
}

QString TLabelPrint::GetExpValue(const QString& ExpName, bool IsGS1) const
{
  // The first expression with that exact name is used; no match gives empty text.
  for (const auto& exp : FExpItems)
    if (exp->Name == ExpName)
      return EvaluateExp(*exp, IsGS1);
  return QString();
}

QString TLabelPrint::EvaluateExp(TLabelExp& exp, bool IsGS1) const
{
  // Within one text an expression's value cannot change: it is worked out once, however many tags
  // and other expressions use it.
  const TTextScope scope(FTextDepth, FExpValues, FExpanded, FUpdatingValues);
  // Cached per expression and GS1 flag, since GS1 changes how system variables expand. A cache hit
  // also restores the operand values into exp, so its fields match this text.
  const auto key = std::make_pair(static_cast<const TLabelExp*>(&exp), IsGS1);
  if (const auto known = FExpValues.constFind(key); known != FExpValues.cend()) {
    exp.ParaA_Value = known->ParaA;
    exp.ParaB_Value = known->ParaB;
    exp.ParaC_Value = known->ParaC;
    exp.Value = known->Value;
    return exp.Value;
  }
  // A hand-edited label may hold a ring of expressions: the ring's members all stand for nothing.
  const auto inProgress = std::find(FExpsInEvaluation.begin(), FExpsInEvaluation.end(), &exp);
  if (inProgress != FExpsInEvaluation.end()) {
    // Marks the frames from the repeated expression up to the newest as a ring. Example: E1 uses
    // E2 and E2 uses E1; the stack is E1, E2 when E1 is met again, so both frames are marked and
    // both values come out empty.
    std::fill(FExpInRing.begin() + (inProgress - FExpsInEvaluation.begin()), FExpInRing.end(), true);
    return QString();
  }
  const TExpGuard guard(FExpsInEvaluation, FExpInRing, &exp);
  exp.ParaA_Value = GetTextValue(exp.ParaA, IsGS1);
  exp.ParaB_Value = GetTextValue(exp.ParaB, IsGS1);
  exp.ParaC_Value = GetTextValue(exp.ParaC, IsGS1);
  exp.DoAction();
  if (guard.InRing())
    exp.Value.clear();
  CountExpanded(exp.Value.size());
  // Ring members are cached empty too, so later uses within the same text give empty text at once.
  FExpValues.insert(key, {exp.ParaA_Value, exp.ParaB_Value, exp.ParaC_Value, exp.Value});
  return exp.Value;
}

// The texts a label's content is made of: the elements' texts (barcodes' too) and paths, the save
// items and the expressions' operands that their values come from.
bool TLabelPrint::AnyTagText(const std::function<bool(const QString&)>& test) const
{
  for (const auto& item : FItems) {
    // Text and barcode elements contribute their text, and every element contributes its path. Of
    // the expressions only ParaA is searched, and empty texts are skipped.
    if ((IsTextClass(item.get()) || IsBarcodeClass(item.get())) && test(item->Text()))
      return true;
    if (test(item->PathPara()))
      return true;
  }
  for (const auto& save : FSaveItems)
    if (!save->Text.isEmpty() && test(save->Text))
      return true;
  for (const auto& exp : FExpItems)
    if (!exp->ParaA.isEmpty() && test(exp->ParaA))
      return true;
  return false;
}

bool TLabelPrint::IsUseData() const
{
  return AnyTagText([](const QString& s) { return Has(s, KField); });
}

bool TLabelPrint::IsUseSqlData() const
{
  return AnyTagText([](const QString& s) { return Has(s, KSql); });
}

bool TLabelPrint::IsUseTxtData() const
{
  return AnyTagText([](const QString& s) { return Has(s, KTxt); });
}

bool TLabelPrint::IsUseSysVar(const QString& VarName) const
{
  const QString tag = KSysVar.Opener + VarName + KSysVar.Closer;
  const auto has = [&tag](const QString& s) { return s.contains(tag); };
  // Beyond AnyTagText, this also searches the expressions' ParaB and ParaC and the checks' ParaA.
  return AnyTagText(has) ||
         std::any_of(FExpItems.begin(), FExpItems.end(),
                     [&has](const auto& exp) { return has(exp->ParaB) || has(exp->ParaC); }) ||
         std::any_of(FCheckItems.begin(), FCheckItems.end(), [&has](const auto& check) { return has(check->ParaA); });
}

bool TLabelPrint::IsUsePara(const QString& ParaName) const
{
  const QString tag = KPara.Opener + ParaName + KPara.Closer;
  // Matches only the bare tag text, so a tag with piece arguments such as [#%P,2%#] does not count
  // as using P.
  return AnyTagText([&tag](const QString& s) { return s.contains(tag); });
}

bool TLabelPrint::IsParaExist(const QString& ParaName) const
{
  return FindPara(ParaName) != nullptr;
}

void TLabelPrint::SetParaValue(const QString& ParaName, const QString& ParaValue)
{
  TLabelPara* para = FindPara(ParaName);
  if (!para)
    throw EVantrelError(QStringLiteral("%1 [%2] %3!")
                          .arg(LangText(&TGLang::sMsgPara, u"参数"), ParaName,
                               LangText(&TGLang::sMsgNotExist, u"不存在")));
  para->Value = ParaValue;
}

QString TLabelPrint::RenamePara(const QString& sTxt, const QString& sOldName, const QString& sNewName) const
{
  return RewriteTags(sTxt, KPara.Opener, KPara.Closer, [&](const QString& c) {
    QStringList parts = c.split(u',');
    if (parts[0] != sOldName)
      return c;
    parts[0] = sNewName;
    // Up to two arguments are kept with the new name, so Old,1,2 becomes New,1,2; with more
    // arguments the tag keeps only the new name. Tags naming other parameters come back unchanged.
    return parts.size() <= 3 ? parts.join(u',') : sNewName;
  });
}

void TLabelPrint::RenameParaAll(const QString& sOldName, const QString& sNewName)
{
  // Covers element texts, save items and the expressions' ParaA; element paths and the
  // expressions' ParaB and ParaC are left as they are.
  for (const auto& item : FItems)
    if (IsTextClass(item.get()) || IsBarcodeClass(item.get()))
      item->SetText(RenamePara(item->Text(), sOldName, sNewName));
  for (const auto& save : FSaveItems)
    save->Text = RenamePara(save->Text, sOldName, sNewName);
  for (const auto& exp : FExpItems)
    exp->ParaA = RenamePara(exp->ParaA, sOldName, sNewName);
}

void TLabelPrint::NextGUID()
{
  FLabelGuid = NewGuidText();
}

void TLabelPrint::UpdateTextValue()
{
  RunValuePass([this] {
    // Expressions are evaluated first, each as its own outermost text, so their fields hold fresh
    // values before elements, save items and checks are expanded. All of this shares one budget
    // because the pass is open.
    for (const auto& exp : FExpItems)
      EvaluateExp(*exp, false);
    UpdateItemValues();
    for (const auto& save : FSaveItems)
      save->Value = GetTextValue(save->Text, false);
    for (const auto& check : FCheckItems)
      check->ParaA_Value = GetTextValue(check->ParaA, false);
  });
}

void TLabelPrint::UpdateItemValues()
{
  RunValuePass([this] {
    for (const auto& item : FItems)
      item->UpdateTextValue();
  });
}

void TLabelPrint::RunValuePass(const std::function<void()>& evaluate)
{
  // Only the outermost pass resets the budget; a nested pass, such as UpdateItemValues inside
  // UpdateTextValue, adds to it. The rollback restores the flag even when an exception leaves.
  if (!FUpdatingValues)
    FExpanded = 0;
  const QScopedValueRollback updating(FUpdatingValues, true);
  try {
    evaluate();
  } catch (const ELabelValueTooLong&) {
    // An overrun is reported as the label error after every computed value is cleared; other
    // exceptions pass through untouched.
    RefuseLabelValue();
  }
}

void TLabelPrint::CountExpanded(qsizetype chars) const
{
  FExpanded += chars;
  // Refused as soon as the total passes, before the remaining values are built or anything is laid out.
  if (FExpanded > KMaxLabelValue)
    throw ELabelValueTooLong(LangMsg(&TGLang::sMsgLabelValueTooLong).arg(DisplayName()).arg(KMaxLabelValue));
}

void TLabelPrint::CheckLabelValue()
{
  // During a pass, CountExpanded already guards the total, so this check is skipped.
  if (FUpdatingValues)
    return;
  qsizetype total = 0;
  for (const auto& item : FItems)
    total += item->TextValueSize();
  if (total > KMaxLabelValue)
    RefuseLabelValue();
}

// Nothing of what the refused pass expanded is kept.
void TLabelPrint::RefuseLabelValue()
{
  for (const auto& item : FItems)
    item->ClearTextValue();
  for (const auto& save : FSaveItems)
    save->Value.clear();
  for (const auto& check : FCheckItems)
    check->ParaA_Value.clear();
  for (const auto& exp : FExpItems) {
    exp->ParaA_Value.clear();
    exp->ParaB_Value.clear();
    exp->ParaC_Value.clear();
    exp->Value.clear();
  }
  throw EVantrelError(LangMsg(&TGLang::sMsgLabelValueTooLong).arg(DisplayName()).arg(KMaxLabelValue));
}

QString TLabelPrint::DisplayName() const
{
  return FFileName.isEmpty() ? LangMsg(&TGLang::sMsgUntitledLabel) : QFileInfo(FFileName).fileName();
}

TLabelPara* TLabelPrint::FindPara(const QString& ParaName) const
{
  for (const auto& para : FParas)
    if (para->Name == ParaName)
      return para.get();
  return nullptr;
}
