// Reads and draws the first page of a PDF document on behalf of the program, in a process of its own:
// a crafted document can make the PDF library loop for ever or grow without end, and that ends only
// this process, never the designer or the print service. The document comes on standard input; the
// program reads what it writes on standard output:
//   vantrel-pdf size           "VPD1", the page's width and height in points (64-bit floats); "END1"
//   vantrel-pdf render W H     "VPD1", W and H, then W x H pixels of 32-bit premultiplied ARGB, row by
//                              row, transparent where the page draws nothing; "END1"
// Numbers are little-endian. Exit status 0 only after the whole answer is written.
#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QImage>
#include <QSizeF>
#include <QtEndian>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "UHelperProgram.h"

namespace {

// As large as a picture file the program reads, and a page bitmap larger than any label prints.
constexpr qint64 KMaxInput = qint64(256) << 20;
constexpr unsigned long KMaxSide = 16384;
constexpr unsigned long long KMaxPixels = 64ull << 20;

// The PDF library reserves large address ranges that it never touches, so the ceiling is on the
// memory the process writes to, not on its address space.
void LimitResources()
{
  LimitHelperResources(RLIMIT_DATA, rlim_t(1) << 30);
}

QByteArray ReadInput()
{
  QFile in;
  if (!in.open(stdin, QIODevice::ReadOnly))
    Finish(KExitUnreadable);
  QByteArray bytes = in.read(KMaxInput + 1);
  if (bytes.size() > KMaxInput)
    Finish(KExitUnreadable);
  return bytes;
}

// The document reads from the buffer, so the buffer outlives it.
struct TLoadedPdf {
  QBuffer Buffer;
  QPdfDocument Document;

  explicit TLoadedPdf(const QByteArray& pdf)
  {
    Buffer.setData(pdf);
    if (Buffer.open(QIODevice::ReadOnly))
      Document.load(&Buffer);
  }
  bool Ready() const { return Document.status() == QPdfDocument::Status::Ready && Document.pageCount() >= 1; }
};

bool ParseNumber(const char* text, unsigned long limit, unsigned long& value)
{
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text && !*end && value >= 1 && value <= limit;
}

void WriteSize(const QByteArray& pdf)
{
  const TLoadedPdf loaded(pdf);
  if (!loaded.Ready())
    Finish(KExitUnreadable);
  const QSizeF points = loaded.Document.pagePointSize(0);
  std::fwrite("VPD1", 1, 4, stdout);
  PutDouble(points.width());
  PutDouble(points.height());
}

void WritePage(const QByteArray& pdf, int width, int height)
{
  TLoadedPdf loaded(pdf);
  if (!loaded.Ready())
    Finish(KExitUnreadable);
  // The library leaves what the page does not draw transparent; the program decides what lies beneath.
  const QImage page = loaded.Document.render(0, QSize(width, height)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (page.size() != QSize(width, height))
    Finish(KExitUnreadable);
  std::fwrite("VPD1", 1, 4, stdout);
  PutU32(uint32_t(width));
  PutU32(uint32_t(height));
  std::vector<uint32_t> row(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < width; ++x)
      row[size_t(x)] = qToLittleEndian<uint32_t>(pixels[x]);
    std::fwrite(row.data(), 4, row.size(), stdout);
  }
}

} // namespace

int main(int argc, char** argv)
{
  LimitResources();
  const std::string mode = argc > 1 ? argv[1] : "";
  unsigned long width = 0, height = 0;
  const bool size = mode == "size" && argc == 2;
  const bool render = mode == "render" && argc == 4 && ParseNumber(argv[2], KMaxSide, width)
                      && ParseNumber(argv[3], KMaxSide, height) && width * height <= KMaxPixels;
  if (!size && !render) {
    std::fprintf(stderr, "usage: vantrel-pdf size | vantrel-pdf render WIDTH HEIGHT (the PDF on standard input)\n");
    return KExitUsage;
  }
  const QByteArray pdf = ReadInput();
  if (size)
    WriteSize(pdf);
  else
    WritePage(pdf, int(width), int(height));
  std::fwrite("END1", 1, 4, stdout);
  Finish(KExitWritten);
}
