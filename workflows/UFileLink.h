#pragma once

#include "ui/UKoloForm.h"

class QPushButton;

// Links ".mpt" label files to the program in the user's desktop, or removes that link.
class TFmFileLink : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmFileLink(QWidget* parent = nullptr);
  void UpdateMsg();
  void btLinkClick();
  void btUnlinkClick();

  QString ProgramPath; // the running program unless a caller names another
  QPushButton* btLink{nullptr};
  QPushButton* btUnlink{nullptr};
};
