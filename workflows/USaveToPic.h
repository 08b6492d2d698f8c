#pragma once

#include <QColor>
#include <QImage>
#include <functional>

#include "ui/UKoloForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TLabelPrint;

// Saves the main label as a picture at the design zoom, with an optional coloured border, in the
// format the file's name names (JPEG when it names none).
class TFmSaveToPic : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmSaveToPic(QWidget* parent = nullptr);

  void SetLabel(TLabelPrint* label, double zoom);
  void UpdateMsg();
  // The picture as it is written: the label at the zoom, framed by the border.
  QImage Picture() const;
  // OK: the file is asked for, written and reported; the dialog closes either way.
  void btOKClick();

  QLineEdit* txtWidth{nullptr};
  QColor BorderColor;
  // What the save dialog answers; tests answer in its place.
  std::function<QString()> FChooseFile;
  std::function<void(const QString& text, const QString& caption)> FShowMessage;

private:
  void ChooseColor();

  TLabelPrint* FLabel{nullptr};
  double FZoom{1.0};
  QLabel* FLabelWidth{nullptr};
  QLabel* FLabelColor{nullptr};
  QLabel* labBorderColor{nullptr};
  QPushButton* FBtColor{nullptr};
  QPushButton* btOK{nullptr};
  QPushButton* btCancel{nullptr};
};
