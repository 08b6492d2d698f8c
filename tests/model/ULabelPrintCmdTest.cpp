/*
 * Checks the CPCL text that TLabelPrint::ConvertToCmd builds. It has a head line and PAGE-WIDTH in
 * rounded dots, fixed SPEED, CONTRAST and GAP-SENSE lines, each element's own lines in list order,
 * and then FORM and PRINT.
 */
#include <gtest/gtest.h>

#include "UTestItem.h"
#include "model/ULabelPrint.h"

namespace {

// Appends one line with what the frame handed it.
class TCmdItem : public TTestItem {
public:
  using TTestItem::TTestItem;
  void ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const override
  {
    sb += QString("ITEM %1 %2 %3 %4\r\n").arg(Name()).arg(double(dx), 0, 'f', 6).arg(xOff.ToMM()).arg(yOff.ToMM());
  }
};

TEST(CpclFrame, EmptyLabelGivesTheSevenFrameLines)
{
  TLabelPrint doc;
  doc.FDPI = 203;
  doc.FPaperWidth = 60_mm;
  doc.FPaperHeight = 40_mm;
  // At 203 dpi, 40 mm is 319.7 dots, so 320, and 60 mm is 479.5 dots, so 480.
  EXPECT_EQ(doc.ConvertToCmd(),
            "! 0 203 203 320 1\r\nPAGE-WIDTH 480\r\nSPEED 1\r\nCONTRAST 3\r\nGAP-SENSE\r\nFORM\r\nPRINT\r\n");
}

TEST(CpclFrame, HeightAndWidthAreRoundedDots)
{
  struct TCase {
    int Dpi;
    TLength W;
    TLength H;
    const char* Head;
  };
  const TCase cases[] = {
    {100, TLength::FromMM(38.1), TLength::FromMM(3.81), "! 0 100 100 15 1\r\nPAGE-WIDTH 150\r\n"},
    {300, 50_mm, 24_mm, "! 0 300 300 283 1\r\nPAGE-WIDTH 591\r\n"},
  };
  for (const TCase& c : cases) {
    TLabelPrint doc;
    doc.FDPI = c.Dpi;
    doc.FPaperWidth = c.W;
    doc.FPaperHeight = c.H;
    EXPECT_TRUE(doc.ConvertToCmd().startsWith(c.Head)) << doc.ConvertToCmd().toStdString();
  }
}

TEST(CpclFrame, ElementsAppendInListOrderAtTheFirstCell)
{
  TLabelPrint doc;
  doc.FDPI = 203;
  doc.FLeft = 1_mm;
  doc.FTop = TLength::FromMM(2.5);
  for (const char* name : {"A", "B"}) {
    auto* item = doc.AddItem(std::make_unique<TCmdItem>(&doc));
    item->SetName(name);
  }
  const QStringList lines = doc.ConvertToCmd().split("\r\n");
  // Ten pieces: five head lines, two elements, FORM, PRINT, and the empty piece after the last
  // line break.
  ASSERT_EQ(lines.size(), 10);
  // Element A gets the dots per mm as a float and the document's left and top as its offsets.
  EXPECT_EQ(lines[5], QString("ITEM A %1 1 2.5").arg(double(float(203 / 25.4)), 0, 'f', 6));
  EXPECT_TRUE(lines[6].startsWith("ITEM B "));
  EXPECT_EQ(lines[7], "FORM");
  EXPECT_EQ(lines[8], "PRINT");
}

} // namespace
