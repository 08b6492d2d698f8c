/*
 * Checks TGLang, which holds built-in Chinese message texts and replaces them from a loaded
 * language file. The message section is found by name regardless of case. UpdateMsg copies that
 * section's keys into the message fields and leaves any key the file lacks as it was. Text and
 * UpdateList read other top-level sections: Text falls back to the caller's default, and
 * UpdateList keeps list lines beyond the file's items. The last tests load the shipped files and
 * check that they are complete.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ULanguageCheck.h"
#include "model/UGLang.h"

class TGLangTest : public TProgramDirTest {};

TEST_F(TGLangTest, WithoutAFileEveryMessageIsBuiltIn)
{
  TGLang lang;
  EXPECT_EQ(lang.sMsgNoData, QString::fromUtf8("数据为空"));
  lang.UpdateMsg();
  EXPECT_EQ(lang.sMsgSnEnd, QString::fromUtf8("序列号已到达终点"));
  // With nothing loaded, Text returns the default passed as its third argument.
  EXPECT_EQ(lang.Text("Main", "Title", "x"), "x");
  EXPECT_FALSE(lang.LoadFile(Path("none.txt")));
}

TEST_F(TGLangTest, MissingKeyOrSectionFallsBackToBuiltIn)
{
  WriteFileBytes(Path("lang.txt"), "<Lang><glang><sMsgPara>Parameter</sMsgPara></glang>"
                                   "<Outer><DmBar><ID>No.</ID></DmBar></Outer></Lang>");
  TGLang lang;
  ASSERT_TRUE(lang.LoadFile(Path("lang.txt")));
  lang.UpdateMsg();
  EXPECT_EQ(lang.sMsgPara, "Parameter");
  EXPECT_EQ(lang.sMsgNoData, QString::fromUtf8("数据为空"));
  EXPECT_TRUE(lang.FindNode("GLANG"));
  // Only direct children of the root count as sections, so DmBar under Outer is neither found nor
  // used by Text.
  EXPECT_FALSE(lang.FindNode("DmBar"));  // nested sections are not sections
  EXPECT_EQ(lang.Text("DmBar", "ID", QString::fromUtf8("序号")), QString::fromUtf8("序号"));
}

TEST_F(TGLangTest, AFileWithoutTheMessageSectionKeepsTheMessages)
{
  WriteFileBytes(Path("first.txt"), "<Lang><GLang><sMsgPara>Parameter</sMsgPara></GLang></Lang>");
  WriteFileBytes(Path("second.txt"), "<Lang><Main><Title>Designer</Title></Main></Lang>");
  TGLang lang;
  ASSERT_TRUE(lang.LoadFile(Path("first.txt")));
  lang.UpdateMsg();
  // This is set by hand after the first UpdateMsg. The second file has no message section, so
  // UpdateMsg must leave this and sMsgPara alone.
  lang.sMsgNoData = "No data";
  ASSERT_TRUE(lang.LoadFile(Path("second.txt")));
  lang.UpdateMsg();
  EXPECT_EQ(lang.sMsgPara, "Parameter");
  EXPECT_EQ(lang.sMsgNoData, "No data");
  EXPECT_EQ(lang.Text("Main", "Title", "x"), "Designer");
}

TEST_F(TGLangTest, ListItemsAreReplacedAsFarAsBothReach)
{
  WriteFileBytes(Path("lang.txt"), "<Lang><FmX><cbKind><Item>A</Item><Item>B</Item><Item>C</Item></cbKind></FmX></Lang>");
  TGLang lang;
  ASSERT_TRUE(lang.LoadFile(Path("lang.txt")));
  QStringList items{"1", "2", "3", "4"};
  lang.UpdateList("FmX", "cbKind", items);
  // Three file items replace the first three of four lines, and the fourth line stays.
  EXPECT_EQ(items, QStringList({"A", "B", "C", "4"}));
}

TEST_F(TGLangTest, LanguageFilesAndIdentifiers)
{
  // An unknown code such as KLINGON gets the Chinese file name and identifier, and file names keep
  // their own capitalisation.
  const std::tuple<const char*, const char*, uint32_t> cases[] = {
    {"CHINESE", "chinese.txt", 2052}, {"ENGLISH", "english.txt", 1033},         {"PORTUGAL", "portugal.txt", 2070},
    {"KOREAN", "Korean.txt", 1042},   {"TRADITIONAL", "Traditional.txt", 1028}, {"GERMAN", "German.txt", 1031},
    {"KLINGON", "chinese.txt", 2052}};
  for (const auto& [code, file, id] : cases) {
    EXPECT_EQ(TGLang::LanguageFileName(code), file);
    EXPECT_EQ(TGLang::LanguageId(code), id);
  }
}

TEST_F(TGLangTest, ShippedFilesHoldEveryMessageKey)
{
  for (const QString name : {"chinese.txt", "english.txt"}) {
    TGLang lang;
    ASSERT_TRUE(lang.LoadFile(BinDir() + "/Language/" + name)) << name.toStdString();
    const TXmlNode section = lang.FindNode("GLang");
    ASSERT_TRUE(section);
    // The message section of each shipped file must hold exactly 103 keys.
    EXPECT_EQ(section.NodeCount(), 103);
    EXPECT_TRUE(lang.FindNode("DmBar"));
  }
}

// Each shipped file holds every section, key and list line of the Chinese and English files, and
// the message texts of every file are its own.
TEST_F(TGLangTest, ShippedFilesAreComplete)
{
  const QStringList gaps = ShippedLanguageFileGaps();
  EXPECT_TRUE(gaps.isEmpty()) << gaps.join('\n').toStdString();
  // Recording is switched on before the loop, so the lookups made by the loads and UpdateMsg calls
  // can be taken by TakeLookups and checked.
  TGLang::RecordLookups(true);
  for (const char* code : {"ENGLISH", "PORTUGAL", "KOREAN", "TRADITIONAL", "GERMAN"}) {
    TGLang lang;
    ASSERT_TRUE(lang.LoadFile(BinDir() + "/Language/" + TGLang::LanguageFileName(code))) << code;
    lang.UpdateMsg();
    // Each non-Chinese file must replace the built-in Chinese text of this message.
    EXPECT_NE(lang.sMsgNoData, QString::fromUtf8("数据为空")) << code;
  }
  const QStringList lookupGaps = ShippedLanguageGaps(TGLang::TakeLookups());
  EXPECT_TRUE(lookupGaps.isEmpty()) << lookupGaps.join('\n').toStdString();
}
