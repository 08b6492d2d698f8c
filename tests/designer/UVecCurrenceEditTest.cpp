/*
 * Tests TVecCurrenceEdit's key filter two ways: directly, through the static KeyPress with the
 * text and caret the key would meet, and through key events sent to real edits. The typing and
 * pasting tests show that events pass through the same filter. The last test checks that Escape,
 * Enter and Delete still reach the edit and its dialog, for this edit and for TVecIntegerEdit
 * alike.
 */
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "designer/UVecCurrenceEdit.h"
#include "designer/UVecIntegerEdit.h"

namespace {

// The key code defaults to 0, so only the event text carries the character; sendEvent delivers it
// at once, without an event loop or focus.
void Type(QLineEdit& edit, QChar c, int key = 0, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
  QKeyEvent press(QEvent::KeyPress, key, mods, QString(c));
  QCoreApplication::sendEvent(&edit, &press);
}

// Text is the content before the key, Caret the index where the key lands, Accepted what KeyPress
// must answer.
struct TKeyCase {
  const char* Text;
  int Caret;
  char16_t Key;
  bool Accepted;
};

} // namespace

TEST(TVecCurrenceEditTest, KeyFilter)
{
  // The cases allow a minus only at caret 0 and only once, and a point only after a digit and only
  // once. A zero is refused after a lone "0" or "-0" but allowed after "10". Backspace (0x08) and
  // carriage return (0x0D) pass, while letters, plus, space and the Arabic-Indic digit are
  // refused.
  const TKeyCase cases[] = {
    {"12", 2, u'.', true},   {"12.", 3, u'.', false}, {"12", 0, u'.', false}, {"12", 1, u'-', false},
    {"12", 0, u'-', true},   {"-12", 0, u'-', false}, {"0", 1, u'0', false},  {"-0", 2, u'0', false},
    {"10", 2, u'0', true},   {"", 0, u'0', true},     {"1", 1, u'a', false},  {"1", 1, u'+', false},
    {"1", 1, 0x08, true},    {"1", 1, 0x0D, true},    {"1", 1, u'٣', false},  {"1", 1, u' ', false},
  };
  for (const TKeyCase& c : cases)
    EXPECT_EQ(TVecCurrenceEdit::KeyPress(QChar(c.Key), QString::fromUtf8(c.Text), c.Caret), c.Accepted)
      << c.Text << " caret " << c.Caret << " key " << static_cast<int>(c.Key);
}

TEST(TVecCurrenceEditTest, LocaleSeparatorCountsAsTheDecimalPoint)
{
  // setDefault is process-wide, so the default locale is saved here and restored below to keep it
  // from leaking into later tests.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German));
  // Either separator is one decimal point: after one of them the other is refused.
  EXPECT_TRUE(TVecCurrenceEdit::KeyPress(u',', "12", 2));
  EXPECT_TRUE(TVecCurrenceEdit::KeyPress(u'.', "12", 2));
  EXPECT_FALSE(TVecCurrenceEdit::KeyPress(u'.', "12,", 3));
  EXPECT_FALSE(TVecCurrenceEdit::KeyPress(u',', "12.", 3));
  QLocale::setDefault(saved);
  // A comma still passes with the default locale back, so both separators count whatever locale is
  // set.
  EXPECT_TRUE(TVecCurrenceEdit::KeyPress(u',', "12", 2)) << "either separator, whatever the locale";
}

TEST(TVecCurrenceEditTest, TypingGoesThroughTheFilter)
{
  TVecCurrenceEdit edit;
  // Trace: '-' at caret 0 passes, 'x' is refused, the second '.' is refused, and the final '-' is
  // refused because the caret is no longer 0, leaving "-12.5".
  for (QChar c : QString("-1x2..5-"))
    Type(edit, c);
  EXPECT_EQ(edit.text(), "-12.5");
  QGuiApplication::clipboard()->setText("abc");
  // 0x16 is the control character Ctrl+V produces; the clipboard holds only letters, so the text
  // must not change.
  Type(edit, QChar(0x16), Qt::Key_V, Qt::ControlModifier); // paste could bring in anything
  EXPECT_EQ(edit.text(), "-12.5");
}

// Both numeric edits leave the keys that type nothing to the edit and the dialog: Escape closes the
// dialog, Enter presses its default button, Delete deletes.
TEST(TVecCurrenceEditTest, ControlKeysReachTheEditAndTheDialog)
{
  // This local TKeyCase hides the namespace one, with a key code, the text that key types and the
  // result the dialog should end with.
  struct TKeyCase {
    int Key;
    const char* Text;
    QDialog::DialogCode Result;
  };
  const TKeyCase cases[] = {{Qt::Key_Escape, "\x1b", QDialog::Rejected}, {Qt::Key_Return, "\r", QDialog::Accepted}};
  for (bool integer : {false, true})
    for (const TKeyCase& c : cases) {
      QDialog dialog;
      // The cast gives the conditional operator one type, so both edits go through the same
      // dialog.
      QLineEdit* edit = integer ? static_cast<QLineEdit*>(new TVecIntegerEdit(&dialog)) : new TVecCurrenceEdit(&dialog);
      auto* ok = new QPushButton("OK", &dialog);
      ok->setDefault(true);
      QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
      auto* layout = new QVBoxLayout(&dialog);
      layout->addWidget(edit);
      layout->addWidget(ok);
      // Rejected is 0 and also the default result, so -1 makes the Escape case prove that the
      // dialog really rejected.
      dialog.setResult(-1);
      dialog.show();
      edit->setFocus();
      edit->setText("12");
      // With the caret at 0, Delete removes the character after it, turning "12" into "2".
      edit->setCursorPosition(0);
      QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
      QCoreApplication::sendEvent(edit, &del);
      EXPECT_EQ(edit->text(), "2") << "integer " << integer;
      QKeyEvent press(QEvent::KeyPress, c.Key, Qt::NoModifier, QString::fromLatin1(c.Text));
      QCoreApplication::sendEvent(edit, &press);
      EXPECT_FALSE(dialog.isVisible()) << "integer " << integer << " key " << c.Key;
      EXPECT_EQ(dialog.result(), c.Result) << "integer " << integer << " key " << c.Key;
    }
}
