#include "model/ULabelPrint.h"

// Variable tags: until the tag kinds are in place a template stands for itself.
QString TLabelPrint::GetTextValue(const QString& sTxt, bool) const
{
  return sTxt;
}

QString TLabelPrint::GetTextValue(const QString& sTxt, bool, int) const
{
  return sTxt;
}
