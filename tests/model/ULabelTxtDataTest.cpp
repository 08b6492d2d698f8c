/*
 * Checks how the text-data settings of a label document pass through saving and loading. A round
 * trip keeps every field but OldPos, which reads back as 0. A load also resets fields that the XML
 * lacks or cannot read, even ones set before it. SavePos and LoadPos keep and restore CurPos in
 * memory.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelPrint.h"
#include "model/ULabelTxtData.h"

using TLabelTxtDataTest = TProgramDirTest;

TEST_F(TLabelTxtDataTest, RoundTripsAndKeepsOldPosOutOfTheFile)
{
  TLabelPrint doc;
  TLabelTxtData& t = *doc.LabelTxtData();
  t.FileName = QString::fromUtf8("/数据/codes.txt");
  t.Delimeter = 3;
  t.BeginPos = 1;
  // A zero step is worth saving, because a missing step reads back as 1 (see ReaderDefaults).
  t.RecStep = 0;
  t.CurPos = 42;
  t.OldPos = 9;
  TLabelPrint back;
  back.LoadFromString(doc.SaveToString());
  const TLabelTxtData& b = *back.LabelTxtData();
  EXPECT_EQ(b.FileName, t.FileName);
  EXPECT_EQ(b.Delimeter, 3);
  EXPECT_EQ(b.BeginPos, 1);
  EXPECT_EQ(b.RecStep, 0);
  EXPECT_EQ(b.CurPos, 42);
  // OldPos was 9 before saving, so 0 here shows that the saved text does not carry it.
  EXPECT_EQ(b.OldPos, 0);
}

TEST_F(TLabelTxtDataTest, ReaderDefaults)
{
  const QString wrap = "<?xml version=\"1.0\"?><LablePrint><LabelTxtData>%1</LabelTxtData></LablePrint>";
  struct TCase {
    const char* Body;
    int RecStep;
    int CurPos;
  };
  // A missing RecStep reads as 1, but an unreadable one reads as 0; CurPos stays 0 unless it is
  // given as a number.
  for (const TCase& c : {TCase{"", 1, 0}, TCase{"<RecStep>x</RecStep><CurPos>x</CurPos>", 0, 0},
                         TCase{"<CurPos>7</CurPos>", 1, 7}}) {
    TLabelPrint doc;
    // These values are set only to show that the load clears them: Delimeter becomes 0 and
    // FileName empty with no element present.
    doc.LabelTxtData()->Delimeter = 2;
    doc.LabelTxtData()->FileName = "old";
    doc.LoadFromString(wrap.arg(c.Body));
    EXPECT_EQ(doc.LabelTxtData()->RecStep, c.RecStep) << c.Body;
    EXPECT_EQ(doc.LabelTxtData()->CurPos, c.CurPos) << c.Body;
    EXPECT_EQ(doc.LabelTxtData()->Delimeter, 0) << c.Body;
    EXPECT_TRUE(doc.LabelTxtData()->FileName.isEmpty()) << c.Body;
  }
}

TEST(LabelTxtData, SavePosAndLoadPos)
{
  TLabelTxtData t;
  t.CurPos = 5;
  t.SavePos();
  t.CurPos = 11;
  // SavePos kept 5 aside, and LoadPos brings it back over 11.
  t.LoadPos();
  EXPECT_EQ(t.CurPos, 5);
}
