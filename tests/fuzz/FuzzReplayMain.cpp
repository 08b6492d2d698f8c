// The main of a fuzz target built without libFuzzer: its entry runs once on every file given, and on
// every file in the folders given.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

QStringList FilesOf(const QString& path)
{
  if (!QFileInfo(path).isDir())
    return {path};
  QStringList files;
  QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next();
  files.sort();
  return files;
}

} // namespace

int main(int argc, char** argv)
{
  int runs = 0;
  for (int i = 1; i < argc; ++i)
    for (const QString& path : FilesOf(QString::fromLocal8Bit(argv[i]))) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
      }
      const QByteArray bytes = file.readAll();
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
      ++runs;
    }
  std::printf("%d inputs run\n", runs);
  return 0;
}
