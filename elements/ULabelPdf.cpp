#include "elements/ULabelPdf.h"

#include <QDir>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/UZipText.h"
#include "model/UXmlNode.h"
#include "platform/UChildProcess.h"
#include "platform/UError.h"

namespace {

// Reading the page tree takes a well-formed document a fraction of a second; drawing a page, a few.
constexpr int KSizeTimeoutMs = 5000;
constexpr int KRenderTimeoutMs = 10000;
constexpr qsizetype KAnswerFrame = 8;
// Larger bitmaps are not asked for: no label prints one.
constexpr qint64 KMaxPixels = qint64(64) << 20;
// Bitmaps kept per document: the design and the print bitmap, and a turned one of each.
constexpr size_t KKeptBitmaps = 4;

QString Helper()
{
  return QDir(ExecutableDir()).filePath(QStringLiteral("vantrel-pdf"));
}

// The helper's answer between its start and end marks; nothing when it failed, crashed, was killed
// or answered otherwise.
std::optional<QByteArray> Ask(const QStringList& arguments, const QByteArray& pdf, qsizetype answerSize, int timeoutMs)
{
  const TChildResult result = RunChildProcess(Helper(), arguments, answerSize + KAnswerFrame, timeoutMs, pdf);
  if (result.End != TChildEnd::Exited || result.ExitCode != 0 || result.Output.size() != answerSize + KAnswerFrame ||
      !result.Output.startsWith("VPD1") || !result.Output.endsWith("END1"))
    return std::nullopt;
  return result.Output.mid(4, answerSize);
}

double DoubleAt(const QByteArray& bytes, qsizetype at)
{
  const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + at);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::optional<QSizeF> AskPageSize(const QByteArray& pdf)
{
  const std::optional<QByteArray> answer = Ask({QStringLiteral("size")}, pdf, 16, KSizeTimeoutMs);
  if (!answer)
    return std::nullopt;
  const QSizeF size(DoubleAt(*answer, 0), DoubleAt(*answer, 8));
  if (!(size.width() > 0 && size.height() > 0))
    return std::nullopt;
  return size;
}

QImage AskPage(const QByteArray& pdf, const QSize& size)
{
  if (size.isEmpty() || qint64(size.width()) * size.height() > KMaxPixels)
    return QImage();
  const qsizetype pixels = qsizetype(size.width()) * size.height();
  const std::optional<QByteArray> answer =
    Ask({QStringLiteral("render"), QString::number(size.width()), QString::number(size.height())}, pdf, 8 + 4 * pixels,
        KRenderTimeoutMs);
  if (!answer || qFromLittleEndian<quint32>(answer->constData()) != quint32(size.width()) ||
      qFromLittleEndian<quint32>(answer->constData() + 4) != quint32(size.height()))
    return QImage();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull())
    return image;
  const char* row = answer->constData() + 8;
  for (int y = 0; y < size.height(); ++y, row += 4 * size.width()) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x)
      line[x] = qFromLittleEndian<quint32>(row + 4 * x);
  }
  return image;
}

} // namespace

struct TLabelPdf::TPage {
  QSizeF Points;
  // Most recently drawn last; a size the helper could not draw is kept as a null image.
  std::vector<std::pair<QSize, QImage>> Bitmaps;
};

TLabelPdf::TLabelPdf(TLabelPrint* _Owner) : TLabelPicBase(_Owner, TItemProp::PdfPathPara) {}

TLabelPdf::~TLabelPdf() = default;

bool TLabelPdf::LoadPdf(const QByteArray& bytes)
{
  const std::optional<QSizeF> points = AskPageSize(bytes);
  if (!points)
    return false;
  FPage = std::make_shared<TPage>();
  FPage->Points = *points;
  bts = bytes;
  return true;
}

bool TLabelPdf::LoadContent(const QString&, const QByteArray& bytes)
{
  if (!LoadPdf(bytes))
    return false;
  FStoredText.clear();
  return true;
}

bool TLabelPdf::HasContent() const
{
  return FPage != nullptr;
}

QSizeF TLabelPdf::ContentSize() const
{
  return FPage ? FPage->Points : QSizeF();
}

TLength TLabelPdf::PageWidth() const
{
  return TLength::FromMM(ContentSize().width() / 72 * 25.4);
}

TLength TLabelPdf::PageHeight() const
{
  return TLength::FromMM(ContentSize().height() / 72 * 25.4);
}

QImage TLabelPdf::PageBitmap(const QSize& size) const
{
  auto& kept = FPage->Bitmaps;
  const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& bitmap) { return bitmap.first == size; });
  if (found != kept.end()) {
    std::rotate(found, found + 1, kept.end());
    return kept.back().second;
  }
  if (kept.size() >= KKeptBitmaps)
    kept.erase(kept.begin());
  kept.emplace_back(size, AskPage(bts, size));
  return kept.back().second;
}

void TLabelPdf::PaintContent(QPainter& canvas, const QRect& target) const
{
  const QImage page = PageBitmap(target.size());
  if (!page.isNull())
    canvas.drawImage(target, page);
}

void TLabelPdf::Save2Node(TXmlNode node) const
{
  SaveHead(node);
  node.vecSetSonValue("Data", FStoredText.isNull() ? Base64Lines(bts) : FStoredText);
  SaveTail(node);
}

// Data that is no PDF is kept as the file gave it and written back; the element shows nothing then.
void TLabelPdf::Load4Node(TXmlNode node)
{
  LoadPicKeys(node);
  FStoredText = node.vecGetSonValue("Data");
  FPage.reset();
  bts.clear();
  try {
    const QByteArray bytes = FromBase64Lines(FStoredText);
    if (!LoadPdf(bytes))
      bts = bytes;
  } catch (const EVantrelError&) {
    bts.clear();
  }
}

// The copy shares what the helper made of the same bytes.
std::unique_ptr<TLabelItem> TLabelPdf::Copy()
{
  auto copy = std::make_unique<TLabelPdf>(FOwner);
  CopyPicFields(*copy);
  copy->bts = bts;
  copy->FPage = FPage;
  copy->FStoredText = FStoredText;
  return copy;
}
