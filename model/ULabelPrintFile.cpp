/*
 * Saves a label document to its XML file and reads one back. Saving writes a Global node, the
 * setting nodes, the lists, the items named by their class, and Table1. It then puts back the
 * top-level nodes the reader did not know, each after the known node it followed. The bytes are
 * refused before they reach the disk when they are too large or when opening them would be
 * refused. Loading reads the lists, items, kept nodes and table into a TLabelFileContent first and
 * only then applies them. A disk stamp taken at each save and load lets FileChangedOnDisk notice
 * the file changing underneath.
 */
#include <QStringList>
#include <algorithm>
#include <functional>

#include "formats/UDataTable.h"
#include "formats/UPlainFile.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "model/ULabelBatchGenNoRepeat.h"
#include "model/ULabelCheck.h"
#include "model/ULabelExp.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/ULabelSaveItem.h"
#include "model/ULabelScanSet.h"
#include "model/ULabelScanStrategy.h"
#include "model/ULabelSearchSet.h"
#include "model/ULabelSql.h"
#include "model/ULabelTxtData.h"
#include "model/ULabelUnknown.h"
#include "model/UXmlDocument.h"
#include "platform/UError.h"
#include "platform/USafeFile.h"

namespace {

// Written as the root by every save; a load whose root has another name is ignored without error.
const QString KRootName = QStringLiteral("LablePrint");

// The top-level nodes that the reader understands; any other is kept as it was read.
bool IsKnownTopNode(const QString& name)
{
  static const QStringList names{"Global",   "LabelScanSet", "LabelScanStrategy", "LabelSearchSet", "LabelSql",
                                 "LabelTxtData", "LabelBatchGenNoRepeat", "Paras", "SaveItems", "ExpItems",
                                 "CheckItems", "SNs", "Items", "Table1"};
  // Matched without regard to case, so a node named "items" also counts as known and is not kept.
  return names.contains(name, Qt::CaseInsensitive);
}

void RefuseHugeValue(const TLabelItem& item)
{
  // Text of exactly KMaxElementValue characters passes; one more throws, naming the element by
  // Name or, when that is empty, by class name.
  if (item.Text().size() <= KMaxElementValue)
    return;
  const QString& name = item.Name();
  throw EVantrelError(QStringLiteral("The element \"%1\" holds a value longer than %2 characters")
                          .arg(name.isEmpty() ? item.ClassName() : name)
                          .arg(KMaxElementValue));
}

// An element of a class this build registers, else a keeper of its node.
std::unique_ptr<TLabelItem> ReadItem(const TXmlNode& node, TLabelPrint* owner)
{
  std::unique_ptr<TLabelItem> item = CreateLabelItem(node.Name(), owner);
  // CreateLabelItem gives null for a node name it does not register; a TLabelUnknown built with
  // that name takes its place, so the element is not dropped.
  if (!item)
    item = std::make_unique<TLabelUnknown>(owner, node.Name());
  item->Load4Node(node);
  // Checked after loading, because the element's text exists only then.
  RefuseHugeValue(*item);
  return item;
}

// A missing key takes the reader's default; a present key that is no integer takes badDefault.
int ReadInt(const TXmlNode& node, const QString& key, int missingDefault, int badDefault = 0)
{
  bool ok = false;
  // A missing key parses the text of missingDefault; a present key that does not parse gives
  // badDefault. For example, ReadInt(g, "RowCount", 1) gives 1 when absent but 0 for "x", while
  // the DPI call gives 200 for both.
  const int v = node.vecGetSonValue(key, QString::number(missingDefault)).trimmed().toInt(&ok);
  return ok ? v : badDefault;
}

TLength ReadLength(const TXmlNode& node, const QString& key, const QString& missingDefault)
{
  // Defaults are passed as text, so they go through the same StrToLength parsing as the stored
  // values.
  return StrToLength(node.vecGetSonValue(key, missingDefault));
}

bool ReadBool(const TXmlNode& node, const QString& key, bool missingDefault)
{
  return node.GetSonBool(key, missingDefault);
}

template <class T>
void SaveList(TXmlNode root, const QString& container, const QString& entryName, const TOwnedList<T>& list)
{
  // One new container per save, holding a child named entryName for each entry in list order; an
  // empty list still writes the empty container.
  TXmlNode node = root.NodeNew(container);
  for (const auto& entry : list)
    entry->SaveToNode(node.NodeNew(entryName));
}

// Every child becomes an entry, whatever its name; a list longer than any label's is refused before
// its entries are made.
template <class T>
TOwnedList<T> LoadList(const TXmlNode& root, const QString& container, const std::function<void(const QString&)>& refuse)
{
  TOwnedList<T> list;
  const TXmlNode node = root.FindNode(container);
  // An absent container gives an empty list, which replaces the document's list once it is
  // applied.
  if (!node) return list;
  const QList<TXmlNode> children = node.Children();
  // The refuse passed by ReadContent throws, so no entry of an oversized list is built.
  if (children.size() > KMaxListEntries) refuse(LangMsg(&TGLang::sMsgLabelEntriesTooMany).arg(KMaxListEntries).arg(container));
  for (const TXmlNode& child : children) {
    auto entry = std::make_unique<T>();
    entry->LoadFromNode(child);
    list.push_back(std::move(entry));
  }
  return list;
}

template <class T> void SaveSetting(TXmlNode root, const QString& name, const T* setting)
{
  setting->SaveToNode(root.NodeNew(name));
}

template <class T> void LoadSetting(const TXmlNode& root, const QString& name, T* setting)
{
  // A missing setting node leaves the current setting as it was, unlike a missing list.
  if (const TXmlNode node = root.FindNode(name)) setting->LoadFromNode(node);
}

int ParseRecNo(const QString& text)
{
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  // Unlike ReadInt, a record number that does not parse fails the whole load; spaces around it are
  // allowed.
  if (!ok) throw EVantrelError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

} // namespace

// Everything read from a file before any of it touches the document, so that a failing file leaves the
// document and the data table as they were.
struct TLabelFileContent {
  TOwnedList<TLabelItem> Items;
  TOwnedList<TLabelPara> Paras;
  TOwnedList<TLabelSaveItem> SaveItems;
  TOwnedList<TLabelExp> ExpItems;
  TOwnedList<TLabelCheck> CheckItems;
  TOwnedList<TLabelSN> SNs;
  TDataTable Table;
  int RecNo{0};
  // Copies of the unknown top-level nodes live in a document of their own, so they outlive the
  // parsed file.
  std::unique_ptr<TXmlDocument> KeptNodes{std::make_unique<TXmlDocument>(QStringLiteral("Kept"))};
  // Entry i names the last known node before kept node i, or is empty when none came before; this
  // list and the kept node's children stay the same length.
  QStringList KeptAfter;
};

TDataTable& TLabelPrint::DataTable() const
{
  // Without an FDataTable the document falls back to ProcessDataTable; DataSet makes the same
  // choice, using FDataTable itself as the cursor.
  return FDataTable ? *FDataTable : ProcessDataTable();
}

TRecordCursor& TLabelPrint::DataSet() const
{
  return FDataTable ? static_cast<TRecordCursor&>(*FDataTable) : ProcessDataSet();
}

void TLabelPrint::SaveToFile(const QString& _sFIleName)
{
  TXmlDocument xml(KRootName);
  SaveToXml(xml);
  // The limit is shown in MiB by shifting the byte count right by 20.
  const QByteArray bytes = xml.SaveToBytes();
  // Only a label that opens again is saved: a larger one leaves the old file as it was.
  if (bytes.size() > KMaxLabelFile)
    throw EVantrelError(QStringLiteral("\"%1\" would be larger than %2 MiB, more than a label file may hold; it was not saved")
                          .arg(_sFIleName)
                          .arg(KMaxLabelFile >> 20));
  // So is one whose XML or lists opening refuses.
  if (const QString excess = ShapeExcess(bytes); !excess.isEmpty())
    throw EVantrelError(LangMsg(&TGLang::sMsgLabelFileNotSaved).arg(_sFIleName, excess));
  // FFileName, the stamp and IsModified change only after SaveFileBytes returns, so a failed write
  // leaves them as before.
  SaveFileBytes(_sFIleName, bytes);
  FFileName = _sFIleName;
  TakeDiskStamp();
  IsModified = false;
}

void TLabelPrint::SaveProgressToFile()
{
  if (FFileName.isEmpty())
    return;
  const bool modified = IsModified;
  const bool settingChanged = FSettingChanged;
  try {
    SaveToFile(FFileName);
  } catch (...) {
    IsModified = modified;
    FSettingChanged = settingChanged;
    throw;
  }
  IsModified = modified;
  FSettingChanged = settingChanged;
}

void TLabelPrint::RestoreFile(const QByteArray& bytes)
{
  // Writes the bytes as given over FFileName, without the size and shape checks of SaveToFile, and
  // then takes a new stamp so this write is not later seen as an outside change.
  const QString error = WriteWholeFile(FFileName, bytes);
  if (!error.isEmpty())
    throw EVantrelError(error);
  TakeDiskStamp();
}

void TLabelPrint::TakeDiskStamp()
{
  FDiskStamp = FileStamp(FFileName);
}

bool TLabelPrint::FileChangedOnDisk() const
{
  if (FFileName.isEmpty())
    return false;
  // A file that has gone is written anew by a save; nothing of another program's is lost.
  const QByteArray now = FileStamp(FFileName);
  // An empty stamp, which the check treats as a file that has gone, counts as unchanged.
  return !now.isEmpty() && now != FDiskStamp;
}

QString TLabelPrint::SaveToString()
{
  TXmlDocument xml(KRootName);
  SaveToXml(xml);
  // No size or shape limit is checked, and the file name and IsModified stay; SaveToXml still
  // clears FSettingChanged.
  return xml.SaveToString();
}

void TLabelPrint::SaveToXml(TXmlDocument& xml)
{
  TXmlNode root = xml.Root();
  SaveGlobal(root.NodeNew("Global"));
  SaveSetting(root, "LabelScanSet", FLabelScanSet.get());
  SaveSetting(root, "LabelScanStrategy", FLabelScanStrategy.get());
  SaveSetting(root, "LabelSearchSet", FLabelSearchSet.get());
  SaveSetting(root, "LabelSql", FLabelSql.get());
  SaveSetting(root, "LabelTxtData", FLabelTxtData.get());
  SaveSetting(root, "LabelBatchGenNoRepeat", FLabelBatchGenNoRepeat.get());
  SaveList(root, "Paras", "TLabelPara", FParas);
  SaveList(root, "SaveItems", "TLabelSaveItem", FSaveItems);
  SaveList(root, "ExpItems", "TLabelExp", FExpItems);
  SaveList(root, "CheckItems", "TLabelCheck", FCheckItems);
  SaveList(root, "SNs", "TLabelSN", FSNs);
  TXmlNode items = root.NodeNew("Items");
  for (const auto& it : FItems)
    it->Save2Node(items.NodeNew(it->ClassName()));
  TXmlNode table = root.NodeNew("Table1");
  // Both calls go through DataTable(), so a document without its own table saves the fallback
  // table's record number and rows.
  table.SetSonInt("RecNo", DataTable().RecNo());
  table.vecSetSonValue("Data", DataTable().SaveToText(KMaxLabelFile));
  // Kept nodes go in after every known node exists, because each one is placed after a known node
  // found by name.
  SaveKeptNodes(root);
  // Clearing the flag here means building a string or a file both count as having saved the
  // settings.
  FSettingChanged = false;
}

// Worked case: a file read as Global, X, Y, Items, Z has KeptAfter Global, Global, Items. X goes
// after Global, Y after X, and Z after Items. When a named known node is no longer found, the kept
// node is appended at the end of the root.
void TLabelPrint::SaveKeptNodes(TXmlNode root) const
{
  if (!FKeptNodes)
    return;
  const QList<TXmlNode> kept = FKeptNodes->Root().Children();
  TXmlNode last;
  for (qsizetype i = 0; i < kept.size(); ++i) {
    const QString& after = FKeptAfter.at(i);
    // A run of kept nodes after the same known node stays a run, in its order.
    if (!(i > 0 && last && FKeptAfter.at(i - 1) == after))
      last = after.isEmpty() ? TXmlNode() : root.vecFindNode(after);
    last = (after.isEmpty() || last) ? root.InsertCopyAfter(kept.at(i), last) : root.AppendCopy(kept.at(i));
  }
}

int TLabelPrint::UnknownItemCount() const
{
  // Counts the elements kept as TLabelUnknown because their class was not registered when they
  // were read.
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto& it) {
    return dynamic_cast<const TLabelUnknown*>(it.get()) != nullptr;
  }));
}

void TLabelPrint::SaveGlobal(TXmlNode g) const
{
  // The program's own version is written here, while LoadGlobal stores the file's version in
  // FVersion, so a resave carries the running program's version.
  g.vecSetSonValue("Version", KProgVersion);
  g.SetSonInt("PaperIndex", FPaperIndex);
  g.SetSonLength("PaperWidth", FPaperWidth);
  g.SetSonLength("PaperHeight", FPaperHeight);
  g.SetSonInt("DPI", FDPI);
  g.SetSonLength("Width", FWidth);
  g.SetSonLength("Height", FHeight);
  g.SetSonBool("AutoWidth", FAutoWidth);
  g.SetSonBool("AutoHeight", FAutoHeight);
  g.SetSonInt("RowCount", FRowCount);
  g.SetSonInt("ColumnCount", FColumnCount);
  g.SetSonLength("Left", FLeft);
  g.SetSonLength("Top", FTop);
  g.SetSonLength("ColumnMargin", FColumnMargin);
  g.SetSonLength("RowMargin", FRowMargin);
  g.SetSonInt("RotateAngle", FRotateAngle);
  g.SetSonBool("IsDefPrinter", FIsDefPrinter);
  g.vecSetSonValue("PrinterName", FPrinterName);
  g.vecSetSonValue("SaveTableName", FSaveTableName);
  g.SetSonBool("IsLock", FIsLock);
  g.SetSonBool("IsLockRepeatCnt", FIsLockRepeatCnt);
  g.SetSonBool("IsPrintRect", FIsPrintRect);
  g.SetSonInt("dataPrintPos1", FDataPrintPos1);
  g.SetSonInt("dataMoveStep1", FDataMoveStep1);
  g.SetSonInt("dataPrintOnce1", FDataPrintOnce1);
  g.SetSonBool("dataAutoImport1", FdataAutoImport1);
  g.vecSetSonValue("dataImportFile1", FdataImportFile1);
  g.SetSonBool("dataIgnoreFirsLine1", FdataIgnoreFirsLine1);
  g.SetSonDateTime("dataLastModiDate1", FdataLastModiDate1);
  g.vecSetSonValue("dataFilterText", FdataFilterText);
  g.SetSonBool("AllowResetSN", FAllowResetSN);
  g.SetSonInt("zoomRate", FzoomRate);
}

void TLabelPrint::LoadGlobal(const TXmlNode& g)
{
  FVersion = g.vecGetSonValue("Version");
  FPaperIndex = ReadInt(g, "PaperIndex", 0);
  FPaperWidth = ReadLength(g, "PaperWidth", "60");
  FPaperHeight = ReadLength(g, "PaperHeight", "40");
  // Both a missing and an unreadable DPI read 200; any result is then clamped to KMinDpi ..
  // KMaxDpi.
  FDPI = std::clamp(ReadInt(g, "DPI", 200, 200), KMinDpi, KMaxDpi);
  FWidth = ReadLength(g, "Width", "60");
  FHeight = ReadLength(g, "Height", "40");
  FAutoWidth = ReadBool(g, "AutoWidth", false);
  FAutoHeight = ReadBool(g, "AutoHeight", false);
  // Row and column counts are clamped to 0 .. KMaxCellCount, so zero is allowed.
  FRowCount = std::clamp(ReadInt(g, "RowCount", 1), 0, KMaxCellCount);
  FColumnCount = std::clamp(ReadInt(g, "ColumnCount", 1), 0, KMaxCellCount);
  FLeft = ReadLength(g, "Left", "4");
  FTop = ReadLength(g, "Top", "2");
  FColumnMargin = ReadLength(g, "ColumnMargin", "2");
  FRowMargin = ReadLength(g, "RowMargin", "2");
  FRotateAngle = ReadInt(g, "RotateAngle", 0);
  FIsDefPrinter = ReadBool(g, "IsDefPrinter", true);
  FPrinterName = g.vecGetSonValue("PrinterName");
  FSaveTableName = g.vecGetSonValue("SaveTableName");
  FIsLock = ReadBool(g, "IsLock", false);
  FIsLockRepeatCnt = ReadBool(g, "IsLockRepeatCnt", false);
  FIsPrintRect = ReadBool(g, "IsPrintRect", false);
  FDataPrintPos1 = ReadInt(g, "dataPrintPos1", 0);
  // A move step that is present but unreadable reads 1, not 0.
  FDataMoveStep1 = ReadInt(g, "dataMoveStep1", 1, 1);
  FDataPrintOnce1 = ReadInt(g, "dataPrintOnce1", 0);
  FdataAutoImport1 = ReadBool(g, "dataAutoImport1", false);
  FdataImportFile1 = g.vecGetSonValue("dataImportFile1");
  FdataIgnoreFirsLine1 = ReadBool(g, "dataIgnoreFirsLine1", false);
  FdataLastModiDate1 = g.GetSonDateTime("dataLastModiDate1");
  FdataFilterText = g.vecGetSonValue("dataFilterText");
  FAllowResetSN = ReadBool(g, "AllowResetSN", true);
  FzoomRate = ReadInt(g, "zoomRate", 0);
}

void TLabelPrint::LoadFromFile(const QString& _sFIleName)
{
  // Taken before the read: a file replaced while it is read is seen as changed later, never missed.
  const QByteArray stamp = FileStamp(_sFIleName);
  QByteArray bytes = ReadPlainFile(_sFIleName, KMaxLabelFile);
  FFileName = _sFIleName;
  LoadFromStream(std::move(bytes));
  // Stored only after LoadFromStream returns, so a failed load does not record the stamp.
  FDiskStamp = stamp;
}

void TLabelPrint::LoadFromString(const QString& sContent)
{
  // The text is parsed as UTF-8, without the file size limit that ReadPlainFile applies in
  // LoadFromFile.
  LoadFromStream(sContent.toUtf8());
}

void TLabelPrint::LoadFromStream(QByteArray aStream)
{
  FHelperBudget.Reset();
  TXmlDocument xml;
  if (!xml.LoadFromBytes(std::move(aStream))) {
    // A parse refused for passing a reader limit names that limit; any other parse failure gives
    // the generic message.
    if (!xml.Refusal().isEmpty()) RefuseFileShape(xml.Refusal());
    throw EVantrelError(QStringLiteral("The file is not a label file"));
  }
  const TXmlNode root = xml.Root();
  // A missing or differently named root is ignored: the document keeps its content and no error is
  // raised.
  if (!root || root.Name() != KRootName) return;
  // ReadContent finishes before ApplyContent starts, so any throw while reading leaves the
  // document's lists, items and settings as they were.
  TLabelFileContent content = ReadContent(root);
  ApplyContent(root, content);
}

TLabelFileContent TLabelPrint::ReadContent(const TXmlNode& root)
{
  TLabelFileContent c;
  const auto refuse = [this](const QString& what) { RefuseFileShape(what); };
  c.Paras = LoadList<TLabelPara>(root, "Paras", refuse);
  c.SaveItems = LoadList<TLabelSaveItem>(root, "SaveItems", refuse);
  c.ExpItems = LoadList<TLabelExp>(root, "ExpItems", refuse);
  c.CheckItems = LoadList<TLabelCheck>(root, "CheckItems", refuse);
  c.SNs = LoadList<TLabelSN>(root, "SNs", refuse);
  if (const TXmlNode items = root.FindNode("Items")) {
    const QList<TXmlNode> children = items.Children();
    // More than KMaxLabelItems item nodes are refused before any is built; ReadItem checks each
    // element's text as it is read.
    if (children.size() > KMaxLabelItems) RefuseFileShape(LangMsg(&TGLang::sMsgLabelItemsTooMany).arg(KMaxLabelItems));
    for (const TXmlNode& child : children)
      c.Items.push_back(ReadItem(child, this));
  }
  QString lastKnown;
  for (const TXmlNode& child : root.Children()) {
    if (IsKnownTopNode(child.Name())) {
      // Worked case: root children Global, Foo, Items, Bar keep Foo after Global and Bar after
      // Items.
      lastKnown = child.Name();
      continue;
    }
    c.KeptNodes->Root().AppendCopy(child);
    c.KeptAfter << lastKnown;
  }
  if (const TXmlNode table = root.FindNode("Table1")) {
    const QString data = table.vecGetSonValue("Data");
    // An empty Data leaves the new table empty; RecNo reads 0 when missing but throws when it does
    // not parse.
    if (!data.isEmpty()) c.Table.LoadFromText(data);
    c.RecNo = ParseRecNo(table.vecGetSonValue("RecNo", "0"));
  }
  return c;
}

QString TLabelPrint::ShapeExcess(const QByteArray& file) const
{
  // Checks the bytes about to be saved against the same XML limits the reader uses. It then checks
  // the in-memory item and list counts against the limits ReadContent enforces. It returns the
  // first excess found, or an empty string when there is none.
  TXmlShape shape(TXmlDocument::KLimits);
  if (!shape.Feed(file))
    return XmlExcessText(shape);
  if (qsizetype(FItems.size()) > KMaxLabelItems)
    return LangMsg(&TGLang::sMsgLabelItemsTooMany).arg(KMaxLabelItems);
  const std::pair<const char*, size_t> lists[] = {{"Paras", FParas.size()},       {"SaveItems", FSaveItems.size()},
                                                  {"ExpItems", FExpItems.size()}, {"CheckItems", FCheckItems.size()},
                                                  {"SNs", FSNs.size()}};
  for (const auto& [name, size] : lists)
    if (qsizetype(size) > KMaxListEntries)
      return LangMsg(&TGLang::sMsgLabelEntriesTooMany).arg(KMaxListEntries).arg(QLatin1String(name));
  return QString();
}

void TLabelPrint::RefuseFileShape(const QString& what) const
{
  throw EVantrelError(LangMsg(&TGLang::sMsgLabelFileRefused).arg(DisplayName(), what));
}

void TLabelPrint::ApplyContent(const TXmlNode& root, TLabelFileContent& c)
{
  // Global and the settings are read straight from the XML during the apply step; a missing node
  // leaves the current values.
  if (const TXmlNode g = root.FindNode("Global")) LoadGlobal(g);
  LoadSetting(root, "LabelScanSet", FLabelScanSet.get());
  LoadSetting(root, "LabelScanStrategy", FLabelScanStrategy.get());
  LoadSetting(root, "LabelSearchSet", FLabelSearchSet.get());
  LoadSetting(root, "LabelSql", FLabelSql.get());
  LoadSetting(root, "LabelTxtData", FLabelTxtData.get());
  LoadSetting(root, "LabelBatchGenNoRepeat", FLabelBatchGenNoRepeat.get());
  FParas = std::move(c.Paras);
  FSaveItems = std::move(c.SaveItems);
  FExpItems = std::move(c.ExpItems);
  FCheckItems = std::move(c.CheckItems);
  FSNs = std::move(c.SNs);
  ItemsRemoved.clear();
  // CurPrintItem is cleared before FItems is replaced, so it never points into the elements being
  // destroyed.
  CurPrintItem = nullptr;
  FItems = std::move(c.Items);
  FKeptNodes = std::move(c.KeptNodes);
  FKeptAfter = std::move(c.KeptAfter);
  Sort();
  // After sorting, the first selected element becomes CurPrintItem, or there is none.
  const auto firstSelected = std::find_if(FItems.begin(), FItems.end(), [](const auto& it) { return it->Selected(); });
  CurPrintItem = firstSelected == FItems.end() ? nullptr : firstSelected->get();
  DataTable().Assign(std::move(c.Table));
  // The table is taken over first, so the saved record number is applied to the loaded rows.
  DataSet().SetRecNo(c.RecNo);
  // A text file that cannot be read leaves the label open without its lines; printing says why.
  listTxtData.Clear();
  try {
    listTxtData = ReadTextLines(FLabelTxtData->FileName);
  } catch (const EVantrelError&) {
  }
  // StartUndo runs last, after names, order and values are settled.
  GiveUniqueNames();
  ReOrder();
  UpdateItemValues();
  StartUndo();
}
