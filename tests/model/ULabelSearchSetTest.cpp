/*
 * Checks that every TLabelSearchSet field survives a save and load of a label file. It also checks
 * that an empty LabelSearchSet node resets the fields to reader defaults: TableIndex 0, empty
 * FieldName, RepeatCnt 1.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSearchSet.h"

using TLabelSearchSetTest = TProgramDirTest;

TEST_F(TLabelSearchSetTest, RoundTripsAndReadsDefaults)
{
  TLabelPrint doc;
  TLabelSearchSet& s = *doc.LabelSearchSet();
  s.TableIndex = 1;
  s.FieldName = QString::fromUtf8("字段3");
  s.EnableCom = 1;
  s.ComPort = 2;
  s.ComBaud = 1;
  s.RepeatCnt = 4;
  TLabelPrint back;
  back.LoadFromString(doc.SaveToString());
  const TLabelSearchSet& b = *back.LabelSearchSet();
  EXPECT_EQ(b.TableIndex, 1);
  EXPECT_EQ(b.FieldName, s.FieldName);
  EXPECT_EQ(b.EnableCom, 1);
  EXPECT_EQ(b.ComPort, 2);
  EXPECT_EQ(b.ComBaud, 1);
  EXPECT_EQ(b.RepeatCnt, 4);

  // b still refers to back's search set after this second load, so the checks below read the
  // reloaded values.
  back.LoadFromString("<?xml version=\"1.0\"?><LablePrint><LabelSearchSet/></LablePrint>");
  EXPECT_EQ(b.TableIndex, 0);
  EXPECT_TRUE(b.FieldName.isEmpty());
  EXPECT_EQ(b.RepeatCnt, 1);
}
