#pragma once

#include "ui/UKoloForm.h"
#include "ui/UValueView.h"

class QPlainTextEdit;
class QPushButton;
class TLabelItem;
class TTagInsertBar;

// The content editor of one element: the text of a text or barcode element, or the path template of a
// picture or PDF element, with the tag-insert buttons and the value resolved live. OK writes control
// characters as their tags and stores the template, fitting a text to its font, as one undo step.
class TFmContent : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmContent(QWidget* parent = nullptr);

  // Whether the element has a template this editor edits.
  static bool HasContent(const TLabelItem* aItem);
  // The template as stored: codes 0 to 31 (but CR and LF) and 127 as control-character tags.
  static QString EscapeControlChars(const QString& text);
  // The caller's whole road: the editor modal on the element; true when OK changed it.
  static bool Execute(TLabelItem* aItem, QWidget* parent = nullptr);

  void SetObj(TLabelItem* aItem);
  // The memo's template, line breaks as CR LF.
  QString Template() const;
  void UpdateValue();
  void btOKClick();
  void UpdateMsg();

  QPlainTextEdit* txtText{nullptr};
  TValueView* panelValue{nullptr};
  TTagInsertBar* TagBar{nullptr};
  QPushButton* btOK{nullptr};
  QPushButton* btCancel{nullptr};

protected:
  void showEvent(QShowEvent* event) override;

private:
  TLabelItem* item{nullptr};
};
