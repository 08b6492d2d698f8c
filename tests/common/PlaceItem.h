#pragma once

#include <QRectF>
#include <memory>

#include "model/ULabelPrint.h"

// Adds an element to a label over a rectangle given in millimetres and returns it as its own class.
template <class TItem> TItem* Place(TLabelPrint& doc, std::unique_ptr<TItem> item, const QRectF& mm)
{
  auto* added = static_cast<TItem*>(doc.AddItem(std::move(item)));
  added->SetLeft(TLength::FromMM(mm.left()));
  added->SetTop(TLength::FromMM(mm.top()));
  added->SetRight(TLength::FromMM(mm.right()));
  added->SetBottom(TLength::FromMM(mm.bottom()));
  return added;
}
