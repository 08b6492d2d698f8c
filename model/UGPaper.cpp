/*
 * Loads and saves the user's paper presets as an XML document whose root holds one child per
 * preset, and checks whether a preset's grid of cells fits on its paper. The constructor reads the
 * file, creating it empty when absent, then writes the list straight back in the written form.
 * Reading fills each missing key with a fixed default and clamps the row and column counts;
 * writing emits every field of every item.
 */
#include "model/UGPaper.h"

#include <QFile>
#include <algorithm>

#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UXmlDocument.h"
#include "platform/UError.h"

TGPaper* gPaper = nullptr;

QString SheetOverPaper(const TPaperItem& sheet)
{
  // Counts of zero or less are measured as one, so a sheet with RowCount 0 counts one row and the
  // gap factor (rows - 1) never goes below zero.
  const int columns = std::max(sheet.ColumnCount, 1);
  const int rows = std::max(sheet.RowCount, 1);
  // Gaps fall only between cells: three cells 60 wide with column gaps of 2 need 60*3 + 2*2 = 184
  // of paper width.
  const TLength width = sheet.Width * columns + sheet.ColumnMargin * (columns - 1);
  const TLength height = sheet.Height * rows + sheet.RowMargin * (rows - 1);
  // Both directions must fit; an overflow in either one returns the message with all four
  // measurements.
  if (width <= sheet.PaperWidth && height <= sheet.PaperHeight)
    return QString();
  return LangMsg(&TGLang::sMsgSheetOverPaper)
    .arg(LengthToStr(width), LengthToStr(height), LengthToStr(sheet.PaperWidth), LengthToStr(sheet.PaperHeight));
}

namespace {

const QString KRootName = QStringLiteral("UserPaper");

// A missing key takes the reader's default; a present one that is no integer gives 0.
int ReadInt(const TXmlNode& node, const QString& key, int missingDefault)
{
  bool ok = false;
  const int v = node.vecGetSonValue(key, QString::number(missingDefault)).trimmed().toInt(&ok);
  return ok ? v : 0;
}

TLength ReadLength(const TXmlNode& node, const QString& key, const QString& missingDefault)
{
  return StrToLength(node.vecGetSonValue(key, missingDefault));
}

std::unique_ptr<TPaperItem> ReadItem(const TXmlNode& node)
{
  auto p = std::make_unique<TPaperItem>();
  p->Name = node.vecGetSonValue("Name");
  p->PaperWidth = ReadLength(node, "PaperWidth", "60");
  p->PaperHeight = ReadLength(node, "PaperHeight", "40");
  p->Width = ReadLength(node, "Width", "60");
  p->Height = ReadLength(node, "Height", "40");
  p->AutoWidth = node.GetSonBool("AutoWidth", false);
  p->AutoHeight = node.GetSonBool("AutoHeight", false);
  // Counts are clamped to 0..KMaxCellCount, so a negative stored count becomes 0, which
  // SheetOverPaper then measures as one.
  p->RowCount = std::clamp(ReadInt(node, "RowCount", 1), 0, KMaxCellCount);
  p->ColumnCount = std::clamp(ReadInt(node, "ColumnCount", 1), 0, KMaxCellCount);
  p->Left = ReadLength(node, "Left", "4");
  p->Top = ReadLength(node, "Top", "2");
  p->ColumnMargin = ReadLength(node, "ColumnMargin", "2");
  p->RowMargin = ReadLength(node, "RowMargin", "2");
  return p;
}

void WriteItem(TXmlNode node, const TPaperItem& p)
{
  node.vecSetSonValue("Name", p.Name);
  node.SetSonLength("PaperWidth", p.PaperWidth);
  node.SetSonLength("PaperHeight", p.PaperHeight);
  node.SetSonLength("Width", p.Width);
  node.SetSonLength("Height", p.Height);
  node.SetSonBool("AutoWidth", p.AutoWidth);
  node.SetSonBool("AutoHeight", p.AutoHeight);
  node.SetSonInt("RowCount", p.RowCount);
  node.SetSonInt("ColumnCount", p.ColumnCount);
  node.SetSonLength("Left", p.Left);
  node.SetSonLength("Top", p.Top);
  node.SetSonLength("ColumnMargin", p.ColumnMargin);
  node.SetSonLength("RowMargin", p.RowMargin);
}

} // namespace

TGPaper::TGPaper(const QString& sFileName) : _sFileName(sFileName)
{
  ReadSetting();
  WriteSetting();
}

void TGPaper::ReadSetting()
{
  QFile file(_sFileName);
  if (!file.exists() && !file.open(QIODevice::WriteOnly))
    throw EVantrelError(QStringLiteral("Cannot create file \"%1\"").arg(_sFileName));
  file.close();
  const QByteArray bytes = ReadSettingsFile(_sFileName);
  TXmlDocument xml;
  // A parse failure, a missing root or a root of another name all start an empty document; only a
  // file with more than blanks in it is copied aside first.
  if (!xml.LoadFromBytes(bytes) || !xml.Root() || xml.Root().Name() != KRootName) {
    if (!bytes.trimmed().isEmpty()) KeepBadSettingsFile(_sFileName);
    xml.SetRoot(KRootName);
  }
  PaperItems.clear();
  // Every child of the root becomes one preset in file order, whatever its tag name.
  for (const TXmlNode& child : xml.Root().Children())
    PaperItems.push_back(ReadItem(child));
}

void TGPaper::WriteSetting() const
{
  // A fresh document is built each time, so only the keys that WriteItem sets reach the file.
  TXmlDocument xml(KRootName);
  TXmlNode root = xml.Root();
  for (const auto& item : PaperItems)
    WriteItem(root.NodeNew("TPaperItem"), *item);
  xml.SaveToFile(_sFileName);
}
