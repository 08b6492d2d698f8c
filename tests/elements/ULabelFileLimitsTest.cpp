#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "HostileInputs.h"
#include "TestSupport.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelText.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/ULabelTxtData.h"
#include "platform/UError.h"

namespace {

// A label file of a text, a QR Code and a serial, with the given keys' values replaced.
QString LabelFileWith(const std::vector<std::pair<QString, QString>>& values, const QString& text = "A")
{
  RegisterElementClasses();
  TLabelPrint doc;
  auto* label = doc.AddItem(std::make_unique<TLabelText>(&doc));
  label->SetText(text);
  doc.AddItem(std::make_unique<TLabelBar2D>(&doc))->SetText("B");
  doc.SNs().push_back(std::make_unique<TLabelSN>("sn"));
  return hostile::WithValues(doc.SaveToString(), values);
}

template <class TItem>
TItem& First(TLabelPrint& doc)
{
  for (const auto& item : doc.Items())
    if (auto* found = dynamic_cast<TItem*>(item.get()))
      return *found;
  throw std::logic_error("no such element");
}

} // namespace

TEST(LabelFileLimits, NumbersThatSizeOutputAreClampedWhenRead)
{
  TLabelPrint doc;
  doc.LoadFromString(LabelFileWith(hostile::HugeLabelNumbers()));
  EXPECT_EQ(doc.FDPI, KMaxDpi);
  EXPECT_EQ(doc.FWidth, TLength());  // beyond any label: no length
  EXPECT_EQ(doc.FHeight, -KMaxReadLength);
  EXPECT_EQ(doc.FRowCount, KMaxCellCount);
  EXPECT_EQ(doc.FColumnCount, 0);
  EXPECT_EQ(doc.SNs().front()->SNLen, KMaxSNLen);
  const auto& text = First<TLabelText>(doc);
  EXPECT_EQ(text.FontHeight(), KMaxFontLength);
  EXPECT_EQ(text.CharSpace(), -KMaxFontLength);
  EXPECT_EQ(First<TLabelBar2D>(doc).QRPixelSize(), KMaxModulePixels);
}

TEST(LabelFileLimits, ValuesWithinTheRangesStayAsWritten)
{
  TLabelPrint doc;
  doc.LoadFromString(LabelFileWith({{"DPI", "600"}, {"Width", "123.4567"}, {"RowCount", "3"}, {"SNLen", "12"}}));
  EXPECT_EQ(doc.FDPI, 600);
  EXPECT_EQ(doc.FWidth, TLength::FromMM(123.4567));
  EXPECT_EQ(doc.FRowCount, 3);
  EXPECT_EQ(doc.SNs().front()->SNLen, 12);
}

TEST(LabelFileLimits, AnElementValueOverOneMebibyteIsRefusedByName)
{
  // Written into the file: the designer itself refuses such a value.
  const QString file = LabelFileWith({{"Text", QString((1 << 20) + 1, u'x')}});
  TLabelPrint doc;
  try {
    doc.LoadFromString(file);
    FAIL() << "loaded";
  } catch (const EVantrelError& e) {
    EXPECT_TRUE(e.Message().contains("\"Text1\"")) << e.Message().toStdString();
  }
  EXPECT_NO_THROW(doc.LoadFromString(LabelFileWith({}, QString(1 << 20, u'x'))));
}

// A 1 MiB parameter used 40 times in one text: the label is refused, naming the element, as soon as
// the value passes the limit; the same parameter used once opens.
TEST(LabelFileLimits, AnExpandedValueOverOneMebibyteIsRefusedByName)
{
  RegisterElementClasses();
  TLabelPrint source;
  source.AddItem(std::make_unique<TLabelText>(&source))->SetText(QString("[#%p%#]").repeated(40));
  source.Paras().push_back(std::make_unique<TLabelPara>("p", QString(1 << 20, u'x'), 0));
  const QString file = source.SaveToString();
  TLabelPrint doc;
  try {
    doc.LoadFromString(file);
    FAIL() << "loaded";
  } catch (const EVantrelError& e) {
    EXPECT_EQ(e.Message(), "The value of the element \"Text1\" is longer than 1048576 characters");
  }
  EXPECT_NO_THROW(doc.LoadFromString(QString(file).replace(QString("[#%p%#]").repeated(40), "[#%p%#]")));
  EXPECT_EQ(doc.Items().front()->TextValue().size(), 1 << 20);
}

// Label files that once took gigabytes and minutes to open: a link to the kernel's page map, a sparse
// file of 1.5 GB, and forty texts that each show a parameter of 1 MiB. label-png refuses each with a
// message that names it, within little memory and CPU time.
TEST(LabelFileLimits, SpecialHugeAndOverfullLabelsAreRefusedWithinLittleMemoryAndTime)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pagemap = dir.filePath("pagemap.mpt");
  ASSERT_TRUE(QFile::link("/proc/self/pagemap", pagemap));
  const QString sparse = dir.filePath("sparse.mpt");
  {
    QFile file(sparse);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(1536) << 20));
  }
  RegisterElementClasses();
  TLabelPrint doc;
  for (int i = 0; i < 40; ++i)
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("[#%p%#]");
  doc.Paras().push_back(std::make_unique<TLabelPara>("p", "x", 0));
  const QString overfull = dir.filePath("overfull.mpt");
  doc.SaveToFile(overfull);
  WriteFileBytes(overfull, ReadFileBytes(overfull).replace("<Value>x</Value>", "<Value>" + QByteArray(1 << 20, 'x') + "</Value>"));

  const struct {
    QString File;
    QByteArray Message;
  } cases[] = {
    {pagemap, "is not a plain file"},
    {sparse, "is larger than 256 MiB"},
    {overfull, "\"overfull.mpt\""},
  };
  for (const auto& c : cases) {
    const TChildUsage run = RunMeasured(BinDir() + "/label-png", {c.File, dir.filePath("out.png")});
    EXPECT_EQ(run.Exit, 1) << c.File.toStdString();
    EXPECT_TRUE(run.Err.contains(c.Message)) << run.Err.toStdString();
    EXPECT_LT(run.PeakRssMiB, 200) << c.File.toStdString();
    EXPECT_LT(run.CpuSeconds, 5) << c.File.toStdString();
  }
}

// A text-data file of 64 MiB in one-character lines once took 1.94 GB to open; it now costs about its
// own size, and its lines read as they did.
TEST(LabelFileLimits, ATextFileOfShortLinesCostsAboutItsOwnSize)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString lines = dir.filePath("lines.txt");
  QByteArray text;
  for (int i = 0; i < (32 << 20); ++i)
    text += i % 2 ? "b\n" : "a\n";
  WriteFileBytes(lines, text);
  text.clear();
  RegisterElementClasses();
  TLabelPrint doc;
  doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("[#T0T#]");
  doc.LabelTxtData()->FileName = lines;
  doc.LabelTxtData()->CurPos = 3;
  const QString label = dir.filePath("lines.mpt");
  doc.SaveToFile(label);
  const TChildUsage run = RunMeasured(BinDir() + "/label-png", {label, dir.filePath("out.png")});
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  EXPECT_LT(run.PeakRssMiB, 300 * KMemoryBoundFactor);
  TLabelPrint reopened;
  reopened.LoadFromFile(label);
  EXPECT_EQ(reopened.listTxtData.Count(), 32 << 20);
  EXPECT_EQ(reopened.Items().front()->TextValue(), "b");
}

namespace {

// A label file whose "Items" hold the given elements after one text: before, piece repeated, after. The
// file is written in pieces, so that hundreds of megabytes never sit in the test's memory.
void WriteLabelAround(const QString& path, const QByteArray& before, const QByteArray& piece, qint64 repeats,
                      const QByteArray& after)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LablePrint><Global/><Items>"
             "<TLabelText><Name>T</Name><Left>1</Left><Top>1</Top><Width>20</Width><Height>5</Height>"
             "<Text>A</Text></TLabelText>" + before);
  const qint64 perBlock = std::max<qint64>(1, (1 << 20) / std::max<qsizetype>(1, piece.size()));
  const QByteArray block = piece.repeated(perBlock);
  for (qint64 done = 0; done < repeats; done += perBlock)
    file.write(repeats - done >= perBlock ? block : piece.repeated(repeats - done));
  file.write(after + "</Items></LablePrint>\n");
}

} // namespace

// Label files whose shape once cost gigabytes: 64 MiB of empty elements, elements nested 20 million
// deep, 250 MiB of elements, an element of three million attributes, text split into millions of runs
// by instructions, CDATA sections or comments, and labels of more elements or list entries than any
// label holds. label-png refuses each, naming the label and the reason, within
// about the file's own size and little CPU time.
TEST(LabelFileLimits, LabelFilesOfHostileShapeAreRefusedNamingTheReason)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* Name;
    QByteArray Before;
    QByteArray Piece;
    qint64 Repeats;
    QByteArray After;
    QString Reason;
    double PeakMiB;
  } cases[] = {
    {"empty elements", "", "<a/>", qint64(16) << 20, "", "超过2000000个XML元素", 200},
    {"elements nested deep", "", "<a>", 20'000'000, "", "嵌套超过256层的XML元素", 200},
    {"250 MiB of elements", "", "<TLabelLine/>", (qint64(250) << 20) / 13, "", "超过2000000个XML元素", 400},
    {"three million attributes", "<b", " a=\"1\"", 3'000'000, "/>", "超过2000000个XML属性", 200},
    {"240 MiB of text runs split by instructions", "<TLabelLine>", "x<?a?>", (qint64(240) << 20) / 6, "</TLabelLine>",
     "超过2000000个XML文本、注释或处理指令", 400},
    {"three million CDATA sections", "<TLabelLine>", "<![CDATA[x]]>", 3'000'000, "</TLabelLine>",
     "超过2000000个XML文本、注释或处理指令", 200},
    {"three million comments", "", "<!---->", 3'000'000, "", "超过2000000个XML文本、注释或处理指令", 200},
    {"more elements than a label holds", "", "<TLabelLine/>", KMaxLabelItems, "", "超过20000个标签元素", 200},
    {"more parameters than a label holds", "</Items><Paras>", "<TLabelPara/>", KMaxListEntries + 1, "</Paras><Items>",
     "超过10000个\"Paras\"项", 200},
  };
  for (const auto& c : cases) {
    const QString label = dir.filePath("shape.mpt");
    WriteLabelAround(label, c.Before, c.Piece, c.Repeats, c.After);
    const TChildUsage run = RunMeasured(BinDir() + "/label-png", {label, dir.filePath("out.png")});
    EXPECT_EQ(run.Exit, 1) << c.Name;
    EXPECT_TRUE(QString::fromUtf8(run.Err).contains(QString("标签文件\"shape.mpt\"含有%1, 无法打开").arg(c.Reason)))
      << c.Name << ": " << run.Err.toStdString();
    EXPECT_LT(run.PeakRssMiB, c.PeakMiB * KMemoryBoundFactor) << c.Name;
    EXPECT_LT(run.CpuSeconds, KSanitized ? 25 : 5) << c.Name;
  }
  QFile::remove(dir.filePath("shape.mpt"));
}

// One attribute of 200 MiB, which a label never writes, once held its reader for minutes: the label
// is read and drawn within about the file's own size and little CPU time.
TEST(LabelFileLimits, AnAttributeOfHundredsOfMebibytesCostsAboutItsSize)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString label = dir.filePath("attribute.mpt");
  WriteLabelAround(label, "<TLabelLine a=\"", "x", qint64(200) << 20, "\"/>");
  const TChildUsage run = RunMeasured(BinDir() + "/label-png", {label, dir.filePath("out.png")});
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  EXPECT_LT(run.PeakRssMiB, 300 * KMemoryBoundFactor);
  EXPECT_LT(run.CpuSeconds, KSanitized ? 25 : 5);
}

// A label of as many elements as a label holds opens, and then takes no more: adding, copying and
// pasting an element are refused and leave it as it was.
TEST(LabelFileLimits, AFullLabelTakesNoMoreElements)
{
  RegisterElementClasses();
  QString file = "<LablePrint><Items>";
  for (qsizetype i = 0; i < KMaxLabelItems; ++i)
    file += QString("<TLabelLine><Name>L%1</Name></TLabelLine>").arg(i);
  file += "</Items></LablePrint>";
  TLabelPrint doc;
  doc.LoadFromString(file);
  ASSERT_EQ(doc.ItemCount(), KMaxLabelItems);
  doc.Items().front()->SetSelected(true);
  const QString pasted = doc.SaveSelectedItemsToString();
  const QString message = QString("一个标签最多可含%1个元素").arg(KMaxLabelItems);
  const std::function<void()> adds[] = {
    [&] { doc.AddItem(std::make_unique<TLabelText>(&doc)); },
    [&] { doc.CopyItem(doc.Items().front().get()); },
    [&] { doc.LoadItemsFromString(pasted); },
  };
  for (const auto& add : adds) {
    try {
      add();
      ADD_FAILURE() << "added";
    } catch (const EVantrelError& e) {
      EXPECT_EQ(e.Message(), message);
    }
    EXPECT_EQ(doc.ItemCount(), KMaxLabelItems);
  }
}

// A label that opening would refuse for its lists is not saved: the old file stays as it was.
TEST(LabelFileLimits, ALabelThatWouldNotOpenIsNotSaved)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("full.mpt");
  WriteFileBytes(path, "old");
  TLabelPrint doc;
  for (qsizetype i = 0; i <= KMaxListEntries; ++i)
    doc.Paras().push_back(std::make_unique<TLabelPara>(QString("p%1").arg(i), "", 0));
  EXPECT_EQ(ThrownMessage([&] { doc.SaveToFile(path); }),
            QString("\"%1\"将含有超过10000个\"Paras\"项, 无法再次打开, 未保存").arg(path));
  EXPECT_EQ(ReadFileBytes(path), "old");
  doc.Paras().pop_back();
  doc.SaveToFile(path);
  TLabelPrint again;
  again.LoadFromFile(path);
  EXPECT_EQ(again.Paras().size(), size_t(KMaxListEntries));
}
