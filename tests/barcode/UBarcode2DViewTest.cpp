/*
 * Tests the view that holds one 2D encoder chosen by type. The view starts on PDF417 with an empty
 * symbol; choosing QR plugs in a QR encoder together with a properties object bound to it.
 * Rotation snaps to quarter turns, and the bounds come from the symbol, the caption, the rotation
 * and the shadow. The view draws at its own Left/Top and draws red error text when encoding fails.
 * The QR options edit the bound encoder and report each change.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "barcode/UBarcode2DView.h"
#include "barcode/UBarcodeQR.h"
#include "barcode/UQRProperties.h"

namespace {

// Switches to QR and hides the caption, so the bounds are the symbol alone; it returns the view so
// setters can be chained.
TfrxBarcode2DView& QRView(TfrxBarcode2DView& view)
{
  view.SetBarType(TfrxBarcode2DType::bcCodeQR);
  view.SetShowText(false);
  return view;
}

} // namespace

TEST(Barcode2DView, StartsWithoutASymbolAndPlugsEncodersByType)
{
  TfrxBarcode2DView view;
  EXPECT_EQ(view.BarType(), TfrxBarcode2DType::bcCodePDF417);
  EXPECT_EQ(view.Width(), 0);
  EXPECT_EQ(view.Height(), 0);
  view.SetBarType(TfrxBarcode2DType::bcCodeQR);
  auto* qr = dynamic_cast<TfrxBarcodeQR*>(&view.BarCode());
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->ModuleWidth(), 21);
  auto* options = dynamic_cast<TfrxQRProperties*>(view.BarProperties());
  ASSERT_NE(options, nullptr);
  // Whose ties the options to the very encoder the view holds, so edits through them change what
  // is drawn.
  EXPECT_EQ(options->Whose(), qr);
  view.SetRotation(90);
  // Choosing the type the view already has keeps the same encoder object and the rotation.
  view.SetBarType(TfrxBarcode2DType::bcCodeQR);
  EXPECT_EQ(&view.BarCode(), qr);
  EXPECT_EQ(view.Rotation(), 90);
}

TEST(Barcode2DView, RotationSnapsToQuarterTurns)
{
  // Angles go to the nearest quarter turn; ties at 45, 135 and 225 round up. Everything from 316
  // upward, and these negative angles, give 0.
  const std::pair<int, int> cases[] = {{-10, 0}, {0, 0}, {44, 0}, {45, 90}, {100, 90}, {135, 90}, {136, 180},
                                       {224, 180}, {225, 270}, {315, 270}, {316, 0}, {350, 0}};
  for (const auto& [angle, turn] : cases)
    EXPECT_EQ(TfrxBarcode2DView::SnapRotation(angle), turn) << angle;
  TfrxBarcode2DView view;
  QRView(view).SetRotation(100);
  QImage image(200, 200, QImage::Format_RGB32);
  QPainter p(&image);
  view.Draw(p, 1, 1, 0, 0);
  // After drawing, the angle set as 100 reads back as 90.
  EXPECT_EQ(view.Rotation(), 90);
}

TEST(Barcode2DView, SizeFollowsTheSymbol)
{
  TfrxBarcode2DView view;
  QRView(view);
  // 21 modules times 4 pixels each give 84 x 84.
  EXPECT_EQ(view.GetRealBounds(), QRectF(0, 0, 84, 84));
  view.SetZoom(2);
  EXPECT_EQ(view.GetRealBounds(), QRectF(0, 0, 168, 168));
  // An unscaled caption keeps its 15 pixels while the symbol zooms.
  view.SetShowText(true);
  view.SetFontScaled(false);
  view.SetFont(QFont("Arial", 9));
  // With font scaling off, the caption keeps its 15 pixels while the symbol doubles to 168.
  EXPECT_EQ(view.GetRealBounds(), QRectF(0, 0, 168, 15 + 168));
  view.SetRotation(270);
  // At 270 the frame turns, so the caption's 15 pixels go to the width.
  EXPECT_EQ(view.GetRealBounds(), QRectF(0, 0, 15 + 168, 168));
  view.SetDropShadow(true);
  view.SetShadowWidth(4);
  view.SetLeft(5);
  // A shadow of 4 widens and heightens the bounds by 4, and Left moves them to x 5.
  EXPECT_EQ(view.GetRealBounds(), QRectF(5, 0, 15 + 168 + 4, 168 + 4));
}

TEST(Barcode2DView, DrawsTheSymbolAtTheFrame)
{
  TfrxBarcode2DView view;
  QRView(view).SetLeft(10);
  view.SetTop(5);
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter p(&image);
  view.Draw(p, 1, 1, 0, 0);
  p.end();
  // The finder pattern's corner module of 4 x 4 pixels sits at the view's origin.
  EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::black));
  // The pixel left of the origin and the first pixel past the 84-pixel width stay grey, because
  // the default quiet zone is 0.
  EXPECT_EQ(image.pixelColor(9, 5), QColor(Qt::gray));
  EXPECT_EQ(image.pixelColor(10 + 84, 5), QColor(Qt::gray));
}

TEST(Barcode2DView, FailedEncodingDrawsItsErrorTextInRed)
{
  TfrxBarcode2DView view;
  // 3000 characters do not fit a QR Code, so encoding fails; the bounds must still be big enough
  // to show the error text.
  QRView(view).SetText(QString(3000, u'x'));
  const QRectF bounds = view.GetRealBounds();
  EXPECT_GT(bounds.width(), 20);
  EXPECT_GT(bounds.height(), 5);
  QImage image(bounds.size().toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  view.Draw(p, 1, 1, 0, 0);
  p.end();
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100 ? 1 : 0;
  EXPECT_GT(red, 0);
}

TEST(Barcode2DView, EmptySymbolNeverSizesToZero)
{
  TfrxBarcode2DView view; // no encoder of this type yet: an empty symbol
  view.SetShowText(false);
  const QRectF bounds = view.GetRealBounds();
  EXPECT_GE(bounds.width(), 1);
  EXPECT_GE(bounds.height(), 1);
}

TEST(Barcode2DView, QROptionsEditTheBoundEncoder)
{
  TfrxBarcode2DView view;
  QRView(view);
  auto& options = dynamic_cast<TfrxQRProperties&>(*view.BarProperties());
  int changes = 0;
  options.SetOnChange([&] { ++changes; });
  // A pixel size of 1 reads back as 2.
  options.SetPixelSize(1);
  EXPECT_EQ(options.PixelSize(), 2);
  options.SetQuietZone(4);
  options.SetErrorLevels(TQRErrorLevels::ecQ);
  EXPECT_EQ(view.BarCode().ModuleWidth(), 29);
  // Three setter calls each report one change, and level Q with a zone of 4 gives the 29 modules
  // checked above.
  EXPECT_EQ(changes, 3);

  TfrxBarcode2DView other;
  QRView(other);
  other.SetBarProperties(options);
  const auto& copied = dynamic_cast<TfrxQRProperties&>(*other.BarProperties());
  // The copied options bind to the other view's own encoder, not to the source's.
  EXPECT_EQ(copied.Whose(), &other.BarCode());
  EXPECT_EQ(copied.PixelSize(), 2);
  EXPECT_EQ(copied.QuietZone(), 4);
  EXPECT_EQ(copied.ErrorLevels(), TQRErrorLevels::ecQ);
}
