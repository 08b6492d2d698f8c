#pragma once

#include "ui/UValueView.h"
#include "workflows/editors/UListRowEdit.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TLabelPrint;
class TTagInsertBar;

// The editor of a row whose main field is a template with tags (expressions, checks, save items): a
// name, the template in a memo with the tag-insert buttons, and the template resolved by the document.
class TFmTemplateEdit : public TFmListRowEdit {
  Q_OBJECT
public:
  TFmTemplateEdit(const QString& section, QWidget* parent = nullptr);

  void SetLabelPrint(TLabelPrint* aLabelPrint);
  // The resolved template into the value panel; editors that compute more from it add that.
  virtual void UpdatePreview();

  QLineEdit* Edit_Name{nullptr};
  QPlainTextEdit* txtText{nullptr};
  TValueView* panelValue{nullptr};
  TTagInsertBar* TagBar{nullptr};

protected:
  // The fields' places: the name in row nameRow, the template's label, buttons, memo and value from
  // row first on; the other rows are the editor's own.
  void PlaceFields(QLabel* nameLabel, QLabel* templateLabel, int first, int nameRow = 0);
  QString Text(const char* key, const QString& builtIn) const;
  // The template resolved by the document; a tag that cannot be resolved now shows why.
  QString ResolvedText() const;
  static TValueView* ValuePanel(QWidget* parent, const char* name);
  // The texts of the frame: title, buttons and the tag-insert buttons.
  void UpdateFrameMsg(const QString& builtInTitle);

  TLabelPrint* m_LabelPrint{nullptr};

private:
  QString FSection;
};
