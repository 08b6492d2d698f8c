#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// The texts of the property panels and of the designer's dialogs, in the current language.
class TPropText {
public:
  // A text of a language section, or its built-in text.
  static QString Msg(const QString& section, const QString& key, const char* builtIn);
  // A label's, group's or button's caption.
  static void SetCaption(QWidget* control, const QString& text);
  // The button's caption broken into lines within its size, so that no language loses part of it.
  static void WrapCaption(QAbstractButton* button, const QString& text);
};
