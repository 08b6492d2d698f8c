/*
 * Sets up each fuzz process once, builds the sample label that the seed writer and the
 * print-request target both use, and supplies a printer device that paints pages into one small
 * in-memory image. FuzzInit guards itself with a static flag, so repeated calls from every input
 * cost nothing. SampleLabelFile fills a one-record data table and a document with a parameter, an
 * expression, a serial and three elements, then returns the saved text. TFuzzPrinterDevice expects
 * BeginDoc before Canvas and NewPage, and EndDoc or Abort to release the painter.
 */
#include "FuzzSupport.h"

#include <QGuiApplication>
#include <memory>

#include "elements/UElementClasses.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"

void FuzzInit()
{
  // The flag keeps RegisterElementClasses to a single call; FuzzStartApp has its own once-only
  // guard.
  static bool done = false;
  if (done)
    return;
  done = true;
  FuzzStartApp<QGuiApplication>();
  RegisterElementClasses();
}

namespace {

template <class TItem>
TItem* Place(TLabelPrint& doc, std::unique_ptr<TItem> item, double left, double top, double right, double bottom,
             const QString& text)
{
  // The cast relies on AddItem returning the item passed in, which was made as a TItem.
  auto* added = static_cast<TItem*>(doc.AddItem(std::move(item)));
  added->SetLeft(TLength::FromMM(left));
  added->SetTop(TLength::FromMM(top));
  added->SetRight(TLength::FromMM(right));
  added->SetBottom(TLength::FromMM(bottom));
  added->SetText(text);
  return added;
}

} // namespace

QString SampleLabelFile()
{
  TDataTable table;
  table.Append();
  table.SetFieldValue("field1", QStringLiteral("6901234567892"));
  table.SetFieldValue("field2", QStringLiteral("中文 ABC"));
  table.Post();
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.FPaperWidth = doc.FWidth = 60_mm;
  doc.FPaperHeight = doc.FHeight = 40_mm;
  doc.FIsDefPrinter = false;
  doc.FPrinterName = QStringLiteral("Fuzz");
  doc.Paras().push_back(std::make_unique<TLabelPara>(QStringLiteral("p"), QStringLiteral("12345"), 0));
  auto exp = std::make_unique<TLabelExp>();
  exp->Name = QStringLiteral("e");
  // The expression applies CheckSum_Mod10 to the value of parameter p, so the ? tag of e depends
  // on the % tag of p.
  exp->CacuAction = QStringLiteral("CheckSum_Mod10");
  exp->ParaA = QStringLiteral("[#%p%#]");
  doc.ExpItems().push_back(std::move(exp));
  doc.SNs().push_back(std::make_unique<TLabelSN>(QStringLiteral("sn")));
  // The text element holds one tag of each kind plus a CR LF, so a second line is laid out too.
  Place(doc, std::make_unique<TLabelText>(&doc), 2, 2, 58, 8,
        QStringLiteral("[#(field2)#] [#%p%#] [#&sn&#] [#@yyyy-MM-dd@#] [#?e?#] [#<PageIdx>#]\r\nline 2"));
  Place(doc, std::make_unique<TLabelBar1D>(&doc), 4, 11, 38, 25, QStringLiteral("[#(field1)#]"));
  Place(doc, std::make_unique<TLabelBar2D>(&doc), 42, 11, 58, 27, QStringLiteral("[#(field2)#][#&sn&#]"));
  return doc.SaveToString();
}

bool TFuzzPrinterDevice::BeginDoc()
{
  // The page count restarts with every job, so KMaxPages limits each document: FPages goes 1 to 8,
  // and the eighth NewPage returns false.
  FPages = 0;
  // Every page paints over the same 64 by 64 image; nothing is kept between pages.
  FPage = QImage(64, 64, QImage::Format_RGB32);
  FPainter = std::make_unique<QPainter>(&FPage);
  return true;
}

QPainter* TFuzzPrinterDevice::Canvas()
{
  return FPainter.get();
}

void TFuzzPrinterDevice::Abort()
{
  // Dropping the painter ends painting on the image before a later BeginDoc replaces it.
  FPainter.reset();
}

bool TFuzzPrinterDevice::EndDoc()
{
  FPainter.reset();
  return true;
}
