#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class TLabelPrint;

// What a tag-insert button asks its picker for.
enum class TTagKind { Date, Para, SN, Exp, TableField, SqlField, SysVar, Txt, Gs1Tag, ControlChar };

// The tag-insert buttons of the template editors (expressions, checks, save items): each opens its
// picker and inserts the tag it returns at the caret of the editor's memo.
class TTagInsertBar : public QWidget {
  Q_OBJECT
public:
  // Returns false when the user cancelled; the pickers register themselves at start-up.
  using TPicker = std::function<bool(QWidget* parent, TLabelPrint* doc, QString& tag)>;
  static void SetPicker(TTagKind kind, TPicker picker);
  static bool HasPicker(TTagKind kind);

  TTagInsertBar(QPlainTextEdit* memo, QWidget* parent = nullptr);

  void SetLabelPrint(TLabelPrint* aLabelPrint) { m_LabelPrint = aLabelPrint; }
  // Captions from the keys of the editor's language section.
  void UpdateMsg(const QString& section);
  // Inserts a tag at the selection start (nothing selected is replaced), puts the caret after it and
  // focuses the memo.
  void InsertTag(const QString& tag);
  QPushButton* Button(TTagKind kind) const;

  // A memo's text as typed: a no-break space stays one, lines end in LF.
  static QString RawText(const QPlainTextEdit* memo);

signals:
  void TagInserted();

private:
  void Pick(TTagKind kind);
  void UpdateState();

  QPlainTextEdit* FMemo{nullptr};
  TLabelPrint* m_LabelPrint{nullptr};
  std::vector<QPushButton*> FButtons;
};
