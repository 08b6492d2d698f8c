/*
 * Builds and runs the element property panels: a scroll area whose body stacks fixed-width groups
 * above a stretch, each group a grid with a right-aligned caption in column 0 and edits in columns
 * 1 and 2. Showing runs the subclass's ShowValues under TBlockAll, then passes the lock state to
 * ApplyLock. Each user edit goes through a connect helper to ApplyEdit or Apply, which wraps the
 * setter in one undo step of the document. Refresh then marks the document modified and repaints,
 * redraws the rulers or re-shows, in the order given. Lengths show as millimetres and as printer
 * dots at the document's dpi, both converted through DotsPerMM.
 */
#include "designer/UFmPropFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "designer/ULabelDesign.h"
#include "designer/UPanelGlyphs.h"
#include "designer/UVecCurrenceEdit.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"

namespace {

// Edits are 60 by 24 pixels and groups are 320 wide; the body may grow 24 more for its 12-pixel
// left and right margins.
constexpr int KEditWidth = 60;
constexpr int KEditHeight = 24;
constexpr int KBodyWidth = 320;

// Dots per millimetre as the panels hold them, in single precision.
float DotsPerMM(int dpi)
{
  // The division runs in double and only the quotient is narrowed; DotsText and ParseDots both use
  // this float, e.g. 300 dpi gives about 11.811 dots per mm.
  return static_cast<float>(dpi / 25.4);
}

// Every control of the panel at once, so that filling them reaches no handler.
class TBlockAll {
public:
  // blockSignals returns the previous state, which is kept index by index beside the list;
  // findChildren searches all descendants, so controls inside groups and button strips are
  // covered, but a widget created after construction is not.
  explicit TBlockAll(QWidget* root) : FWidgets(root->findChildren<QWidget*>())
  {
    for (QWidget* w : FWidgets)
      FWas.push_back(w->blockSignals(true));
  }
  // Restores each widget's own previous state instead of unblocking all, so a control that was
  // already blocked stays blocked.
  ~TBlockAll()
  {
    for (qsizetype i = 0; i < FWidgets.size(); ++i)
      FWidgets[i]->blockSignals(FWas[static_cast<size_t>(i)]);
  }
  TBlockAll(const TBlockAll&) = delete;
  TBlockAll& operator=(const TBlockAll&) = delete;

private:
  QList<QWidget*> FWidgets;
  std::vector<bool> FWas;
};

} // namespace

// The stretch added here stays the last item of the body layout; with the horizontal bar always
// off and the body at most 344 pixels wide, only vertical scrolling is offered.
TFmPropFrame::TFmPropFrame(QWidget* parent) : QScrollArea(parent)
{
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  FBody = new QWidget(this);
  FBody->setFont(QFont("Tahoma"));
  FBodyLayout = new QVBoxLayout(FBody);
  FBodyLayout->setContentsMargins(12, 4, 12, 12);
  FBodyLayout->setSpacing(8);
  FBodyLayout->addStretch(1);
  FBody->setMaximumWidth(KBodyWidth + 24);
  setWidget(FBody);
}

TLabelPrint* TFmPropFrame::Doc() const
{
  // An element panel reaches the document through its element; FOwnerDoc is used only while no
  // element is set.
  return FOwnerObj ? FOwnerObj->Owner() : FOwnerDoc;
}

bool TFmPropFrame::IsLocked() const
{
  // Either lock suffices: a locked element in an unlocked document, or any element of a locked
  // document.
  return (FOwnerObj && FOwnerObj->IsLock()) || (Doc() && Doc()->FIsLock);
}

void TFmPropFrame::UpdateShow()
{
  if (!Doc())
    return;
  {
    // The blocker's scope ends before UpdateState, so signals are back on by the time the lock
    // state is applied.
    const TBlockAll block(FBody);
    ShowValues();
  }
  UpdateState();
}

void TFmPropFrame::UpdateState()
{
  if (Doc())
    ApplyLock(IsLocked());
}

bool TFmPropFrame::HasSection(const QString& section) const
{
  return gLang && gLang->FindNode(section);
}

void TFmPropFrame::Refresh(const TPropRefreshes& steps)
{
  MarkModified();
  // Steps run in the listed order; a Show step refills every control from the element, replacing
  // the typed text with the value the setter stored.
  for (TPropRefresh step : steps) {
    switch (step) {
    case TPropRefresh::Repaint:
      if (OwnerDesigner)
        OwnerDesigner->update();
      break;
    case TPropRefresh::Rulers:
      if (OwnerDesigner)
        OwnerDesigner->UpdateRuler();
      break;
    case TPropRefresh::Show:
      UpdateShow();
      break;
    }
  }
}

void TFmPropFrame::Apply(const std::function<void(TLabelPrint&)>& change, const TPropRefreshes& steps)
{
  TLabelPrint* doc = Doc();
  if (!doc)
    return;
  {
    // What the setter changed before it failed is still one step to undo.
    const TLabelPrint::TUndoStep step(*doc);
    // If change throws, the undo step still closes as the scope unwinds, but Refresh below is
    // skipped and the exception reaches the caller; ApplyEdit swallows it.
    change(*doc);
  }
  Refresh(steps);
}

void TFmPropFrame::MarkModified()
{
  // Also an edit that changed no element: closing or a new label must not drop it.
  if (Doc())
    Doc()->IsModified = true;
}

QString TFmPropFrame::MMText(TLength value)
{
  // Grouped thousands would read back as a decimal point: "1,500.00" is 1.5 mm.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Fixed notation with two decimals: 12.5 mm shows as "12.50", or as "12,50" where the locale
  // writes a decimal comma.
  return locale.toString(value.ToMM(), 'f', 2);
}

QString TFmPropFrame::DotsText(TLength value, int dpi)
{
  // Raw is taken as ten-thousandths of a millimetre, as both dot conversions treat it, and
  // nearbyint rounds to the nearest dot: 10 mm at 300 dpi is 100000 × 11.811 / 10000 = 118.11,
  // shown as "118".
  return QString::number(static_cast<int64_t>(std::nearbyint(value.Raw() * DotsPerMM(dpi) / 10000.0)));
}

QString TFmPropFrame::ShortMMText(TLength value)
{
  return LengthToStr(value);
}

bool TFmPropFrame::ParseMM(const QString& text, TLength& value)
{
  // A length that a label file cannot hold would silently come back shorter.
  TLength typed;
  // On any refusal value keeps what it held; only a number within ±KMaxReadLength is stored.
  if (!TryStrToLength(text, typed) || typed > KMaxReadLength || typed < -KMaxReadLength)
    return false;
  value = typed;
  return true;
}

bool TFmPropFrame::ParseDots(const QString& text, int dpi, TLength& value)
{
  bool ok = false;
  // toInt takes only a whole number with an optional sign, so "118.5" or an empty text fails; a
  // dpi of zero or less is refused before the division.
  const int n = text.trimmed().toInt(&ok);
  if (!ok || dpi <= 0)
    return false;
  // 118 dots at 300 dpi give 118 / 11.811 × 10000 ≈ 99906.7, stored as raw 99907, i.e. 9.9907 mm,
  // so a dot value does not come back to the exact millimetres it was shown from.
  value = TLength::FromRaw(static_cast<int64_t>(std::nearbyint(n / DotsPerMM(dpi) * 10000.0)));
  return true;
}

QGroupBox* TFmPropFrame::AddGroup(const char* name, const char* caption)
{
  auto* group = new QGroupBox(QString::fromUtf8(caption), FBody);
  group->setObjectName(name);
  group->setFixedWidth(KBodyWidth);
  auto* grid = new QGridLayout(group);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  // Column 0 takes all spare width, so the captions absorb it and the fixed-size edits stay at
  // their own width to its right.
  grid->setColumnStretch(0, 1);
  // count() - 1 is the stretch added in the constructor, so each new group lands after the earlier
  // groups and above the stretch.
  FBodyLayout->insertWidget(FBodyLayout->count() - 1, group);
  return group;
}

QLabel* TFmPropFrame::AddLabel(QGridLayout* grid, int row, const char* name, const char* caption)
{
  // Parented to the widget that owns the grid, the group from AddGroup.
  auto* label = new QLabel(QString::fromUtf8(caption), grid->parentWidget());
  label->setObjectName(name);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(label, row, 0);
  return label;
}

TVecCurrenceEdit* TFmPropFrame::AddEdit(QGridLayout* grid, int row, int column, const char* name)
{
  auto* edit = new TVecCurrenceEdit(grid->parentWidget());
  edit->setObjectName(name);
  edit->setFixedSize(KEditWidth, KEditHeight);
  grid->addWidget(edit, row, column);
  return edit;
}

QCheckBox* TFmPropFrame::AddCheck(QGridLayout* grid, int row, const char* name, const char* caption)
{
  auto* check = new QCheckBox(QString::fromUtf8(caption), grid->parentWidget());
  check->setObjectName(name);
  // Spans columns 0 to 2, the whole row.
  grid->addWidget(check, row, 0, 1, 3);
  return check;
}

QLineEdit* TFmPropFrame::AddTextEdit(QGridLayout* grid, int row, const char* name, int span)
{
  auto* edit = new QLineEdit(grid->parentWidget());
  edit->setObjectName(name);
  grid->addWidget(edit, row, 1, 1, span);
  return edit;
}

void TFmPropFrame::AddCheckPairs(QGridLayout* grid, int firstRow, int rightSpan,
                                 std::initializer_list<TCheckSetter> boxes, const TPropRefreshes& steps)
{
  int i = 0;
  for (const TCheckSetter& b : boxes) {
    *b.Box = new QCheckBox(QString::fromUtf8(b.Caption), grid->parentWidget());
    (*b.Box)->setObjectName(b.Name);
    // Even positions go left in column 0, odd ones right in column 1 spanning rightSpan: three
    // boxes from row 4 place box 0 at (4,0), box 1 at (4,1) and box 2 at (5,0).
    const bool right = i % 2 == 1;
    grid->addWidget(*b.Box, firstRow + i / 2, right ? 1 : 0, 1, right ? rightSpan : 1);
    // The member-function pointer is captured by value and called on the document with the clicked
    // state.
    ApplyOnClick(*b.Box, [set = b.Set](TLabelPrint& d, bool on) { (d.*set)(on); }, steps);
    ++i;
  }
}

QComboBox* TFmPropFrame::AddList(QGridLayout* grid, int row, const char* name, const QStringList& items)
{
  auto* list = new QComboBox(grid->parentWidget());
  list->setObjectName(name);
  list->addItems(items);
  // Long entries must not widen the panel past the dock.
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(8);
  grid->addWidget(list, row, 1, 1, 2);
  return list;
}

QAbstractButton* TFmPropFrame::AddGlyphButton(QWidget* parent, const char* name, const QString& icon,
                                              const QString& tip)
{
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(PanelGlyph(icon));
  button->setIconSize(QSize(20, 20));
  // A button that shows a picture only says in words what it does, to the pointer and to screen readers.
  const QString said = tip.isEmpty() ? QString::fromUtf8(GlyphTip(name)) : tip;
  button->setToolTip(said);
  button->setAccessibleName(said);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRaise(true);
  // Checked is the form's "not flat": the button that matches the element.
  button->setCheckable(true);
  return button;
}

const char* TFmPropFrame::GlyphTip(const char* name)
{
  // Maps a glyph button's object name to its built-in tip; the same names serve as language keys
  // in UpdateGlyphTips.
  static const std::pair<const char*, const char*> tips[] = {
    {"btFontD_up", "文字方向 0°"},     {"btFontD_left", "文字方向 90°"},  {"btFontD_down", "文字方向 180°"},
    {"btFontD_right", "文字方向 270°"}, {"btHAlign_left", "左对齐"},       {"btHAlign_center", "水平居中"},
    {"btHAlign_right", "右对齐"},       {"btVAlign_top", "顶端对齐"},      {"btVAlign_center", "垂直居中"},
    {"btVAlign_bottom", "底端对齐"},    {"btBold", "粗体"},                {"btItalic", "斜体"},
    {"btUnderLine", "下划线"},          {"ButtonFull", "铺满标签"},        {"ButtonResetSize", "恢复页面大小"},
  };
  // Linear search by exact name; a name not in the table yields the empty string, which callers
  // test as "no tip".
  for (const auto& [key, tip] : tips)
    if (qstrcmp(key, name) == 0)
      return tip;
  return "";
}

void TFmPropFrame::UpdateGlyphTips(const QString& section)
{
  for (QToolButton* button : FBody->findChildren<QToolButton*>()) {
    const QByteArray name = button->objectName().toLatin1();
    // A button whose name is not in the table keeps whatever tip it was given.
    if (!*GlyphTip(name.constData()))
      continue;
    // The object name is also the language key, with the built-in tip as fallback.
    const QString tip = Msg(section, button->objectName(), GlyphTip(name.constData()));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
  }
}

QWidget* TFmPropFrame::AddButtonRow(QGridLayout* grid, int row)
{
  auto* strip = new QWidget(grid->parentWidget());
  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // The strip has no margins and spans both edit columns; callers add their buttons to its
  // horizontal layout.
  grid->addWidget(strip, row, 1, 1, 2);
  return strip;
}

QComboBox* TFmPropFrame::AddFontBox(QGridLayout* grid, int row, const char* name)
{
  auto* box = new QComboBox(grid->parentWidget());
  box->setObjectName(name);
  box->setEditable(true);
  // NoInsert keeps typed names out of the list, which holds the families known when the box was
  // built.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMaxVisibleItems(12);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(12);
  box->addItems(QFontDatabase::families());
  grid->addWidget(box, row, 0, 1, 3);
  return box;
}

void TFmPropFrame::ShowFontName(QComboBox* box, const QString& name)
{
  // A name the system lacks gives -1, which clears the selection; setEditText must come after
  // setCurrentIndex, which otherwise leaves the shown text to the selected entry.
  const int index = box->findText(name, Qt::MatchExactly);
  box->setCurrentIndex(index);
  box->setEditText(name);
}

QStringList TFmPropFrame::FontSizeNames(bool chinese)
{
  static const char* const KNames[] = {
    "一英寸 72", "大特号 63", "特号   54", "初号   42", "小初   36", "大一   31.5", "一号   28", "二号   21", "小二   18",
    "三号   16", "四号   14", "小四   12", "五号   10.5", "小五   9", "六号   8", "小六   6.875", "七号   5.25", "八号   4.5",
  };
  QStringList names;
  for (const char* n : KNames) {
    const QString name = QString::fromUtf8(n);
    // The non-Chinese form keeps what follows the first space, trimmed: "五号   10.5" becomes "10.5"
    // and "一英寸 72" becomes "72".
    names << (chinese ? name : name.mid(name.indexOf(' ') + 1).trimmed());
  }
  return names;
}

void TFmPropFrame::AddGS1Template(QGridLayout* grid, int row)
{
  Label_GS1Template = AddLabel(grid, row, "Label_GS1Template", "GS1模板");
  Combo_GS1Template = AddList(grid, row, "Combo_GS1Template",
                              {QString::fromUtf8("无"), QString::fromUtf8("仅圆括号"), QString::fromUtf8("圆括号和空格")});
  // The entry index, 0 to 2, goes to the selection's GS1 setter, followed only by a repaint.
  ApplyOnActivated(Combo_GS1Template, [](TLabelPrint& d, int i) { d.SetSelectedItemGS1Template(i); },
                   {TPropRefresh::Repaint});
}

void TFmPropFrame::UpdateGS1TemplateMsg(const QString& section)
{
  Label_GS1Template->setText(Msg(section, "Label_GS1Template", "GS1模板"));
  SetListTexts(Combo_GS1Template, {Msg(section, "Combo_GS1Template_Item0", "无"),
                                   Msg(section, "Combo_GS1Template_Item1", "仅圆括号"),
                                   Msg(section, "Combo_GS1Template_Item2", "圆括号和空格")});
}

void TFmPropFrame::ApplyTexts(const QString& section, std::initializer_list<TCaptionKey> keys)
{
  for (const TCaptionKey& k : keys)
    SetCaption(k.Control, Msg(section, QString::fromLatin1(k.Key), k.BuiltIn));
}

QStringList TFmPropFrame::ListMsg(const QString& section, const char* key, std::initializer_list<const char*> builtIn)
{
  QStringList texts;
  int i = 0;
  for (const char* text : builtIn)
    texts << Msg(section, QString::fromLatin1(key) + QString::number(i++), text);
  return texts;
}

void TFmPropFrame::SetListTexts(QComboBox* list, const QStringList& texts)
{
  // Blocked so that relabelling and restoring the index apply nothing to the document.
  const QSignalBlocker block(list);
  const int selected = list->currentIndex();
  // Only min(count, texts) entries are relabelled: extra texts are dropped and entries beyond them
  // keep their old text.
  for (int i = 0; i < std::min(list->count(), static_cast<int>(texts.size())); ++i)
    list->setItemText(i, texts[i]);
  list->setCurrentIndex(selected);
}

void TFmPropFrame::ApplyFontNameOn(QComboBox* box, std::function<void(const QString&)> set)
{
  const auto apply = [this, box, set] {
    // Nothing applies while no element is shown or the box text is empty.
    if (FOwnerObj && !box->currentText().isEmpty())
      set(box->currentText());
  };
  // textActivated fires when the user picks an entry from the list.
  connect(box, &QComboBox::textActivated, this, apply);
  connect(box->lineEdit(), &QLineEdit::editingFinished, this, [box, apply] {
    // The flag is cleared before applying, so Enter followed by leaving the box applies once; set
    // is called directly, not through Apply, so any undo step and refresh are up to it.
    if (box->lineEdit()->isModified()) {
      box->lineEdit()->setModified(false);
      apply();
    }
  });
}

void TFmPropFrame::ApplyEdit(QLineEdit* edit, const std::function<bool(TLength&)>& parse, const TLengthSetter& set,
                             const TPropRefreshes& steps, bool positive)
{
  // Only a text the user changed applies, once; leaving an untouched edit changes nothing.
  if (!edit->isModified() || !Doc())
    return;
  // Cleared first, so the second editingFinished sent on leaving after Enter finds it unmodified;
  // setText in ShowValues also clears the flag, so refilling never counts as typing.
  edit->setModified(false);
  TLength value;
  // A text that does not parse, or with positive a value of zero or less, is replaced by the
  // stored value through UpdateShow.
  if (!parse(value) || (positive && value <= TLength())) {
    UpdateShow();
    return;
  }
  try {
    Apply([&set, value](TLabelPrint& d) { set(d, value); }, steps);
  } catch (const std::exception&) {
    // An edit never raises a message; what the setter changed stays.
  }
}

void TFmPropFrame::ApplyMMOn(QLineEdit* edit, TLengthSetter set, TPropRefreshes steps, bool positive)
{
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, set, steps, positive] {
    ApplyEdit(edit, [edit](TLength& v) { return ParseMM(edit->text(), v); }, set, steps, positive);
  });
}

void TFmPropFrame::ApplyDotsOn(QLineEdit* edit, TLengthSetter set, TPropRefreshes steps, bool positive)
{
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, set, steps, positive] {
    // The dpi is read from the document when the edit finishes, not when the handler is connected.
    ApplyEdit(edit, [this, edit](TLength& v) { return Doc() && ParseDots(edit->text(), Doc()->FDPI, v); }, set,
              steps, positive);
  });
}

void TFmPropFrame::ApplyOnClick(QAbstractButton* button, std::function<void(TLabelPrint&, bool)> set,
                                TPropRefreshes steps)
{
  // clicked comes from a user click, not from setChecked, and carries the new checked state.
  connect(button, &QAbstractButton::clicked, this, [this, set, steps](bool checked) {
    Apply([&set, checked](TLabelPrint& d) { set(d, checked); }, steps);
  });
}

void TFmPropFrame::ApplyOnActivated(QComboBox* list, std::function<void(TLabelPrint&, int)> set, TPropRefreshes steps)
{
  connect(list, &QComboBox::activated, this, [this, set, steps](int index) {
    // activated fires only on a user's choice; an index of -1 is skipped.
    if (index >= 0)
      Apply([&set, index](TLabelPrint& d) { set(d, index); }, steps);
  });
}

void TFmPropFrame::BuildPositionGroup(TPropRefreshes sizeSteps)
{
  grp1 = AddGroup("grp1", "位置大小");
  PositionGrid = qobject_cast<QGridLayout*>(grp1->layout());
  struct TRow {
    QLabel** Label;
    const char* LabelName;
    const char* Caption;
    TVecCurrenceEdit** MM;
    const char* MMName;
    TVecCurrenceEdit** Dots;
    const char* DotsName;
    TLengthSetter Set;
    bool IsSize;
  };
  const TRow rows[] = {
    {&lab1, "lab1", "左边距", &txtLeft, "txtLeft", &txtLeft1, "txtLeft1",
     [](TLabelPrint& d, TLength v) { d.SetSelectedItemLeft(v); }, false},
    {&lab2, "lab2", "顶边距", &txtTop, "txtTop", &txtTop1, "txtTop1",
     [](TLabelPrint& d, TLength v) { d.SetSelectedItemTop(v); }, false},
    {&lab3, "lab3", "宽度", &txtWidth, "txtWidth", &txtWidth1, "txtWidth1",
     [](TLabelPrint& d, TLength v) { d.SetSelectedItemWidth(v); }, true},
    {&lab4, "lab4", "高度", &txtHeight, "txtHeight", &txtHeight1, "txtHeight1",
     [](TLabelPrint& d, TLength v) { d.SetSelectedItemHeight(v); }, true},
  };
  // moveSteps ends with Show, so every dot edit and every left or top edit refills both unit edits
  // from the stored value.
  const TPropRefreshes moveSteps{TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show};
  for (int i = 0; i < 4; ++i) {
    const TRow& r = rows[i];
    *r.Label = AddLabel(PositionGrid, i, r.LabelName, r.Caption);
    *r.MM = AddEdit(PositionGrid, i, 1, r.MMName);
    *r.Dots = AddEdit(PositionGrid, i, 2, r.DotsName);
    // The millimetre and dot edits of a row call the same setter, so both change one value; only
    // the millimetre edits of width and height take sizeSteps.
    ApplyMMOn(*r.MM, r.Set, r.IsSize ? sizeSteps : moveSteps);
    ApplyDotsOn(*r.Dots, r.Set, moveSteps);
  }
  Check_IsLock = AddCheck(PositionGrid, 5, "Check_IsLock", "元素位置锁定");
  // The Show step runs UpdateShow, whose UpdateState passes the new lock to ApplyLock, so the
  // edits are disabled or enabled at once.
  ApplyOnClick(Check_IsLock, [](TLabelPrint& d, bool on) { d.SetSelectedItemIsLock(on); }, {TPropRefresh::Show});
}

void TFmPropFrame::ShowPosition()
{
  // Requires an element: FOwnerObj is dereferenced without a check.
  const TLabelItem& it = *FOwnerObj;
  // 300 dpi is used only if no document is reachable.
  const int dpi = Doc() ? Doc()->FDPI : 300;
  txtLeft->setText(MMText(it.Left()));
  txtWidth->setText(MMText(it.Width()));
  txtTop->setText(MMText(it.Top()));
  txtHeight->setText(MMText(it.Height()));
  txtLeft1->setText(DotsText(it.Left(), dpi));
  txtWidth1->setText(DotsText(it.Width(), dpi));
  txtTop1->setText(DotsText(it.Top(), dpi));
  txtHeight1->setText(DotsText(it.Height(), dpi));
  Check_IsLock->setChecked(it.IsLock());
}

void TFmPropFrame::LockPosition(bool locked)
{
  // The lock holds for the dot edits too; only the lock box stays, so the element can be unlocked.
  for (QWidget* w : {txtLeft, txtTop, txtWidth, txtHeight, txtLeft1, txtTop1, txtWidth1, txtHeight1})
    w->setEnabled(!locked);
}

void TFmPropFrame::UpdatePositionMsg(const QString& section)
{
  grp1->setTitle(Msg(section, "GroupPositon", "位置大小"));
  lab1->setText(Msg(section, "MarginLeft", "左边距"));
  lab2->setText(Msg(section, "MarginTop", "顶边距"));
  lab3->setText(Msg(section, "Width", "宽度"));
  lab4->setText(Msg(section, "Height", "高度"));
  Check_IsLock->setText(Msg(section, "Check_IsLock", "元素位置锁定"));
}
