/*
 * A log window: a read-only text area without line wrapping under two buttons, one that empties it
 * and one that writes its text to a file. AddMsg appends one line, with or without a time stamp.
 * ActionExport creates a LogEx folder under the program's directory if needed, saves the whole
 * text there as UTF-8 in a file named by date, hour and minute, and returns that path.
 */
#include "ui/UFmLog.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/UHelperPub.h"
#include "platform/UError.h"
#include "platform/UProgramDir.h"

// Qt::Window makes the widget a top-level window of its own even when it has a parent.
TFmLog::TFmLog(QWidget* parent) : QWidget(parent, Qt::Window)
{
  setWindowTitle(QStringLiteral("日志"));
  resize(640, 480);
  Button1 = new QPushButton(QStringLiteral("清空"), this);
  Button2 = new QPushButton(QStringLiteral("导出"), this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setReadOnly(true);

  auto* top = new QHBoxLayout;
  top->addWidget(Button1);
  top->addWidget(Button2);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Memo1);

  connect(Button1, &QPushButton::clicked, this, &TFmLog::ActionClear);
  // The lambda drops the file name that ActionExport returns.
  connect(Button2, &QPushButton::clicked, this, [this] { ActionExport(); });
}

void TFmLog::AddMsg(const QString& sMsg, int HasTime)
{
  // Any HasTime other than 1 gives no prefix; at 14:05:07.042 the prefix is "05:07 042 ", without
  // the hour.
  const QString prefix = HasTime == 1 ? QTime::currentTime().toString("mm:ss zzz ") : QString();
  Memo1->appendPlainText(prefix + sMsg);
}

void TFmLog::ActionClear()
{
  Memo1->clear();
}

QString TFmLog::ActionExport()
{
  const QDir dir(ProgramFile("LogEx"));
  QDir().mkpath(dir.path());
  // The hour is part of the name, so exports at the same minute of another hour are kept apart.
  const QString fileName = dir.filePath(QDateTime::currentDateTime().toString("yyyy-MM-dd-HH-mm") + ".txt");
  SaveFileBytes(fileName, Memo1->toPlainText().toUtf8());
  return fileName;
}
