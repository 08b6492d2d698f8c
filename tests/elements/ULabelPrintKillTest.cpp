#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"

namespace {

// A program printing a label file with a serial, killed at chosen and at random points of its jobs.
class PrintKilled : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.FPaperWidth = doc.FWidth = 40_mm;
    doc.FPaperHeight = doc.FHeight = 20_mm;
    auto sn = std::make_unique<TLabelSN>("No");
    sn->SNLen = 6;
    sn->ValueLast = "999999";
    doc.SNs().push_back(std::move(sn));
    auto text = std::make_unique<TLabelText>(&doc);
    text->SetLeft(2_mm);
    text->SetTop(2_mm);
    text->SetRight(38_mm);
    text->SetBottom(12_mm);
    text->SetText("[#&No&#]");
    doc.AddItem(std::move(text));
    doc.SaveToFile(Path("label.mpt"));
  }

  QStringList Args(const QString& out, int records, bool stop = false) const
  {
    QStringList args{Path("label.mpt"), Path(out), QString::number(records)};
    if (stop)
      args << "stop-after-handover";
    return args;
  }

  // The serials on the pages of a job that reached its output; none when it did not.
  QStringList Printed(const QString& out) const
  {
    if (!QFile::exists(Path(out)))
      return {};
    QProcess text;
    text.start("pdftotext", {Path(out), "-"});
    text.waitForFinished(60000);
    QStringList serials;
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    for (const auto& match : QRegularExpression(R"(\b\d{6}\b)").globalMatch(all))
      serials << match.captured(0);
    return serials;
  }
};

} // namespace

// Killed after the job was handed over and before the label was saved, the program leaves the label
// file with the job's serials already taken: the next print goes on after them. Killed anywhere else,
// no serial reaches a page twice either; a kill before the hand-over leaves at most a gap.
TEST_F(PrintKilled, NoSerialIsPrintedTwiceWhereverTheProgramIsKilled)
{
  const QString tool = BinDir() + "/label-print";
  QProcess run;
  run.start(tool, Args("first.pdf", 3));
  ASSERT_TRUE(run.waitForFinished(120000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  run.start(tool, Args("killed.pdf", 3, true));
  ASSERT_TRUE(run.waitForFinished(120000));
  EXPECT_EQ(run.exitStatus(), QProcess::CrashExit);
  run.start(tool, Args("after.pdf", 3));
  ASSERT_TRUE(run.waitForFinished(120000));
  EXPECT_EQ(Printed("first.pdf"), QStringList({"000001", "000002", "000003"}));
  EXPECT_EQ(Printed("killed.pdf"), QStringList({"000004", "000005", "000006"}));
  EXPECT_EQ(Printed("after.pdf"), QStringList({"000007", "000008", "000009"}));

  QStringList all = Printed("first.pdf") + Printed("killed.pdf") + Printed("after.pdf");
  QRandomGenerator random(20261213);
  for (int i = 0; i < 8; ++i) {
    const QString out = QString("random-%1.pdf").arg(i);
    run.start(tool, Args(out, 40));
    ASSERT_TRUE(run.waitForStarted(60000));
    run.waitForFinished(random.bounded(100, 2500));
    run.kill();
    run.waitForFinished(60000);
    all << Printed(out);
  }
  run.start(tool, Args("last.pdf", 3));
  ASSERT_TRUE(run.waitForFinished(120000));
  EXPECT_EQ(Printed("last.pdf").size(), 3);
  all << Printed("last.pdf");
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << all.join(' ').toStdString();
}

// Two programs printing from one label file at once never print the same serial, whichever names they
// use for it (its path, a link to it in another folder): each reads, prints and saves the file while
// holding the lock of the file itself, and the other waits.
TEST_F(PrintKilled, TwoProgramsPrintingFromOneFileNeverShareASerial)
{
  ASSERT_TRUE(QDir().mkpath(Path("elsewhere")));
  ASSERT_TRUE(QFile::link(Path("label.mpt"), Path("elsewhere/linked.mpt")));
  const QString tool = BinDir() + "/label-print";
  QStringList all;
  for (int round = 0; round < 3; ++round) {
    QProcess a;
    QProcess b;
    const QString outA = QString("a-%1.pdf").arg(round);
    const QString outB = QString("b-%1.pdf").arg(round);
    a.start(tool, Args(outA, 20));
    QStringList linked = Args(outB, 20);
    if (round > 0)
      linked[0] = Path("elsewhere/linked.mpt");
    b.start(tool, linked);
    ASSERT_TRUE(a.waitForFinished(180000));
    ASSERT_TRUE(b.waitForFinished(180000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    EXPECT_EQ(Printed(outA).size(), 20);
    EXPECT_EQ(Printed(outB).size(), 20);
    all << Printed(outA) << Printed(outB);
  }
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 120) << all.join(' ').toStdString();
  EXPECT_TRUE(QFileInfo(Path("elsewhere/linked.mpt")).isSymLink()) << "the link stays a link";
}
