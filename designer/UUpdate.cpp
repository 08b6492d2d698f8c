/*
 * Runs the update check and download in a dialog. A 100 ms timer started by the constructor
 * fetches the version file on a TDownLoadFileThread that is a child of the dialog.
 * VersionFileArrived reads its two lines, compares the versions and enables the download button
 * only for a newer one. DownloadSetup starts a second thread whose reports drive the progress bar.
 * Start wires up the failure signals and deletion for both threads. Stopped and Failed clear
 * IsDownloading and show the status. StopTransfers cancels and then waits for every child thread,
 * and the destructor, closeEvent and reject all call it.
 */
#include "designer/UUpdate.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include "designer/UThreadDownload.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "platform/UBoundedRead.h"
#include "platform/UProgramDir.h"

namespace {

// The same name serves as the file requested from the server and as the local file name in the
// download folder.
const QString KVersionFile = QStringLiteral("version_vantrel_auto.txt");
// The version file holds two short lines; anything longer is not one.
constexpr qint64 KVersionFileMax = 4096;
// One hour for the setup program. The version file uses VersionDeadlineMs instead.
constexpr int KSetupDeadlineMs = 60 * 60 * 1000;

QString DownloadFolder()
{
  // Both downloads are saved into this folder, whose path ProgramFile builds.
  return ProgramFile(QStringLiteral("Download"));
}

QList<qulonglong> VersionNumbers(const QString& version)
{
  // Each run of digits becomes one number and everything between runs is ignored, so "V2.11.32"
  // gives 2, 11 and 32. A run too long for qulonglong converts to 0.
  static const QRegularExpression digits(QStringLiteral("\\d+"));
  QList<qulonglong> numbers;
  for (const QRegularExpressionMatch& m : digits.globalMatch(version))
    numbers << m.captured().toULongLong();
  return numbers;
}

} // namespace

TFmUpdate::TFmUpdate(QWidget* parent) : TKoloForm(parent)
{
  setObjectName("FmUpdate");
  setWindowTitle(QStringLiteral("Vantrel"));
  auto* grid = new QGridLayout(this);
  Label_CurVersion = new QLabel(this);
  // Without loaded settings, the compiled-in KProgVersion is shown as the current version.
  Label_VersionCur = new QLabel(gSet ? gSet->ProgVersion : QString::fromLatin1(KProgVersion), this);
  Label_NewVersion = new QLabel(this);
  Label_VersionNew = new QLabel(this);
  Label_Status = new QLabel(this);
  Label_Status->setWordWrap(true);
  setMinimumWidth(480);
  Label_Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ProgressBar1 = new QProgressBar(this);
  // Hidden until WorkBegin reports the total of the setup download.
  ProgressBar1->hide();
  Action_DownloadSetup = new QPushButton(this);
  // Stays disabled until VersionFileArrived finds a newer version with a usable file name.
  Action_DownloadSetup->setEnabled(false);
  Action_Cancel = new QPushButton(this);
  grid->addWidget(Label_CurVersion, 0, 0);
  grid->addWidget(Label_VersionCur, 0, 1);
  grid->addWidget(Label_NewVersion, 1, 0);
  grid->addWidget(Label_VersionNew, 1, 1);
  grid->addWidget(ProgressBar1, 2, 0, 1, 2);
  grid->addWidget(Label_Status, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Action_DownloadSetup);
  buttons->addWidget(Action_Cancel);
  grid->addLayout(buttons, 4, 0, 1, 2);
  connect(Action_DownloadSetup, &QPushButton::clicked, this, [this] { DownloadSetup(); });
  connect(Action_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The message strings must be filled before any status can be shown.
  UpdateMsg();
  // The check runs from the event loop once the constructor has returned, so no thread exists
  // during construction.
  QTimer::singleShot(100, this, [this] { Download_Version_File(); });
}

TFmUpdate::~TFmUpdate()
{
  // A thread still fetching ends before the dialog that receives its reports goes.
  StopTransfers();
}

void TFmUpdate::StopTransfers()
{
  // Cancelling every thread before waiting on any lets them all stop together rather than one
  // after another.
  const QList<TDownLoadFileThread*> threads = findChildren<TDownLoadFileThread*>();
  for (TDownLoadFileThread* thread : threads)
    thread->Cancel();
  for (TDownLoadFileThread* thread : threads)
    thread->wait();
  IsDownloading = false;
}

bool TFmUpdate::IsNewerVersion(const QString& version, const QString& than)
{
  const QList<qulonglong> a = VersionNumbers(version);
  const QList<qulonglong> b = VersionNumbers(than);
  // A missing part counts as 0, so "2.1" and "2.1.0" compare equal. "V2.11.32" against "V2.9" is
  // decided at the second part, where 11 > 9.
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const qulonglong x = a.value(i, 0);
    const qulonglong y = b.value(i, 0);
    if (x != y)
      return x > y;
  }
  // Equal versions are not newer.
  return false;
}

void TFmUpdate::UpdateMsg()
{
  const TGLang builtIn;
  // Without a loaded language, a default-constructed TGLang supplies the texts.
  const TGLang& lang = gLang ? *gLang : builtIn;
  const QString s = QStringLiteral("FmUpdate");
  setWindowTitle(lang.Text(s, "Caption", QString::fromUtf8("更新")));
  Action_DownloadSetup->setText(lang.Text(s, "Action_DownloadSetup", QString::fromUtf8("下载更新")));
  Action_Cancel->setText(lang.Text(s, "Action_Cancel", QString::fromUtf8("取消")));
  Label_CurVersion->setText(lang.Text(s, "Label_CurVersion", QString::fromUtf8("当前版本:")));
  Label_NewVersion->setText(lang.Text(s, "Label_NewVersion", QString::fromUtf8("最新版本:")));
  sMsgNoServer = lang.Text(s, "MsgNoServer", QString::fromUtf8("未设置更新服务器地址 (Setting.ini 的 UpdateServer), 不检查更新"));
  sMsgNoNewVersion = lang.Text(s, "MsgNoNewVersion", QString::fromUtf8("已是最新版本"));
  sMsgDownloaded = lang.Text(s, "MsgDownloaded", QString::fromUtf8("安装程序已下载到: "));
  sMsgDownloadFailed = lang.Text(s, "MsgDownloadFailed", QString::fromUtf8("下载失败: "));
  sMsgBadFileName = lang.Text(s, "MsgBadFileName", QString::fromUtf8("服务器给出的文件名不安全, 已拒绝: "));
  sMsgNoLength = lang.Text(s, "MsgNoLength", QString::fromUtf8("服务器没有给出文件长度, 无法下载"));
  sMsgTimedOut = lang.Text(s, "MsgTimedOut", QString::fromUtf8("服务器没有及时完成传输, 请稍后再试"));
  sMsgBadVersionFile = lang.Text(s, "MsgBadVersionFile", QString::fromUtf8("版本文件不完整: 第二行应为安装程序的文件名"));
  sMsgTooLarge = lang.Text(s, "MsgTooLarge", QString::fromUtf8("服务器给出的文件过大, 已拒绝: "));
  sMsgNoSpace = lang.Text(s, "MsgNoSpace", QString::fromUtf8("磁盘空间不足: "));
}

QString TFmUpdate::ServerFile(const QString& name) const
{
  QString server = gSet ? gSet->UpdateServer.trimmed() : QString();
  if (!server.endsWith(u'/'))
    server += u'/';
  return server + QStringLiteral("download/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

void TFmUpdate::Download_Version_File()
{
  // Without a server address, no thread starts and only the message shows.
  if (!gSet || gSet->UpdateServer.trimmed().isEmpty()) {
    Label_Status->setText(sMsgNoServer);
    return;
  }
  // Deletes any version file left by an earlier check before fetching again.
  QFile::remove(DownloadFolder() + u'/' + KVersionFile);
  auto* thread = new TDownLoadFileThread(ServerFile(KVersionFile), KVersionFile, false, DownloadFolder(), this);
  // The version file is refused above 4096 bytes.
  thread->SetLimits(KVersionFileMax, VersionDeadlineMs);
  // Only completion is handled here; Start connects the failure reports.
  connect(thread, &TDownLoadFileThread::Complete, this, [this](const QString& path) { VersionFileArrived(path); });
  Start(thread);
}

void TFmUpdate::VersionFileArrived(const QString& path)
{
  // An empty status clears IsDownloading and keeps the label's text.
  Stopped(QString());
  const TFileRead file = ReadRegularFile(path, KVersionFileMax);
  // A read that fails leaves no lines, which is then reported as an incomplete version file.
  QStringList lines =
    file.Ok() ? QString::fromUtf8(file.Bytes).split(QRegularExpression("\r\n|\n|\r")) : QStringList();
  // A final line break starts no line.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  // "2.1\nsetup.exe\n" splits into "2.1", "setup.exe" and "", and dropping the last empty entry
  // leaves two lines, so it is complete.
  const bool complete = lines.size() > 1 && !lines.at(1).trimmed().isEmpty();
  Label_VersionNew->setText(complete ? lines.at(0).trimmed() : QString());
  DownFileName = complete ? lines.at(1).trimmed() : QString();
  if (!complete) {
    Label_Status->setText(sMsgBadVersionFile);
    return;
  }
  const bool newer = IsNewerVersion(lines.at(0), Label_VersionCur->text());
  // The file name is checked only for a newer version, because it is not downloaded otherwise.
  if (newer && !TDownLoadFileThread::IsPlainFileName(DownFileName)) {
    Label_Status->setText(sMsgBadFileName + DownFileName);
    return;
  }
  Action_DownloadSetup->setEnabled(newer);
  if (!newer)
    Label_Status->setText(sMsgNoNewVersion);
}

void TFmUpdate::DownloadSetup()
{
  // Checked again at click time, so an unsafe name never reaches a thread.
  if (DownFileName.isEmpty() || !TDownLoadFileThread::IsPlainFileName(DownFileName))
    return;
  auto* thread = new TDownLoadFileThread(ServerFile(DownFileName), DownFileName, true, DownloadFolder(), this);
  // No length limit applies, but there is a one-hour deadline.
  thread->SetLimits(0, KSetupDeadlineMs);
  connect(thread, &TDownLoadFileThread::WorkBegin, this, [this](qint64 total) {
    // Progress runs in thousandths so that any byte total fits the bar's int range. The total is
    // kept as a property for the Work handler.
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setProperty("total", total);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
  });
  connect(thread, &TDownLoadFileThread::Work, this, [this](qint64 done) {
    // The floor of 1 prevents division by zero. 512 bytes done of 2048 sets the bar to 250.
    const qint64 total = std::max<qint64>(ProgressBar1->property("total").toLongLong(), 1);
    ProgressBar1->setValue(static_cast<int>(done * 1000 / total));
  });
  connect(thread, &TDownLoadFileThread::Complete, this, [this](const QString& path) {
    ProgressBar1->setValue(ProgressBar1->maximum());
    Stopped(sMsgDownloaded + u'\n' + QDir::toNativeSeparators(path));
  });
  // Disabled during the transfer; Failed enables it again.
  Action_DownloadSetup->setEnabled(false);
  Start(thread);
}

void TFmUpdate::Start(TDownLoadFileThread* thread)
{
  IsDownloading = true;
  Label_Status->clear();
  // Both downloads share these failure handlers.
  connect(thread, &TDownLoadFileThread::Failed, this, [this](TDownLoadFileThread::TFailure kind, const QString& reason) {
    Failed(FailureText(kind, reason));
  });
  connect(thread, &TDownLoadFileThread::NoContent, this, [this] { Failed(sMsgNoLength); });
  // The thread object is deleted from the event loop after run returns.
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

// A failed download can be tried again.
void TFmUpdate::Failed(const QString& status)
{
  Stopped(status);
  // The button comes back only when a file name is known.
  Action_DownloadSetup->setEnabled(!DownFileName.isEmpty());
}

void TFmUpdate::Stopped(const QString& status)
{
  IsDownloading = false;
  if (!status.isEmpty())
    Label_Status->setText(status);
}

QString TFmUpdate::FailureText(TDownLoadFileThread::TFailure kind, const QString& reason) const
{
  using TFailure = TDownLoadFileThread::TFailure;
  // Cancelled gives an empty text, so Stopped leaves the current status in place.
  switch (kind) {
  case TFailure::TimedOut: return sMsgTimedOut;
  case TFailure::TooLarge: return sMsgTooLarge + reason;
  case TFailure::NoSpace: return sMsgNoSpace + reason;
  case TFailure::Cancelled: return QString();
  case TFailure::Error: break;
  }
  // Error, and any value not listed, shows the general download failure with the thread's reason.
  return sMsgDownloadFailed + reason;
}

void TFmUpdate::closeEvent(QCloseEvent* event)
{
  // Transfers end before the base class closes the dialog.
  StopTransfers();
  TKoloForm::closeEvent(event);
}

void TFmUpdate::reject()
{
  // Cancel and Escape end here, so transfers stop before the dialog is rejected.
  StopTransfers();
  TKoloForm::reject();
}
