#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// Collects diagnostic lines (such as a label's printer commands) for the user to clear or export.
class TFmLog : public QWidget {
  Q_OBJECT
public:
  explicit TFmLog(QWidget* parent = nullptr);

  // HasTime = 1 puts the minutes, seconds and milliseconds before the line.
  void AddMsg(const QString& sMsg, int HasTime);
  void ActionClear();
  // Saves the lines to "LogEx/<date-hour-minute>.txt" in the program folder; returns the file name.
  QString ActionExport();

  QPlainTextEdit* Memo() const { return Memo1; }

private:
  QPushButton* Button1{nullptr};
  QPushButton* Button2{nullptr};
  QPlainTextEdit* Memo1{nullptr};
};
