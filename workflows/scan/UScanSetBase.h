#pragma once

#include <QStringList>
#include <initializer_list>
#include <vector>

#include "ui/UKoloForm.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// What the scan and search settings dialogs share: the explanation at the top, a form of captioned
// rows, the copies, the serial scanner's port and rate, Save (then OK) and Cancel. Each dialog adds
// its rows in its own order and saves its own record.
class TFmScanSetBase : public TKoloForm {
  Q_OBJECT
public:
  // The built-in explanation lines give way to the section's "Item" list where the file has one.
  TFmScanSetBase(const QString& section, const char* caption, std::initializer_list<const char*> explain,
                 QWidget* parent);

  virtual void UpdateMsg();
  virtual void SaveSetting() = 0;
  void ActionSaveExecute();

  QSpinBox* txtCnt{nullptr};
  QCheckBox* ckEnableCom{nullptr};
  QComboBox* cmbCom{nullptr};
  QComboBox* cmbBaud{nullptr};
  QPushButton* btSave{nullptr};
  QPushButton* btCancel{nullptr};

protected:
  QString LangText(const char* key, const char* builtIn) const;
  // A row of the form: its caption from the language file, the field and up to two buttons after it.
  void AddRow(const char* key, const char* builtIn, QWidget* field, QWidget* b1 = nullptr, QWidget* b2 = nullptr);
  // A row without a caption, such as a check box.
  void AddWideRow(QWidget* field);
  void AddCopiesRow();
  void AddPortRows();
  virtual bool HasData() const = 0;

  // The serial-scanner settings that both records carry under the same names.
  template <class TSet> void ReadPortSetting(const TSet& set)
  {
    ShowPort(set.RepeatCnt, set.EnableCom, set.ComPort, set.ComBaud, set.ComPath);
  }
  // A typed device path replaces the port of the list, whose index stays as it was.
  template <class TSet> void SavePortSetting(TSet& set) const
  {
    set.RepeatCnt = Copies();
    set.EnableCom = EnableCom();
    set.ComPath = TypedPortPath();
    if (set.ComPath.isEmpty())
      set.ComPort = ChosenPort(set.ComPort);
    set.ComBaud = ChosenIndex(cmbBaud, set.ComBaud);
  }
  // A stored index that the list cannot show selects nothing, and stays as it was when saved.
  static void ShowIndex(QComboBox* box, int index);
  static int ChosenIndex(const QComboBox* box, int stored);

private:
  void ShowPort(int repeatCnt, int enableCom, int comPort, int comBaud, const QString& comPath);
  // The port box's text when it names no port of the list; else the port it names.
  QString TypedPortPath() const;
  int ChosenPort(int stored) const;
  int Copies() const;
  int EnableCom() const;

  QString FSection;
  const char* FCaption;
  QStringList FExplainLines;
  QPlainTextEdit* FExplain{nullptr};
  QFormLayout* FForm{nullptr};
  struct TCaption {
    QLabel* Label;
    const char* Key;
    const char* BuiltIn;
  };
  std::vector<TCaption> FCaptions;
};
