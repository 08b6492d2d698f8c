#pragma once

#include <QString>

#include "ui/UKoloForm.h"

class QListWidget;
class QPushButton;

// The picker of built-in SVG pictures: categories on the left, their pictures as large icons on the
// right. It closes with KResultOK and the chosen picture's SVG text, with KResultCancel, or with
// KResultSelectFile when the user would rather choose a picture file.
class TFmImageStore : public TKoloForm {
  Q_OBJECT
public:
  static constexpr int KCategoryCount = 22;
  static constexpr int KResultOK = 1;
  static constexpr int KResultCancel = 2;
  static constexpr int KResultSelectFile = 6;

  explicit TFmImageStore(QWidget* parent = nullptr);

  void UpdateMsg();

  QListWidget* ListView1{nullptr};
  QListWidget* ListView2{nullptr};
  QPushButton* cxButton1{nullptr};
  QPushButton* btOK{nullptr};
  QPushButton* btCancel{nullptr};
  // The SVG text of the picture last chosen in ListView2.
  QString sSvgText;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ListView1Change();
  void ListView2Change();

  // The SVG texts of the category shown.
  QStringList FTexts;
};
