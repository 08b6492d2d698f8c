/*
 * Checks that TLabelPrint saves and loads the TLabelBatchGenNoRepeat settings it holds. Every
 * field survives a save to text and a load back. A load resets fields the file lacks or cannot
 * read to the values a new object has, and caps values at KMaxCount and KMaxSNLen.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelBatchGenNoRepeat.h"
#include "model/ULabelPrint.h"

using TLabelBatchGenNoRepeatTest = TProgramDirTest;

TEST_F(TLabelBatchGenNoRepeatTest, RoundTripsThroughALabelFile)
{
  TLabelPrint doc;
  TLabelBatchGenNoRepeat& g = *doc.LabelBatchGenNoRepeat();
  g.FieldIndex = 19;
  g.Prefix1 = "A";
  g.Prefix2 = QString::fromUtf8("乙");
  g.Prefix3 = "C";
  g.Suffix1 = "x";
  g.Suffix2 = "y";
  g.Suffix3 = "z";
  g.IsDate1 = 1;
  g.IsDate2 = 1;
  g.DateFmt1 = 8;
  g.DateFmt2 = 3;
  g.SNLen = 8;
  g.ValueFirst = "00A";
  g.ValueStep = -2;
  g.Count = 5000;
  g.Style = 4;
  g.CharsUsed = "0123456789AB";
  TLabelPrint back;
  back.LoadFromString(doc.SaveToString());
  const TLabelBatchGenNoRepeat& b = *back.LabelBatchGenNoRepeat();
  EXPECT_EQ(b.FieldIndex, 19);
  EXPECT_EQ(QStringList({b.Prefix1, b.Prefix2, b.Prefix3, b.Suffix1, b.Suffix2, b.Suffix3}),
            QStringList({"A", QString::fromUtf8("乙"), "C", "x", "y", "z"}));
  EXPECT_EQ(b.IsDate1, 1);
  EXPECT_EQ(b.IsDate2, 1);
  EXPECT_EQ(b.DateFmt1, 8);
  EXPECT_EQ(b.DateFmt2, 3);
  EXPECT_EQ(b.SNLen, 8);
  EXPECT_EQ(b.ValueFirst, "00A");
  EXPECT_EQ(b.ValueStep, -2);
  EXPECT_EQ(b.Count, 5000);
  EXPECT_EQ(b.Style, 4);
  EXPECT_EQ(b.CharsUsed, "0123456789AB");
}

TEST_F(TLabelBatchGenNoRepeatTest, ReaderDefaultsMatchNewValues)
{
  TLabelPrint doc;
  doc.LabelBatchGenNoRepeat()->Count = 1;
  doc.LabelBatchGenNoRepeat()->ValueFirst = "9";
  // Count and ValueFirst were changed before loading, yet the file lacks them, so they come back
  // as 100 and 1. The unreadable SNLen reads 5.
  doc.LoadFromString("<?xml version=\"1.0\"?><LablePrint><LabelBatchGenNoRepeat><SNLen>x</SNLen>"
                     "</LabelBatchGenNoRepeat></LablePrint>");
  const TLabelBatchGenNoRepeat fresh;
  const TLabelBatchGenNoRepeat& b = *doc.LabelBatchGenNoRepeat();
  EXPECT_EQ(b.SNLen, 5);
  EXPECT_EQ(fresh.SNLen, 5);
  EXPECT_EQ(b.ValueFirst, "1");
  EXPECT_EQ(b.ValueStep, 1);
  EXPECT_EQ(b.Count, 100);
  EXPECT_EQ(b.Style, 0);
  EXPECT_EQ(fresh.Count, 100);
}

TEST_F(TLabelBatchGenNoRepeatTest, AFileCannotAskForAnEndlessRun)
{
  TLabelPrint doc;
  // Count at the largest int and an SNLen of two billion are both cut down to their caps.
  doc.LoadFromString("<?xml version=\"1.0\"?><LablePrint><LabelBatchGenNoRepeat><Count>2147483647</Count>"
                     "<SNLen>2000000000</SNLen></LabelBatchGenNoRepeat></LablePrint>");
  EXPECT_EQ(doc.LabelBatchGenNoRepeat()->Count, TLabelBatchGenNoRepeat::KMaxCount);
  EXPECT_EQ(doc.LabelBatchGenNoRepeat()->SNLen, KMaxSNLen);
}
