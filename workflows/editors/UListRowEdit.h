#pragma once

#include <functional>

#include "ui/UKoloForm.h"
#include "workflows/editors/UListModel.h"

class QGridLayout;
class QPushButton;

// The modal editor of one list row. OK hands the edited row to its poster, which checks it and
// stores it; a failed check shows its message and the editor stays open with what was typed.
class TFmListRowEdit : public TKoloForm {
  Q_OBJECT
public:
  // Throws EVantrelError with the message of the first rule the row breaks.
  using TPoster = std::function<void(const TListRow& row)>;

  explicit TFmListRowEdit(QWidget* parent = nullptr);

  // Loads a row; fields the editor does not show pass through to the poster unchanged.
  void Open(const TListRow& row, bool isNew, TPoster poster);
  TListRow EditedRow() const;
  bool IsNew() const { return FIsNew; }
  // What OK does: post the edited row and close, or show the failure and stay open.
  void ButtonOKClick();

  QPushButton* ButtonOK{nullptr};
  QPushButton* ButtonCancel{nullptr};

protected:
  // The first field that takes input, top to bottom and left to right, has the focus.
  void showEvent(QShowEvent* event) override;
  virtual void LoadRow(const TListRow& row, bool isNew) = 0;
  virtual void StoreRow(TListRow& row) const = 0;
  // The editors' fields go into this grid, label in column 0; extra rows below it are free.
  QGridLayout* Fields() const { return FFields; }
  void AddBottom(QWidget* widget);

private:
  QGridLayout* FFields{nullptr};
  TListRow FRow;
  bool FIsNew{false};
  TPoster FPoster;
};

// Shows a failed check to the user through the application's handler.
void ReportFailure(const std::exception& e);
