/*
 * Checks one already expanded value against the rule named by CheckAction: a length or text range,
 * a character class, or a trailing mod-10 check digit. DoCheck reports a failed rule by its name.
 */
#include "model/ULabelCheck.h"

#include "model/ULabelExp.h"

namespace {

// Bounds read as integers; a text that is no number counts as 0.
int BoundOf(const QString& text)
{
  // toInt yields 0 for text that is not a whole number, so a bound of "abc" acts as 0.
  return text.trimmed().toInt();
}

bool IsDigitChar(char32_t c)
{
  return QChar::isDigit(c);
}

bool IsLetterChar(char32_t c)
{
  return QChar::isLetter(c);
}

bool IsLetterOrDigitChar(char32_t c)
{
  return QChar::isLetter(c) || QChar::isDigit(c);
}

} // namespace

void TLabelCheck::SaveToNode(TXmlNode node) const
{
  node.vecSetSonValue("Name", Name);
  node.vecSetSonValue("CheckAction", CheckAction);
  node.vecSetSonValue("ParaA", ParaA);
  node.vecSetSonValue("MinV", MinV);
  node.vecSetSonValue("MaxV", MaxV);
  node.vecSetSonValue("ParaA_Value", ParaA_Value);
}

void TLabelCheck::LoadFromNode(TXmlNode node)
{
  Name = node.vecGetSonValue("Name");
  CheckAction = node.vecGetSonValue("CheckAction");
  ParaA = node.vecGetSonValue("ParaA");
  MinV = node.vecGetSonValue("MinV");
  MaxV = node.vecGetSonValue("MaxV");
  ParaA_Value = node.vecGetSonValue("ParaA_Value");
}

bool TLabelCheck::DoCheck(QString& sErr) const
{
  if (Holds())
    return true;
  sErr = Name + QStringLiteral(" Fail");
  return false;
}

bool TLabelCheck::Holds() const
{
  if (CheckAction == u"Check_Length")
    return LengthInBounds();
  if (CheckAction == u"Check_Value")
    return ValueInBounds();
  if (CheckAction == u"Check_IsDigit")
    return EveryChar(IsDigitChar);
  if (CheckAction == u"Check_IsLetter")
    return EveryChar(IsLetterChar);
  if (CheckAction == u"Check_IsLetterOrDigit")
    return EveryChar(IsLetterOrDigitChar);
  if (CheckAction == u"Check_Mod10")
    return Mod10Holds();
  // An empty or unrecognised action always passes.
  return true;
}

bool TLabelCheck::LengthInBounds() const
{
  const qsizetype n = ParaA_Value.size();
  // An empty bound is not checked: with MinV "3" and MaxV "5", "abcd" (length 4) passes and "ab"
  // fails.
  return (MinV.isEmpty() || n >= BoundOf(MinV)) && (MaxV.isEmpty() || n <= BoundOf(MaxV));
}

bool TLabelCheck::ValueInBounds() const
{
  // Texts compare by character code, so "10" sorts below "9".
  return (MinV.isEmpty() || QString::compare(ParaA_Value, MinV) >= 0) &&
         (MaxV.isEmpty() || QString::compare(ParaA_Value, MaxV) <= 0);
}

bool TLabelCheck::EveryChar(bool (*test)(char32_t)) const
{
  // Walks code points, so a character outside the basic plane counts once; an empty value passes
  // every class test.
  for (char32_t c : ParaA_Value.toUcs4())
    if (!test(c))
      return false;
  return true;
}

bool TLabelCheck::Mod10Holds() const
{
  const qsizetype n = ParaA_Value.size();
  // The last character must equal the mod-10 digit of the rest, and the length bounds count that
  // digit too: "123" holds because the digit of "12" is 3.
  return n >= 2 && LengthInBounds() &&
         QStringView(ParaA_Value).right(1) == CheckSum_Mod10(ParaA_Value.left(n - 1));
}
