#include "elements/UElementClasses.h"

#include "elements/ULabelText.h"
#include "model/ULabelItemClasses.h"

void RegisterElementClasses()
{
  RegisterLabelItemClass(QStringLiteral("TLabelText"),
                         [](TLabelPrint* owner) { return std::make_unique<TLabelText>(owner); });
}
