// The data-table stream that label files embed: read, written and read again.
#include <exception>

#include "FuzzCore.h"
#include "formats/UDataTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzInitCore();
  try {
    TDataTable table;
    table.LoadFromStream(FuzzBytes(data, size));
    TDataTable again;
    again.LoadFromStream(table.SaveToStream());
  } catch (const std::exception&) {
  }
  return 0;
}
