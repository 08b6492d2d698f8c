#pragma once

#include <QString>

#include "ui/UKoloForm.h"
#include "workflows/editors/UListModel.h"

class QComboBox;
class QPushButton;
class QTableView;
class QVBoxLayout;

// The frame of the tag pickers: a read-only grid of choices (the focused row is the choice), OK and
// Cancel; a double-click on a row is OK. After OK the picker's Result builds the tag of the row.
class TFmTagPicker : public TKoloForm {
  Q_OBJECT
public:
  TFmTagPicker(const QString& section, QWidget* parent = nullptr);

  TListModel* Model() const { return FModel; }
  QTableView* Grid() const { return FGrid; }
  int CurrentRow() const;
  void SetCurrentRow(int row);
  // A field of the focused row; empty without rows.
  QString Chosen(const QString& field) const;
  // The text the routine returns after OK; may throw EVantrelError for an incomplete choice.
  virtual QString Result() const = 0;
  // The picker routines' shared part: Cancelled and Result emptied, the dialog shown, Result built on OK.
  static void Run(TFmTagPicker& picker, bool& Cancelled, QString& Result);

  QPushButton* btOK{nullptr};
  QPushButton* btCancel{nullptr};

protected:
  QString Text(const char* key, const QString& builtIn) const;
  // Captions of the grid and the buttons; keys name the OK and Cancel buttons of the picker's section.
  void UpdateFrameMsg(const QString& builtInTitle, const char* titleKey = "Caption", const char* okKey = "btOK",
                      const char* cancelKey = "btCancel");
  // Pickers without a grid put their controls here, above the buttons.
  QVBoxLayout* Body() const { return FBody; }
  void HideGrid();
  bool HasSection() const;
  // The field list of the field pickers: prefix + 1 .. prefix + 20, the choice kept.
  static void FillFieldNames(QComboBox* box, const QString& prefix);
  // The section's "Item" lines replace texts by position; rows beyond the lines get an empty text.
  void ReplaceByItems(QStringList& texts) const;

private:
  QString FSection;
  TListModel* FModel{nullptr};
  QTableView* FGrid{nullptr};
  QVBoxLayout* FBody{nullptr};
};
