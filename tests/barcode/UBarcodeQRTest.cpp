/*
 * Tests the QR encoder. It checks the defaults, and that the quiet zone is built into the module
 * bitmap rather than the base's zone. It checks that the matrix re-encodes only when data,
 * encoding or level change, and that pixel size leaves the bitmap alone. It also checks errors for
 * text that does not fit, fixed versions, and Assign.
 */
#include <gtest/gtest.h>

#include "barcode/UBarcodeQR.h"
#include "barcode/UQRCodeMatrix.h"

namespace {

// Returns false as soon as any module within border modules of any edge is dark.
bool BorderIsLight(const TfrxBarcodeQR& qr, int border)
{
  const TModuleBitmap& b = qr.Image();
  for (int r = 0; r < b.Height(); ++r)
    for (int c = 0; c < b.Width(); ++c) {
      const bool inBorder = r < border || c < border || r >= b.Height() - border || c >= b.Width() - border;
      if (inBorder && b.IsDark(r, c))
        return false;
    }
  return true;
}

} // namespace

TEST(BarcodeQR, NewEncoderShowsTheDefaultTextNumerically)
{
  TfrxBarcodeQR qr;
  EXPECT_EQ(qr.PixelSize(), 4);
  EXPECT_EQ(qr.PixelHeight(), 4);
  EXPECT_EQ(qr.QuietZone(), 0);
  EXPECT_EQ(qr.ErrorLevels(), TQRErrorLevels::ecL);
  EXPECT_EQ(qr.Encoding(), TQRCodeEncoding::qrAuto);
  // The default text fits version 1: 17 + 4 * 1 = 21 modules.
  EXPECT_EQ(qr.ModuleWidth(), 21);
  EXPECT_EQ(qr.ModuleHeight(), 21);
  EXPECT_TRUE(qr.ErrorText().isEmpty());
  // The top-left finder pattern: dark corner, light ring at distance 2.
  EXPECT_TRUE(qr.Image().IsDark(0, 0));
  EXPECT_FALSE(qr.Image().IsDark(1, 1));
  EXPECT_TRUE(qr.Image().IsDark(3, 3));
  EXPECT_FALSE(qr.Image().IsDark(7, 7));
}

TEST(BarcodeQR, QuietZoneIsPartOfTheBitmap)
{
  TfrxBarcodeQR qr;
  qr.SetQuietZone(4);
  // Four modules on each side turn 21 into 29.
  EXPECT_EQ(qr.ModuleWidth(), 29);
  EXPECT_EQ(qr.ModuleHeight(), 29);
  EXPECT_TRUE(BorderIsLight(qr, 4));
  EXPECT_TRUE(qr.Image().IsDark(4, 4));
  // The zone lives in the encoder's bitmap, and the base's zone stays 0, so it is not also added
  // in pixels.
  EXPECT_EQ(qr.TfrxBarcode2DBase::QuietZone(), 0);
  EXPECT_FALSE(qr.Matrix().GetIsBlack(3, 4));
  for (int ignored : {-1, 101}) {
    // Values outside 0-100 are ignored and keep the previous 4.
    qr.SetQuietZone(ignored);
    EXPECT_EQ(qr.QuietZone(), 4);
  }
  qr.SetQuietZone(100);
  // A zone of 100 gives 21 + 2 * 100 = 221.
  EXPECT_EQ(qr.ModuleWidth(), 221);
}

TEST(BarcodeQR, ReencodesOnlyOnChange)
{
  TQRCodeMatrix m;
  m.SetData("abc");
  // EncodeCount counts real encodes, so the setter calls below can be checked for needless work.
  const int once = m.EncodeCount();
  m.SetData("abc");
  EXPECT_EQ(m.EncodeCount(), once);
  m.SetEncoding(TQRCodeEncoding::qrAuto);
  EXPECT_EQ(m.EncodeCount(), once);
  // Setting the level it already has encodes nothing again.
  m.SetErrorLevels(TQRErrorLevels::ecL);
  EXPECT_EQ(m.EncodeCount(), once);
  m.SetErrorLevels(TQRErrorLevels::ecM);
  m.SetErrorLevels(TQRErrorLevels::ecM);
  EXPECT_EQ(m.EncodeCount(), once + 1);
  m.SetQuietZone(4);
  // A new zone only pads the matrix: the rows grow to 29 without another encode.
  EXPECT_EQ(m.EncodeCount(), once + 1);
  EXPECT_EQ(m.Rows(), 29);
}

TEST(BarcodeQR, PixelSizeKeepsTheBitmap)
{
  TfrxBarcodeQR qr;
  const QByteArray before = qr.Image().Bytes();
  qr.SetPixelSize(6);
  EXPECT_EQ(qr.PixelWidth(), 6);
  EXPECT_EQ(qr.PixelHeight(), 6);
  EXPECT_EQ(qr.Image().Bytes(), before);
  // 21 modules times 6 pixels give 126.
  EXPECT_EQ(qr.GetWidth(), 126);
}

TEST(BarcodeQR, TextThatDoesNotFitGivesAnErrorAndAnEmptySymbol)
{
  TfrxBarcodeQR qr;
  qr.SetShowText(false);
  qr.SetText(QString(3000, u'x'));
  EXPECT_EQ(qr.ErrorText(), "The text is too long for a QR Code symbol.");
  EXPECT_TRUE(qr.Matrix().IsEmpty());
  EXPECT_EQ(qr.ModuleWidth(), 0);
  EXPECT_EQ(qr.GetWidth(), 0);
  qr.SetQuietZone(4);
  // Even with no symbol, a zone of 4 pads the empty matrix to 8 light modules across.
  EXPECT_EQ(qr.ModuleWidth(), 8);
  EXPECT_TRUE(BorderIsLight(qr, 4));
  qr.SetText("short");
  EXPECT_TRUE(qr.ErrorText().isEmpty());
  // A text that fits clears the error and brings back 21 + 8 modules.
  EXPECT_EQ(qr.ModuleWidth(), 29);
}

TEST(BarcodeQR, ChosenVersion)
{
  TfrxBarcodeQR qr;
  qr.SetVersion(40);
  // Version 40 is 17 + 4 * 40 = 177 modules.
  EXPECT_EQ(qr.ModuleWidth(), 177);
  qr.SetVersion(1);
  qr.SetText(QString(18, u'x'));
  EXPECT_EQ(qr.ErrorText(), "The text is too long for QR Code version 1.");
  EXPECT_EQ(qr.ModuleWidth(), 0);
  qr.SetVersion(0);
  // Version 0 lets the text choose its size: 25 modules, version 2.
  EXPECT_EQ(qr.ModuleWidth(), 25);
}

TEST(BarcodeQR, AssignCopiesOptionsAndShowsTheCopiedText)
{
  TfrxBarcodeQR src;
  src.SetText("HELLO WORLD");
  src.SetErrorLevels(TQRErrorLevels::ecH);
  src.SetQuietZone(2);
  src.SetEncoding(TQRCodeEncoding::qrUTF8BOM);
  TfrxBarcodeQR dst;
  dst.Assign(src);
  EXPECT_EQ(dst.Text(), "HELLO WORLD");
  EXPECT_EQ(dst.ErrorLevels(), TQRErrorLevels::ecH);
  EXPECT_EQ(dst.QuietZone(), 2);
  EXPECT_EQ(dst.Encoding(), TQRCodeEncoding::qrUTF8BOM);
  // Identical bitmaps show that the copied text was encoded with the copied options.
  EXPECT_EQ(dst.Image().Bytes(), src.Image().Bytes());
}
