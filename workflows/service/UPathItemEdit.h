#pragma once

#include "ui/UKoloForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The editor of one file short name: the short name, and the label file chosen with "..." (the path
// is never typed). OK and Cancel end it with their modal results.
class TFmPathItemEdit : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmPathItemEdit(QWidget* parent = nullptr);

  void SetRow(const QString& name, const QString& path, bool nameEditable);
  QString Name() const;
  QString Path() const;
  void SetPath(const QString& path);
  void UpdateMsg();

  QLineEdit* edName() const { return FEdName; }
  QPushButton* btBrowse() const { return FBtBrowse; }

private:
  void ChooseFile();

  QLabel* FLabelName{nullptr};
  QLabel* FLabelPath{nullptr};
  QLineEdit* FEdName{nullptr};
  QLineEdit* FEdPath{nullptr};
  QPushButton* FBtBrowse{nullptr};
  QPushButton* FBtOK{nullptr};
  QPushButton* FBtCancel{nullptr};
  QString FMsgLabelFile{QStringLiteral("标签文件")};
};
