/*
 * Checks the printer helpers. Dots per millimetre come unrounded from the resolution of the
 * process's printer, and custom paper is set with no margins. Queue names that do not exist fall
 * back to fixed values. A CUPS test queue reports its limits and keeps the saved paper,
 * orientation and copies as options of its destination; that test is skipped when the service
 * cannot be started.
 */
#include <QPageLayout>
#include <QPrinter>
#include <cups/cups.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "ui/UPrinterHelper.h"

namespace {

TEST(PrinterHelper, DotsPerMillimetreFollowTheResolutionUnrounded)
{
  ProcessPrinter().setResolution(300);
  EXPECT_EQ(PrinterDpiX(), 300);
  EXPECT_EQ(PrinterDpiY(), 300);
  // 300 / 25.4 is about 11.81 dots per millimetre; the exact comparison fails if the helper rounds
  // to whole dots.
  EXPECT_DOUBLE_EQ(MmToPrinterDotsX(1), 300 / 25.4);
  EXPECT_DOUBLE_EQ(MmToPrinterDotsY(60), 60 * 300 / 25.4);
  ProcessPrinter().setResolution(203);
  // 25.4 mm is one inch, so at 203 dpi it is exactly 203 dots.
  EXPECT_DOUBLE_EQ(MmToPrinterDotsX(25.4), 203);
}

TEST(PrinterHelper, CustomPaperIsExactWithoutMargins)
{
  struct TCase {
    int Width;
    int Length;
    int Orientation;
    QSizeF Mm;
    QPageLayout::Orientation Turn;
  };
  // Width and Length are in tenths of a millimetre (1015 gives 101.5 mm); orientation 2 turns the
  // page without changing its size.
  const TCase cases[] = {
    {400, 600, 1, {40, 60}, QPageLayout::Portrait},
    {400, 600, 2, {40, 60}, QPageLayout::Landscape},
    // Close to A4, yet label stock keeps its own size.
    {2100, 2960, 1, {210, 296}, QPageLayout::Portrait},
    {1015, 505, 1, {101.5, 50.5}, QPageLayout::Portrait},
  };
  for (const TCase& c : cases) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    SetPrinterCustomPaper(printer, c.Width, c.Length, c.Orientation);
    const QPageLayout layout = printer.pageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Custom);
    EXPECT_EQ(layout.pageSize().size(QPageSize::Millimeter), c.Mm);
    EXPECT_EQ(layout.orientation(), c.Turn);
    EXPECT_EQ(layout.margins(), QMarginsF());
    EXPECT_TRUE(printer.fullPage());
  }
}

TEST(PrinterHelper, UnknownQueuesReportTheDefaults)
{
  EXPECT_EQ(GetPrinterMaxCopies("No such queue"), 1);
  EXPECT_EQ(GetPrinterMaxCopies(""), 1);
  // With no queue to ask, the helpers report one copy at most and 300 dpi.
  EXPECT_EQ(PrinterDefaultResolution("No such queue"), 300);
  EXPECT_FALSE(SelectPrinter("No such queue"));
  EXPECT_FALSE(SelectPrinter(""));
}

TEST(PrinterHelper, CupsQueueReportsItsLimitsAndKeepsTheUsersDefaults)
{
  const TCupsTestQueue cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("CUPS not started");
  EXPECT_TRUE(PrinterNames().contains(cups.Queue()));
  EXPECT_EQ(PrinterDescription(cups.Queue()), "Vantrel test labels");
  EXPECT_GT(GetPrinterMaxCopies(cups.Queue()), 1);
  EXPECT_EQ(PrinterDefaultResolution(cups.Queue()), 300);
  ASSERT_TRUE(SelectPrinter(cups.Queue()));
  EXPECT_EQ(GetCurrentPrinterName(), cups.Queue());
  EXPECT_EQ(PrinterDpiX(), 300);

  // 600 by 400 tenths is the 60 x 40 mm checked in the media option below.
  SetPrinterCustomPaper(600, 400, 1);
  ProcessPrinter().setCopyCount(2);
  SavePrinterDefaults(ProcessPrinter());
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, cups.Queue().toUtf8().constData(), nullptr);
  ASSERT_NE(dest, nullptr);
  // 60 x 40 mm as asked, or as the whole points the queue snapped it to.
  EXPECT_THAT(std::string(cupsGetOption("media", dest->num_options, dest->options)),
              ::testing::AnyOf("Custom.60x40mm", "Custom.170x113"));
  // In IPP, orientation-requested 3 means portrait, as asked with orientation 1.
  EXPECT_STREQ(cupsGetOption("orientation-requested", dest->num_options, dest->options), "3");
  EXPECT_STREQ(cupsGetOption("copies", dest->num_options, dest->options), "2");
  // The single destination from cupsGetNamedDest is freed as a list of one.
  cupsFreeDests(1, dest);
}

} // namespace
