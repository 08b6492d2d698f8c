/*
 * Tests the tag expansion in TLabelPrint::GetTextValue and the document-wide passes built on it.
 * Tags are control characters, dates, parameters, serials, data fields, SQL columns, system
 * variables, text-file columns, GS1 identifiers and expressions. The fixture pins the date clock
 * and binds a one-row data table. Clock and SQL source are set through free functions rather than
 * on doc, so TearDown clears them. Other tests cover the order in which tag kinds run, reuse of
 * expression results within one text, rings of expressions, and how the element and label length
 * limits refuse oversized expansions.
 */
#include <QRegularExpression>

#include "UTestItem.h"
#include "formats/UDataTable.h"
#include "model/UDateFormat.h"
#include "model/ULabelCheck.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelSN.h"
#include "model/ULabelSaveItem.h"
#include "model/ULabelSql.h"
#include "model/ULabelTxtData.h"
#include "model/USqlFieldSource.h"
#include "model/UTagEngine.h"
#include "platform/UError.h"

namespace {

struct TTagCase {
  const char* input;
  const char* expected;
};

// Answers "Bob" for the column name and an empty string for any other. Its call count lets tests
// prove when a result is reused rather than read again.
class TFakeSql : public TSqlFieldSource {
public:
  QString GetSqlFieldValue(TLabelSql&, const QString& FieldName) override
  {
    ++Calls;
    return FieldName == "name" ? QStringLiteral("Bob") : QString();
  }
  int Calls{0};
};

class TagEngine : public ::testing::Test {
protected:
  void SetUp() override
  {
    // All date expectations rest on this instant; the tests below expect week 53 and weekday 7 for
    // it.
    SetDateClock([] { return QDateTime(QDate(2021, 1, 3), QTime(9, 7, 5)); });
    doc.SetDataTable(&table);
    table.Append();
    table.SetFieldText("field1", "ABCDEFG");
    // The dollar sign and backslash let SerialsAndDataFields show that field values are inserted
    // as they are, not read as a replacement pattern.
    table.SetFieldText("field2", "$1\\");
    table.Post();
  }
  void TearDown() override
  {
    SetDateClock(nullptr);
    SetProcessSqlSource(nullptr);
  }
  void Para(const QString& name, const QString& value)
  {
    // Appends without checking, so a repeated name adds a second entry; ParametersAndPieces shows
    // lookups find the first one.
    doc.Paras().push_back(std::make_unique<TLabelPara>(name, value, 0));
  }
  TLabelExp& Exp(const QString& name, const QString& action, const QString& paraA)
  {
    auto exp = std::make_unique<TLabelExp>();
    exp->Name = name;
    exp->CacuAction = action;
    exp->ParaA = paraA;
    doc.ExpItems().push_back(std::move(exp));
    // The reference is to the object owned by doc's vector, so callers can set ParaB and similar
    // fields after creation.
    return *doc.ExpItems().back();
  }
  TLabelSN& SN(const QString& name, const QString& cur)
  {
    doc.SNs().push_back(std::make_unique<TLabelSN>(name));
    doc.SNs().back()->ValueCur = cur;
    return *doc.SNs().back();
  }
  void ExpectAll(std::initializer_list<TTagCase> cases, bool IsGS1 = false)
  {
    // Each mismatch reports the input that produced it.
    for (const TTagCase& c : cases)
      EXPECT_EQ(doc.GetTextValue(QString::fromUtf8(c.input), IsGS1), QString::fromUtf8(c.expected)) << c.input;
  }

  TDataTable table;
  TLabelPrint doc;
};

} // namespace

TEST_F(TagEngine, ControlCharacters)
{
  // The code may be decimal, hex with 0X/0x or $, and may contain spaces. An empty tag or one
  // broken by a line break stays as written.
  ExpectAll({
    {"a[#{13}#]b", "a\rb"},
    {"[#{0X1D}#]", "\x1D"},
    {"[#{0X 4 1}#]", "A"},
    {"[#{ 65}#]", "A"},
    {"[#{$41}#]", "A"},
    {"[#{0x41}#]", "A"},
    {"[#{}#]", "[#{}#]"},              // a tag needs a content
    {"[#{6\n5}#]", "[#{6\n5}#]"},      // and one line
    {"[#{65}#] [#{65}#]", "A A"},
  });
  // A negative or non-numeric code still counts as a tag and yields character 0.
  EXPECT_EQ(doc.GetTextValue("[#{-5}#][#{abc}#]|", false), QString(QChar(0)) + QChar(0) + u'|');
}

TEST_F(TagEngine, DatesUnderAFixedClock)
{
  ExpectAll({
    {"[#@week@#]", "53"},
    {"[#@yyyy-mm-dd hh:nn:ss@#]", "2021-01-03 09:07:05"},
    {"[#@dayofweek@#]/[#@da@#]", "7/3"},
    {"[#@hex_day@#]", "03"},
  });
  // 1 February is day 32 of the year, padded to three digits, and 2026 is 7EA in hex.
  SetDateClock([] { return QDateTime(QDate(2026, 2, 1), QTime(0, 0)); });
  ExpectAll({{"[#@dayofyear@#]", "032"}, {"[#@hex_year@#]", "7EA"}});
}

TEST_F(TagEngine, ParametersAndPieces)
{
  Para("p", "ABCDEFG");
  Para("p", "second");
  // Pieces are name,start,length with a 0-based start: "p,1,3" takes BCD. A start past the end
  // gives empty, a negative start reads as 0 and a negative length gives empty. A long length is
  // cut to what is left, a non-numeric start reads as 0, and a fourth argument makes the tag take
  // the whole value.
  ExpectAll({
    {"[#%p%#]", "ABCDEFG"},
    {"[#%p,1,3%#]", "BCD"},
    {"[#%p,5%#]", "FG"},
    {"[#%p,9%#]", ""},
    {"[#%p,-2,3%#]", "ABC"},
    {"[#%p,2,-1%#]", ""},
    {"[#%p,2,99%#]", "CDEFG"},
    {"[#%p,x,2%#]", "AB"},
    {"[#%p,1,2,3%#]", "ABCDEFG"},
    {"[#%nope%#]", ""},
    {"[#%p%#][#%p%#]", "ABCDEFGABCDEFG"},
  });
  EXPECT_TRUE(doc.IsParaExist("p"));
  // Parameter names are case-sensitive.
  EXPECT_FALSE(doc.IsParaExist("P"));
  doc.SetParaValue("p", "new");
  EXPECT_EQ(doc.GetParaValue("p"), "new");
  try {
    doc.SetParaValue("q", "x");
    ADD_FAILURE();
  } catch (const EVantrelError& e) {
    // The message is compared character for character, so changing its text breaks this test.
    EXPECT_EQ(e.Message(), "参数 [q] 不存在!");
  }
}

TEST_F(TagEngine, SerialsAndDataFields)
{
  SN("s", "42");
  // The serial 42 is padded to five digits, and an unknown serial gives empty. With B the offsets
  // count back from the end: "B,2" drops the last two characters, "B,2,3" takes the three that end
  // two before the end, and a span that would start before the text takes the first characters.
  // Field names match regardless of case.
  ExpectAll({
    {"[#&s&#]", "00042"},
    {"[#&t&#]", ""},
    {"[#(field1)#]", "ABCDEFG"},
    {"[#(field1,2)#]", "CDEFG"},
    {"[#(field1,1,3)#]", "BCD"},
    {"[#(field1,B,2)#]", "ABCDE"},
    {"[#(field1,B,2,3)#]", "CDE"},
    {"[#(field1,B,6,3)#]", "ABC"},
    {"[#(field1,B,9)#]", ""},
    {"[#(field1,1,2,3)#]", "ABCDEFG"},
    {"[#(field3)#]", ""},
    {"[#(FIELD1,0,1)#]", "A"},
    {"[#(field2)#]|[#(field2)#]", "$1\\|$1\\"},  // values go in literally
  });
  EXPECT_THROW(doc.GetTextValue("[#(nofield)#]", false), EVantrelError);
}

TEST_F(TagEngine, SqlColumnsGoThroughTheProcessSource)
{
  // With no SQL source set, SQL column tags expand to empty.
  ExpectAll({{"[#$name$#]", ""}});
  TFakeSql sql;
  SetProcessSqlSource(&sql);
  ExpectAll({{"[#$name$#]-[#$other$#]-[#$name$#]", "Bob--Bob"}});
  // Three tags name two distinct columns, so the source is read once per name.
  EXPECT_EQ(sql.Calls, 2);  // a duplicate is replaced with the first
}

TEST_F(TagEngine, SystemVariablesAndGuid)
{
  doc.gDataCnt = 12;
  doc.gDataIdx = 3;
  doc.gPageIdx = -1;
  // System variable names are case-sensitive, and unknown ones give empty. FUC1 gives empty
  // outside GS1 mode and "&1;" inside it.
  ExpectAll({
    {"[#<DataIdx>#]/[#<DataCnt>#] [#<RepeatCnt>#] [#<PageIdx>#]", "3/12 1 -1"},
    {"[#<FUC1>#]", ""},
    {"[#<Foo>#]", ""},
    {"[#<dataidx>#]", ""},
  });
  ExpectAll({{"[#<FUC1>#]01", "&1;01"}}, true);
  // The GUID is upper-case hex in the usual 8-4-4-4-12 groups and stays the same until NextGUID
  // moves to a new one.
  const QString first = doc.GetTextValue("[#<GUID>#]", false);
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(first).hasMatch()) << first.toStdString();
  EXPECT_EQ(doc.GetTextValue("[#<GUID>#]", false), first);
  doc.NextGUID();
  EXPECT_NE(doc.GetTextValue("[#<GUID>#]", false), first);
}

TEST_F(TagEngine, TextFileColumns)
{
  // With no text data loaded, a column tag gives empty.
  ExpectAll({{"[#T0T#]", ""}});
  doc.listTxtData = TTextLines::FromLines({"a,b", "c,,d", "e;f"});
  ExpectAll({{"[#T1T#]", "b"}, {"[#T2T#]", ""}, {"[#TxT#]", "a"}, {"[#T-1T#]", ""}});
  TLabelTxtData& txt = *doc.LabelTxtData();
  txt.CurPos = 1;
  ExpectAll({{"[#T2T#]|[#T1T#]", "d|"}});
  txt.CurPos = 9;  // past the end: the last line
  // Delimeter picks the separator by number: 2 splits "e;f" at the semicolon, 7 leaves the whole
  // line in column 0 and 1 splits "x\ty" at the tab.
  txt.Delimeter = 2;
  ExpectAll({{"[#T1T#]", "f"}});
  txt.Delimeter = 7;
  ExpectAll({{"[#T0T#]", "e;f"}});
  txt.Delimeter = 1;
  doc.listTxtData = TTextLines::FromLines({"x\ty"});
  ExpectAll({{"[#T1T#]", "y"}});
}

TEST_F(TagEngine, GS1ApplicationIdentifiers)
{
  // The third argument selects how identifiers are shown: 0 (also the default) joins digits
  // plainly, 1 wraps them in parentheses and 2 also adds spaces.
  EXPECT_EQ(doc.GetTextValue("[#A01A#]123[#A10A#]X", true), "01123" "10X");
  EXPECT_EQ(doc.GetTextValue("[#A01A#]123", true, 1), "(01)123");
  EXPECT_EQ(doc.GetTextValue("[#A01A#]123", true, 2), " (01) 123");
  EXPECT_EQ(doc.GetTextValue("[#A01A#]123", true, 0), "01123");
}

TEST_F(TagEngine, AKindRunsOnlyWhenTheInputHoldsIt)
{
  SN("s", "7");
  Para("p", "[#&s&#]");
  Para("d", "[#@yyyy@#]");
  Para("c", "[#{65}#]");
  Para("e", "<[#?x?#]>");
  Exp("x", "CheckSum_Mod10", "1");
  // A kind of tag is expanded only when the input itself holds a tag of that kind. An expanded
  // value is then rescanned only by the kinds that run after it: serials run after parameters, and
  // dates and control characters run before them. Expressions run last of all.
  ExpectAll({
    {"[#%p%#]", "[#&s&#]"},                  // no serial tag in the input
    {"[#%p%#] [#&s&#]", "00007 00007"},      // a serial tag in the input: expanded in the value too
    {"[#%d%#] [#@yyyy@#]", "[#@yyyy@#] 2021"},  // dates run before parameters
    {"[#%c%#][#{66}#]", "[#{65}#]B"},
    {"[#%e%#]", "<7>"},                      // expressions always run last
  });
}

TEST_F(TagEngine, DuplicatesAreReplacedTogetherAndValuesMayHoldLaterTags)
{
  Para("a", "[#%b%#]");
  Para("b", "B");
  // Each distinct tag is handled once, in order of its first occurrence, and every copy of it is
  // replaced together. In "a+b", a inserts b's tag before b runs, so b then replaces both copies.
  // In "b+a", b has already run when a inserts its tag, so the tag stays.
  ExpectAll({
    {"[#%a%#][#%a%#]", "[#%b%#][#%b%#]"},
    {"[#%a%#]+[#%b%#]", "B+B"},   // a's value holds b's tag, which the later content replaces
    {"[#%b%#]+[#%a%#]", "B+[#%b%#]"},
  });
}

TEST_F(TagEngine, ExpressionsInnermostFirst)
{
  Exp("b", "CheckSum_Mod10", "1");        // "7"
  Exp("a7", "TarnCheckSum", "[#%p%#]");   // its name holds b's value
  Para("p", "12345");
  Exp("m", "CheckSum_Mod34", "");
  // Inner expressions resolve first, so b's value 7 completes the name "a7". A closer with no
  // whole opener before it stays literal, an unknown expression gives empty, and m with an empty
  // operand gives 0.
  ExpectAll({
    {"[#?b?#]", "7"},
    {"[#?a[#?b?#]?#]", "5"},
    {"x?#] [#?b?#]", "x?#] [#?b?#]"},   // the first closer has no opener before it
    {"[#?nope?#]|[#?m?#]", "|0"},
    {"[#?#]z", "[#?#]z"},               // the opener must end before the closer begins
    {"[#?#] [#?b?#]", "[#?#] [#?b?#]"},  // so the first closer has none
    {"[#?a[#?#]?#]", "?#]"},             // names "a[#", an unknown expression

  });
}

TEST_F(TagEngine, ARingOfThreeExpressionsGivesEmptyTexts)
{
  // a, b and c form a ring and self names itself, so each expands to empty. outside only uses the
  // ring, works on an empty operand and gives 0.
  Exp("a", "CheckSum_Mod10", "1[#?b?#]");
  Exp("b", "CheckSum_Mod10", "[#?c?#]");
  Exp("c", "TarnCheckSum", "[#?a?#]");
  Exp("self", "TarnCheckSum", "[#?self?#]");
  Exp("outside", "TarnCheckSum", "[#?a?#]");
  AddAt(doc, 0_mm, 0_mm)->SetText("<[#?a?#]|[#?b?#]|[#?c?#]|[#?self?#]|[#?outside?#]>");
  doc.UpdateTextValue();
  EXPECT_EQ(doc.Item(0)->TextValue(), "<||||0>");
  for (const char* name : {"a", "b", "c", "self"})
    EXPECT_EQ(doc.GetExpValue(name, false), "") << name;
}

TEST_F(TagEngine, TagUseTestsScanElementsAndExpressions)
{
  // The use tests scan element texts and expression operands; barcodes of either kind count like
  // other elements.
  EXPECT_FALSE(doc.IsUseData());
  AddAt(doc, 0_mm, 0_mm, 10_mm, 5_mm, "TLabelBar1D")->SetText("[#(field1)#]");
  EXPECT_TRUE(doc.IsUseData());
  EXPECT_FALSE(doc.IsUseSqlData());
  // Barcodes count for every source.
  AddAt(doc, 0_mm, 0_mm, 10_mm, 5_mm, "TLabelBar2D")->SetText("[#$x$#][#T1T#]");
  EXPECT_TRUE(doc.IsUseSqlData());
  EXPECT_TRUE(doc.IsUseTxtData());
  doc.Item(1)->SetText("");
  EXPECT_FALSE(doc.IsUseTxtData());
  Exp("e", "", "[#T0T#][#$y$#]");
  EXPECT_TRUE(doc.IsUseTxtData());
  EXPECT_TRUE(doc.IsUseSqlData());
  AddAt(doc, 0_mm, 0_mm, 10_mm, 5_mm, "TLabelText")->SetText("[#%p,1%#]");
  // Neither the piece tag in the text nor ParaB makes IsUsePara report p; only the plain tag
  // placed in ParaA below does.
  EXPECT_FALSE(doc.IsUsePara("p"));
  doc.ExpItems()[0]->ParaB = "[#%p%#]";
  EXPECT_FALSE(doc.IsUsePara("p"));  // only ParaA is scanned
  doc.ExpItems()[0]->ParaA = "[#%p%#]";
  EXPECT_TRUE(doc.IsUsePara("p"));
}

TEST_F(TagEngine, RenameParameterTagsKeepingArguments)
{
  // Renaming keeps a piece tag with up to two arguments, drops the arguments of a three-argument
  // tag, and leaves names that merely start with "old" alone.
  EXPECT_EQ(doc.RenamePara("[#%old%#] [#%old,1%#] [#%old,1,2%#] [#%old,1,2,3%#] [#%older%#] [#%x%#]", "old", "n"),
            "[#%n%#] [#%n,1%#] [#%n,1,2%#] [#%n%#] [#%older%#] [#%x%#]");
  Para("n", "VALUE");
  TLabelItem* text = AddAt(doc, 0_mm, 0_mm);
  text->SetText("[#%old,0,2%#]");
  TLabelItem* line = AddAt(doc, 0_mm, 0_mm, 10_mm, 5_mm, "TLabelLine");
  line->SetText("[#%old%#]");
  Exp("e", "", "[#%old%#]").ParaB = "[#%old%#]";
  // Text elements and ParaA are rewritten and re-evaluated, so "VALUE" cut to 0,2 gives VA. The
  // line element and ParaB keep the old name.
  doc.RenameParaAll("old", "n");
  EXPECT_EQ(text->Text(), "[#%n,0,2%#]");
  EXPECT_EQ(text->TextValue(), "VA");  // re-evaluated through the text setter
  EXPECT_EQ(line->Text(), "[#%old%#]");
  EXPECT_EQ(doc.ExpItems()[0]->ParaA, "[#%n%#]");
  EXPECT_EQ(doc.ExpItems()[0]->ParaB, "[#%old%#]");
}

TEST_F(TagEngine, SonExpressions)
{
  QStringList list;
  // Names come innermost first, blank names are skipped and a repeated name is listed once.
  doc.GetSonExps("[#?a[#?b?#]?#] [#? ?#] [#?b?#] [#?c?#]", list);
  EXPECT_EQ(list, QStringList({"b", "a", "c"}));
  Exp("x", "", "[#?a?#]").ParaC = "[#?d?#]";
  doc.ExpItems()[0]->SonExps = "a;d;e";
  list.clear();
  // Only tags in the expression's operands are collected (a from ParaA, d from ParaC), not its
  // SonExps field. GetSonExpsFromSon then adds the SonExps entries not yet in the list.
  doc.GetSonExpsFromExp("x", list);
  EXPECT_EQ(list, QStringList({"a", "d"}));
  doc.GetSonExpsFromSon({"x"}, list);
  EXPECT_EQ(list, QStringList({"a", "d", "e"}));
}

TEST_F(TagEngine, ParameterRecordsApplyInWrittenOrderAndStopAtAnUnknownName)
{
  Para("zz", "");
  Para("aa", "");
  doc.ParseParaJson({{"zz", "1"}, {"aa", "2"}});
  EXPECT_EQ(doc.GetParaValue("zz"), "1");
  EXPECT_EQ(doc.GetParaValue("aa"), "2");
  // Written order: "zz" is set before the unknown name stops the record, "aa" after it is not.
  EXPECT_THROW(doc.ParseParaJson({{"zz", "3"}, {"unknown", "1"}, {"aa", "4"}}), EVantrelError);
  EXPECT_EQ(doc.GetParaValue("zz"), "3");
  EXPECT_EQ(doc.GetParaValue("aa"), "2");
}

TEST_F(TagEngine, UpdateTextValueEvaluatesExpressionsElementsAndChecks)
{
  // The expected check digit for this 12-digit value is 3, and ParaB cuts the first two digits,
  // 62.
  Para("p", "629104150021");
  TLabelExp& e = Exp("e", "CheckSum_Mod10", "[#%p%#]");
  e.ParaB = "[#%p,0,2%#]";
  TLabelItem* text = AddAt(doc, 0_mm, 0_mm);
  text->SetText("[#%p%#][#?e?#]");
  doc.SetParaValue("p", "629104150021");
  doc.UpdateTextValue();
  EXPECT_EQ(e.ParaA_Value, "629104150021");
  EXPECT_EQ(e.ParaB_Value, "62");
  EXPECT_EQ(e.Value, "3");
  EXPECT_EQ(text->TextValue(), "6291041500213");
}

TEST_F(TagEngine, SaveItemsCountForSourcesRenamesAndValues)
{
  Para("p", "P1");
  EXPECT_FALSE(doc.IsUseTxtData());
  // Save item texts count for the source tests, take part in renaming and are evaluated by
  // UpdateTextValue.
  doc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", "caption", "[#T0T#]"));
  doc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("SN_200", "", "[#%old,1%#]"));
  EXPECT_TRUE(doc.IsUseTxtData());
  EXPECT_FALSE(doc.IsUseData());
  doc.RenameParaAll("old", "p");
  EXPECT_EQ(doc.SaveItems()[1]->Text, "[#%p,1%#]");
  doc.listTxtData = TTextLines::FromLines({"t0,t1"});
  doc.UpdateTextValue();
  EXPECT_EQ(doc.SaveItems()[0]->Value, "t0");
  EXPECT_EQ(doc.SaveItems()[1]->Value, "1");
}

TEST_F(TagEngine, AHandEditedLabelWithARingLoadsAndEvaluates)
{
  // The hand-written file holds a ring of three expressions and a serial whose step is 0. Loading
  // still succeeds, the ring expands to empty, and setting the serial's current value is refused.
  doc.LoadFromString(
    "<?xml version=\"1.0\"?><LablePrint><ExpItems>"
    "<TLabelExp><Name>a</Name><CacuAction>TarnEncode</CacuAction><ParaA>x[#?b?#]</ParaA></TLabelExp>"
    "<TLabelExp><Name>b</Name><CacuAction>TarnEncode</CacuAction><ParaA>[#?c?#]</ParaA></TLabelExp>"
    "<TLabelExp><Name>c</Name><CacuAction>CheckSum_Mod10</CacuAction><ParaA>[#?a?#]</ParaA></TLabelExp>"
    "</ExpItems><SNs><TLabelSN><Name>s</Name><ValueCur>12</ValueCur><ValueStep>0</ValueStep></TLabelSN></SNs>"
    "</LablePrint>");
  ASSERT_EQ(doc.ExpItems().size(), 3u);
  doc.UpdateTextValue();
  EXPECT_EQ(doc.GetTextValue("<[#?a?#][#?b?#][#?c?#]>", false), "<>");
  ASSERT_EQ(doc.SNs().size(), 1u);
  EXPECT_EQ(doc.GetSNValue("s"), "00012");
  EXPECT_THROW(doc.SetSNCur("s", "13"), EVantrelError);  // a step of 0 is refused
}

TEST_F(TagEngine, OpenersCutByLineBreaksDoNotHideLaterTags)
{
  Para("p", "P");
  QString text;
  // A thousand openers, each cut by a line break, must not stop the real tag after them from
  // expanding; a tag inside a broken opener still expands too.
  for (int i = 0; i < 1000; ++i)
    text += "[#%x\n";
  EXPECT_EQ(doc.GetTextValue(text + "[#%p%#]", false), text + "P");
  EXPECT_EQ(doc.GetTextValue("[#%a\n[#%p%#]%#]", false), "[#%a\nP%#]");
}

// Each expression is worked out once per text, however often the text and the expressions after it
// use it: a chain of 24 expressions, each using the one before twice, reads its SQL column once.
TEST_F(TagEngine, EachExpressionIsEvaluatedOncePerText)
{
  TFakeSql sql;
  SetProcessSqlSource(&sql);
  // Each e_k doubles the previous value and appends 9, so the text reaches e0 an exponential
  // number of times. The single read of the fake source proves each result is reused within one
  // text.
  Exp("e0", "CheckSum_Mod10", "[#$name$#]1");
  QString expected = CheckSum_Mod10("Bob1");
  for (int k = 1; k <= 24; ++k) {
    Exp(QString("e%1").arg(k), k % 2 ? "CheckSum_Mod10" : "TarnCheckSum", QString("[#?e%1?#][#?e%1?#]9").arg(k - 1));
    expected = k % 2 ? CheckSum_Mod10(expected + expected + "9") : TarnCheckSum(expected + expected + "9");
  }
  EXPECT_EQ(doc.GetTextValue("[#?e24?#]-[#?e24?#]", false), expected + "-" + expected);
  EXPECT_EQ(sql.Calls, 1);
  EXPECT_EQ(doc.ExpItems().back()->Value, expected);
  // The operand holds e23's value twice plus the 9.
  EXPECT_EQ(doc.ExpItems().back()->ParaA_Value.size(), 2 * doc.ExpItems()[23]->Value.size() + 1);
  // The next text works it out anew, and so does each expression evaluated on its own.
  EXPECT_EQ(doc.GetTextValue("[#?e24?#]", true), expected);
  EXPECT_EQ(sql.Calls, 2);
  EXPECT_EQ(doc.GetExpValue("e24", false), expected);
  EXPECT_EQ(sql.Calls, 3);
}

// Expanded values are bounded as stored ones are: a value that would pass an element's limit is refused
// before it is built, whether it comes from one large value used many times or from values that nest.
TEST_F(TagEngine, ExpandedValuesBeyondTheElementLimitAreRefused)
{
  // big is a quarter of the element limit, so four copies fill it exactly and five exceed it. Each
  // n_k doubles n_{k-1}, so n40 would be enormous and must be refused before it is built.
  Para("big", QString(KMaxElementValue / 4, u'x'));
  Para("n0", "ab");
  for (int k = 1; k <= 40; ++k)
    Para(QString("n%1").arg(k), QString("[#%n%1%#][#%n%1%#]").arg(k - 1));
  QString nested;
  for (int k = 40; k >= 0; --k)
    nested += QString("[#%n%1%#]").arg(k);
  Exp("e", "TarnEncode", "[#%big%#]");
  const struct {
    const char* Name;
    QString Text;
    bool Refused;
  } cases[] = {
    {"four times", QString("[#%big%#]").repeated(4), false},
    {"five times", QString("[#%big%#]").repeated(5), true},
    {"forty times", QString("[#%big%#]").repeated(40), true},
    {"nested values", nested, true},
    {"an expression forty times", QString("[#?e?#]").repeated(40), true},
  };
  for (const auto& c : cases) {
    if (c.Refused) {
      EXPECT_THROW(doc.GetTextValue(c.Text, false), ETagValueTooLong) << c.Name;
    } else {
      EXPECT_EQ(doc.GetTextValue(c.Text, false).size(), KMaxElementValue) << c.Name;
    }
  }
  // Setting an oversized text throws an error naming the element and leaves its value empty; a
  // later UpdateTextValue refuses again.
  TLabelItem* text = AddAt(doc, 0_mm, 0_mm);
  text->SetName("Big");
  try {
    text->SetText(cases[2].Text);
    ADD_FAILURE() << "set";
  } catch (const EVantrelError& e) {
    EXPECT_EQ(e.Message(), QString("The value of the element \"Big\" is longer than %1 characters").arg(KMaxElementValue));
  }
  EXPECT_TRUE(text->TextValue().isEmpty());
  EXPECT_THROW(doc.UpdateTextValue(), EVantrelError);
}

// Everything one re-evaluation expands shares the label's budget: element values, save items, checks and
// expressions' operands and values. Past it the label is refused by name and nothing it expanded is
// kept; within it every value is there. A text on its own has a budget of its own, however many came
// before it.
TEST_F(TagEngine, SaveItemsChecksAndExpressionsShareTheLabelsBudget)
{
  // big alone fills the element limit, so the cases find how many such values the shared label
  // budget holds.
  Para("big", QString(KMaxElementValue, u'x'));
  const struct {
    const char* Name;
    int Saves;
    int Checks;
    int Exps;
    bool Refused;
  } cases[] = {
    {"three save items", 3, 0, 0, false},
    {"five save items", 5, 0, 0, true},
    {"five checks", 0, 5, 0, true},
    {"five expressions", 0, 0, 5, true},
    {"a save item, a check and an expression", 1, 1, 1, false},
    {"two of each", 2, 2, 2, true},
  };
  for (const auto& c : cases) {
    // The lists are cleared so each case counts only its own items.
    doc.SaveItems().clear();
    doc.CheckItems().clear();
    doc.ExpItems().clear();
    for (int i = 0; i < c.Saves; ++i)
      doc.SaveItems().push_back(std::make_unique<TLabelSaveItem>(QString("F%1").arg(i), "c", "[#%big%#]"));
    for (int i = 0; i < c.Checks; ++i) {
      doc.CheckItems().push_back(std::make_unique<TLabelCheck>());
      doc.CheckItems().back()->ParaA = "[#%big%#]";
    }
    for (int i = 0; i < c.Exps; ++i)
      Exp(QString("e%1").arg(i), "CheckSum_Mod10", "[#%big%#]");
    if (!c.Refused) {
      EXPECT_NO_THROW(doc.UpdateTextValue()) << c.Name;
      if (c.Saves > 0) {
        EXPECT_EQ(doc.SaveItems().back()->Value.size(), KMaxElementValue) << c.Name;
      }
      continue;
    }
    try {
      doc.UpdateTextValue();
      ADD_FAILURE() << c.Name;
    } catch (const EVantrelError& e) {
      // A refused pass names the label and keeps none of the save, check or expression operand
      // values it had expanded.
      EXPECT_EQ(e.Message(), QString("标签\"未命名标签\"的内容展开后共超过%1个字符, 无法显示或打印").arg(KMaxLabelValue)) << c.Name;
    }
    for (const auto& save : doc.SaveItems())
      EXPECT_TRUE(save->Value.isEmpty()) << c.Name;
    for (const auto& check : doc.CheckItems())
      EXPECT_TRUE(check->ParaA_Value.isEmpty()) << c.Name;
    for (const auto& exp : doc.ExpItems())
      EXPECT_TRUE(exp->ParaA_Value.isEmpty()) << c.Name;
  }
  // A lone text has its own budget, so repeated calls never add up.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(doc.GetTextValue("[#%big%#]", false).size(), KMaxElementValue);
  // One expression used by many texts of one pass is worked out for each, and each time counts.
  doc.SaveItems().clear();
  doc.CheckItems().clear();
  doc.ExpItems().clear();
  // short's value is small but its operand is big, and every save item that uses it works it out
  // again, so five uses exceed the budget.
  Exp("short", "CheckSum_Mod10", "[#%big%#]");
  for (int i = 0; i < 5; ++i)
    doc.SaveItems().push_back(std::make_unique<TLabelSaveItem>(QString("F%1").arg(i), "c", "[#?short?#]"));
  EXPECT_THROW(doc.UpdateTextValue(), EVantrelError);
}
