/*
 * Implements the expression functions, each mapping one text to a result text, and the expression
 * object that picks one by its action name. The Tarn pair shifts each character through a
 * 72-character alphabet by its position times a step, then adds a marker and tail that decoding
 * checks and strips.
 */
#include "model/ULabelExp.h"

#include <array>

namespace {

const QString KTarnAlphabet =
  QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0918273645$-*%(+_)/.");
constexpr int KTarnBase = 72;
constexpr int KTarnStep = 3;
const QString KTarnMarker = QStringLiteral("27");
const QString KTarnTail = QStringLiteral("05");

struct TCheckRow {
  int k;
  const char16_t* row;
};

// Row n serves texts with n non-zero digits among their first 18.
constexpr std::array<TCheckRow, 19> KCheckRows{{
  {0, u"A"},        {12, u"CD"},       {6, u"FG"},        {0, u"IJ"},        {12, u"KLM"},
  {6, u"NOP"},      {0, u"QRST"},      {-6, u"TUVW"},     {6, u"VWXYZ"},     {0, u"YZABC"},
  {-6, u"BCDEF"},   {6, u"DEFGHI"},    {0, u"GHIJKLM"},   {-6, u"JKLMNOP"},  {-12, u"MNOPQRS"},
  {0, u"OPQRSTUV"}, {-6, u"RSTUVWXY"}, {-12, u"UVWXYZAB"}, {-18, u"XYZABCDEF"},
}};

// Weights 3, 1, 3, 1 ... from the rightmost character leftward.
template <class TValueOf>
int WeightedSum(const QString& s, TValueOf valueOf)
{
  int sum = 0;
  for (qsizetype i = s.size() - 1, w = 3; i >= 0; --i, w = 4 - w)
    sum += static_cast<int>(w) * valueOf(s.at(i));
  return sum;
}

using TExpFunction = QString (*)(const QString&);

} // namespace

QString TarnCheckSum(const QString& s)
{
  // Texts under 18 characters only report their length, so "ABC" gives "3".
  if (s.size() < 18)
    return QString::number(s.size());
  int a = 0;
  int n = 0;
  // n counts the digits 1 to 9 among the first 18 characters and a sums them; n picks the table
  // row and (a + k) / 18 one character of it, while n of 0 returns that row's whole text.
  for (QChar c : QStringView(s).left(18))
    if (c >= u'1' && c <= u'9') {
      a += c.unicode() - u'0';
      ++n;
    }
  const TCheckRow& row = KCheckRows[static_cast<size_t>(n)];
  return n == 0 ? QString::fromUtf16(row.row) : QString(QChar(row.row[(a + row.k) / 18]));
}

QString TarnEncode(const QString& s)
{
  QString out;
  for (qsizetype p = 1; p <= s.size(); ++p) {
    const qsizetype i = KTarnAlphabet.indexOf(s.at(p - 1));
    if (i < 0)
      return QStringLiteral("xxxxxxx:Err4");
    // Example: "abc" shifts a (0) by 3, b (1) by 6 and c (2) by 9 to "dhl", which then takes the
    // marker after two characters plus step and tail: "dh27l305".
    out += KTarnAlphabet.at((i + p * KTarnStep) % KTarnBase);
  }
  out.insert(std::min<qsizetype>(2, out.size()), KTarnMarker);
  return out + QString::number(KTarnStep) + KTarnTail;
}

QString TarnDecode(const QString& s)
{
  if (s.size() < 8)
    return QStringLiteral("xxxxxxx:Err1");
  if (!s.endsWith(KTarnTail))
    return QStringLiteral("xxxxxxx:Err2");
  const QChar stepChar = s.at(s.size() - 3);
  if (stepChar < u'1' || stepChar > u'9')
    return QStringLiteral("xxxxxxx:Err3");
  const int step = stepChar.unicode() - u'0';
  // The step digit sits just before the two-character tail; cutting both and the marker at
  // position 2 leaves the shifted body, so "dh27l305" gives step 3 and body "dhl".
  const QString body = s.left(s.size() - 3).remove(2, 2);
  QString out;
  for (qsizetype p = 1; p <= body.size(); ++p) {
    const qsizetype i = KTarnAlphabet.indexOf(body.at(p - 1));
    if (i < 0)
      return QStringLiteral("xxxxxxx:Err4");
    qsizetype r = i - p * step;
    // The shift can fall below zero; adding the base until it is non-negative wraps it back into
    // the alphabet.
    while (r < 0)
      r += KTarnBase;
    out += KTarnAlphabet.at(r % KTarnBase);
  }
  return out;
}

QString CheckSum_Mod10(const QString& s)
{
  const int sum = WeightedSum(s, [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0; });
  // Pads the weighted sum up to a multiple of 10: "12" sums 2×3 + 1×1 = 7 and yields "3".
  return sum % 10 == 0 ? QStringLiteral("0") : QString::number(10 - sum % 10);
}

QString CheckSum_Mod34(const QString& s)
{
  static const QString alphabet = QStringLiteral("0123456789ABCDEFGHJKLMNPQRSTUVWXYZ");
  for (QChar c : s)
    if (!alphabet.contains(c))
      return QStringLiteral("error");
  const int sum = WeightedSum(s, [](QChar c) { return static_cast<int>(alphabet.indexOf(c)); });
  // "1" sums 1×3 = 3, so the check character is at index 31, "X".
  return sum % 34 == 0 ? QStringLiteral("0") : QString(alphabet.at(34 - sum % 34));
}

void TLabelExp::SaveToNode(TXmlNode node) const
{
  node.vecSetSonValue("Name", Name);
  node.vecSetSonValue("CacuAction", CacuAction);
  node.vecSetSonValue("ParaA", ParaA);
  node.vecSetSonValue("ParaB", ParaB);
  node.vecSetSonValue("ParaC", ParaC);
  node.vecSetSonValue("ParaA_Value", ParaA_Value);
  node.vecSetSonValue("ParaB_Value", ParaB_Value);
  node.vecSetSonValue("ParaC_Value", ParaC_Value);
  node.vecSetSonValue("Value", Value);
  node.vecSetSonValue("SonExps", SonExps);
}

void TLabelExp::LoadFromNode(TXmlNode node)
{
  Name = node.vecGetSonValue("Name");
  CacuAction = node.vecGetSonValue("CacuAction");
  ParaA = node.vecGetSonValue("ParaA");
  ParaB = node.vecGetSonValue("ParaB");
  ParaC = node.vecGetSonValue("ParaC");
  ParaA_Value = node.vecGetSonValue("ParaA_Value");
  ParaB_Value = node.vecGetSonValue("ParaB_Value");
  ParaC_Value = node.vecGetSonValue("ParaC_Value");
  Value = node.vecGetSonValue("Value");
  SonExps = node.vecGetSonValue("SonExps");
}

void TLabelExp::DoAction()
{
  static const std::array<std::pair<const char16_t*, TExpFunction>, 5> actions{{
    {u"TarnCheckSum", TarnCheckSum},
    {u"TarnEncode", TarnEncode},
    {u"TarnDecode", TarnDecode},
    {u"CheckSum_Mod10", CheckSum_Mod10},
    {u"CheckSum_Mod34", CheckSum_Mod34},
  }};
  // Cleared first, so an action matching no table entry leaves Value empty; only ParaA_Value feeds
  // the function.
  Value.clear();
  for (const auto& [name, function] : actions)
    if (CacuAction == QStringView(name))
      Value = function(ParaA_Value);
}
