/*
 * Tests the XML helpers. They read and write child values by case-insensitive name, store string
 * and length lists, write numbers with the locale's separator and read either separator, keep date
 * numbers, and search for nodes. They also save and load documents through strings and files.
 * Round trips through SaveToString and LoadFromString show that escaped and non-ASCII values
 * survive. Tests that depend on the decimal separator set the process default locale through
 * TLocaleScope, which restores the previous default when it goes out of scope.
 */
#include <QLocale>

#include "TestSupport.h"
#include "model/UXmlDocument.h"
#include "model/UXmlNode.h"

namespace {

// Switches the process's locale for one test: lengths follow the user's number settings.
class TLocaleScope {
public:
  // FSaved is default-constructed before this body runs, so it holds the default locale as it was
  // before the switch. The destructor puts that locale back.
  explicit TLocaleScope(QLocale::Language language, QLocale::Territory territory)
  {
    QLocale::setDefault(QLocale(language, territory));
  }
  ~TLocaleScope() { QLocale::setDefault(FSaved); }

private:
  QLocale FSaved;
};

// A failed load is only a non-fatal expectation, and the root is returned anyway.
TXmlNode NodeOf(TXmlDocument& doc, const char* xml)
{
  EXPECT_TRUE(doc.LoadFromBytes(xml));
  return doc.Root();
}

} // namespace

TEST(EdgeBlankMarker, EncodesOneBlankAtEachEdgeAndDecodesEveryMarker)
{
  // Only a blank at the very start or end becomes a marker. Inner blanks stay as they are, so "ab
  // " encodes just its last blank.
  const struct {
    QString plain, encoded;
  } cases[] = {
    {" ", "[#{32}#]"},
    {"  ab ", "[#{32}#] ab[#{32}#]"},
    {"a b", "a b"},
    {"", ""},
    {"ab  ", "ab [#{32}#]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeSpaces(c.plain), c.encoded) << c.plain.toStdString();
    EXPECT_EQ(DecodeSpaces(c.encoded), c.plain) << c.encoded.toStdString();
  }
  // Decoding replaces a marker wherever it appears, even in the middle of the text.
  EXPECT_EQ(DecodeSpaces("x[#{32}#]y"), "x y");
}

TEST(XmlNode, SingleValuesFollowTheKeyConventions)
{
  TXmlDocument doc;
  // The two children differ only in case, and the first one in document order is the one read.
  TXmlNode root = NodeOf(doc, "<R><papERwidth>12</papERwidth><PaperWidth>99</PaperWidth><Empty/>"
                              "<B1>1</B1><Bt>true</Bt><N>x12</N></R>");
  EXPECT_EQ(root.vecGetSonValue("PaperWidth"), "12") << "case-insensitive, first match wins";
  EXPECT_EQ(root.vecGetSonValue("Empty", "1"), "") << "present but empty is not the default";
  EXPECT_EQ(root.vecGetSonValue("Missing", "d"), "d");
  EXPECT_TRUE(root.GetSonBool("B1"));
  EXPECT_FALSE(root.GetSonBool("Bt", true)) << "only \"1\" reads as true";
  // "x12" is not a number, so the int read falls back to 7 and the length read gives a zero
  // TLength.
  EXPECT_EQ(root.GetSonInt("N", 7), 7);
  EXPECT_EQ(root.GetSonLength("N"), TLength());

  // A key in a different case updates the existing first match; no new child is added.
  root.vecSetSonValue("pAPERWIDTH", "13");
  EXPECT_EQ(root.vecGetSonValue("PaperWidth"), "13");
  // Markup characters and Chinese text must come back unchanged after saving and reloading.
  root.vecSetSonValue("New", "<&>\"中文");
  TXmlDocument again;
  ASSERT_TRUE(again.LoadFromString(doc.SaveToString()));
  EXPECT_EQ(again.Root().vecGetSonValue("New"), "<&>\"中文");
}

TEST(XmlNode, ListsAppendRunsAndKeepEdgeBlanks)
{
  TXmlDocument doc("R");
  TXmlNode root = doc.Root();
  const QStringList lines{" lead", "trail ", "[#{32}#]in", " "};
  // A second call with the same key appends after the first list instead of replacing it. Reading
  // also appends to what the list already holds. A literal marker in the input comes back as a
  // blank.
  root.vecSetSonStrList("Item", lines);
  root.vecSetSonStrList("Item", QStringList{"again"});
  root.vecSetSonCurrList("W", {TLength::FromMM(12.5), -3_mm});

  TXmlDocument back;
  ASSERT_TRUE(back.LoadFromString(doc.SaveToString()));
  QStringList read{"kept"};
  back.Root().vecGetSonStrList("item", read);
  EXPECT_EQ(read, (QStringList{"kept", " lead", "trail ", " in", " ", "again"}));
  QList<TLength> widths;
  back.Root().vecGetSonCurrList("W", widths);
  EXPECT_EQ(widths, (QList<TLength>{TLength::FromMM(12.5), -3_mm}));
}

TEST(XmlNode, LengthsWriteTheLocaleSeparatorAndReadEither)
{
  {
    // The inner braces end the German scope before the English one begins. A raw value of -5 is
    // written as -0.0005.
    TLocaleScope german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(LengthToStr(TLength::FromMM(12.5)), "12,5");
    EXPECT_EQ(LengthToStr(TLength::FromRaw(-5)), "-0,0005");
  }
  TLocaleScope english(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(LengthToStr(60_mm), "60");
  EXPECT_EQ(LengthToStr(TLength::FromMM(-12.5)), "-12.5");
  // Either separator is accepted on read. Grouped digits, non-finite values and out-of-range
  // values such as 1e7 all read as a zero length.
  const struct {
    const char* text;
    TLength value;
  } reads[] = {{"12,5", TLength::FromMM(12.5)}, {"12.5", TLength::FromMM(12.5)}, {"-0.0005", TLength::FromRaw(-5)},
               {"abc", TLength()},             {"", TLength()},                 {"1,234.5", TLength()},
               {"nan", TLength()},             {"inf", TLength()},              {"-inf", TLength()},
               {"1e300", TLength()},           {"-1e300", TLength()},           {"1e7", TLength()}};
  for (const auto& r : reads)
    EXPECT_EQ(StrToLength(r.text), r.value) << r.text;
}

TEST(XmlNode, DateTimesKeepSixteenDecimals)
{
  TLocaleScope english(QLocale::English, QLocale::UnitedStates);
  TXmlDocument doc("R");
  // The value is written with sixteen decimals. StrToDateTimeNum also accepts a comma as the
  // separator.
  doc.Root().SetSonDateTime("D", 45000.5);
  EXPECT_EQ(doc.Root().vecGetSonValue("D"), "45000.5000000000000000");
  EXPECT_DOUBLE_EQ(doc.Root().GetSonDateTime("D"), 45000.5);
  EXPECT_DOUBLE_EQ(StrToDateTimeNum("45000,25"), 45000.25);
}

TEST(XmlNode, FindNodeSearchesTheSubtreeAndVecFindNodeOnlyChildren)
{
  TXmlDocument doc;
  TXmlNode root = NodeOf(doc, "<R><A><Items><X/></Items></A><B/></R>");
  // vecFindNode looks only at direct children, while FindNode searches the whole subtree. Both
  // ignore case.
  EXPECT_FALSE(root.vecFindNode("Items"));
  EXPECT_TRUE(root.FindNode("items"));
  EXPECT_EQ(root.vecFindNode("b").Name(), "B");
  EXPECT_EQ(root.NodeCount(), 2);
  EXPECT_EQ(root.Nodes(1).Name(), "B");
}

TEST(XmlDocument, RejectsTextThatIsNoXmlAndSavesThroughAFile)
{
  TXmlDocument doc;
  EXPECT_FALSE(doc.LoadFromString("not <xml"));
  TXmlDocument written("Vantrel");
  written.Root().vecSetSonValue("Port", "10086");
  QTemporaryDir dir;
  const QString file = dir.filePath("Setting.ini");
  written.SaveToFile(file);
  const QByteArray bytes = ReadFileBytes(file);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_TRUE(bytes.contains("\n  <Port>10086</Port>")) << "indented, one element per line";
  // The file is read back with a size limit of 1 MiB.
  ASSERT_TRUE(doc.LoadFromFile(file, 1 << 20));
  EXPECT_EQ(doc.Root().Name(), "Vantrel");
}
