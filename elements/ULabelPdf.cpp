#include "elements/ULabelPdf.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/UZipText.h"
#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"
#include "platform/UChildProcess.h"
#include "platform/UError.h"

namespace {

constexpr qsizetype KAnswerFrame = 8;
// The helper's status for a document it cannot read.
constexpr int KHelperUnreadable = 3;
// Bitmaps kept per document: the design and the print bitmap, and a turned one of each. Larger ones
// live only in the element's own bitmap, which keeps them anyway.
constexpr size_t KKeptBitmaps = 4;
constexpr qint64 KMaxKeptPixels = qint64(4) << 20;

QString Helper()
{
  return QDir(ExecutableDir()).filePath(QStringLiteral("vantrel-pdf"));
}

// CPU time bounds the helper. The wall-clock deadline only ends one that hangs without using any, and
// leaves a machine with every core busy many times the CPU time to finish a good page.
int DeadlineMs(int cpuSeconds)
{
  return (60 + 30 * cpuSeconds) * 1000;
}

QString FailureReason(const TChildResult& result)
{
  if (result.End == TChildEnd::CpuLimit || result.End == TChildEnd::TimedOut)
    return LangMsg(&TGLang::sMsgPictureTimeLimit);
  if (result.End == TChildEnd::Exited && result.ExitCode == KHelperUnreadable)
    return LangMsg(&TGLang::sMsgPictureUnreadable);
  return LangMsg(&TGLang::sMsgPictureDrawFailed);
}

void LogRun(const QStringList& arguments, const QString& end)
{
  if (gLog)
    gLog->WriteString(QStringLiteral("vantrel-pdf ") + arguments.join(u' ') + QStringLiteral(": ") + end);
}

// The helper's answer between its start and end marks, or why there is none: it could not read the
// document, crashed, ran out of time or answered otherwise.
struct TAnswer {
  std::optional<QByteArray> Bytes;
  QString Reason;
};

// The document's budget pays the CPU time, and a document (known by key) that the helper failed on is
// not given to it again.
TAnswer Ask(THelperBudget& budget, const QByteArray& key, const QStringList& arguments, const QByteArray& pdf,
            qsizetype answerSize)
{
  const QString failed = budget.FailedBefore(key);
  if (!failed.isEmpty())
    return {std::nullopt, failed};
  const int cpuSeconds = budget.NextRunSeconds();
  if (cpuSeconds <= 0) {
    LogRun(arguments, QStringLiteral("not run, the helper time of this document is spent"));
    return {std::nullopt, LangMsg(&TGLang::sMsgPictureTimeLimit)};
  }
  const TChildResult result =
    RunChildProcess(Helper(), arguments, answerSize + KAnswerFrame, DeadlineMs(cpuSeconds), pdf, cpuSeconds);
  budget.Spend(result.CpuSeconds);
  if (result.End == TChildEnd::Exited && result.ExitCode == 0 && result.Output.size() == answerSize + KAnswerFrame &&
      result.Output.startsWith("VPD1") && result.Output.endsWith("END1"))
    return {result.Output.mid(4, answerSize), QString()};
  LogRun(arguments, ChildEndText(result));
  const QString reason = FailureReason(result);
  if (result.End != TChildEnd::NotStarted)
    budget.MarkFailed(key, reason);
  return {std::nullopt, reason};
}

double DoubleAt(const QByteArray& bytes, qsizetype at)
{
  const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + at);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

} // namespace

struct TLabelPdf::TPage {
  // The document's hash, by which the helper's failures are remembered.
  QByteArray Key;
  QSizeF Points;
  // Most recently drawn last; a size the helper could not draw is kept as a null image with the reason.
  struct TBitmap {
    QSize Size;
    QImage Image;
    QString Reason;
  };
  std::vector<TBitmap> Bitmaps;
};

TLabelPdf::TLabelPdf(TLabelPrint* _Owner) : TLabelPicBase(_Owner, TItemProp::PdfPathPara) {}

TLabelPdf::~TLabelPdf() = default;

bool TLabelPdf::LoadPdf(const QByteArray& bytes)
{
  const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
  const TAnswer answer = Ask(FOwner->HelperBudget(), key, {QStringLiteral("size")}, bytes, 16);
  const QSizeF points = answer.Bytes ? QSizeF(DoubleAt(*answer.Bytes, 0), DoubleAt(*answer.Bytes, 8)) : QSizeF();
  if (!(points.width() > 0 && points.height() > 0)) {
    FLoadFailure = answer.Bytes ? LangMsg(&TGLang::sMsgPictureUnreadable) : answer.Reason;
    return false;
  }
  FPage = std::make_shared<TPage>();
  FPage->Key = key;
  FPage->Points = points;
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

QImage TLabelPdf::AskPage(const QSize& size, QString& reason) const
{
  const qsizetype pixels = qsizetype(size.width()) * size.height();
  if (size.isEmpty() || pixels > KMaxBitmapPixels) {
    reason = LangMsg(&TGLang::sMsgPictureDrawFailed);
    return QImage();
  }
  const QStringList arguments{QStringLiteral("render"), QString::number(size.width()), QString::number(size.height())};
  const TAnswer answer = Ask(FOwner->HelperBudget(), FPage->Key, arguments, bts, 8 + 4 * pixels);
  reason = answer.Reason;
  if (!answer.Bytes)
    return QImage();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull() || qFromLittleEndian<quint32>(answer.Bytes->constData()) != quint32(size.width()) ||
      qFromLittleEndian<quint32>(answer.Bytes->constData() + 4) != quint32(size.height())) {
    reason = LangMsg(&TGLang::sMsgPictureDrawFailed);
    return QImage();
  }
  const char* row = answer.Bytes->constData() + 8;
  for (int y = 0; y < size.height(); ++y, row += 4 * size.width()) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x)
      line[x] = qFromLittleEndian<quint32>(row + 4 * x);
  }
  return image;
}

QImage TLabelPdf::PageBitmap(const QSize& size, QString& reason) const
{
  auto& kept = FPage->Bitmaps;
  const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& bitmap) { return bitmap.Size == size; });
  if (found != kept.end()) {
    std::rotate(found, found + 1, kept.end());
    reason = kept.back().Reason;
    return kept.back().Image;
  }
  QImage image = AskPage(size, reason);
  if (qint64(size.width()) * size.height() > KMaxKeptPixels)
    return image;
  if (kept.size() >= KKeptBitmaps)
    kept.erase(kept.begin());
  kept.push_back({size, image, reason});
  return image;
}

QString TLabelPdf::PaintContent(QPainter& canvas, const QRect& target) const
{
  QString reason;
  const QImage page = PageBitmap(target.size(), reason);
  if (!page.isNull())
    canvas.drawImage(target, page);
  return reason;
}

void TLabelPdf::Save2Node(TXmlNode node) const
{
  SaveHead(node);
  node.vecSetSonValue("Data", FStoredText.isNull() ? Base64Lines(bts) : FStoredText);
  SaveTail(node);
}

// Data that is no PDF is kept as the file gave it and written back; the element shows nothing then and
// the print job refuses it.
void TLabelPdf::Load4Node(TXmlNode node)
{
  LoadPicKeys(node);
  FStoredText = node.vecGetSonValue("Data");
  FPage.reset();
  bts.clear();
  try {
    const QByteArray bytes = FromBase64Lines(FStoredText);
    if (!bytes.isEmpty() && !LoadPdf(bytes)) {
      bts = bytes;
      SetStoredError(FLoadFailure);
    }
  } catch (const EVantrelError&) {
    bts.clear();
    SetStoredError(LangMsg(&TGLang::sMsgPictureUnreadable));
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
