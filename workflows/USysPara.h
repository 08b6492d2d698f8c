#pragma once

#include "workflows/UBasePara.h"

class QCheckBox;
class QGroupBox;

// The system settings: whether every label shares the settings database's data rows. The data module
// chooses its data set at start-up, so a change takes effect at the next start.
class TFmSysPara : public TFmBasePara {
  Q_OBJECT
public:
  explicit TFmSysPara(QWidget* parent = nullptr);
  void ReadSetting() override;
  void SaveSetting() override;
  void UpdateMsg();

  QGroupBox* GroupBox_Data{nullptr};
  QCheckBox* Check_ShareData{nullptr};
};
