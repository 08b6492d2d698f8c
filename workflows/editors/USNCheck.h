#pragma once

#include <QString>
#include <functional>

#include "workflows/editors/UListModel.h"

class TLabelPrint;
class TLabelSN;

// A serial as its dialogs hold it: the texts as typed, the lists as positions.
struct TSNFields {
  QString Name;
  QString Prefix;
  QString Suffix;
  QString SNLen{QStringLiteral("5")};
  QString ValueFirst{QStringLiteral("1")};
  QString ValueStep{QStringLiteral("1")};
  QString ValueLast{QStringLiteral("99999")};
  QString ValueCur{QStringLiteral("1")};
  int ActionEnd{0};
  bool LastJump4{false};
  int Style{0};
  QString CharUsed;

  static TSNFields FromRow(const TListRow& row);
  static TSNFields FromSN(const TLabelSN& sn);
  // Every field into the row; length and step as integers (their defaults when not numbers).
  void ToRow(TListRow& row) const;
  // A serial with these values; its alphabet is the style's, or the custom characters.
  void FillSN(TLabelSN& sn) const;
};

// Which dialog checks: the list on add or edit (custom characters reduced to their sorted distinct
// characters), or the stand-alone dialog (characters kept as typed).
enum class TSNCheckMode { ListAdd, ListEdit, Free };

// The value rules of a serial, in the dialog's order; the first broken rule throws EVantrelError with
// its message. Completes the fields: an empty current value takes the first, every text is trimmed,
// and the list's custom characters are sorted. FieldLabel names an empty required field.
void CheckSNFields(TSNFields& f, TSNCheckMode mode, TLabelPrint* doc,
                   const std::function<QString(const QString& field)>& FieldLabel);
