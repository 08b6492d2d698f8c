#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The dates of an Excel 97-2003 workbook stream. The library forms a date's text by counting the
// days from 1900 one by one, which takes seconds for a sheet of dates; so the library is given the
// stream with its date formats turned into a number format, and the texts are formed here from the
// serial numbers, as the library forms them: every fourth year has a leap day (1900 and 2100 too),
// serials below 1 read as the first day, and a time rounds to the second.
class TXlsDates {
public:
  enum class TKind : quint8 { Number, Date, DateTime, Time };

  // Reads the date system and the kind of every cell format of the stream, and points the formats
  // that show dates at a number format. A stream it cannot vouch for is left as it is, with no dates.
  explicit TXlsDates(QByteArray& stream);
  TXlsDates() = default;

  // The kind of the cell format of a number cell.
  TKind CellKind(quint16 xf) const { return xf < FXfKinds.size() ? FXfKinds[xf] : TKind::Number; }
  // The text of a serial number shown as a date, a time or both.
  QString Text(double serial, TKind kind) const { return SerialText(serial, kind, F1904); }
  // The same in the given date system; the 1900 system's serials before 1900-03-01 count 1900 as a
  // leap year, as the spreadsheets that wrote them show them.
  static QString SerialText(double serial, TKind kind, bool from1904);

private:
  bool F1904{false};
  std::vector<TKind> FXfKinds;  // per cell format
};
