#include "UQRCodeMatrix.h"

void TQRCodeMatrix::SetData(const QString& data)
{
  if (data == FData)
    return;
  FData = data;
  Update();
}

void TQRCodeMatrix::SetEncoding(TQRCodeEncoding encoding)
{
  if (encoding == FEncoding)
    return;
  FEncoding = encoding;
  Update();
}

void TQRCodeMatrix::SetErrorLevels(TQRErrorLevels level)
{
  if (level == FErrorLevels)
    return;
  FErrorLevels = level;
  Update();
}

void TQRCodeMatrix::SetQuietZone(int modules)
{
  if (modules == FQuietZone || modules < 0 || modules > 100)
    return;
  FQuietZone = modules;
  Update();
}

void TQRCodeMatrix::SetVersion(int version)
{
  if (version == FVersion || version < 0 || version > 40)
    return;
  FVersion = version;
  Update();
}

bool TQRCodeMatrix::GetIsBlack(int row, int column) const
{
  if (row < FQuietZone || column < FQuietZone || row >= FRows - FQuietZone || column >= FColumns - FQuietZone)
    return false;
  return FElements[static_cast<size_t>(row - FQuietZone)][static_cast<size_t>(column - FQuietZone)];
}

void TQRCodeMatrix::Update()
{
  ++FEncodeCount;
  FLevel.Assign(FErrorLevels);
  FElements = GenerateQRCode(FData, FEncoding, FLevel, FVersion, &FEncoderError);
  const int size = static_cast<int>(FElements.size());
  FRows = size + 2 * FQuietZone;
  FColumns = FRows;
}
