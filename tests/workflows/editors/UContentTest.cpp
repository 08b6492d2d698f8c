/*
 * Tests the content dialog that edits a label text item: the template typed into txtText, the
 * value shown in panelValue with parameter tags resolved, and what OK writes back to the document.
 * Each test builds a TFmContent and binds it with SetObj to an item owned by the fixture's
 * document. It then changes the text and ends with btOKClick, reject or a real mouse click. OK
 * stores typed control characters as numeric tags, fits the item to its font and records one undo
 * step, so some tests compare the whole saved document around UnDo and ReDo. Other tests show the
 * dialogs and read their pixels or geometry.
 */
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "TestSupport.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelText.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "workflows/editors/UContent.h"
#include "workflows/editors/ULabelExpEdit.h"
#include "workflows/editors/UTagInsertBar.h"

namespace {

// Every test starts from a document holding a parameter lot with value L7 and one text item
// reading old; SaveCurState after AddItem makes that the state undo returns to.
class TContentTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("lot", "L7", 1));
    auto text = std::make_unique<TLabelText>(&FDoc);
    FText = text.get();
    FText->SetText("old");
    FDoc.AddItem(std::move(text));
    FDoc.SaveCurState(false);
  }

  TLabelPrint FDoc;
  // Not owned: the document owns the item once AddItem has taken it.
  TLabelText* FText{nullptr};
};

// The right end of what a value panel draws, in pixels.
int InkRight(TValueView* panel)
{
  // Grabs the viewport as drawn and scans every pixel; a pixel with gray below 128 counts as ink,
  // and the largest such x is returned, or -1 when nothing dark is drawn.
  const QImage image = panel->viewport()->grab().toImage();
  int right = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128)
        right = std::max(right, x);
  return right;
}

} // namespace

// Values are shown as the text they are: markup stays markup, a Tab moves to the next tab stop.
TEST_F(TContentTest, TheValuePanelShowsTextAsText)
{
  TFmContent editor;
  editor.SetObj(FText);
  editor.show();
  // The HTML pieces must come through literally while only the parameter tag resolves, so the
  // panel must read the markup followed by QL7.
  const QString markup = "<u>z</u>&amp;<br>Q[#%lot%#]";
  editor.txtText->setPlainText(markup);
  EXPECT_EQ(editor.panelValue->text(), "<u>z</u>&amp;<br>QL7");
  EXPECT_EQ(editor.panelValue->toPlainText(), "<u>z</u>&amp;<br>QL7") << "shown as typed";
  editor.txtText->setPlainText("A B");
  // A space and a Tab give texts of the same length, so only the drawn width shows the Tab
  // reaching a tab stop: B must end more than 20 pixels further right.
  const int spaced = InkRight(editor.panelValue);
  editor.txtText->setPlainText("A\tB");
  EXPECT_EQ(editor.panelValue->text(), "A\tB");
  EXPECT_GT(InkRight(editor.panelValue), spaced + 20);
}

TEST_F(TContentTest, TemplateRoundTripsExactlyAndUndoRestoresTheOldText)
{
  // Mixes a numeric tag, a non-breaking space, a CR LF pair and non-Latin text; the panel turns
  // {29} into the character 0x1D and the lot tag into L7, while Template must give the stored text
  // back unchanged.
  const QString stored = QString("批号[#{29}#]") + QChar(0xA0) + "x\r\n中文[#%lot%#]";
  FText->SetText(stored);
  FDoc.SaveCurState(false);
  TFmContent editor;
  editor.SetObj(FText);
  EXPECT_EQ(editor.Template(), stored);
  EXPECT_EQ(editor.panelValue->text(), QString("批号") + QChar(0x1D) + QChar(0xA0) + "x\r\n中文L7");
  // OK on unchanged text must store exactly the same string.
  editor.btOKClick();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(FText->Text(), stored);
  // Typed control characters are stored as their tags; the value before OK shows them raw.
  TFmContent typed;
  typed.SetObj(FText);
  // A bare newline is shown and stored as CR LF; Tab (9), 0x1E (30) and 0x7F (127) stay raw in the
  // panel but are written as [#{n}#] tags.
  typed.txtText->setPlainText(QString("a\tb") + QChar(0x1E) + QChar(0x7F) + "\nc");
  EXPECT_EQ(typed.panelValue->text(), QString("a\tb") + QChar(0x1E) + QChar(0x7F) + "\r\nc");
  typed.btOKClick();
  EXPECT_EQ(FText->Text(), "a[#{9}#]b[#{30}#][#{127}#]\r\nc");
  EXPECT_TRUE(FDoc.IsModified);
  // A single undo returns to the state saved right after the stored text was set.
  FDoc.UnDo();
  EXPECT_EQ(FDoc.Item(0)->Text(), stored);
}

// OK is one undo step, taken once the text is fitted to its font: redo gives back the fitted size.
TEST_F(TContentTest, OkIsOneStepTakenOnceTheTextIsFitted)
{
  // Fits the item first so the width measured is the fitted width of the short text.
  FText->ChangeSizeByFontSize();
  const TLength width = FText->Width();
  const QString before = FDoc.SaveToString();
  TFmContent editor;
  editor.SetObj(FText);
  editor.txtText->setPlainText("a text much longer than the old one");
  editor.btOKClick();
  EXPECT_GT(FText->Width(), width);
  const QString after = FDoc.SaveToString();
  // Comparing the whole saved document, not just the text, shows that the size change and the text
  // change share one undo step.
  FDoc.UnDo();
  EXPECT_EQ(FDoc.SaveToString(), before);
  FDoc.ReDo();
  EXPECT_EQ(FDoc.SaveToString(), after);
}

// A value of any length, a token without blanks included, wraps and scrolls inside its dialog: the
// dialog keeps to the screen and OK is within reach.
TEST_F(TContentTest, LongValuesKeepTheDialogsOnTheScreen)
{
  // Builds a 3200-character token with no blanks by appending letters picked from the current
  // length modulo 26, so the text has no space to break at.
  QString token = "https://example.com/";
  while (token.size() < 3200)
    token += QChar(char16_t(u'a' + token.size() % 26));
  // The url parameter lets the expression editor show the same long value through [#%url%#].
  FDoc.Paras().push_back(std::make_unique<TLabelPara>("url", token, 1));
  FText->SetText(token);
  TFmContent content;
  content.SetObj(FText);
  TFmLabelExpEdit expression;
  expression.SetLabelPrint(&FDoc);
  expression.txtText->setPlainText("[#%url%#]");
  // Each case pairs a dialog with its OK button and the file name its screenshot is saved under,
  // which also labels failures.
  const struct {
    QDialog* Dialog;
    QWidget* Ok;
    const char* Screenshot;
  } cases[] = {{&content, content.btOK, "vantrel-content-long-value.png"},
               {&expression, expression.ButtonOK, "vantrel-expression-long-value.png"}};
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  for (const auto& c : cases) {
    c.Dialog->show();
    // Lets the show settle layout and geometry before they are measured.
    QApplication::processEvents();
    EXPECT_LE(c.Dialog->frameGeometry().width(), screen.width()) << c.Screenshot;
    EXPECT_LE(c.Dialog->frameGeometry().height(), screen.height()) << c.Screenshot;
    // Maps the origin of OK into dialog coordinates and requires the button's whole rectangle to
    // lie inside the dialog.
    EXPECT_TRUE(c.Dialog->rect().contains(QRect(c.Ok->mapTo(c.Dialog, QPoint()), c.Ok->size()))) << c.Screenshot;
    // The screenshot is written one directory above BinDir.
    EXPECT_TRUE(c.Dialog->grab().save(QDir(BinDir()).filePath(QString("../") + c.Screenshot)));
  }
  EXPECT_EQ(content.panelValue->text(), token);
  // A real mouse click on the shown dialog proves OK is reachable, and the long value is stored
  // whole.
  QTest::mouseClick(content.btOK, Qt::LeftButton);
  EXPECT_EQ(content.result(), QDialog::Accepted);
  EXPECT_EQ(FText->Text(), token);
}

TEST_F(TContentTest, InsertKeepsTheSelectionAndCancelChangesNothing)
{
  TFmContent editor;
  editor.SetObj(FText);
  QTextCursor cursor = editor.txtText->textCursor();
  // Selects positions 1 to 3 of old, the characters ld.
  cursor.setPosition(1);
  cursor.setPosition(3, QTextCursor::KeepAnchor);
  editor.txtText->setTextCursor(cursor);
  editor.TagBar->InsertTag("[#%lot%#]");
  // The tag goes in at the start of the selection without replacing it, and the caret ends just
  // after the 9-character tag: 1 + 9 = 10.
  EXPECT_EQ(editor.Template(), "o[#%lot%#]ld");
  EXPECT_EQ(editor.txtText->textCursor().position(), 10);
  EXPECT_EQ(editor.panelValue->text(), "oL7ld");
  // Rejecting the dialog leaves the item's text untouched.
  editor.reject();
  EXPECT_EQ(FText->Text(), "old");
  // Empty content is accepted and stored.
  TFmContent empty;
  empty.SetObj(FText);
  empty.txtText->clear();
  empty.btOKClick();
  EXPECT_EQ(FText->Text(), "");
}

TEST_F(TContentTest, GS1BarcodeShowsItsValueWithTheFnc1Escape)
{
  auto bar = std::make_unique<TLabelBar1D>(&FDoc);
  TLabelBar1D* code = bar.get();
  // With IsGS1 set, the panel resolves the bracket tags and writes FNC1 as &1;, and HasContent
  // reports the barcode as having content.
  code->SetIsGS1(true);
  code->SetText("[#A10A#]ABC[#<FUC1>#]");
  FDoc.AddItem(std::move(bar));
  TFmContent editor;
  editor.SetObj(code);
  EXPECT_EQ(editor.panelValue->text(), "10ABC&1;");
  EXPECT_TRUE(TFmContent::HasContent(code));
}
