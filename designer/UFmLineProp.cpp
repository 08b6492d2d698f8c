/*
 * Builds the property panel for line elements: the position group, a line-width edit and four
 * lists for the pen style and the caps. Each control hands its value to a setter of the document's
 * selected item through ApplyMMOn or ApplyOnActivated, refreshing the drawing and rulers.
 * ShowValues puts the element's stored indexes straight into the lists. UpdateMsg replaces the
 * captions and the list entries with texts from the language section.
 */
#include "designer/UFmLineProp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "designer/UPenGlyphs.h"
#include "designer/UVecCurrenceEdit.h"
#include "elements/ULabelLine.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"

namespace {

const QString KSection = QStringLiteral("PropertyLine");

const TPropRefreshes KAll{TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show};
const TPropRefreshes KRepaintRulers{TPropRefresh::Repaint, TPropRefresh::Rulers};

// Converts the UTF-8 literals into QStrings.
QStringList Texts(std::initializer_list<const char*> items)
{
  QStringList texts;
  for (const char* item : items)
    texts << QString::fromUtf8(item);
  return texts;
}

const QStringList& PenStyleNames()
{
  // The list is built on first use and reused after that; its order is the order of pen-style
  // indexes stored by the element.
  static const QStringList names = Texts({"实线", "段线", "虚线", "段点", "段点点"});
  return names;
}

const QStringList& CapNames()
{
  // The start and end caps share this list, so both combos show the same entries at the same
  // indexes.
  static const QStringList names =
    Texts({"无", "方形", "圆形", "三角形", "无锚点", "方形锚点", "圆形锚点", "菱形锚点", "箭头锚点"});
  return names;
}

const QStringList& DashCapNames()
{
  static const QStringList names = Texts({"无", "圆形", "三角形"});
  return names;
}

// The built-in texts with as many of the section's run of entries as it holds: a shorter run keeps
// the built-in texts of the rest.
QStringList ListTexts(const QString& list, const QStringList& builtIn)
{
  QStringList texts = builtIn;
  QStringList lines;
  if (gLang)
    gLang->FindNode(KSection).vecGetSonStrList(list, lines);
  // For example, if the section gives 4 lines against 9 built-in cap names, the first 4 are
  // replaced and the last 5 keep their built-in text; extra lines beyond 9 are ignored.
  for (qsizetype i = 0; i < std::min(lines.size(), texts.size()); ++i)
    texts[i] = lines[i];
  return texts;
}

} // namespace

TFmLineProp::TFmLineProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmLineProp");
  BuildPositionGroup(KAll);
  grp2 = AddGroup("grp2", "其它");
  auto* grid = qobject_cast<QGridLayout*>(grp2->layout());
  lab5 = AddLabel(grid, 0, "lab5", "线粗");
  txtLineWidth = AddEdit(grid, 0, 1, "txtLineWidth");
  ApplyMMOn(txtLineWidth, [](TLabelPrint& d, TLength v) { d.SetSelectedItemLineWidth(v); }, KRepaintRulers);
  cxLabel1 = AddLabel(grid, 1, "cxLabel1", "线型");
  cmbPenStyle = AddList(grid, 1, "cmbPenStyle", PenStyleNames());
  cmbPenStyle->setIconSize(QSize(32, 32));
  // Each pen-style entry gets the glyph for the same index, so the icons stay lined up with the
  // names.
  for (int i = 0; i < cmbPenStyle->count(); ++i)
    cmbPenStyle->setItemIcon(i, PenStyleGlyph(i));
  ApplyOnActivated(cmbPenStyle, [](TLabelPrint& d, int i) { d.SetSelectedItemPenStyle(i); }, KRepaintRulers);
  cxLabel2 = AddLabel(grid, 2, "cxLabel2", "起点线帽");
  cmbCapStart = AddList(grid, 2, "cmbCapStart", CapNames());
  ApplyOnActivated(cmbCapStart, [](TLabelPrint& d, int i) { d.SetSelectedItemCapStart(i); }, KRepaintRulers);
  cxLabel3 = AddLabel(grid, 3, "cxLabel3", "终点线帽");
  cmbCapEnd = AddList(grid, 3, "cmbCapEnd", CapNames());
  ApplyOnActivated(cmbCapEnd, [](TLabelPrint& d, int i) { d.SetSelectedItemCapEnd(i); }, KRepaintRulers);
  cxLabel4 = AddLabel(grid, 4, "cxLabel4", "虚线线帽");
  cmbCapDash = AddList(grid, 4, "cmbCapDash", DashCapNames());
  ApplyOnActivated(cmbCapDash, [](TLabelPrint& d, int i) { d.SetSelectedItemCapDash(i); }, KRepaintRulers);
}

TLabelLine* TFmLineProp::OwnerObj() const
{
  return dynamic_cast<TLabelLine*>(OwnerItem());
}

void TFmLineProp::ShowValues()
{
  const TLabelLine* line = OwnerObj();
  if (!line)
    return;
  ShowPosition();
  txtLineWidth->setText(ShortMMText(line->LineWidth()));
  // Each element value is used as the list index directly, which is why the list order has to
  // match the element's value order.
  cmbPenStyle->setCurrentIndex(line->PenStyle());
  cmbCapStart->setCurrentIndex(line->CapStart());
  cmbCapEnd->setCurrentIndex(line->CapEnd());
  cmbCapDash->setCurrentIndex(line->CapDash());
}

void TFmLineProp::ApplyLock(bool locked)
{
  LockPosition(locked);
  // The line-width edit and all four lists are disabled together with the position fields.
  for (QWidget* w : std::initializer_list<QWidget*>{txtLineWidth, cmbPenStyle, cmbCapStart, cmbCapEnd, cmbCapDash})
    w->setEnabled(!locked);
}

void TFmLineProp::UpdateMsg()
{
  if (!HasSection(KSection))
    return;
  UpdatePositionMsg(KSection);
  ApplyTexts(KSection, {{grp2, "GroupOther", "其它"},
                        {lab5, "Label_LineWidth", "线宽"},
                        {cxLabel1, "Label_LineStyle", "线型"},
                        {cxLabel2, "Label_StartLineCap", "起点线帽"},
                        {cxLabel3, "Label_StopLineCap", "终点线帽"},
                        {cxLabel4, "Label_DotLineCap", "虚线线帽"}});
  // One translated list serves both the start and the end cap, both taken from the CapStartItem
  // entries.
  const QStringList caps = ListTexts("CapStartItem", CapNames());
  SetListTexts(cmbCapStart, caps);
  SetListTexts(cmbCapEnd, caps);
  SetListTexts(cmbCapDash, ListTexts("CapDashItem", DashCapNames()));
  // The pen styles use ListMsg rather than ListTexts, with the same built-in names as the
  // constructor.
  SetListTexts(cmbPenStyle, ListMsg(KSection, "PenStyle", {"实线", "段线", "虚线", "段点", "段点点"}));
}
