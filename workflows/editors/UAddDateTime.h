#pragma once

#include "workflows/editors/UTagPicker.h"

// Picks a date code or date-time format for a date tag; each row shows its value now.
class TFmAddDateTime : public TFmTagPicker {
  Q_OBJECT
public:
  static const QStringList& Formats();

  explicit TFmAddDateTime(QWidget* parent = nullptr);

  QString Result() const override;
  void UpdateMsg();
};

void SelectDateTimeTag(bool& Cancelled, QString& Result, QWidget* parent = nullptr);
