/*
 * Checks that TVecIntegerEdit::KeyPress lets ASCII digits, minus, backspace and carriage return
 * through. Points, commas, plus, space, full-width and Arabic-Indic digits and accented letters
 * are refused.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "designer/UVecIntegerEdit.h"

TEST(TVecIntegerEditTest, KeyFilter)
{
  for (char16_t c : {u'0', u'9', u'-', char16_t(0x08), char16_t(0x0D)})
    EXPECT_TRUE(TVecIntegerEdit::KeyPress(QChar(c))) << static_cast<int>(c);
  for (char16_t c : {u'a', u'.', u',', u'+', u' ', u'０', u'٣', char16_t(0x00E9)})
    EXPECT_FALSE(TVecIntegerEdit::KeyPress(QChar(c))) << static_cast<int>(c);
}

TEST(TVecIntegerEditTest, MinusAnywhere)
{
  TVecIntegerEdit edit;
  // Trace: 'a' and '.' are dropped and both minus signs are kept, wherever they fall.
  for (QChar c : QString("1a-2.3-")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&edit, &press);
  }
  EXPECT_EQ(edit.text(), "1-23-");
}
