#pragma once

#include <QLineEdit>
#include <functional>

// A single-line edit for decimal numbers: digits, one leading minus, one decimal separator (".", or the
// user's locale separator, since the panels show values in the locale) and no second leading zero.
class TVecCurrenceEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TVecCurrenceEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

  // Whether a typed character may go into a text with the caret at a position.
  static bool KeyPress(QChar key, const QString& text, int caret);

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The key filters share how a key event becomes one typed character: shortcuts other than paste and
// control keys pass, since a paste could bring in anything and a control key types nothing.
bool FilterTypedKey(QKeyEvent* event, const std::function<bool(QChar)>& accepts);
