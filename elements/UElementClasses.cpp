/*
 * Pairs each element's stored class name with a factory that creates a new element belonging to
 * the given TLabelPrint, so the document can turn a stored name back into an element of the right
 * class.
 */
#include "elements/UElementClasses.h"

#include "elements/ULabelBar1D.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelConvert.h"
#include "elements/ULabelGrid.h"
#include "elements/ULabelGridEx.h"
#include "elements/ULabelLine.h"
#include "elements/ULabelPdf.h"
#include "elements/ULabelPic.h"
#include "elements/ULabelRect.h"
#include "elements/ULabelText.h"
#include "model/ULabelItemClasses.h"

void RegisterElementClasses()
{
  // Each stored name matches its C++ class name, so renaming a class would break files that store
  // the old name.
  RegisterLabelItemClass(QStringLiteral("TLabelText"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelText>(owner); });
  RegisterLabelItemClass(QStringLiteral("TLabelBar1D"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelBar1D>(owner); });
  RegisterLabelItemClass(QStringLiteral("TLabelBar2D"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelBar2D>(owner); });
  RegisterLabelItemClass(QStringLiteral("TLabelLine"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelLine>(owner); });
  RegisterLabelItemClass(QStringLiteral("TLabelRect"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelRect>(owner); });
  RegisterLabelItemClass(QStringLiteral("TLabelConvert"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelConvert>(owner); });
  RegisterLabelItemClass(QStringLiteral("TLabelGrid"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelGrid>(owner); });
  RegisterLabelItemClass(QStringLiteral("TLabelGridEx"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelGridEx>(owner); });
  RegisterLabelItemClass(QStringLiteral("TLabelPic"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelPic>(owner); });
  RegisterLabelItemClass(QStringLiteral("TLabelPdf"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelPdf>(owner); });
}
