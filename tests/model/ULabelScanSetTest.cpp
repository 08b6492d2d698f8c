/*
 * Checks that every TLabelScanSet field survives a save and load of a label file. It also checks
 * that loading a LabelScanSet node replaces each field, so absent or unreadable keys fall back to
 * reader defaults rather than keeping earlier values.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelPrint.h"
#include "model/ULabelScanSet.h"

using TLabelScanSetTest = TProgramDirTest;

TEST_F(TLabelScanSetTest, RoundTripsThroughALabelFile)
{
  TLabelPrint doc;
  TLabelScanSet& s = *doc.LabelScanSet();
  s.ParaName = QString::fromUtf8("条码");
  s.EnableCom = 1;
  s.ComPort = 3;
  s.ComBaud = 4;
  s.RepeatCnt = 2;
  s.Prefix = " <";
  s.Suffix = "> ";
  s.IsSave = 1;
  s.FileName = "/tmp/scan.log";
  s.Len = 13;
  s.BatchCnt = 5;
  TLabelPrint back;
  back.LoadFromString(doc.SaveToString());
  const TLabelScanSet& b = *back.LabelScanSet();
  EXPECT_EQ(b.ParaName, s.ParaName);
  EXPECT_EQ(b.EnableCom, 1);
  EXPECT_EQ(b.ComPort, 3);
  EXPECT_EQ(b.ComBaud, 4);
  EXPECT_EQ(b.RepeatCnt, 2);
  EXPECT_EQ(b.Prefix, s.Prefix);
  EXPECT_EQ(b.Suffix, s.Suffix);
  EXPECT_EQ(b.IsSave, 1);
  EXPECT_EQ(b.FileName, s.FileName);
  EXPECT_EQ(b.Len, 13);
  EXPECT_EQ(b.BatchCnt, 5);
}

TEST_F(TLabelScanSetTest, ReaderDefaults)
{
  TLabelPrint doc;
  doc.LabelScanSet()->ParaName = "p";
  doc.LabelScanSet()->BatchCnt = 9;
  // Only RepeatCnt is present, and it is not a number. It reads as 1, the earlier ParaName "p" and
  // BatchCnt 9 are replaced by empty and 1, and the remaining numbers read 0.
  doc.LoadFromString("<?xml version=\"1.0\"?><LablePrint><LabelScanSet><RepeatCnt>x</RepeatCnt>"
                     "</LabelScanSet></LablePrint>");
  const TLabelScanSet& s = *doc.LabelScanSet();
  EXPECT_TRUE(s.ParaName.isEmpty());
  EXPECT_EQ(s.RepeatCnt, 1);
  EXPECT_EQ(s.BatchCnt, 1);
  EXPECT_EQ(s.EnableCom, 0);
  EXPECT_EQ(s.Len, 0);
}
