#pragma once

#include <QPlainTextEdit>
#include <QString>

// A value as a dialog shows it: read-only plain text that wraps anywhere, a few lines high, and
// scrolls when it is longer, so that a value of any length (a URL or a GS1 string without blanks)
// keeps its dialog on the screen. Markup shows as typed; a Tab moves to the next tab stop.
class TValueView : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TValueView(QWidget* parent = nullptr, int lines = 3);

  // The value exactly as it was given (line breaks included), as a label's text.
  void setText(const QString& text);
  QString text() const { return FText; }

private:
  QString FText;
};
