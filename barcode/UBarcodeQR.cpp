/*
 * Wraps the QR matrix facade as a two-dimensional barcode. Each setter hands a changed option to
 * the matrix. RebuildBitmap then copies the matrix's dark modules into the bitmap and sets the
 * error text from the outcome. Text and options must reach the matrix before RebuildBitmap reads
 * it.
 */
#include "UBarcodeQR.h"

TfrxBarcodeQR::TfrxBarcodeQR()
{
  FPixelWidth = 4;
  FPixelHeight = 4;
  FQRCodeMatrix.SetData(FText);
  // The symbol starts with no quiet-zone modules; Assign and SetQuietZone can change that.
  FQRCodeMatrix.SetQuietZone(0);
  RebuildBitmap();
}

void TfrxBarcodeQR::SetText(const QString& text)
{
  if (text == FText)
    return;
  // The base stores FText first; the matrix is then given that stored text, so this order matters.
  TfrxBarcode2DBase::SetText(text);
  FQRCodeMatrix.SetData(FText);
  RebuildBitmap();
}

void TfrxBarcodeQR::Assign(const TfrxBarcode2DBase& src)
{
  TfrxBarcode2DBase::Assign(src);
  if (const auto* qr = dynamic_cast<const TfrxBarcodeQR*>(&src)) {
    FQRCodeMatrix.SetEncoding(qr->Encoding());
    FQRCodeMatrix.SetQuietZone(qr->QuietZone());
    FQRCodeMatrix.SetVersion(qr->Version());
    FQRCodeMatrix.SetErrorLevels(qr->ErrorLevels());
  }
  // The copied text must be what the symbol shows.
  FQRCodeMatrix.SetData(FText);
  RebuildBitmap();
}

void TfrxBarcodeQR::SetEncoding(TQRCodeEncoding encoding)
{
  if (encoding == FQRCodeMatrix.Encoding())
    return;
  FQRCodeMatrix.SetEncoding(encoding);
  RebuildBitmap();
}

void TfrxBarcodeQR::SetErrorLevels(TQRErrorLevels level)
{
  if (level == FQRCodeMatrix.ErrorLevels())
    return;
  FQRCodeMatrix.SetErrorLevels(level);
  RebuildBitmap();
}

void TfrxBarcodeQR::SetQuietZone(int modules)
{
  if (modules == FQRCodeMatrix.QuietZone())
    return;
  FQRCodeMatrix.SetQuietZone(modules);
  RebuildBitmap();
}

void TfrxBarcodeQR::SetVersion(int version)
{
  if (version == FQRCodeMatrix.Version())
    return;
  FQRCodeMatrix.SetVersion(version);
  RebuildBitmap();
}

void TfrxBarcodeQR::SetPixelSize(int pixels)
{
  // No rebuild is needed: the bitmap holds one pixel per module, and only the module dimensions
  // change.
  FPixelWidth = pixels;
  FPixelHeight = pixels;
}

void TfrxBarcodeQR::RebuildBitmap()
{
  const int rows = FQRCodeMatrix.Rows();
  const int columns = FQRCodeMatrix.Columns();
  FImage.Reset(columns, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (FQRCodeMatrix.GetIsBlack(r, c))
        FImage.SetDark(r, c);
  // An empty matrix counts as a failure. An encoder error means characters this encoding cannot
  // take. A version above 0 names that fixed version. Any other case means no symbol size held the
  // text.
  if (!FQRCodeMatrix.IsEmpty())
    FErrorText.clear();
  else if (FQRCodeMatrix.EncoderError())
    FErrorText = QStringLiteral("The text holds characters that this QR Code encoding cannot take.");
  else if (FQRCodeMatrix.Version() > 0)
    FErrorText = QStringLiteral("The text is too long for QR Code version %1.").arg(FQRCodeMatrix.Version());
  else
    FErrorText = QStringLiteral("The text is too long for a QR Code symbol.");
}
