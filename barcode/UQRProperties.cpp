#include "UQRProperties.h"

#include <QtGlobal>

#include "barcode/UBarcodeQR.h"

TfrxBarcodeQR& TfrxQRProperties::QR() const
{
  auto* qr = dynamic_cast<TfrxBarcodeQR*>(FWhose);
  Q_ASSERT(qr);
  return *qr;
}

void TfrxQRProperties::Assign(const TfrxBarcode2DProperties& source)
{
  const auto* src = dynamic_cast<const TfrxQRProperties*>(&source);
  if (!src)
    return;
  SetEncoding(src->Encoding());
  SetErrorLevels(src->ErrorLevels());
  SetQuietZone(src->QuietZone());
  SetVersion(src->Version());
  SetPixelSize(src->PixelSize());
}

TQRCodeEncoding TfrxQRProperties::Encoding() const
{
  return QR().Encoding();
}

void TfrxQRProperties::SetEncoding(TQRCodeEncoding encoding)
{
  QR().SetEncoding(encoding);
  Changed();
}

TQRErrorLevels TfrxQRProperties::ErrorLevels() const
{
  return QR().ErrorLevels();
}

void TfrxQRProperties::SetErrorLevels(TQRErrorLevels level)
{
  QR().SetErrorLevels(level);
  Changed();
}

int TfrxQRProperties::QuietZone() const
{
  return QR().QuietZone();
}

void TfrxQRProperties::SetQuietZone(int modules)
{
  QR().SetQuietZone(modules);
  Changed();
}

int TfrxQRProperties::Version() const
{
  return QR().Version();
}

void TfrxQRProperties::SetVersion(int version)
{
  QR().SetVersion(version);
  Changed();
}

int TfrxQRProperties::PixelSize() const
{
  return QR().PixelSize();
}

void TfrxQRProperties::SetPixelSize(int pixels)
{
  QR().SetPixelSize(qMax(2, pixels));
  Changed();
}
