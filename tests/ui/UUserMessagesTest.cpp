#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "TestSupport.h"
#include "model/UHelperPub.h"

namespace {

// A token of n characters without a blank, as a URL or a GS1 string is.
QString Token(int n)
{
  QString token;
  for (int i = 0; i < n; ++i)
    token += QChar(u'0' + i % 10);
  return token;
}

struct TShown {
  QRect Frame;
  QRect Ok;
  QString Text;
  QString Details;
};

// Shows a message as the program does and measures the box while it is open.
TShown ShowMessage(const QString& text, const char* screenshot)
{
  TShown shown;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
      return;
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    shown = {box->frameGeometry(), QRect(ok->mapToGlobal(QPoint()), ok->size()), box->text(), box->detailedText()};
    if (screenshot) {
      EXPECT_TRUE(box->grab().save(QDir(BinDir()).filePath(QString("../") + screenshot)));
    }
    box->accept();
  });
  ShowMsgBox(text, "Vantrel");
  return shown;
}

} // namespace

// A message of any length keeps its box and its OK button on the screen; what the box cannot show
// stays readable in its details.
TEST(UserMessages, LongMessagesKeepTheirBoxOnTheScreen)
{
  struct TCase {
    const char* Name;
    QString Text;
    bool Whole;
    const char* Screenshot;
  };
  QString lines;
  for (int i = 0; i < 500; ++i)
    lines += QString("line %1\n").arg(i);
  const TCase cases[] = {
    {"short", "The file does not exist", true, nullptr},
    {"token", "Value: " + Token(3200), false, "vantrel-message-long-value.png"},
    {"short token", "Value: " + Token(200), false, nullptr},
    {"huge token", Token(1 << 20), false, nullptr},
    {"lines", lines, false, nullptr},
  };
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  for (const TCase& c : cases) {
    const TShown shown = ShowMessage(c.Text, c.Screenshot);
    EXPECT_TRUE(screen.contains(shown.Frame)) << c.Name;
    EXPECT_TRUE(screen.contains(shown.Ok)) << c.Name;
    if (c.Whole) {
      EXPECT_EQ(shown.Text, c.Text) << c.Name;
      EXPECT_TRUE(shown.Details.isEmpty()) << c.Name;
    } else {
      EXPECT_TRUE(c.Text.startsWith(QString(shown.Text).remove(QChar(0x200B)).remove(QChar(0x2026)))) << c.Name;
      EXPECT_EQ(shown.Details, c.Text) << c.Name;
    }
  }
}
