/*
 * Checks TGPaper, which loads paper presets from a settings file in its constructor. Every child
 * of the UserPaper root becomes a preset, and missing keys take defaults. A missing file is
 * written empty. A file with another root or broken markup is copied byte for byte to a .bad file
 * and yields no presets. A failing WriteSetting throws EVantrelError and leaves the old file.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UGPaper.h"
#include "platform/UError.h"

class TGPaperTest : public TProgramDirTest {};

TEST_F(TGPaperTest, MissingFileIsWrittenEmpty)
{
  TGPaper paper(Path("Paper.ini"));
  EXPECT_TRUE(paper.PaperItems.empty());
  EXPECT_TRUE(ReadFileBytes(Path("Paper.ini")).contains("<UserPaper"));
}

TEST_F(TGPaperTest, NameOnlyTakesDefaultsAndAnyChildIsAPreset)
{
  WriteFileBytes(Path("Paper.ini"), "<UserPaper><TPaperItem><Name>A</Name></TPaperItem>"
                                    "<Other><Name>B</Name><RowCount>x</RowCount><Left>1,5</Left></Other></UserPaper>");
  TGPaper paper(Path("Paper.ini"));
  ASSERT_EQ(paper.PaperItems.size(), 2u);
  const TPaperItem& a = *paper.PaperItems[0];
  EXPECT_EQ(a.PaperWidth, 60_mm);
  EXPECT_EQ(a.PaperHeight, 40_mm);
  EXPECT_EQ(a.Width, 60_mm);
  EXPECT_EQ(a.Height, 40_mm);
  EXPECT_EQ(a.Left, 4_mm);
  EXPECT_EQ(a.Top, 2_mm);
  EXPECT_EQ(a.ColumnMargin, 2_mm);
  EXPECT_EQ(a.RowMargin, 2_mm);
  EXPECT_EQ(a.RowCount, 1);
  EXPECT_EQ(a.ColumnCount, 1);
  // A RowCount that is no number reads 0, not the default 1. Left accepts a comma as the decimal
  // mark, so 1,5 is 1.5 mm.
  EXPECT_EQ(paper.PaperItems[1]->RowCount, 0);
  EXPECT_EQ(paper.PaperItems[1]->Left, TLength::FromMM(1.5));
}

TEST_F(TGPaperTest, PresetsRoundTrip)
{
  {
    TGPaper paper(Path("Paper.ini"));
    auto p = std::make_unique<TPaperItem>();
    p->Name = QString::fromUtf8("两列");
    p->PaperWidth = TLength::FromMM(104.5);
    p->ColumnCount = 2;
    p->AutoHeight = true;
    paper.PaperItems.push_back(std::move(p));
    paper.WriteSetting();
  }
  TGPaper paper(Path("Paper.ini"));
  ASSERT_EQ(paper.PaperItems.size(), 1u);
  EXPECT_EQ(paper.PaperItems[0]->Name, QString::fromUtf8("两列"));
  EXPECT_EQ(paper.PaperItems[0]->PaperWidth, TLength::FromMM(104.5));
  EXPECT_EQ(paper.PaperItems[0]->ColumnCount, 2);
  EXPECT_TRUE(paper.PaperItems[0]->AutoHeight);
  // Left was never set on the new item, so it reads back as zero, not the 4 mm that a name-only
  // entry gets.
  EXPECT_EQ(paper.PaperItems[0]->Left, TLength());
}

TEST_F(TGPaperTest, ForeignOrCorruptFileIsKeptAsBad)
{
  for (const QByteArray& bad : {QByteArray("<Paper><TPaperItem/></Paper>"), QByteArray("<UserPaper><TPa")}) {
    WriteFileBytes(Path("Paper.ini"), bad);
    TGPaper paper(Path("Paper.ini"));
    EXPECT_TRUE(paper.PaperItems.empty());
    EXPECT_EQ(ReadFileBytes(Path("Paper.ini.bad")), bad);
  }
}

TEST_F(TGPaperTest, AFailedWriteKeepsThePresets)
{
  TGPaper paper(Path("Paper.ini"));
  paper.PaperItems.push_back(std::make_unique<TPaperItem>());
  paper.PaperItems.back()->Name = "kept";
  paper.WriteSetting();
  const QByteArray before = ReadFileBytes(Path("Paper.ini"));
  paper.PaperItems.push_back(std::make_unique<TPaperItem>());
  {
    // Within this block, writes past 100 bytes fail.
    TFileSizeLimit limit(100);
    EXPECT_THROW(paper.WriteSetting(), EVantrelError);
    EXPECT_THROW(TGPaper(Path("Paper.ini")), EVantrelError);
  }
  // Both failures leave the file holding exactly what the last good write stored.
  EXPECT_EQ(ReadFileBytes(Path("Paper.ini")), before);
}
