#pragma once

#include "ui/UKoloForm.h"

class QAction;
class QFrame;
class QToolBar;

// The base of the settings windows: a tool bar with Close, Save and Cancel over a content panel. Save
// stores the shown values and keeps the window open; Cancel shows the stored values again.
class TFmBasePara : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmBasePara(QWidget* parent = nullptr);

  // Show the stored values and store the shown ones; a descendant reads once its content is built.
  virtual void ReadSetting() {}
  virtual void SaveSetting() {}

  QToolBar* ToolBar1{nullptr};
  QAction* ActExit{nullptr};
  QAction* ActSave{nullptr};
  QAction* ActCancel{nullptr};
  QFrame* PanelContent{nullptr};
};
