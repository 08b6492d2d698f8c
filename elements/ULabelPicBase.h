#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>

#include "model/ULabelItem.h"

// What pictures and PDF pages share: content stored in the label or read per label from a file whose
// path is a template with tags, pre-rendered into a design bitmap and a print bitmap that are already
// turned and optionally one-bit, and only stretched into the element's rectangle when drawn. Each bitmap
// keeps the path value, turn, size and content it was made from, so it is rebuilt exactly when one of
// them changes and never shows a stale picture. A bitmap has at most KMaxBitmapPixels pixels; a larger
// element stretches it. A file that does not exist draws an empty frame in design and prints nothing;
// content that exists but cannot be read or drawn shows the same, and the print job refuses it.
class TLabelPicBase : public TLabelItem {
public:
  TLabelPicBase(TLabelPrint* _Owner, TItemProp pathProp);

  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected) override;
  void StopSizing() override;
  void SetProp(TItemProp prop, const TPropValue& value) override;
  QString PathPara() const override { return FPathPara; }
  void GenDesignBits(double dx) override;
  void GenPrintBits(int pageTurn, double dx) override;
  QString PrintError() const override;

  // 16 million pixels: a whole A4 page at 300 dpi or a 4 x 6 inch label at 600 dpi at full resolution,
  // 64 MB at 32 bits, so the few bitmaps a picture keeps stay within a few hundred MB however large the
  // element is drawn.
  static constexpr qint64 KMaxBitmapPixels = qint64(16) << 20;
  // The size a bitmap of size dots is made at: the same, or scaled to at most KMaxBitmapPixels.
  static QSize CappedSize(const QSize& size);

  // The bitmap at page quarter turn Angle (0..3) stretched into the turned rectangle, x and y at dx.
  void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle) override;
  // A quarter turn clockwise (Rotate) or anticlockwise (Rotate2): width and height exchanged.
  void Rotate();
  void Rotate2();
  // The element's other side follows the content's aspect, as the content lies after the turn.
  void SyncHeight();
  void SyncWidth();
  // Reads a file as the element's content; false (content kept) when it is no readable file of a kind
  // the element shows.
  bool LoadImageFromFile(const QString& sFileName);
  // The same for bytes that come from elsewhere, such as the clipboard; suffix is a lower-case name
  // extension when one is known.
  bool LoadImageFromData(const QByteArray& bytes, const QString& suffix = QString());
  virtual bool HasContent() const = 0;
  // The content's own size in pixels or points, unturned; empty when there is none.
  virtual QSizeF ContentSize() const = 0;

  // Turns a picture: 1 a quarter anticlockwise, 2 a half, 3 a quarter clockwise, 4 mirrored left to right,
  // 5 top to bottom; anything else leaves it.
  static QImage RotateBitmapQuarter(const QImage& bitmap, int type);
  // The picture with every pure white pixel made fully transparent.
  static QImage WhiteToTransparent(const QImage& bitmap);

  bool IsJustShow() const { return FIsJustShow; }
  void SetIsJustShow(bool value) { FIsJustShow = value; }
  void SetPathPara(const QString& value) override { FPathPara = value; }
  const QString& PathParaValue() const { return FPathParaValue; }
  int Angle() const { return FAngle; }
  void SetAngle(int value) { FAngle = ((value % 4) + 4) % 4; }
  bool IsBlack() const { return FIsBlack; }
  void SetIsBlack(bool value) { FIsBlack = value; }
  bool KeepRatio() const { return FKeepRatio; }
  void SetKeepRatio(bool value) { FKeepRatio = value; }
  // The design bitmap as last built, for tests and the panels.
  const QImage& DesignBits() const { return bits.Image; }

protected:
  // Takes a file's bytes as the content, swapping only on success; suffix is the file's lower-case
  // extension.
  virtual bool LoadContent(const QString& suffix, const QByteArray& bytes) = 0;
  // Paints the content over the whole of target on a white ground, its aspect not kept; why it could
  // not, empty when it did.
  virtual QString PaintContent(QPainter& canvas, const QRect& target) const = 0;
  // Why the last content that failed to load (LoadContent false) could not be read.
  virtual QString LoadFailure() const;
  // Content the label file stored that cannot be read: the element prints nothing and the print job
  // refuses it with this reason.
  void SetStoredError(const QString& reason) { FStoredError = reason; }
  // Whether the white of a bitmap at this turn lets the elements below show: a turned picture's does.
  virtual bool WhiteIsSeeThrough(int turn) const { return turn != 0; }
  // The content changed: every bitmap is rebuilt at its next use.
  void ContentChanged()
  {
    ++FContentSerial;
    FStoredError.clear();
  }

  void SaveHead(TXmlNode node) const;
  void SaveTail(TXmlNode node) const;
  void LoadPicKeys(TXmlNode node);
  // The shared fields into a new copy, its rectangle shifted 5 mm right and down.
  void CopyPicFields(TLabelPicBase& copy) const;

private:
  struct TPicBits {
    QImage Image;
    QString Path;
    int Angle{-1};
    QSize Size;
    int Serial{-1};
    bool IsBlack{false};
    bool Made{false};
    // Why the content could not be read or drawn; empty when it was, or when the file does not exist.
    QString Error;
  };

  // The path that the template names for the current record; empty for the stored content.
  QString CurrentPath() const;
  // Makes the content that of path (loading the file when it changed); false when there is none, with
  // the reason when the content exists but cannot be read.
  bool EnsureContent(const QString& path, QString& reason);
  // theBits for the turn and resolution, rebuilt when anything it was made from changed; a null image
  // when there is no content.
  const QImage& GenBits(int theAngle, TPicBits& theBits, double dx);
  double Aspect() const;

  bool FIsJustShow{false};
  QString FPathPara;
  QString FPathParaValue;
  int FAngle{0};
  bool FIsBlack{false};
  bool FKeepRatio{false};
  TItemProp FPathProp;
  int FContentSerial{0};
  QString FStoredError;
  TPicBits bits;
  TPicBits bitsP;
};
