/*
 * Checks the shipped language files, one per entry of KCodes, against the lookups recorded while
 * tests ran and against every section and key of chinese.txt and english.txt. Each check loads all
 * six files, notes a file that fails to load as a gap, and then asks each file for every section,
 * key and list length. The result is one text per gap, with duplicates removed. A global test
 * environment records lookups for the whole run and reports each gap as a failure at the end.
 */
#include "ULanguageCheck.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UXmlDocument.h"

namespace {

const char* const KCodes[] = {"CHINESE", "ENGLISH", "PORTUGAL", "KOREAN", "TRADITIONAL", "GERMAN"};

struct TShippedFile {
  QString Name;
  std::unique_ptr<TGLang> Lang;
};

std::vector<TShippedFile> LoadShippedFiles(QStringList& gaps)
{
  std::vector<TShippedFile> files;
  for (const char* code : KCodes) {
    // A file that fails to load stays in the list next to its gap.
    TShippedFile f{TGLang::LanguageFileName(code), std::make_unique<TGLang>()};
    if (!f.Lang->LoadFile(BinDir() + "/Language/" + f.Name))
      gaps << f.Name + ": missing or no XML";
    files.push_back(std::move(f));
  }
  return files;
}

// Lines of a list: "Item" children of one element, or one element repeated under its name.
int ListLength(const TXmlNode& section, const QString& name)
{
  int repeated = 0;
  int items = 0;
  for (const TXmlNode& child : section.Children()) {
    if (child.Name().compare(name, Qt::CaseInsensitive) != 0) continue;
    ++repeated;
    QStringList lines;
    child.vecGetSonStrList("Item", lines);
    items = std::max(items, static_cast<int>(lines.size()));
  }
  // Three repeated "Line" elements give 3, and one "Line" with five Item children gives 5; the
  // larger of the repeat count and the longest Item list wins.
  return std::max(repeated, items);
}

QString Where(const QString& file, const QString& section, const QString& key)
{
  return file + ": " + section + (key.isEmpty() ? QString() : "/" + key);
}

void CheckKey(const TShippedFile& f, const QString& section, const QString& key, int lines, QStringList& gaps)
{
  const TXmlNode node = f.Lang->FindNode(section);
  if (!node) {
    gaps << Where(f.Name, section, QString()) + " missing";
    return;
  }
  // An empty key checks only that the section exists.
  if (key.isEmpty()) return;
  if (!node.vecFindNode(key)) {
    gaps << Where(f.Name, section, key) + " missing";
    return;
  }
  const int have = ListLength(node, key);
  // Having fewer lines than required is a gap; having more is allowed.
  if (have < lines)
    gaps << Where(f.Name, section, key) + QString(" has %1 lines of %2").arg(have).arg(lines);
}

QStringList Unique(QStringList gaps)
{
  gaps.removeDuplicates();
  return gaps;
}

// Lookups of every test run in this process are checked against the shipped files when it ends.
class TLanguageLookupCheck : public ::testing::Environment {
public:
  void SetUp() override { TGLang::RecordLookups(true); }
  void TearDown() override
  {
    TGLang::RecordLookups(false);
    for (const QString& gap : ShippedLanguageGaps(TGLang::TakeLookups()))
      ADD_FAILURE() << "language file gap: " << gap.toStdString();
  }
};

[[maybe_unused]] ::testing::Environment* const GLookupCheck =
  ::testing::AddGlobalTestEnvironment(new TLanguageLookupCheck);

} // namespace

QStringList ShippedLanguageGaps(const QList<TGLang::TLookup>& lookups)
{
  // Without lookups, no file is loaded and nothing is reported.
  if (lookups.isEmpty()) return {};
  QStringList gaps;
  const std::vector<TShippedFile> files = LoadShippedFiles(gaps);
  for (const TGLang::TLookup& l : lookups)
    for (const TShippedFile& f : files)
      CheckKey(f, l.Section, l.Key, static_cast<int>(l.Items), gaps);
  return Unique(gaps);
}

QStringList ShippedLanguageFileGaps()
{
  QStringList gaps;
  const std::vector<TShippedFile> files = LoadShippedFiles(gaps);
  for (const char* control : {"chinese.txt", "english.txt"}) {
    TXmlDocument doc;
    // A control file that does not load is skipped, not reported as a gap.
    if (!doc.LoadFromFile(BinDir() + "/Language/" + control, qsizetype(16) << 20)) continue;
    for (const TXmlNode& section : doc.Root().Children())
      for (const TXmlNode& key : section.Children())
        for (const TShippedFile& f : files)
          CheckKey(f, section.Name(), key.Name(), ListLength(section, key.Name()), gaps);
  }
  return Unique(gaps);
}
