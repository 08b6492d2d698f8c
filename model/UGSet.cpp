/*
 * Keeps the program-wide settings in an XML file with root "Vantrel", plus a plain-text list of
 * recent label files, and turns exceptions into a message box, logged when needed. The constructor
 * reads the settings, writes them straight back and then loads the recent list. Reading gives
 * every key a fallback and, on the first run, picks the language from the user's locale.
 */
#include "model/UGSet.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <cxxabi.h>
#include <typeinfo>

#include "model/UHelperPub.h"
#include "model/UKnownErrors.h"
#include "model/ULabelSql.h"
#include "model/UXmlDocument.h"
#include "formats/UPlainFile.h"
#include "platform/UBoundedRead.h"
#include "platform/UError.h"

TGSET* gSet = nullptr;

namespace {

const QString KRootName = QStringLiteral("Vantrel");

// Unlike ReadInt of the paper presets, a present key that is no integer falls back to the default
// here, as a missing one does.
int ReadIntKey(const TXmlNode& node, const QString& key, int def)
{
  bool ok = false;
  const int v = node.vecGetSonValue(key).trimmed().toInt(&ok);
  return ok ? v : def;
}

// "HideRepeatCnt" is a Boolean text: "0" false, any other number true, "True" and "False" as such;
// anything else takes the default rather than stopping the start.
bool ReadBoolText(const QString& text, bool def)
{
  const QString t = text.trimmed();
  if (t.compare("true", Qt::CaseInsensitive) == 0) return true;
  if (t.compare("false", Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  // Any number is accepted, so the "-1" that WriteSetting stores for true reads back as true, and
  // "0.0" as false.
  const double v = t.toDouble(&ok);
  return ok ? v != 0 : def;
}

// Settings, paper presets and the recent-files list are a few kilobytes; a file beyond this is none
// of them.
constexpr qsizetype KMaxSettingsFile = qsizetype(16) << 20;

} // namespace

QByteArray ReadSettingsFile(const QString& fileName)
{
  return ReadPlainFile(fileName, KMaxSettingsFile);
}

void KeepBadSettingsFile(const QString& fileName)
{
  // Kept before defaults replace it; when even the copy cannot be written, nothing is replaced.
  SaveFileBytes(fileName + ".bad", ReadSettingsFile(fileName));
}

namespace {

QString ClassNameOf(const std::exception& E)
{
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free; on failure status is nonzero and
  // the raw mangled name is used, and freeing a null pointer does nothing.
  char* name = abi::__cxa_demangle(typeid(E).name(), nullptr, nullptr, &status);
  const QString result = QString::fromLatin1(status == 0 && name ? name : typeid(E).name());
  std::free(name);
  return result;
}

} // namespace

TGSET::TGSET(const QString& sFileName, const QString& sFileNameLast)
  : _sFileName(sFileName), _sFileNameLast(sFileNameLast)
{
  ReadSetting();
  WriteSetting();
  ReadLastFiles();
}

void TGSET::ReadSetting()
{
  if (!QFile::exists(_sFileName)) {
    QFile empty(_sFileName);
    if (!empty.open(QIODevice::WriteOnly))
      throw EVantrelError(QStringLiteral("Cannot create file \"%1\"").arg(_sFileName));
  }
  const QByteArray bytes = ReadSettingsFile(_sFileName);
  TXmlDocument xml;
  const bool parsed = xml.LoadFromBytes(bytes);
  // A rejected document still yields every setting, because each key read below has a fallback.
  if (!parsed || !xml.Root() || xml.Root().Name() != KRootName) {
    if (!bytes.trimmed().isEmpty()) KeepBadSettingsFile(_sFileName);
    xml.SetRoot(KRootName);
  }
  ReadKeys(xml.Root());
  // FirstRun is 1 when the key is missing, unreadable or stored as 1; the locale then overrides
  // the stored language once, and the constructor's WriteSetting keeps the 0. Only "CHS" gives
  // CHINESE; every other locale, Traditional Chinese included, gives ENGLISH.
  if (FirstRun == 1) {
    Language = GetUserLocaleInfoText() == "CHS" ? "CHINESE" : "ENGLISH";
    FirstRun = 0;
  }
  ReadPathItems(xml.Root());
}

void TGSET::ReadKeys(const TXmlNode& root)
{
  AutoRun = root.vecGetSonValue("AutoRun", "0");
  SvrPort = ReadIntKey(root, "SvrPort", 10086);
  SvrAddress = root.vecGetSonValue("SvrAddress", "127.0.0.1");
  Language = root.vecGetSonValue("Language", "CHINESE");
  FirstRun = ReadIntKey(root, "FirstRun", 1);
  // Parsed by ReadBoolText, which accepts the "-1" and "0" that WriteSetting stores as well as
  // True and False.
  HideRepeatCnt = ReadBoolText(root.vecGetSonValue("HideRepeatCnt", "0"), false);
  IsDefPrinter = root.GetSonBool("IsDefPrinter", true);
  IsPrintAll = root.GetSonBool("IsPrintAll", false);
  PrinterName = root.vecGetSonValue("PrinterName");
  ShareData = root.GetSonBool("ShareData", false);
  UpdateServer = root.vecGetSonValue("UpdateServer");
  DataFormLeft = ReadIntKey(root, "DataFormLeft", 0);
  DataFormTop = ReadIntKey(root, "DataFormTop", 0);
  DataFormWidth = ReadIntKey(root, "DataFormWidth", 0);
  DataFormHeight = ReadIntKey(root, "DataFormHeight", 0);
  ReadDefaultSqlLogin(root);
}

void TGSET::ReadPathItems(const TXmlNode& root)
{
  // Cleared first, so a missing PathItems node leaves an empty list rather than stale entries.
  PathItems.clear();
  const TXmlNode items = root.FindNode("PathItems");
  if (!items) return;
  for (const TXmlNode& child : items.Children())
    PathItems.push_back(std::make_unique<TPathItem>(
      TPathItem{child.vecGetSonValue("Name"), child.vecGetSonValue("Path")}));
}

void TGSET::WriteSetting() const
{
  // Rebuilt from the fields each time, so only keys set below reach the file.
  TXmlDocument xml(KRootName);
  TXmlNode root = xml.Root();
  root.vecSetSonValue("AutoRun", AutoRun);
  root.SetSonInt("SvrPort", SvrPort);
  root.vecSetSonValue("SvrAddress", SvrAddress);
  root.vecSetSonValue("Language", Language);
  root.SetSonInt("FirstRun", FirstRun);
  root.vecSetSonValue("HideRepeatCnt", HideRepeatCnt ? "-1" : "0");
  root.SetSonBool("IsDefPrinter", IsDefPrinter);
  root.SetSonBool("IsPrintAll", IsPrintAll);
  root.vecSetSonValue("PrinterName", PrinterName);
  root.SetSonBool("ShareData", ShareData);
  root.vecSetSonValue("UpdateServer", UpdateServer);
  root.SetSonInt("DataFormLeft", DataFormLeft);
  root.SetSonInt("DataFormTop", DataFormTop);
  root.SetSonInt("DataFormWidth", DataFormWidth);
  root.SetSonInt("DataFormHeight", DataFormHeight);
  WriteDefaultSqlLogin(root);
  TXmlNode items = root.NodeNew("PathItems");
  for (const auto& item : PathItems) {
    TXmlNode node = items.NodeNew("TPathItem");
    node.vecSetSonValue("Name", item->Name);
    node.vecSetSonValue("Path", item->Path);
  }
  xml.SaveToFile(_sFileName);
}

void TGSET::ReadLastFiles()
{
  // A list that cannot be read leaves the menu empty; the program starts all the same.
  const TFileRead file = ReadRegularFile(_sFileNameLast, KMaxSettingsFile);
  if (!file.Ok()) return;
  const QByteArray& bytes = file.Bytes;
  // The encoding named by a byte-order mark is used; without one, the system code page decodes the
  // text.
  const auto encoding = QStringDecoder::encodingForData(bytes);
  QStringDecoder decoder(encoding.value_or(QStringDecoder::System));
  QString text = decoder.decode(bytes);
  // Lines may end in CRLF or LF; one trailing newline is dropped, so "a\r\nb\r\n" gives two
  // entries and no empty third.
  text.replace("\r\n", "\n");
  if (text.endsWith('\n')) text.chop(1);
  if (!text.isEmpty()) LastFiles << text.split('\n');
}

void TGSET::WriteLastFiles() const
{
  QString text;
  // Every entry, the last included, ends in CRLF, which ReadLastFiles strips again; the local
  // 8-bit bytes match the system decoder used when no mark is present.
  for (const QString& line : LastFiles)
    text += line + "\r\n";
  SaveFileBytes(_sFileNameLast, text.toLocal8Bit());
}

void TGSET::AddLastFile(const QString& aFile)
{
  // The file, not the list in memory, is the base: aFile is then moved to the front, an earlier
  // copy removed once, so adding "b" to [a, b, c] gives [b, a, c].
  LastFiles.clear();
  ReadLastFiles();
  LastFiles.removeOne(aFile);
  LastFiles.prepend(aFile);
  WriteLastFiles();
}

void TGSET::HandleException(const std::exception& E) const
{
  // KnownErrorMessage gives the text and sets logIt; only then, and only once gLog exists, is the
  // exception's demangled class name logged with it.
  bool logIt = false;
  const QString text = KnownErrorMessage(E, logIt);
  if (logIt && gLog) {
    try {
      gLog->WriteString(ClassNameOf(E), text);
    } catch (const std::exception&) {
      // A log that cannot be written must not hide the message itself.
    }
  }
  ShowMsgBox(text, QString());
}

QString TGSET::GetUserLocaleInfoText()
{
  const QLocale locale;
  if (locale.language() == QLocale::Chinese)
    return locale.script() == QLocale::TraditionalChineseScript ? "CHT" : "CHS";
  // Other languages give the upper-cased language code and the first letter of the territory code:
  // English in the United States gives "ENU".
  const QString lang = QLocale::languageToCode(locale.language()).toUpper();
  return lang + QLocale::territoryToCode(locale.territory()).left(1).toUpper();
}
