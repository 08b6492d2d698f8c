#pragma once

#include <QLineEdit>

// A single-line edit for whole numbers: digits and "-" only.
class TVecIntegerEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TVecIntegerEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

  static bool KeyPress(QChar key);

protected:
  void keyPressEvent(QKeyEvent* event) override;
};
