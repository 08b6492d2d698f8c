/*
 * Drives the designer's property panels as a user would and checks the document and the shown
 * texts afterwards. TPanelsTest adds elements to the document from Doc(), selects them with an
 * anchor, types into line edits with real key events and picks combo entries with the activated
 * signal. TPanelFrameTest reruns the position, dot and lock checks once for each element class and
 * its panel. Other tests call panel helpers directly, such as XDimensionText and MMText, or open
 * the code page picker and the image store. Modal message boxes are answered by TModalAnswers or a
 * zero-delay timer, and several tests save window grabs as PNG files beside the build folder.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QPainter>
#include <QSvgRenderer>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "barcode/UCodePage.h"
#include "designer/UFmBar1DProp.h"
#include "designer/UFmBar2DProp.h"
#include "designer/UFmCodePageSelect.h"
#include "designer/UFmGridExProp.h"
#include "designer/UFmSplitPara.h"
#include "designer/UVecIntegerEdit.h"
#include "designer/UFmImageStore.h"
#include "designer/UFmTextProp.h"
#include "designer/ULabelDesign.h"
#include "designer/UMainDesign.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelGrid.h"
#include "elements/ULabelGridEx.h"
#include "elements/ULabelLine.h"
#include "elements/ULabelRect.h"
#include "elements/ULabelPdf.h"
#include "elements/ULabelPic.h"
#include "elements/ULabelText.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelPrint.h"

namespace {

// Helpers on top of the main window fixture. Each one works on the document returned by Doc() and
// finds controls by object name with Control, so a renamed widget fails the lookup and not the
// logic.
class TPanelsTest : public TMainWindowTest {
protected:
  // The new element is created with the document as its owner and then added. The return value of
  // AddItem is what the tests cast to the concrete element class.
  TLabelItem* Add(const QString& className)
  {
    return Doc().AddItem(CreateLabelItem(className, &Doc()));
  }

  // Selects the elements, the first one the anchor, as a click and Shift-clicks would.
  void Select(std::initializer_list<TLabelItem*> items)
  {
    // Earlier selections are cleared first, so that only the listed elements end up selected.
    Doc().SelectNo();
    for (TLabelItem* it : items)
      it->SetSelected(true);
    // The first listed element becomes the anchor that the panel shows. The list must not be
    // empty, because begin() is dereferenced here.
    Doc().CurPrintItem = *items.begin();
    // The designer shows the panel for the new anchor only after this call, and the tests inspect
    // that panel through CurrentPanel.
    FWindow->aDesigner->UpdateEditor();
  }

  // A key as the user types it.
  static void Key(QWidget* w, int key, const QString& text)
  {
    // Press and release are sent straight to the widget without going through focus, so the edit's
    // own key handling, including its key filter, sees every character.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
  }
  void Type(const char* edit, const QString& text)
  {
    auto* e = Control<QLineEdit>(edit);
    // With the whole text selected, the first typed character replaces the old value instead of
    // being appended to it.
    e->selectAll();
    for (QChar c : text)
      Key(e, Qt::Key_unknown, QString(c));
    // Return commits the value. The panels apply a typed value on Enter, not keystroke by
    // keystroke.
    Key(e, Qt::Key_Return, "\r");
  }
  void Choose(const char* list, int index)
  {
    auto* l = Control<QComboBox>(list);
    // setCurrentIndex alone does not emit activated, which is the user-choice signal the panels
    // react to, so that signal is emitted by hand.
    l->setCurrentIndex(index);
    emit l->activated(index);
  }
};

// Every element panel: two selected elements of its class, the anchor unlocked, the other locked.
struct TPanelKind {
  // Passed to CreateLabelItem as the element class to create.
  const char* ClassName;
  // The object name that CurrentPanel must report once an element of ClassName is the anchor.
  const char* PanelName;
};

// One instance of this fixture runs per TPanelKind. Both elements share the parameter's class, so
// each panel is tested against its own kind of element.
class TPanelFrameTest : public TPanelsTest, public ::testing::WithParamInterface<TPanelKind> {
protected:
  void SetUp() override
  {
    TPanelsTest::SetUp();
    // 300 dpi gives dot values that can be worked out by hand. For example, 10 mm is 10 / 25.4 ×
    // 300 ≈ 118.1, which shows as 118 dots.
    Doc().FDPI = 300;
    FOther = Add(GetParam().ClassName);
    FOther->OffsetTo(30_mm, 12_mm);
    // The second element is locked, so every edit below must leave it as it was.
    FOther->SetIsLock(true);
    FCur = Add(GetParam().ClassName);
    FCur->OffsetTo(10_mm, 5_mm);
    Select({FCur, FOther});
    // An ASSERT inside SetUp stops the test before the body runs when the wrong panel appears.
    ASSERT_EQ(CurrentPanel()->objectName(), GetParam().PanelName);
  }

  TLabelItem* FCur{nullptr};
  TLabelItem* FOther{nullptr};
};

} // namespace

// Showing a panel must not write back into the elements it displays, even when the anchor changes
// or the panels are rebuilt in another language.
TEST_P(TPanelFrameTest, ShowingAnElementChangesNothing)
{
  const QString before = Doc().SaveToString();
  for (int i = 0; i < 3; ++i) {
    Select({FOther, FCur});
    Select({FCur, FOther});
    // The language alternates English, Chinese, English across the three rounds.
    FWindow->SetLanguage(i % 2 ? "CHINESE" : "ENGLISH");
  }
  EXPECT_EQ(Doc().SaveToString(), before);
}

// A typed millimetre value reaches only the unlocked anchor, and the edit then redisplays it with
// two decimals.
TEST_P(TPanelFrameTest, MillimetresApplyOnEnterToTheUnlockedOnes)
{
  const TLength otherLeft = FOther->Left();
  Type("txtLeft", "25");
  EXPECT_EQ(FCur->Left(), 25_mm);
  EXPECT_EQ(FOther->Left(), otherLeft);
  EXPECT_EQ(Control<QLineEdit>("txtLeft")->text(), "25.00");
  // Leaving the edit afterwards applies nothing more.
  Control<QLineEdit>("txtTop")->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(FCur->Left(), 25_mm);
}

TEST_P(TPanelFrameTest, TextThatIsNoNumberChangesNothingAndShowsTheOldValue)
{
  const QString before = Doc().SaveToString();
  // The minus sign alone is not a number, so the edit shows the anchor's left position of 10 mm
  // again.
  Type("txtLeft", "-");
  EXPECT_EQ(Control<QLineEdit>("txtLeft")->text(), "10.00");
  // The dot edit takes whole dots only, so it shows the old top of 5 mm again: 5 / 25.4 × 300 ≈
  // 59.05, which shows as 59.
  Type("txtTop1", "12.5");
  EXPECT_EQ(Control<QLineEdit>("txtTop1")->text(), "59");
  EXPECT_EQ(Doc().SaveToString(), before);
}

TEST_P(TPanelFrameTest, DotsAtTheDocumentsResolution)
{
  // 118 dots at 300 dpi is 118 × 25.4 / 300 ≈ 9.99067 mm, and the expected value 9.9907 matches
  // that to four decimals.
  EXPECT_EQ(Control<QLineEdit>("txtLeft1")->text(), "118");
  Type("txtLeft1", "118");
  EXPECT_EQ(FCur->Left(), TLength::FromMM(9.9907));
  // The millimetre edit follows the dot edit and shows the converted value with two decimals.
  EXPECT_EQ(Control<QLineEdit>("txtLeft")->text(), "9.99");
}

// Clicking the lock box while the anchor is unlocked locks every selected element, including the
// one that was already locked, and then disables every other input of the panel.
TEST_P(TPanelFrameTest, LockedAnchorLeavesOnlyTheLockBox)
{
  auto* lock = Control<QCheckBox>("Check_IsLock");
  lock->click();
  EXPECT_TRUE(FCur->IsLock());
  EXPECT_TRUE(FOther->IsLock());
  EXPECT_TRUE(lock->isChecked());
  for (QWidget* w : CurrentPanel()->findChildren<QWidget*>()) {
    const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w);
    // Children of a combo box, such as the line edit inside an editable combo, are skipped here;
    // only the combo itself is checked.
    if (input && w != lock && !qobject_cast<QComboBox*>(w->parentWidget())) {
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
  }
  const QString locked = Doc().SaveToString();
  // Typing into the locked panel must leave the saved document unchanged.
  Type("txtLeft1", "1");
  EXPECT_EQ(Doc().SaveToString(), locked);
  // A second click unlocks both elements, and the edits become enabled again.
  lock->click();
  EXPECT_FALSE(FCur->IsLock());
  EXPECT_FALSE(FOther->IsLock());
  EXPECT_TRUE(Control<QLineEdit>("txtLeft1")->isEnabled());
}

TEST_P(TPanelFrameTest, DocumentLockDisablesTheEditsButNotTheLockBox)
{
  // A locked document disables the edits even though the anchor itself is not locked, and the lock
  // box stays usable.
  Doc().FIsLock = true;
  FWindow->aDesigner->UpdateEditor();
  EXPECT_FALSE(Control<QLineEdit>("txtLeft")->isEnabled());
  EXPECT_FALSE(Control<QLineEdit>("txtLeft1")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("Check_IsLock")->isEnabled());
}

// The name generator turns each case into a test name suffix such as TLabelText, so a failure
// shows which panel broke.
INSTANTIATE_TEST_SUITE_P(Panels, TPanelFrameTest,
                         ::testing::Values(TPanelKind{"TLabelBar1D", "FmBar1DProp"},
                                           TPanelKind{"TLabelBar2D", "FmBar2DProp"},
                                           TPanelKind{"TLabelText", "FmTextProp"},
                                           TPanelKind{"TLabelLine", "FmLineProp"},
                                           TPanelKind{"TLabelRect", "FmRectProp"},
                                           TPanelKind{"TLabelConvert", "FmConvertProp"},
                                           TPanelKind{"TLabelGrid", "FmGridProp"},
                                           TPanelKind{"TLabelGridEx", "FmGridExProp"}),
                         [](const auto& info) { return std::string(info.param.ClassName); });

TEST(TFmBar1DPropTest, XDimensionLine)
{
  struct TCase {
    int64_t WidthMM;
    int Modules;
    int DPI;
    bool PrintBetter;
    const char* Text;
  };
  const TCase cases[] = {
    {40, 200, 203, false, "X: 0.200mm 7.9mil"},
    {40, 200, 203, true, "X: 0.125mm 4.9mil"},
    {10, 200, 203, true, "X: 0.125mm 4.9mil"},
    {40, 0, 203, false, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TFmBar1DProp::XDimensionText(TLength::FromWholeMM(c.WidthMM), c.Modules, c.DPI, c.PrintBetter), c.Text)
      << c.WidthMM << " mm " << c.Modules << " modules";
}

// With no selection and no anchor, the designer shows the paper panel, which displays the
// document's label width.
TEST_F(TPanelsTest, NothingSelectedShowsThePaperPanel)
{
  Add("TLabelText");
  Doc().SelectNo();
  Doc().CurPrintItem = nullptr;
  FWindow->aDesigner->UpdateEditor();
  EXPECT_EQ(CurrentPanel()->objectName(), "FmPaperProp");
  EXPECT_EQ(Control<QLineEdit>("txtWidth")->text(), "50");
}

// The paper panel writes the document itself: counts floored at 1, resolutions at 48, dots at the
// document's resolution, and only the label size refits the zoom.
TEST_F(TPanelsTest, PaperPanelEdits)
{
  // A 1000 mm paper keeps the later label widths inside the paper, so none of them is refused for
  // size.
  Doc().FDPI = 300;
  Doc().FPaperWidth = 1000_mm;
  FWindow->aDesigner->UpdateEditor();
  ASSERT_EQ(CurrentPanel()->objectName(), "FmPaperProp");
  // A row count of 0 is raised to 1, and the edit shows the stored value.
  Type("txtRowCount", "0");
  EXPECT_EQ(Doc().FRowCount, 1);
  EXPECT_EQ(Control<QLineEdit>("txtRowCount")->text(), "1");
  Type("txtColumnCount", "3");
  EXPECT_EQ(Doc().FColumnCount, 3);
  // Dots are converted at the document's 300 dpi into the same 9.9907 mm as on the element panels.
  Type("txtWidth1", "118");
  EXPECT_EQ(Doc().FWidth, TLength::FromMM(9.9907));
  // A value that is not a number stores zero here, and the paper panel shows it as "0" without
  // decimals.
  Type("txtLeft", "-");
  EXPECT_EQ(Doc().FLeft, TLength());
  EXPECT_EQ(Control<QLineEdit>("txtLeft")->text(), "0");
  // Resolutions below 48 are raised to 48; 20 and 0 both end up as 48.
  Type("txtDPI", "20");
  EXPECT_EQ(Doc().FDPI, 48);
  EXPECT_EQ(Control<QLineEdit>("txtDPI")->text(), "48");
  Type("txtDPI", "0");
  EXPECT_EQ(Doc().FDPI, 48);
  Type("txtDPI", "203");
  EXPECT_EQ(Doc().FDPI, 203);
  // Pending events are processed first so that any zoom refit has finished before the reference
  // zoom is read.
  QApplication::processEvents();
  const double zoom = FWindow->aDesigner->Zoom();
  Type("txtPaperWidth", "1250");
  QApplication::processEvents();
  EXPECT_EQ(Doc().FPaperWidth, 1250_mm);
  EXPECT_DOUBLE_EQ(FWindow->aDesigner->Zoom(), zoom) << "the paper width does not refit";
  Type("txtWidth", "400");
  QApplication::processEvents();
  EXPECT_EQ(Doc().FWidth, 400_mm);
  // Widening the label from about 10 mm to 400 mm refits the view, which means a smaller zoom.
  EXPECT_LT(FWindow->aDesigner->Zoom(), zoom) << "the label width refits";
}

TEST_F(TPanelsTest, PaperPanelFollowsTheLayoutLock)
{
  // The layout lock disables the paper and label inputs and the printer list, but bt1 stays
  // enabled.
  Doc().FIsLock = true;
  FWindow->aDesigner->UpdateEditor();
  for (const char* name : {"txtPaperWidth", "txtWidth", "txtWidth1", "txtRowCount", "txtDPI"})
    EXPECT_FALSE(Control<QLineEdit>(name)->isEnabled()) << name;
  EXPECT_FALSE(Control<QComboBox>("cbPrinter")->isEnabled());
  EXPECT_TRUE(Control<QAbstractButton>("bt1")->isEnabled());
  const QString before = Doc().SaveToString();
  // Typing into a disabled edit must not change the saved document.
  Type("txtWidth", "70");
  EXPECT_EQ(Doc().SaveToString(), before);
}

// Switching the language refills the size list with translated entries, and the chosen index 3
// must survive every refill.
TEST_F(TPanelsTest, BarcodeSizeListFollowsTheLanguageAndKeepsItsEntry)
{
  TLabelItem* bar = Add("TLabelBar1D");
  Select({bar});
  Choose("ckFontSize", 3);
  auto* sizes = Control<QComboBox>("ckFontSize");
  FWindow->SetLanguage("ENGLISH");
  EXPECT_EQ(sizes->itemText(0), "72");
  // The expected text at index 17 means the list has at least 18 entries.
  EXPECT_EQ(sizes->itemText(17), "4.5");
  EXPECT_EQ(sizes->currentIndex(), 3);
  EXPECT_EQ(Control<QLabel>("lab5")->text(), "Rotation");
  FWindow->SetLanguage("CHINESE");
  EXPECT_EQ(sizes->itemText(0), QString::fromUtf8("一英寸 72"));
  EXPECT_EQ(sizes->currentIndex(), 3);
  EXPECT_EQ(Control<QLabel>("lab5")->text(), QString::fromUtf8("旋转角度"));
}

// The anchor decides the direction of the toggle. The anchor bar is at weight 800, so the first
// click sets every selected element to 400, and the second click sets them all to 800, across
// different element classes.
TEST_F(TPanelsTest, BoldButtonTogglesTheSelectionFromTheAnchor)
{
  auto* bar = dynamic_cast<TLabelBar1D*>(Add("TLabelBar1D"));
  auto* text = dynamic_cast<TLabelText*>(Add("TLabelText"));
  text->SetFontWeight(400);
  bar->SetFontWeight(800);
  Select({bar, text});
  Control<QAbstractButton>("btBold")->click();
  EXPECT_EQ(bar->FontWeight(), 400);
  EXPECT_EQ(text->FontWeight(), 400);
  Control<QAbstractButton>("btBold")->click();
  EXPECT_EQ(bar->FontWeight(), 800);
  EXPECT_EQ(text->FontWeight(), 800);
}

// The default 2D type shows page 2 of the stacked widget and the GS1 box.
TEST_F(TPanelsTest, TwoDimensionalPagesGS1AndEncoding)
{
  auto* qr = dynamic_cast<TLabelBar2D*>(Add("TLabelBar2D"));
  Select({qr});
  auto* pages = Control<QStackedWidget>("PageControl");
  auto* gs1 = Control<QCheckBox>("Check_IsGS1");
  auto* encoding = Control<QComboBox>("cmbQREncoding");
  EXPECT_EQ(pages->currentIndex(), 2);
  EXPECT_FALSE(gs1->isHidden());
  // Checking GS1 forces encoding 7 and disables the encoding list; unchecking it sets the encoding
  // back to 0 and enables the list.
  gs1->click();
  EXPECT_EQ(qr->QREncoding(), 7);
  EXPECT_FALSE(encoding->isEnabled());
  gs1->click();
  EXPECT_EQ(qr->QREncoding(), 0);
  EXPECT_TRUE(encoding->isEnabled());
  // Picking 7 by hand without GS1 is refused: both the element and the list stay at 0.
  Choose("cmbQREncoding", 7);
  EXPECT_EQ(qr->QREncoding(), 0);
  EXPECT_EQ(encoding->currentIndex(), 0);
  // Choosing type 0 switches to page 0, where the GS1 box is hidden.
  Choose("cb1", 0);
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_TRUE(gs1->isHidden());
  FWindow->SetLanguage("ENGLISH");
  auto* errors = Control<QComboBox>("cmbPDFErrorCorrection");
  EXPECT_EQ(errors->itemText(0), "Auto");
  EXPECT_EQ(errors->itemText(1), "Level 0");
}

TEST_F(TPanelsTest, CodePageButtonsApplyAPickAndIgnoreACancel)
{
  // The element is switched to PDF417 before it is selected, so that the panel shows the code page
  // controls.
  auto* pdf = dynamic_cast<TLabelBar2D*>(Add("TLabelBar2D"));
  pdf->SetBarcodeType(TfrxBarcode2DType::bcCodePDF417);
  Select({pdf});
  auto* panel = qobject_cast<TFmBar2DProp*>(CurrentPanel());
  QString answer;
  // This hook replaces the picker dialog. It writes the chosen page into its argument and returns
  // false, which counts as a cancel, when no answer has been set.
  panel->PickCodePage = [&answer](QString& page) {
    page = answer;
    return !answer.isEmpty();
  };
  const int before = pdf->PDFCodePage();
  // The empty answer acts as a cancel, so the code page stays as it was.
  panel->bt1Click();
  EXPECT_EQ(pdf->PDFCodePage(), before);
  answer = "936";
  panel->bt1Click();
  EXPECT_EQ(pdf->PDFCodePage(), 936);
  EXPECT_EQ(Control<QLineEdit>("txtPDFCodePage")->text(), "936");
  // bt2 applies the same picked page to the element's DM code page instead.
  panel->bt2Click();
  EXPECT_EQ(pdf->DMCodePage(), 936);
}

// Pages that glibc converts under names of its own are offered too; each writes a letter of its script.
TEST(TFmCodePageSelectTest, PagesWithGlibcNamesOfTheirOwnConvert)
{
  struct TCase {
    int Page;
    const char* Text;
  };
  const TCase cases[] = {{708, "\u0628"}, {10017, "\u0416"}, {10029, "\u0141"},
                         {10079, "\u00de"}, {20261, "A\u00e9"}, {20269, "A\u00e9"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Page);
    EXPECT_TRUE(TCodePage::IsSupported(c.Page));
    int unmapped = 0;
    const QByteArray bytes = TCodePage::FromUnicode(QString::fromUtf8(c.Text), c.Page, &unmapped);
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_EQ(unmapped, 0);
  }
}

// The picker fills its model with 131 pages in strictly increasing id order: column 0 holds the
// id, column 1 a name and column 2 a description.
TEST(TFmCodePageSelectTest, ListsTheCodePagesInOrderAndRefusesThoseWithoutConverter)
{
  TFmCodePageSelect picker;
  ASSERT_EQ(picker.memData->rowCount(), 131);
  int last = 0;
  for (int r = 0; r < picker.memData->rowCount(); ++r) {
    const int id = picker.memData->item(r, 0)->text().toInt();
    EXPECT_GT(id, last);
    last = id;
  }
  EXPECT_EQ(picker.memData->item(1, 1)->text(), "IBM437");
  EXPECT_EQ(picker.memData->item(24, 2)->text(), "Chinese Simplified (GB2312)");
  // Finds a page's row by an exact match of its id in column 0 of the first picker's model.
  const auto rowOf = [&picker](const QString& id) {
    return picker.memData->findItems(id, Qt::MatchExactly, 0).value(0)->row();
  };
  picker.gridS->setCurrentIndex(picker.memData->index(rowOf("936"), 0));
  // OK accepts the dialog and hands back the selected row's id in CodePage.
  picker.btOKClick();
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.CodePage, "936");
  // A page that this system cannot convert stays in the list but is not taken.
  QString lacking;
  // Looks for the first listed page that has no converter on this system. The id is the text
  // before the first tab of the line.
  for (const QString& line : TFmCodePageSelect::CodePageLines())
    if (lacking.isEmpty() && !TCodePage::IsSupported(line.section('\t', 0, 0).toInt()))
      lacking = line.section('\t', 0, 0);
  if (lacking.isEmpty())
    VANTREL_SKIP_WITHOUT_ENVIRONMENT("every code page has a converter here");
  TFmCodePageSelect second;
  second.gridS->setCurrentIndex(second.memData->index(rowOf(lacking), 0));
  QString shown;
  // The timer fires once the message box's own event loop is running, records the box text and
  // closes the box, so btOKClick can return.
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  second.btOKClick();
  EXPECT_NE(second.result(), QDialog::Accepted);
  // The refusal message starts with the refused page id, and the picker is not accepted.
  EXPECT_TRUE(shown.startsWith(lacking)) << shown.toStdString();
}

// A font name picked from the list changes only the anchor, even with three texts selected.
TEST_F(TPanelsTest, FontNameReachesTheAnchorAlone)
{
  TLabelItem* a = Add("TLabelText");
  TLabelItem* b = Add("TLabelText");
  TLabelItem* c = Add("TLabelText");
  Select({a, b, c});
  auto* box = Control<QComboBox>("txtFontName");
  box->setEditText("DejaVu Serif");
  emit box->textActivated("DejaVu Serif");
  EXPECT_EQ(dynamic_cast<TLabelText*>(a)->FontName(), "DejaVu Serif");
  EXPECT_NE(dynamic_cast<TLabelText*>(b)->FontName(), "DejaVu Serif");
  EXPECT_NE(dynamic_cast<TLabelText*>(c)->FontName(), "DejaVu Serif");
  // A name that no installed font has is shown as the label holds it.
  dynamic_cast<TLabelText*>(b)->SetFontName(QString::fromUtf8("宋体 Nowhere"));
  Select({b});
  EXPECT_EQ(Control<QComboBox>("txtFontName")->currentText(), QString::fromUtf8("宋体 Nowhere"));
}

TEST_F(TPanelsTest, FontHeightInDots)
{
  // At 203 dpi, 4.92 mm is 4.92 × 203 / 25.4 ≈ 39.3 dots, which shows as 39. Typing 40 dots gives
  // 40 × 25.4 / 203 ≈ 5.0049 mm.
  Doc().FDPI = 203;
  auto* text = dynamic_cast<TLabelText*>(Add("TLabelText"));
  text->SetFontHeight(TLength::FromMM(4.92));
  Select({text});
  EXPECT_EQ(Control<QLineEdit>("txtFontHeight1")->text(), "39");
  Type("txtFontHeight1", "40");
  EXPECT_EQ(text->FontHeight(), TLength::FromMM(5.0049));
  // Font heights in millimetres show four decimals, where positions show two.
  EXPECT_EQ(Control<QLineEdit>("txtFontHeight")->text(), "5.0049");
}

// An edit in a panel changes what the surface draws, whichever language the panels speak.
TEST_F(TPanelsTest, PanelEditsRedrawTheLabelInEveryLanguage)
{
  for (const char* language : {"CHINESE", "ENGLISH"}) {
    SCOPED_TRACE(language);
    FWindow->SetLanguage(language);
    // Clearing the modified flag keeps the new-label action from asking about the previous
    // document.
    Doc().IsModified = false; // a new label would ask about the old one first
    FWindow->ActionNewExecute();
    auto* text = dynamic_cast<TLabelText*>(Add("TLabelText"));
    text->SetText("WWWW");
    Select({text});
    // The designer's grab before the edits is compared with the grab afterwards, once pending
    // repaints have been processed.
    const QImage before = FWindow->aDesigner->grab().toImage();
    Control<QAbstractButton>("btBold")->click();
    Type("txtFontHeight", "8");
    QApplication::processEvents();
    EXPECT_EQ(text->FontWeight(), 800);
    EXPECT_EQ(text->FontHeight(), 8_mm);
    EXPECT_NE(FWindow->aDesigner->grab().toImage(), before);
    // The bold weight must also reach the saved document, not only the drawing.
    EXPECT_TRUE(Doc().SaveToString().contains("<FontWeight>800</FontWeight>"));
  }
}

// The main window with each kind of element selected in turn, kept as pictures in the build folder.
TEST_F(TPanelsTest, ScreenshotsOfThePanels)
{
  TLabelItem* text = Add("TLabelText");
  text->SetText("Vantrel 123");
  text->OffsetTo(3_mm, 2_mm);
  TLabelItem* bar = Add("TLabelBar1D");
  bar->SetText("ABC-12345");
  bar->OffsetTo(3_mm, 10_mm);
  TLabelItem* qr = Add("TLabelBar2D");
  qr->SetText("https://example.com/label");
  qr->OffsetTo(30_mm, 5_mm);
  // The three elements are saved and opened again, so the panels show elements as they were read
  // back from a file.
  const QString file = Path("three.mpt");
  Doc().SaveToFile(file);
  Doc().IsModified = false;
  FWindow->OpenFile(file);
  for (int i = 0; i < Doc().ItemCount(); ++i) {
    TLabelItem* item = Doc().Item(i);
    Select({item});
    QApplication::processEvents();
    const QImage shot = FWindow->grab().toImage();
    // Each picture is written one folder above BinDir and named after the element class.
    const QString png = QDir(BinDir()).filePath("../vantrel-panel-" + item->ClassName() + ".png");
    EXPECT_TRUE(shot.save(png)) << png.toStdString();
    auto* panel = qobject_cast<TFmPropFrame*>(CurrentPanel());
    ASSERT_TRUE(panel);
    // Besides the picture, the panel's left edit must show the element's position as MMText
    // formats it.
    EXPECT_EQ(Control<QLineEdit>("txtLeft")->text(), TFmPropFrame::MMText(item->Left()));
  }
  // Clearing the selection and the anchor brings back the paper panel for the last picture.
  Doc().SelectNo();
  Doc().CurPrintItem = nullptr;
  FWindow->aDesigner->UpdateEditor();
  QApplication::processEvents();
  EXPECT_TRUE(FWindow->grab().toImage().save(QDir(BinDir()).filePath("../vantrel-panel-paper.png")));
}

TEST_F(TPanelsTest, LinePanelShowsTheEndsAndSetsCapsOnTheUnlockedLines)
{
  // The three lines run from 10,10 to 20,20 mm, so the panel shows a width and a height of 10 mm
  // each.
  auto* a = static_cast<TLabelLine*>(Add("TLabelLine"));
  auto* b = static_cast<TLabelLine*>(Add("TLabelLine"));
  auto* locked = static_cast<TLabelLine*>(Add("TLabelLine"));
  for (TLabelLine* line : {a, b, locked}) {
    line->SetLeft(10_mm);
    line->SetTop(10_mm);
    line->SetRight(20_mm);
    line->SetBottom(20_mm);
  }
  locked->SetIsLock(true);
  Select({a, b, locked});
  EXPECT_EQ(Control<QLineEdit>("txtWidth")->text(), TFmPropFrame::MMText(10_mm));
  EXPECT_EQ(Control<QLineEdit>("txtHeight")->text(), TFmPropFrame::MMText(10_mm));
  // Cap 8 reaches the two unlocked lines; the locked line keeps its 0.
  Choose("cmbCapStart", 8);
  EXPECT_EQ(a->CapStart(), 8);
  EXPECT_EQ(b->CapStart(), 8);
  EXPECT_EQ(locked->CapStart(), 0);
  EXPECT_EQ(Control<QComboBox>("cmbCapStart")->currentIndex(), 8);
  // A height of 0 puts the line's end on the same vertical position as its start.
  Type("txtHeight", "0");
  EXPECT_EQ(a->Bottom(), a->Top());
  Type("txtLineWidth", "0.35");
  EXPECT_EQ(b->LineWidth(), TLength::FromMM(0.35));
  Choose("cmbPenStyle", 3);
  EXPECT_EQ(a->PenStyle(), 3);
}

// A language file's cap list fills the entries it has; a shorter list keeps the built-in texts of
// the rest and never reads past its end.
TEST_F(TPanelsTest, LinePanelCapListsFollowTheLanguage)
{
  // Starting in English gives reference texts that come from the unmodified language file.
  Select({Add("TLabelLine")});
  FWindow->SetLanguage("ENGLISH");
  EXPECT_EQ(Control<QLabel>("cxLabel2")->text(), "Start cap");
  EXPECT_EQ(Control<QComboBox>("cmbCapEnd")->itemText(8), "Arrow anchor");
  EXPECT_EQ(Control<QComboBox>("cmbCapDash")->itemText(2), "Triangle");
  QFile file(Path("Language/english.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  // Removes every start-cap entry whose text contains "anchor" and renames None to Nothing, which
  // leaves the file's start-cap list shorter than the combo.
  text.remove(QRegularExpression("<CapStartItem>[^<]*(Anchor|anchor)[^<]*</CapStartItem>\\s*"));
  text.replace("<CapStartItem>None</CapStartItem>", "<CapStartItem>Nothing</CapStartItem>");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
  file.close();
  // Switching away and back makes the panels read the changed English file again.
  FWindow->SetLanguage("CHINESE");
  FWindow->SetLanguage("ENGLISH");
  auto* caps = Control<QComboBox>("cmbCapStart");
  // The list keeps all 9 entries. The file supplies entries 0 and 3, and entry 8, which the file
  // no longer has, keeps its built-in text.
  ASSERT_EQ(caps->count(), 9);
  EXPECT_EQ(caps->itemText(0), "Nothing");
  EXPECT_EQ(caps->itemText(3), "Triangle");
  EXPECT_EQ(caps->itemText(8), QString::fromUtf8("箭头锚点"));
}

TEST_F(TPanelsTest, ShapePanelShowsFillAndRadiusAndFollowsTheLock)
{
  auto* plain = static_cast<TLabelRect*>(Add("TLabelRect"));
  auto* filled = static_cast<TLabelRect*>(Add("TLabelRect"));
  filled->SetIsFill(true);
  // A radius of 0.01 mm checks that small values survive the ShortMMText display format.
  filled->SetRadius(TLength::FromMM(0.01));
  Select({plain});
  EXPECT_FALSE(Control<QCheckBox>("cbIsFill")->isChecked());
  Select({filled});
  EXPECT_TRUE(Control<QCheckBox>("cbIsFill")->isChecked());
  EXPECT_EQ(Control<QLineEdit>("txtRadius")->text(), TFmPropFrame::ShortMMText(TLength::FromMM(0.01)));
  Choose("cmbShape", 2);
  EXPECT_EQ(filled->RectShape(), 2);
  // Locking the anchor disables the shape list, and unlocking enables it again.
  Control<QCheckBox>("Check_IsLock")->click();
  EXPECT_FALSE(Control<QComboBox>("cmbShape")->isEnabled());
  Control<QCheckBox>("Check_IsLock")->click();
  EXPECT_TRUE(Control<QComboBox>("cmbShape")->isEnabled());
  Control<QCheckBox>("cbIsFill")->click();
  EXPECT_FALSE(filled->IsFill());
}

TEST_F(TPanelsTest, TablePanelCountsListsAndLineWidths)
{
  auto* grid = static_cast<TLabelGrid*>(Add("TLabelGrid"));
  Select({grid});
  // Each added column takes 10 mm, so four columns make "10,10,10,10" and a width of 40 mm; two
  // removals leave 20 mm.
  Control<QAbstractButton>("btColInc")->click();
  EXPECT_EQ(grid->ColumnWidths(), "10,10,10,10");
  EXPECT_EQ(grid->Width(), 40_mm);
  Control<QAbstractButton>("btColDec")->click();
  Control<QAbstractButton>("btColDec")->click();
  EXPECT_EQ(grid->Width(), 20_mm);
  Control<QAbstractButton>("btColDec")->click();
  Control<QAbstractButton>("btColDec")->click();
  // Removing columns stops at one.
  EXPECT_EQ(grid->ColumnCnt(), 1);
  // A negative count is refused and the column count stays at 1.
  Type("txtColumnCnt", "-4");
  EXPECT_EQ(grid->ColumnCnt(), 1);
  // The key filter keeps letters out; a pasted text that is no number applies 0.1 mm.
  auto* border = Control<QLineEdit>("txtLineWidthBorder");
  // setText resets QLineEdit's modified flag, so the flag is set again, as typing would set it,
  // before editing is ended.
  border->setText("abc");
  border->setModified(true);
  emit border->editingFinished();
  EXPECT_EQ(grid->LineWidthBorder(), TLength::FromMM(0.1));
  // Explicit widths set the table width to their sum: 5 + 10 + 15 = 30 mm.
  Type("txtColumnWidths", "5,10,15");
  EXPECT_EQ(grid->Width(), 30_mm);
  // A list with a part that is not a number is refused, and the edit shows the stored list again.
  Type("txtColumnWidths", "5,x");
  EXPECT_EQ(grid->ColumnWidths(), "5,10,15");
  EXPECT_EQ(Control<QLineEdit>("txtColumnWidths")->text(), "5,10,15");
  // Equal spacing divides the 30 mm total among the three columns: 30 / 3 = 10 mm each.
  Control<QAbstractButton>("btColumnEqual")->click();
  EXPECT_EQ(grid->ColumnWidths(), "10,10,10");
  Control<QAbstractButton>("ckHasTop")->click();
  EXPECT_FALSE(grid->HasTopLine());
}

TEST_F(TPanelsTest, CellTablePanelChangesTheStructure)
{
  auto* table = static_cast<TLabelGridEx*>(Add("TLabelGridEx"));
  Select({table});
  // Cell 3 is the first cell of the middle row, so the current row shows as 1.
  table->Grid(3)->IsSelected = true; // the middle row's first cell
  // The current row and column are derived from the cell selection, so they have to be recomputed
  // after the selection changes.
  table->CacuCurRowCol();
  FWindow->aDesigner->UpdateEditor();
  EXPECT_EQ(Control<QLineEdit>("Edit_CurRow")->text(), "1");
  Control<QAbstractButton>("btInsertRowUP")->click();
  EXPECT_EQ(table->RowCnt(), 4);
  // Tiles() checks that the cells still cover the table after the structure changes.
  EXPECT_TRUE(table->Tiles());
  EXPECT_EQ(Control<QLineEdit>("txtRowCnt")->text(), "4");
  // A row height of 0.1 mm is stored as 0.2 mm.
  Type("txtRowHeight", "0.1");
  EXPECT_EQ(table->RowHeights()[table->CurRows().first()], TLength::FromMM(0.2));
  // Deleting every row is not offered.
  for (const auto& c : table->Grids())
    c->IsSelected = c->Left == 0;
  table->CacuCurRowCol();
  Control<QAbstractButton>("btDeleteRow")->click();
  EXPECT_EQ(table->RowCnt(), 4);
  // Two cells selected: split does nothing; one unit cell asks the dialog.
  table->ClearCellSelection();
  table->Grid(0)->IsSelected = true;
  table->Grid(1)->IsSelected = true;
  // With two cells selected, splitting changes nothing and the table keeps 12 cells.
  Control<QAbstractButton>("btSplit")->click();
  EXPECT_EQ(table->Grids().size(), 12u);
  table->Grid(1)->IsSelected = false;
  auto* panel = qobject_cast<TFmGridExProp*>(CurrentPanel());
  ASSERT_TRUE(panel);
  // The split dialog is modal, so this timer fills in 2 rows and 3 columns and confirms once the
  // dialog is open.
  QTimer::singleShot(0, [panel] {
    TFmSplitPara* dialog = panel->SplitDialog();
    dialog->edit_row->setText("2");
    dialog->edit_col->setText("3");
    dialog->grab().save(QDir(BinDir()).filePath("../vantrel-split-dialog.png"));
    dialog->Button1->click();
  });
  Control<QAbstractButton>("btSplit")->click();
  // Splitting one cell into 2 × 3 gives 12 − 1 + 6 = 17 cells.
  EXPECT_EQ(table->Grids().size(), 17u);
  EXPECT_TRUE(table->Tiles());
  // A locked table keeps its structure.
  Control<QCheckBox>("Check_IsLock")->click();
  EXPECT_FALSE(Control<QAbstractButton>("btInsertColLeft")->isEnabled());
}

// Each line box of the cell table turns its own line of the selected cells, and only that one.
TEST_F(TPanelsTest, CellTableLineBoxesTurnTheirOwnLineOfTheSelectedCells)
{
  auto* table = static_cast<TLabelGridEx*>(Add("TLabelGridEx"));
  Select({table});
  // Only cell 4 is selected; cell 0 serves as the control that must not change.
  table->Grid(4)->IsSelected = true;
  FWindow->aDesigner->UpdateEditor();
  const struct {
    const char* Box;
    // A pointer to the member that each box should turn, so one loop can cover all six boxes.
    TLabelRectLine TLabelGridRect::*Line;
  } boxes[] = {
    {"ckHasTop", &TLabelGridRect::LineTop},         {"ckHasBottom", &TLabelGridRect::LineBottom},
    {"ckHasLeft", &TLabelGridRect::LineLeft},       {"ckHasRight", &TLabelGridRect::LineRight},
    {"ckHasLineLT2RB", &TLabelGridRect::LineLT2RB}, {"ckHasLineLB2RT", &TLabelGridRect::LineLB2RT},
  };
  const TLabelGridRect& cell = *table->Grid(4);
  const TLabelGridRect& other = *table->Grid(0);
  // Collects the enabled state of the six lines of a cell in the same order as the boxes.
  auto lines = [&boxes](const TLabelGridRect& c) {
    std::vector<bool> on;
    for (const auto& l : boxes)
      on.push_back((c.*l.Line).Enabled);
    return on;
  };
  for (const auto& b : boxes) {
    std::vector<bool> expected = lines(cell);
    const std::vector<bool> otherBefore = lines(other);
    const bool was = (cell.*b.Line).Enabled;
    // The index of the current box in the table: only that line is expected to flip.
    expected[&b - boxes] = !was;
    // Before the click, the box must show the cell's current state for its line.
    EXPECT_EQ(Control<QCheckBox>(b.Box)->isChecked(), was) << b.Box;
    Control<QAbstractButton>(b.Box)->click();
    EXPECT_EQ(lines(cell), expected) << b.Box;
    EXPECT_EQ(lines(other), otherBefore) << b.Box;
  }
}

// The main window with each kind of line, shape, block and table selected, kept as pictures.
TEST_F(TPanelsTest, ScreenshotsOfTheShapeAndTablePanels)
{
  // Cap 8 and shape 1 make the line and the rectangle look different from their defaults in the
  // pictures.
  TLabelItem* line = Add("TLabelLine");
  static_cast<TLabelLine*>(line)->SetCapEnd(8);
  TLabelItem* rect = Add("TLabelRect");
  static_cast<TLabelRect*>(rect)->SetRectShape(1);
  TLabelItem* block = Add("TLabelConvert");
  block->OffsetTo(2_mm, 14_mm);
  TLabelItem* grid = Add("TLabelGrid");
  grid->OffsetTo(30_mm, 2_mm);
  TLabelItem* cells = Add("TLabelGridEx");
  cells->OffsetTo(60_mm, 2_mm);
  for (const char* language : {"CHINESE", "ENGLISH"}) {
    FWindow->SetLanguage(language);
    for (TLabelItem* item : {line, rect, block, grid, cells}) {
      Select({item});
      QApplication::processEvents();
      // The file name carries both the class and the language, so the two rounds do not overwrite
      // each other.
      const QString png = QDir(BinDir()).filePath(QString("../vantrel-panel-%1-%2.png").arg(item->ClassName(), language));
      EXPECT_TRUE(FWindow->grab().toImage().save(png)) << png.toStdString();
    }
  }
}

// Turning two selected pictures swaps the size of each; keep-ratio makes the height follow; a locked
// anchor leaves the turns and black and white, whose setters pass over locked elements.
TEST_F(TPanelsTest, PicturePanelTurnsKeepsRatioAndLocks)
{
  // Both pictures are loaded from the same wide PNG and then sized to 20 × 10 mm.
  const QString png = WriteWidePng(Path("wide.png"));
  auto* a = static_cast<TLabelPic*>(Add("TLabelPic"));
  auto* b = static_cast<TLabelPic*>(Add("TLabelPic"));
  for (TLabelPic* p : {a, b}) {
    ASSERT_TRUE(p->LoadImageFromFile(png));
    p->SetWidth(20_mm);
    p->SetHeight(10_mm);
  }
  Select({a, b});
  ASSERT_EQ(CurrentPanel()->objectName(), "FmPicProp");
  // bt4 turns every selected picture a quarter turn, which swaps each width and height: 20 × 10
  // becomes 10 × 20.
  Control<QAbstractButton>("bt4")->click();
  for (TLabelPic* p : {a, b}) {
    EXPECT_EQ(p->Angle(), 1);
    EXPECT_EQ(p->Width(), 10_mm);
    EXPECT_EQ(p->Height(), 20_mm);
  }
  EXPECT_EQ(Control<QLineEdit>("txtWidth")->text(), TFmPropFrame::MMText(10_mm));
  Control<QAbstractButton>("bt3")->click();
  Type("txtWidth", "30");
  // Turning on keep-ratio makes the height follow the width at half its value: a width of 30 mm
  // gives 15 mm.
  Control<QCheckBox>("Check_KeepRatio")->click();
  EXPECT_EQ(a->Height(), 15_mm);
  EXPECT_EQ(Control<QLineEdit>("txtHeight")->text(), TFmPropFrame::MMText(15_mm));
  Control<QCheckBox>("ckIsJustShow")->click();
  EXPECT_TRUE(a->IsJustShow());
  EXPECT_TRUE(Doc().SaveToString().contains("<IsJustShow>1</IsJustShow>"));

  // With the anchor locked, the size and option inputs are disabled, while the turn buttons and
  // the black-and-white box stay enabled.
  Control<QCheckBox>("Check_IsLock")->click();
  EXPECT_FALSE(Control<QLineEdit>("txtLeft")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>("ckIsJustShow")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>("Check_KeepRatio")->isEnabled());
  EXPECT_TRUE(Control<QAbstractButton>("bt4")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("ckIsBlack")->isEnabled());
  QApplication::processEvents();
  EXPECT_TRUE(FWindow->grab().toImage().save(QDir(BinDir()).filePath("../vantrel-panel-TLabelPic.png")));
}

// The page-size buttons: the element takes the A4 page's size, and with "full" the label does too.
TEST_F(TPanelsTest, PdfPanelSizesTheElementAndTheLabelToThePage)
{
  const QString pdf = WriteA4Pdf(Path("a4.pdf"));
  auto* a = static_cast<TLabelPdf*>(Add("TLabelPdf"));
  // The test file is a single A4 page, so the element's page size is known in advance.
  ASSERT_TRUE(a->LoadImageFromFile(pdf));
  a->OffsetTo(5_mm, 6_mm);
  Select({a});
  ASSERT_EQ(CurrentPanel()->objectName(), "FmPdfProp");
  // Reset takes the page size for the element's own size and keeps its position at 5 mm.
  Control<QAbstractButton>("ButtonResetSize")->click();
  EXPECT_EQ(a->Width(), a->PageWidth());
  EXPECT_EQ(a->Height(), a->PageHeight());
  EXPECT_EQ(a->Width(), TLength::FromRaw(2099028));
  EXPECT_EQ(a->Height(), TLength::FromRaw(2970389));
  EXPECT_EQ(a->Left(), 5_mm);
  // Full moves the element to 0,0 and sets both the paper size and the label size to the element's
  // size.
  Control<QAbstractButton>("ButtonFull")->click();
  EXPECT_EQ(a->Left(), TLength());
  EXPECT_EQ(a->Top(), TLength());
  EXPECT_EQ(Doc().FPaperWidth, a->Width());
  EXPECT_EQ(Doc().FWidth, a->Width());
  EXPECT_EQ(Doc().FPaperHeight, a->Height());
  EXPECT_EQ(Doc().FHeight, a->Height());
  EXPECT_EQ(Control<QLineEdit>("txtLeft")->text(), TFmPropFrame::MMText(TLength()));
  QApplication::processEvents();
  EXPECT_TRUE(FWindow->grab().toImage().save(QDir(BinDir()).filePath("../vantrel-panel-TLabelPdf.png")));
  // Once the element is locked, neither page-size button is usable.
  Control<QCheckBox>("Check_IsLock")->click();
  EXPECT_FALSE(Control<QAbstractButton>("ButtonFull")->isEnabled());
  EXPECT_FALSE(Control<QAbstractButton>("ButtonResetSize")->isEnabled());
}

// The picture store shows each category's pictures in their counts; a picture chosen and confirmed with
// a double click comes back as its SVG text.
TEST_F(TPanelsTest, ImageStoreCategoriesAndChoice)
{
  // Copies every category folder of the built picture store into the test folder, where the store
  // reads it.
  QDir source(BinDir() + "/ImageStore");
  for (const QString& folder : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QDir().mkpath(Path("ImageStore/" + folder));
    for (const QString& f : QDir(source.filePath(folder)).entryList(QDir::Files))
      QFile::copy(source.filePath(folder + "/" + f), Path("ImageStore/" + folder + "/" + f));
  }
  // The expected number of pictures in each category, in list order.
  const int counts[TFmImageStore::KCategoryCount] = {78, 52, 32, 60, 50, 43, 11, 10, 40, 7, 6,
                                                     45, 20, 54, 46, 60, 48, 64, 16, 9,  26, 59};
  TFmImageStore store;
  ASSERT_EQ(store.ListView1->count(), TFmImageStore::KCategoryCount);
  for (int i = 0; i < TFmImageStore::KCategoryCount; ++i) {
    // Selecting a category refills the picture list and sets sSvgText to an SVG that must render.
    store.ListView1->setCurrentRow(i);
    EXPECT_EQ(store.ListView2->count(), counts[i]) << store.ListView1->item(i)->text().toStdString();
    EXPECT_TRUE(QSvgRenderer(store.sSvgText.toUtf8()).isValid()) << i;
  }
  FWindow->SetLanguage("ENGLISH");
  store.show();
  // Category 9 shows the English name "10 Music" and holds 7 pictures.
  store.ListView1->setCurrentRow(9);
  EXPECT_EQ(store.ListView1->item(9)->text(), "10 Music");
  EXPECT_EQ(store.ListView2->count(), 7);
  store.ListView2->setCurrentRow(3);
  const QString chosen = store.sSvgText;
  QApplication::processEvents();
  EXPECT_TRUE(store.grab().toImage().save(QDir(BinDir()).filePath("../vantrel-image-store.png")));
  // A double click confirms the dialog, and the chosen SVG text must then load into a picture
  // element as an "svg" file type.
  emit store.ListView2->itemDoubleClicked(store.ListView2->item(3));
  EXPECT_EQ(store.result(), TFmImageStore::KResultOK);
  TLabelPic pic(&Doc());
  EXPECT_TRUE(pic.SetSvgText(chosen));
  EXPECT_EQ(pic.FileType(), "svg");
}

// The paper panel refuses what a label file cannot hold: counts stop at 1000, resolutions at 2400 and a
// length beyond ten metres is not taken.
TEST_F(TPanelsTest, PaperPanelRefusesWhatAFileCannotHold)
{
  // A thousand rows of labels a millimetre square fit their paper; beside them, as many columns as
  // a sheet's cells allow.
  Doc().FPaperWidth = Doc().FPaperHeight = 1000_mm;
  // Millimetre labels on a 1000 mm paper leave room for 1000 rows.
  Doc().FWidth = Doc().FHeight = 1_mm;
  FWindow->aDesigner->UpdateEditor();
  ASSERT_EQ(CurrentPanel()->objectName(), "FmPaperProp");
  Type("txtRowCount", "5000");
  // 5000 rows are cut to 1000.
  EXPECT_EQ(Doc().FRowCount, 1000);
  EXPECT_EQ(Control<QLineEdit>("txtRowCount")->text(), "1000");
  Type("txtColumnCount", "99999");
  // The column count is capped by the sheet cell limit divided by the 1000 rows.
  EXPECT_EQ(Doc().FColumnCount, KMaxSheetCells / 1000);
  Type("txtDPI", "99999");
  EXPECT_EQ(Doc().FDPI, 2400);
  const TLength width = Doc().FWidth;
  // 20000 mm is more than ten metres, so the value is refused and the edit shows the old width.
  Type("txtWidth", "20000");
  EXPECT_EQ(Doc().FWidth, width);
  EXPECT_EQ(Control<QLineEdit>("txtWidth")->text(), TFmPropFrame::ShortMMText(width));
  // Reading the saved text back into a new document must give the same capped values.
  TLabelPrint reopened;
  reopened.LoadFromString(Doc().SaveToString());
  EXPECT_EQ(reopened.FRowCount, 1000);
  EXPECT_EQ(reopened.FDPI, 2400);
}

// Paper and label lengths below a millimetre are refused with a message, in millimetres and in dots:
// the document, the shown value and the zoom stay.
TEST_F(TPanelsTest, PaperPanelRefusesLengthsBelowAMillimetre)
{
  Doc().FDPI = 300;
  FWindow->aDesigner->UpdateEditor();
  ASSERT_EQ(CurrentPanel()->objectName(), "FmPaperProp");
  QApplication::processEvents();
  const double zoom = FWindow->aDesigner->Zoom();
  struct TCase {
    const char* Edit;
    const char* Text;
    TLength TLabelPrint::*Field;
    bool Dots;
  };
  const TCase cases[] = {
    {"txtWidth", "0", &TLabelPrint::FWidth, false},     {"txtWidth", "-50", &TLabelPrint::FWidth, false},
    {"txtHeight", "0.5", &TLabelPrint::FHeight, false}, {"txtWidth1", "0", &TLabelPrint::FWidth, true},
    {"txtHeight1", "11", &TLabelPrint::FHeight, true},  {"txtPaperWidth", "0", &TLabelPrint::FPaperWidth, false},
    {"txtPaperHeight", "-1", &TLabelPrint::FPaperHeight, false},
  };
  bool shot = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Edit) + " " + c.Text);
    // The field and the shown text are recorded before the edit so that both can be checked after
    // the refusal.
    const TLength was = Doc().*c.Field;
    const QString shown = Control<QLineEdit>(c.Edit)->text();
    TModalAnswers answers;
    // Answers the refusal box with OK and grabs the first one shown as a picture.
    answers.Add([&shot](QWidget* box) {
      if (!shot)
        shot = box->grab().save(QDir(BinDir()).filePath("../vantrel-panel-paper-too-small.png"));
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // A minus sign is taken at the start of an empty edit only.
    Control<QLineEdit>(c.Edit)->clear();
    Type(c.Edit, c.Text);
    // Waits until the box has been answered. Its text must be exactly the below-1-mm message.
    answers.Wait();
    // For txtHeight1, 11 dots at 300 dpi is 11 × 25.4 / 300 ≈ 0.93 mm, so that case is refused as
    // well.
    EXPECT_EQ(answers.Texts, QStringList({LangMsg(&TGLang::sMsgLengthBelow1mm)}));
    EXPECT_EQ(Doc().*c.Field, was);
    EXPECT_EQ(Control<QLineEdit>(c.Edit)->text(), shown);
  }
  EXPECT_TRUE(shot);
  QApplication::processEvents();
  // The refused values must not change the zoom either.
  EXPECT_EQ(FWindow->aDesigner->Zoom(), zoom);
  // A millimetre itself is taken.
  Type("txtWidth", "1");
  EXPECT_EQ(Doc().FWidth, 1_mm);
}

// A value that would leave the labels wider or taller than their paper is refused with a message that
// gives both sizes: the document and the shown value stay.
TEST_F(TPanelsTest, PaperPanelRefusesLabelsLargerThanTheirPaper)
{
  Doc().FDPI = 300;
  Doc().FPaperWidth = 60_mm;
  Doc().FPaperHeight = 40_mm;
  Doc().FWidth = 60_mm;
  Doc().FHeight = 30_mm;
  FWindow->aDesigner->UpdateEditor();
  ASSERT_EQ(CurrentPanel()->objectName(), "FmPaperProp");
  struct TCase {
    const char* Edit;
    const char* Text;
    const char* Sheet;
    const char* Paper;
  };
  // The sheet size is the label size times the counts against the paper. Two rows of 30 mm give 60
  // mm against 40 mm of paper height. 600 dots at 300 dpi is 600 × 25.4 / 300 = 50.8 mm.
  const TCase cases[] = {
    {"txtRowCount", "2", "60 x 60", "60 x 40"},     {"txtWidth", "80", "80 x 30", "60 x 40"},
    {"txtPaperWidth", "59.5", "60 x 30", "59.5 x 40"}, {"txtPaperHeight", "29", "60 x 30", "60 x 29"},
    {"txtHeight1", "600", "60 x 50.8", "60 x 40"},
  };
  bool shot = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Edit);
    const QString before = Doc().SaveToString();
    const QString shown = Control<QLineEdit>(c.Edit)->text();
    TModalAnswers answers;
    answers.Add([&shot](QWidget* box) {
      if (!shot)
        shot = box->grab().save(QDir(BinDir()).filePath("../vantrel-panel-paper-sheet-too-large.png"));
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    Control<QLineEdit>(c.Edit)->clear();
    Type(c.Edit, c.Text);
    answers.Wait();
    const QStringList sheet = QString(c.Sheet).split(" x ");
    const QStringList paper = QString(c.Paper).split(" x ");
    // The message gives the sheet's width and height and then the paper's, in that order.
    EXPECT_EQ(answers.Texts,
              QStringList({LangMsg(&TGLang::sMsgSheetOverPaper).arg(sheet[0], sheet[1], paper[0], paper[1])}));
    EXPECT_EQ(Doc().SaveToString(), before);
    EXPECT_EQ(Control<QLineEdit>(c.Edit)->text(), shown);
  }
  EXPECT_TRUE(shot);
  // Labels that fill their paper exactly are taken.
  Type("txtHeight", "20");
  Type("txtRowCount", "2");
  EXPECT_EQ(Doc().FRowCount, 2);
}

// Millimetres show without digit grouping, so what is shown reads back as it was; either decimal
// point is read.
TEST_F(TPanelsTest, MillimetresShowUngroupedAndReadEitherDecimalPoint)
{
  // Holds the current default locale so that it can be restored. Only EXPECTs come before the
  // restore, so it runs even when a check fails.
  const QLocale was;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  TLabelItem* line = Add("TLabelLine");
  line->OffsetTo(1500_mm, 2_mm);
  Select({line});
  // US English would group 1500 as 1,500.00; the edit shows it ungrouped.
  EXPECT_EQ(Control<QLineEdit>("txtLeft")->text(), "1500.00");
  Type("txtLeft", "1500");
  EXPECT_EQ(line->Left(), 1500_mm);
  // A comma is read as the decimal point as well: "12,5" gives 12.5 mm.
  Type("txtLeft", "12,5");
  EXPECT_EQ(line->Left(), TLength::FromMM(12.5));
  Type("txtTop", "3.25");
  EXPECT_EQ(line->Top(), TLength::FromMM(3.25));
  EXPECT_EQ(TFmPropFrame::MMText(1234567_mm), "1234567.00");
  // Under German, MMText uses the comma as the decimal point.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(TFmPropFrame::MMText(TLength::FromMM(1500.5)), "1500,50");
  QLocale::setDefault(was);
}

// A font height of zero or less would hide the text and paint outside the label: it is refused and the
// old height comes back, in millimetres and in dots, for texts and barcodes.
TEST_F(TPanelsTest, FontHeightOfZeroOrLessIsRefused)
{
  auto* text = dynamic_cast<TLabelText*>(Add("TLabelText"));
  text->SetFontHeight(5_mm);
  Select({text});
  // Typed into an emptied edit, where the key filter lets a minus sign in.
  const auto Type = [this](const char* edit, const QString& typed) {
    auto* e = Control<QLineEdit>(edit);
    e->clear();
    for (QChar c : typed)
      Key(e, Qt::Key_unknown, QString(c));
    ASSERT_EQ(e->text(), typed);
    Key(e, Qt::Key_Return, "\r");
  };
  // Both -5 and 0 are refused; the height stays at 5 mm and the edit shows "5".
  for (const char* typed : {"-5", "0"}) {
    Type("txtFontHeight", typed);
    EXPECT_EQ(text->FontHeight(), 5_mm) << typed;
    EXPECT_EQ(Control<QLineEdit>("txtFontHeight")->text(), "5");
  }
  // A negative dot height is refused in the same way.
  Type("txtFontHeight1", "-20");
  EXPECT_EQ(text->FontHeight(), 5_mm);
  auto* bar = dynamic_cast<TLabelBar1D*>(Add("TLabelBar1D"));
  Select({bar});
  const TLength height = bar->FontHeight();
  // The barcode panel refuses the negative height too, but it takes a positive one such as 4 mm.
  Type("txtFontHeight", "-5");
  EXPECT_EQ(bar->FontHeight(), height);
  Type("txtFontHeight", "4");
  EXPECT_EQ(bar->FontHeight(), 4_mm);
}
