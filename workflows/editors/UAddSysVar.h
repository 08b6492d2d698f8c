#pragma once

#include "workflows/editors/UTagPicker.h"

// Picks a system variable (print-job counters, GUID, FNC1) for a system-variable tag.
class TFmAddSysVar : public TFmTagPicker {
  Q_OBJECT
public:
  explicit TFmAddSysVar(QWidget* parent = nullptr);

  QString Result() const override;
  void UpdateMsg();
};

void SelectSysVarTag(bool& Cancelled, QString& Result, QWidget* parent = nullptr);
