/*
 * Turns a picture-like element's content into bitmaps and draws them. Every draw or print call
 * goes through GenBits, which first asks EnsureContent for the content that the path template
 * names for the current record. The file is read only when the path value changes, and the
 * subclass's LoadContent takes its bytes. GenBits then reuses the cached TPicBits unless the path,
 * turn, size, content serial or one-bit setting differ. A rebuilt bitmap is painted by the
 * subclass at a size capped by CappedSize, turned, optionally made one-bit and see-through, and
 * stretched into the element's rectangle. Property changes rebuild the design bitmap at once; the
 * print bitmap is rebuilt when printing asks for it.
 */
#include "elements/ULabelPicBase.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "elements/UPenDraw.h"
#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"
#include "model/UXmlNode.h"
#include "platform/UBoundedRead.h"

namespace {

// Larger files are no picture a label prints; they are refused rather than read into memory.
constexpr qint64 KMaxFileSize = qint64(256) << 20;

} // namespace

// A new element is a 10 mm square whose top-left corner lies 10 mm from the page's top-left
// corner.
TLabelPicBase::TLabelPicBase(TLabelPrint* _Owner, TItemProp pathProp) : TLabelItem(_Owner), FPathProp(pathProp)
{
  FLeft = 10_mm;
  FTop = 10_mm;
  FRight = 20_mm;
  FBottom = 20_mm;
  IsRegularRect = true;
}

QImage TLabelPicBase::RotateBitmapQuarter(const QImage& bitmap, int type)
{
  switch (type) {
  case 1:
    return bitmap.transformed(QTransform().rotate(270));
  case 2:
    return bitmap.transformed(QTransform().rotate(180));
  case 3:
    return bitmap.transformed(QTransform().rotate(90));
  case 4:
    return bitmap.mirrored(true, false);
  case 5:
    return bitmap.mirrored(false, true);
  default:
    return bitmap;
  }
}

// Only exact opaque white after the conversion is cleared. Near-white and partly transparent white
// pixels are kept, and a cleared pixel becomes fully transparent black.
QImage TLabelPicBase::WhiteToTransparent(const QImage& bitmap)
{
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == 0xFFFFFFFFu)
        line[x] = 0;
  }
  return image;
}

QString TLabelPicBase::CurrentPath() const
{
  // An empty template means the picture stored in the label itself, which EnsureContent treats as
  // the empty path.
  return FPathPara.isEmpty() ? QString() : FOwner->GetTextValue(FPathPara, false);
}

// Both sides shrink by the same factor, so the aspect stays. For example, 8000 x 4000 dots is 32
// 000 000 pixels, the factor is about 0.7241, and the result of 5792 x 2896 stays under the limit.
// Each side keeps at least one dot.
QSize TLabelPicBase::CappedSize(const QSize& size)
{
  const qint64 pixels = qint64(size.width()) * size.height();
  if (pixels <= KMaxBitmapPixels)
    return size;
  const double scale = std::sqrt(double(KMaxBitmapPixels) / double(pixels));
  return QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
}

QString TLabelPicBase::LoadFailure() const
{
  return LangMsg(&TGLang::sMsgPictureUnreadable);
}

// Only a path that names nothing is the missing picture; what is there but is no plain file, is too
// large or is no picture cannot be read.
bool TLabelPicBase::EnsureContent(const QString& path, QString& reason)
{
  // For stored content the reason is whatever the label file reported through SetStoredError, and
  // it is empty when that content loaded.
  if (path.isEmpty()) {
    reason = FStoredError;
    return HasContent();
  }
  // The path last loaded is not read again, whether the content came from that file or from the
  // value saved in the label file.
  if (path == FPathParaValue)
    return HasContent();
  // A missing file leaves reason empty, so the element draws an empty frame and printing does not
  // refuse it.
  if (!QFileInfo::exists(path))
    return false;
  const TFileRead file = ReadRegularFile(path, KMaxFileSize);
  if (!file.Ok()) {
    reason = LangMsg(&TGLang::sMsgPictureUnreadable);
    return false;
  }
  // The file's extension goes to LoadContent as a hint; when loading fails, the content kept until
  // now stays.
  if (!LoadImageFromData(file.Bytes, QFileInfo(path).suffix().toLower())) {
    reason = LoadFailure();
    return false;
  }
  // The path is remembered only after a successful load, so a file that failed is read again on
  // the next call.
  FPathParaValue = path;
  return true;
}

// Data may name only plain files: devices, pipes, folders and files past the limit are refused.
bool TLabelPicBase::LoadImageFromFile(const QString& sFileName)
{
  const TFileRead file = ReadRegularFile(sFileName, KMaxFileSize);
  return file.Ok() && LoadImageFromData(file.Bytes, QFileInfo(sFileName).suffix().toLower());
}

bool TLabelPicBase::LoadImageFromData(const QByteArray& bytes, const QString& suffix)
{
  // Only new content advances the serial, so a failed load leaves every cached bitmap valid.
  if (!LoadContent(suffix, bytes))
    return false;
  ContentChanged();
  return true;
}

const QImage& TLabelPicBase::GenBits(int theAngle, TPicBits& theBits, double dx)
{
  const QString path = CurrentPath();
  QString reason;
  const bool ok = EnsureContent(path, reason);
  // The unturned picture lies across the element when the element itself is turned; a page turn only
  // turns the finished bitmap.
  QSize size(RoundDots(dx * Width().ToMM()), RoundDots(dx * Height().ToMM()));
  if (FAngle % 2 == 1)
    size.transpose();
  // A failed or empty result replaces the cache with an unmade one, so the next successful call
  // rebuilds. The path and reason are kept for PrintError.
  if (!ok || size.width() <= 0 || size.height() <= 0) {
    theBits = TPicBits();
    theBits.Path = path;
    theBits.Error = reason;
    return theBits.Image;
  }
  if (theBits.Made && theBits.Path == path && theBits.Angle == theAngle && theBits.Size == size &&
      theBits.Serial == FContentSerial && theBits.IsBlack == FIsBlack)
    return theBits.Image;
  // The bitmap is made at the capped size, and drawing stretches it back over the full rectangle.
  const QSize drawn = CappedSize(size);
  QImage image = TLabelRender::NewImage(drawn, Qt::white);
  QString error = image.isNull() ? LangMsg(&TGLang::sMsgPictureDrawFailed) : QString();
  if (!image.isNull()) {
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.setRenderHint(QPainter::Antialiasing);
    error = PaintContent(canvas, QRect(QPoint(0, 0), drawn));
  }
  // Turning comes after painting, so the subclass always paints upright; transparency is applied
  // last, to the turned and possibly one-bit image.
  image = RotateBitmapQuarter(image, theAngle);
  if (FIsBlack && !image.isNull())
    image = TLabelRender::ToOneBit(image);
  if (WhiteIsSeeThrough(theAngle) && !image.isNull())
    image = WhiteToTransparent(image);
  // The cache records the requested size, not the capped one, so a capped bitmap still matches the
  // next call at the same size.
  theBits = TPicBits{image, path, theAngle, size, FContentSerial, FIsBlack, true, error};
  return theBits.Image;
}

void TLabelPicBase::GenDesignBits(double dx)
{
  GenBits(FAngle, bits, dx);
}

void TLabelPicBase::GenPrintBits(int pageTurn, double dx)
{
  GenBits(AddQuarterTurns(FAngle, pageTurn), bitsP, dx);
}

QString TLabelPicBase::PrintError() const
{
  // A show-only element never prints and so reports nothing. Otherwise a path p with reason r
  // reads "p: r".
  if (FIsJustShow || bitsP.Error.isEmpty())
    return QString();
  return bitsP.Path.isEmpty() ? bitsP.Error : bitsP.Path + QStringLiteral(": ") + bitsP.Error;
}

void TLabelPicBase::DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool)
{
  const double d = FOwner->DotsPerMM();
  const QRect rect = ItemDots(*this, xOff, yOff, d, d).ToQRect().normalized();
  const QImage& image = GenBits(FAngle, bits, d);
  if (image.isNull()) {
    Canvas->save();
    Canvas->setPen(QPen(Qt::gray, 1));
    Canvas->setBrush(Qt::NoBrush);
    // The frame is shrunk by one dot on the right and bottom so that its one-dot pen stays inside
    // rect.
    Canvas->drawRect(rect.adjusted(0, 0, -1, -1));
    Canvas->restore();
    return;
  }
  Canvas->drawImage(rect, image);
}

void TLabelPicBase::Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double, int Angle)
{
  if (FIsJustShow)
    return;
  // The element's rectangle is moved into the paper as it lies after the page turn, so the bitmap
  // turned by the same quarters fits it.
  const TDotRect rect = RotateRectInPaper(ItemDots(*this, xOff, yOff, dx, dx),
                                          RoundDots(dx * FOwner->FPaperWidth.ToMM()),
                                          RoundDots(dx * FOwner->FPaperHeight.ToMM()), Angle);
  const QImage& image = GenBits(AddQuarterTurns(FAngle, Angle), bitsP, dx);
  if (image.isNull()) {
    // The log entry is written only when a template is set and no reason is known, which is the
    // missing-file case. Stored content and unreadable files are left to PrintError.
    if (gLog && !FPathPara.isEmpty() && bitsP.Error.isEmpty())
      gLog->WriteString(QStringLiteral("该图像文件不存在"), CurrentPath());
    return;
  }
  Canvas->save();
  Canvas->setRenderHint(QPainter::LosslessImageRendering);
  Canvas->drawImage(rect.ToQRect().normalized(), image);
  Canvas->restore();
}

void TLabelPicBase::Rotate()
{
  // Three quarter turns one way equal one the other way. Width and height swap to keep the
  // content's shape, and the design bitmap is rebuilt at once.
  FAngle = AddQuarterTurns(FAngle, 3);
  SwapWidthHeight();
  GenDesignBits(FOwner->DotsPerMM());
}

void TLabelPicBase::Rotate2()
{
  FAngle = AddQuarterTurns(FAngle, 1);
  SwapWidthHeight();
  GenDesignBits(FOwner->DotsPerMM());
}

// Width over height rounded to 4 decimals, of the content as it lies after the element's turn.
double TLabelPicBase::Aspect() const
{
  // For example, content of 300 x 200 turned once lies as 200 x 300, which gives 0.6667.
  QSizeF size = ContentSize();
  if (size.width() <= 0 || size.height() <= 0)
    return 0;
  if (FAngle % 2 == 1)
    size.transpose();
  return std::nearbyint(size.width() / size.height() * 10000) / 10000;
}

// Without content the aspect is unknown and the size stays as it is.
void TLabelPicBase::SyncHeight()
{
  // For example, a width of 40 mm and an aspect of 0.6667 give a height of 59.997 mm.
  const double a = Aspect();
  if (a > 0)
    SetHeight(TLength::FromMM(Width().ToMM() / a));
}

void TLabelPicBase::SyncWidth()
{
  const double a = Aspect();
  if (a > 0)
    SetWidth(TLength::FromMM(Height().ToMM() * a));
}

void TLabelPicBase::StopSizing()
{
  TLabelItem::StopSizing();
  if (FKeepRatio)
    SyncHeight();
  GenDesignBits(FOwner->DotsPerMM());
}

void TLabelPicBase::SetProp(TItemProp prop, const TPropValue& value)
{
  // Width, height, KeepRatio and IsBlack break out of the switch to rebuild the design bitmap, and
  // the other cases return. A new path template is not loaded here: GenBits sees the changed path
  // value on its next call.
  switch (prop) {
  case TItemProp::Width:
    TLabelItem::SetProp(prop, value);
    if (FKeepRatio)
      SyncHeight();
    break;
  case TItemProp::Height:
    TLabelItem::SetProp(prop, value);
    if (FKeepRatio)
      SyncWidth();
    break;
  case TItemProp::IsJustShow:
    FIsJustShow = PropBool(value);
    return;
  case TItemProp::Rotate:
    Rotate();
    return;
  case TItemProp::Rotate2:
    Rotate2();
    return;
  case TItemProp::KeepRatio:
    FKeepRatio = PropBool(value);
    if (FKeepRatio)
      SyncHeight();
    break;
  case TItemProp::IsBlack:
    FIsBlack = PropBool(value);
    break;
  default:
    // FPathProp is the path property given to the constructor, so each element kind keeps its path
    // under its own property.
    if (prop == FPathProp)
      FPathPara = PropText(value);
    else
      TLabelItem::SetProp(prop, value);
    return;
  }
  GenDesignBits(FOwner->DotsPerMM());
}

void TLabelPicBase::SaveHead(TXmlNode node) const
{
  TLabelItem::Save2Node(node);
  node.SetSonBool("IsJustShow", FIsJustShow);
  node.vecSetSonValue("PathPara", FPathPara);
  node.vecSetSonValue("PathParaValue", FPathParaValue);
}

void TLabelPicBase::SaveTail(TXmlNode node) const
{
  node.SetSonInt("Angle", FAngle);
  node.SetSonBool("IsBlack", FIsBlack);
  node.SetSonBool("KeepRatio", FKeepRatio);
}

void TLabelPicBase::LoadPicKeys(TXmlNode node)
{
  TLabelItem::Load4Node(node);
  FIsJustShow = node.GetSonBool("IsJustShow", false);
  FPathParaValue = node.vecGetSonValue("PathParaValue");
  FPathPara = node.vecGetSonValue("PathPara");
  // SetAngle brings any stored value into 0..3, so -1 becomes 3 and 5 becomes 1.
  SetAngle(node.GetSonInt("Angle", 0));
  FIsBlack = node.GetSonBool("IsBlack", false);
  FKeepRatio = node.GetSonBool("KeepRatio", false);
  // ContentChanged clears any stored error, so a SetStoredError call must come after this load for
  // the error to stay.
  ContentChanged();
}

void TLabelPicBase::CopyPicFields(TLabelPicBase& copy) const
{
  // No loaded path value, content or bitmap is copied; the copy starts with none of them.
  CopyPlacementTo(copy);
  copy.FIsJustShow = FIsJustShow;
  copy.FKeepRatio = FKeepRatio;
  copy.FAngle = FAngle;
  copy.FIsBlack = FIsBlack;
  copy.FPathPara = FPathPara;
}
