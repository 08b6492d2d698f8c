#include "ui/UValueView.h"

#include <QTextOption>

TValueView::TValueView(QWidget* parent, int lines) : QPlainTextEdit(parent)
{
  setReadOnly(true);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTabChangesFocus(true);
  // Shown as a panel of the dialog, not as a field to type into.
  QPalette pal = palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Window));
  setPalette(pal);
  const int margins = 2 * (frameWidth() + static_cast<int>(document()->documentMargin())) + contentsMargins().top() +
                      contentsMargins().bottom();
  setFixedHeight(lines * fontMetrics().lineSpacing() + margins);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TValueView::setText(const QString& text)
{
  FText = text;
  // CR LF is one line break, as a label shows it.
  setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
