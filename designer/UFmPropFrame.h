#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

#include "designer/ULabelDesign.h"
#include "designer/UPropText.h"
#include "designer/UPropertyView.h"
#include "model/ULength.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class TLabelItem;
class TLabelPrint;
class TVecCurrenceEdit;

// What a panel refreshes after applying an edit, in the order given.
enum class TPropRefresh { Repaint, Rulers, Show };
using TPropRefreshes = std::vector<TPropRefresh>;

// The frame of every element property panel: a scrolling form beside the design surface that shows the
// current element of the document and hands every edit to the document's selection setters, so one
// edit reaches the whole selection. Showing values never applies anything: the controls' signals are
// blocked while the panel fills them, and only user actions (activated, clicked, editing finished) reach
// the setters. Numeric edits apply on Enter and on leaving a changed edit; a text that is no number
// changes nothing and the old value comes back.
class TFmPropFrame : public QScrollArea, public TPropertyView, public TPropText {
  Q_OBJECT
public:
  explicit TFmPropFrame(QWidget* parent = nullptr);

  // The design surface, set once by the main window; the element shown, set by the surface.
  QPointer<TLabelDesign> OwnerDesigner;
  TLabelItem* OwnerItem() const { return FOwnerObj; }
  void SetOwnerObj(TLabelItem* item) override { FOwnerObj = item; }
  // The document shown by a panel of the whole label (none for element panels, which reach theirs
  // through the element).
  void SetOwnerDoc(TLabelPrint* doc) override { FOwnerDoc = doc; }

  // Fills the controls from the element or document (nothing without one), then UpdateState.
  void UpdateShow() override;
  // Disables the editing controls while the document or the element is locked.
  void UpdateState();
  // The captions and list texts of the current language; a language file without the panel's section
  // changes nothing.
  void UpdateMsg() override {}

  // Millimetres as the panels show them ("%.2f" with the user's decimal point, never grouped) and lengths
  // as printer dots.
  static QString MMText(TLength value);
  static QString DotsText(TLength value, int dpi);
  // The shortest decimal text of a length in the user's locale (3.163, not 3.16).
  static QString ShortMMText(TLength value);
  // Typed millimetres in either decimal separator, or typed whole dots; false for any other text.
  static bool ParseMM(const QString& text, TLength& value);
  static bool ParseDots(const QString& text, int dpi, TLength& value);

protected:
  // The element's values into the controls; signals are blocked meanwhile.
  virtual void ShowValues() = 0;
  // The controls that the lock disables.
  virtual void ApplyLock(bool locked) = 0;

  TLabelPrint* Doc() const;
  bool IsLocked() const;
  QWidget* Body() const { return FBody; }
  QVBoxLayout* BodyLayout() const { return FBodyLayout; }
  // The section of the language file and a text of it, or the built-in text; false when the file lacks
  // the section.
  bool HasSection(const QString& section) const;
  // One edit of the selection (and of the panel's element) as one undo step, then the refresh.
  void Apply(const std::function<void(TLabelPrint&)>& change, const TPropRefreshes& steps);
  // Marks the document modified, then refreshes: every applied edit ends here.
  void Refresh(const TPropRefreshes& steps);
  void MarkModified();

  // Controls built the frame's way: named as the form names them, applying through the document.
  QGroupBox* AddGroup(const char* name, const char* caption);
  QLabel* AddLabel(QGridLayout* grid, int row, const char* name, const char* caption);
  TVecCurrenceEdit* AddEdit(QGridLayout* grid, int row, int column, const char* name);
  QCheckBox* AddCheck(QGridLayout* grid, int row, const char* name, const char* caption);
  // A plain text edit from the first edit column on, spanning the given columns.
  QLineEdit* AddTextEdit(QGridLayout* grid, int row, const char* name, int span);
  // Check boxes two a row from a grid row on, the right one of a pair spanning the given columns; each
  // applies its own setter of the selection.
  struct TCheckSetter {
    QCheckBox** Box;
    const char* Name;
    const char* Caption;
    void (TLabelPrint::*Set)(bool);
  };
  void AddCheckPairs(QGridLayout* grid, int firstRow, int rightSpan, std::initializer_list<TCheckSetter> boxes,
                     const TPropRefreshes& steps);
  QComboBox* AddList(QGridLayout* grid, int row, const char* name, const QStringList& items);
  QAbstractButton* AddGlyphButton(QWidget* parent, const char* name, const QString& icon, const QString& tip);
  // The built-in tooltip of a glyph button by its name ("" for none), and the tips of the panel's glyph
  // buttons in the current language.
  static const char* GlyphTip(const char* name);
  void UpdateGlyphTips(const QString& section);
  // A row of glyph buttons spanning the edit columns.
  QWidget* AddButtonRow(QGridLayout* grid, int row);
  // An editable list of the fonts the system knows; a font name of a label shows as it is written.
  QComboBox* AddFontBox(QGridLayout* grid, int row, const char* name);
  static void ShowFontName(QComboBox* box, const QString& name);
  // The 18 type sizes by their Chinese names and points, and the points alone.
  static QStringList FontSizeNames(bool chinese);
  // The GS1 template list of barcodes and texts with its label, and its language texts.
  void AddGS1Template(QGridLayout* grid, int row);
  void UpdateGS1TemplateMsg(const QString& section);
  QLabel* Label_GS1Template{nullptr};
  QComboBox* Combo_GS1Template{nullptr};

  // Captions of a language section by key, with their built-in texts.
  struct TCaptionKey {
    QWidget* Control;
    const char* Key;
    const char* BuiltIn;
  };
  static void ApplyTexts(const QString& section, std::initializer_list<TCaptionKey> keys);
  // The entries of a list by the keys key0, key1, ... of a language section, or their built-in texts.
  static QStringList ListMsg(const QString& section, const char* key, std::initializer_list<const char*> builtIn);
  // Replaces a list's texts as far as both reach, keeping the rest and the selected entry.
  static void SetListTexts(QComboBox* list, const QStringList& texts);

  using TLengthSetter = std::function<void(TLabelPrint&, TLength)>;
  // A positive edit refuses zero and less (a font height) as it refuses a text that is no number.
  void ApplyMMOn(QLineEdit* edit, TLengthSetter set, TPropRefreshes steps, bool positive = false);
  void ApplyDotsOn(QLineEdit* edit, TLengthSetter set, TPropRefreshes steps, bool positive = false);
  void ApplyOnClick(QAbstractButton* button, std::function<void(TLabelPrint&, bool)> set, TPropRefreshes steps);
  void ApplyOnActivated(QComboBox* list, std::function<void(TLabelPrint&, int)> set, TPropRefreshes steps);
  // The font box applies a name chosen from its list or typed and confirmed.
  void ApplyFontNameOn(QComboBox* box, std::function<void(const QString&)> set);

  // The position group that every element panel starts with: millimetre and dot edits of left, top,
  // width and height, and the lock box.
  void BuildPositionGroup(TPropRefreshes sizeSteps);
  void ShowPosition();
  void LockPosition(bool locked);
  void UpdatePositionMsg(const QString& section);
  QGroupBox* grp1{nullptr};
  TVecCurrenceEdit* txtLeft{nullptr};
  TVecCurrenceEdit* txtTop{nullptr};
  TVecCurrenceEdit* txtWidth{nullptr};
  TVecCurrenceEdit* txtHeight{nullptr};
  TVecCurrenceEdit* txtLeft1{nullptr};
  TVecCurrenceEdit* txtTop1{nullptr};
  TVecCurrenceEdit* txtWidth1{nullptr};
  TVecCurrenceEdit* txtHeight1{nullptr};
  QLabel* lab1{nullptr};
  QLabel* lab2{nullptr};
  QLabel* lab3{nullptr};
  QLabel* lab4{nullptr};
  QCheckBox* Check_IsLock{nullptr};
  QGridLayout* PositionGrid{nullptr};

private:
  void ApplyEdit(QLineEdit* edit, const std::function<bool(TLength&)>& parse, const TLengthSetter& set,
                 const TPropRefreshes& steps, bool positive);

  TLabelItem* FOwnerObj{nullptr};
  TLabelPrint* FOwnerDoc{nullptr};
  QWidget* FBody{nullptr};
  QVBoxLayout* FBodyLayout{nullptr};
};
