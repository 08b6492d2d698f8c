/*
 * Fills a label document for the benchmarks. It binds the table to the document, sets a 60 x 40 mm
 * page, and adds a text element and two barcode elements placed in millimetres. It then appends
 * one record per number and rewinds the table.
 */
#include "bench/BenchLabel.h"

#include <QString>

#include "elements/ULabelBar2D.h"
#include "formats/UDataTable.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelPrint.h"

namespace {

bool AddElement(TLabelPrint& doc, const QString& className, double l, double t, double r, double b,
                const QString& text = QStringLiteral("[#(field1)#]"))
{
  std::unique_ptr<TLabelItem> item = CreateLabelItem(className, &doc);
  if (!item)
    return false;
  // The document takes ownership of the item, and the returned pointer is used to place it.
  TLabelItem* added = doc.AddItem(std::move(item));
  added->SetLeft(TLength::FromMM(l));
  added->SetTop(TLength::FromMM(t));
  added->SetRight(TLength::FromMM(r));
  added->SetBottom(TLength::FromMM(b));
  added->SetText(text);
  return true;
}

} // namespace

bool FillBenchLabel(TLabelPrint& doc, TDataTable& table, int64_t records)
{
  doc.SetDataTable(&table);
  doc.FWidth = doc.FPaperWidth = 60_mm;
  doc.FHeight = doc.FPaperHeight = 40_mm;
  if (!AddElement(doc, QStringLiteral("TLabelText"), 2, 2, 36, 8, QStringLiteral("标签 [#(field1)#]")) ||
      !AddElement(doc, QStringLiteral("TLabelBar1D"), 2, 10, 36, 30) ||
      !AddElement(doc, QStringLiteral("TLabelBar2D"), 38, 10, 58, 30))
    return false;
  // The 2D element was added last. If its class is not a TLabelBar2D, the cast yields null and its
  // level stays unchanged.
  if (auto* qr = dynamic_cast<TLabelBar2D*>(doc.Items().back().get()))
    qr->SetQRErrorLevels(1);
  for (int64_t i = 1; i <= records; ++i) {
    table.Append();
    // Pads to eight digits, so record 42 gives "VT00000042".
    table.SetFieldValue(QStringLiteral("field1"), QStringLiteral("VT%1").arg(i, 8, 10, QLatin1Char('0')));
    table.Post();
  }
  // Rewinds so a print starts from the first record.
  table.First();
  return true;
}
