/*
 * Forwards each PDF417 option to the encoder that FWhose points to: getters read the encoder, and
 * each setter writes it and then calls Changed. Assign copies options only from another set of
 * PDF417 properties, through the setters, so each copied option calls Changed once; a source of
 * another kind leaves everything as it is.
 */
#include "UPDF417Properties.h"

#include <QtGlobal>

TfrxBarcodePDF417& TfrxPDF417Properties::PDF417() const
{
  // FWhose must be a TfrxBarcodePDF417; Q_ASSERT checks this only in debug builds.
  auto* pdf = dynamic_cast<TfrxBarcodePDF417*>(FWhose);
  Q_ASSERT(pdf);
  return *pdf;
}

void TfrxPDF417Properties::Assign(const TfrxBarcode2DProperties& source)
{
  const auto* src = dynamic_cast<const TfrxPDF417Properties*>(&source);
  if (!src)
    return;
  // Size, level, code page and compaction may raise while re-encoding; a raise here leaves the
  // options after it uncopied.
  SetAspectRatio(src->AspectRatio());
  SetColumns(src->Columns());
  SetRows(src->Rows());
  SetErrorCorrection(src->ErrorCorrection());
  SetCodePage(src->CodePage());
  SetCompactionMode(src->CompactionMode());
  // Module dimensions come last and are stored unchecked.
  SetPixelWidth(src->PixelWidth());
  SetPixelHeight(src->PixelHeight());
}

double TfrxPDF417Properties::AspectRatio() const
{
  return PDF417().AspectRatio();
}

void TfrxPDF417Properties::SetAspectRatio(double ratio)
{
  PDF417().SetAspectRatio(ratio);
  // Changed follows the write, so whatever it triggers reads the new value.
  Changed();
}

int TfrxPDF417Properties::Columns() const
{
  return PDF417().Columns();
}

void TfrxPDF417Properties::SetColumns(int columns)
{
  PDF417().SetColumns(columns);
  Changed();
}

int TfrxPDF417Properties::Rows() const
{
  return PDF417().Rows();
}

void TfrxPDF417Properties::SetRows(int rows)
{
  PDF417().SetRows(rows);
  Changed();
}

PDF417ErrorCorrection TfrxPDF417Properties::ErrorCorrection() const
{
  return PDF417().ErrorCorrection();
}

void TfrxPDF417Properties::SetErrorCorrection(PDF417ErrorCorrection level)
{
  PDF417().SetErrorCorrection(level);
  Changed();
}

int TfrxPDF417Properties::CodePage() const
{
  return PDF417().CodePage();
}

void TfrxPDF417Properties::SetCodePage(int codePage)
{
  PDF417().SetCodePage(codePage);
  Changed();
}

PDF417CompactionMode TfrxPDF417Properties::CompactionMode() const
{
  return PDF417().CompactionMode();
}

void TfrxPDF417Properties::SetCompactionMode(PDF417CompactionMode mode)
{
  PDF417().SetCompactionMode(mode);
  Changed();
}

int TfrxPDF417Properties::PixelWidth() const
{
  return PDF417().PixelWidth();
}

void TfrxPDF417Properties::SetPixelWidth(int pixels)
{
  PDF417().SetPixelWidth(pixels);
  Changed();
}

int TfrxPDF417Properties::PixelHeight() const
{
  return PDF417().PixelHeight();
}

void TfrxPDF417Properties::SetPixelHeight(int pixels)
{
  PDF417().SetPixelHeight(pixels);
  Changed();
}
