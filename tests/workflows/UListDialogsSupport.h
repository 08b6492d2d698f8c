#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/UError.h"
#include "workflows/editors/UListRowEdit.h"

// Answers the row editor once it shows: fills it through fill, then presses OK or Cancel.
template <class TEditor>
void AnswerEditor(std::function<void(TEditor*)> fill, bool ok)
{
  QTimer::singleShot(0, [fill, ok] {
    auto* editor = qobject_cast<TEditor*>(QApplication::activeModalWidget());
    ASSERT_TRUE(editor);
    if (fill)
      fill(editor);
    ok ? editor->ButtonOKClick() : editor->reject();
    // A refused row keeps the editor open; the test then ends it.
    if (editor->isVisible())
      editor->reject();
  });
}

// The message a call throws, empty when it throws nothing.
inline QString Refusal(const std::function<void()>& action)
{
  try {
    action();
  } catch (const EVantrelError& e) {
    return e.Message();
  }
  return QString();
}

// Saves the window as it shows beside the test programs and checks that something was drawn.
inline void Shoot(QWidget& window, const QString& name)
{
  window.show();
  const QString png = QDir(BinDir()).filePath("../" + name + ".png");
  const QImage shot = window.grab().toImage();
  ASSERT_TRUE(shot.save(png));
  EXPECT_GT(shot.width(), 200);
  window.hide();
}
