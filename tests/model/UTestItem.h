#pragma once

#include <gtest/gtest.h>

#include "model/ULabelItem.h"
#include "model/ULabelPrint.h"

// A plain element of the tests' own: a regular rectangle under a chosen class name.
class TTestItem : public TLabelItem {
public:
  explicit TTestItem(TLabelPrint* owner, QString className = "TLabelText", TLength w = 10_mm, TLength h = 5_mm)
    : TLabelItem(owner), FClass(std::move(className))
  {
    IsRegularRect = true;
    SetWidth(w);
    SetHeight(h);
  }

  QString ClassName() const override { return FClass; }

  std::unique_ptr<TLabelItem> Copy() override
  {
    auto copy = std::make_unique<TTestItem>(FOwner, FClass, Width(), Height());
    copy->SetName(Name());
    copy->SetOrder(Order());
    copy->SetLeft(Left());
    copy->SetTop(Top());
    copy->SetWidth(Width());
    copy->SetHeight(Height());
    copy->Offset(5_mm, 5_mm);
    return copy;
  }

private:
  QString FClass;
};

// Adds a test element at a fixed place, bypassing the cascade.
inline TLabelItem* AddAt(TLabelPrint& doc, TLength left, TLength top, TLength w = 10_mm, TLength h = 5_mm,
                         const QString& className = "TLabelText")
{
  TLabelItem* it = doc.AddItem(std::make_unique<TTestItem>(&doc, className, w, h));
  it->OffsetTo(left, top);
  return it;
}
