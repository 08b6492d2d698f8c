#pragma once
// The label every print bench uses, so that our figures and the peer's come from the same content.
#include <cstdint>

class TDataTable;
class TLabelPrint;

// A 60 x 40 mm label with a Chinese and Latin text, a Code 128 and a QR Code (level M) of the record's
// field "field1", whose records ("VT00000001" ...) are in the given table, which becomes the document's.
// False when an element class is not registered.
bool FillBenchLabel(TLabelPrint& doc, TDataTable& table, int64_t records);
