#pragma once

#include <QDialog>
#include <QRect>

class QScreen;

// The base form of the dialogs: a maximised window takes the screen's width and the work area's
// height from the top-left corner, so the task bar stays visible.
class TKoloForm : public QDialog {
  Q_OBJECT
public:
  explicit TKoloForm(QWidget* parent = nullptr) : QDialog(parent) {}

  // The maximised place of a window on a screen; the main window uses it too.
  static QRect MaximizedGeometry(const QScreen* screen);
  static void ApplyMaximizedGeometry(QWidget* window);

protected:
  void changeEvent(QEvent* event) override;
};
