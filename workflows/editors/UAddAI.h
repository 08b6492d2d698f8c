#pragma once

#include <vector>

#include "workflows/editors/UTagPicker.h"

// One GS1 application identifier: a trailing "n" in the AI is the decimal-point digit the user fills in.
struct TAiRow {
  QString AI;
  QString REMARK;
  QString FMT;
  QString FUC1;
  QString DEMO;
  QString REMARK_E;
};

// Picks a GS1 application identifier; the result is its tag with sample data in its format, and the
// FNC1 tag after identifiers of variable length.
class TFmAddAI : public TFmTagPicker {
  Q_OBJECT
public:
  static const std::vector<TAiRow>& Rows();

  explicit TFmAddAI(QWidget* parent = nullptr);

  QString Result() const override;
};

void SelectGs1AiTag(bool& Cancelled, QString& Result, QWidget* parent = nullptr);
