#pragma once

#include <QString>

#include "designer/UThreadDownload.h"
#include "ui/UKoloForm.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The update dialog: fetches the version file of the update server named in the settings, shows the
// installed and the newest version, and downloads the newer setup program into "Download" with resume.
// Nothing downloaded is run: the dialog says where the file is. Cancel, closing and quitting stop a
// running transfer at once; each failure says what went wrong.
class TFmUpdate : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmUpdate(QWidget* parent = nullptr);
  ~TFmUpdate() override;

  // Versions compare by their numbers part by part ("V2.9" is older than "V2.11.32").
  static bool IsNewerVersion(const QString& version, const QString& than);
  void UpdateMsg();

  QLabel* Label_CurVersion{nullptr};
  QLabel* Label_VersionCur{nullptr};
  QLabel* Label_NewVersion{nullptr};
  QLabel* Label_VersionNew{nullptr};
  QLabel* Label_Status{nullptr};
  QProgressBar* ProgressBar1{nullptr};
  QPushButton* Action_DownloadSetup{nullptr};
  QPushButton* Action_Cancel{nullptr};
  QString DownFileName;
  bool IsDownloading{false};
  // The time the version file may take; set before the check starts.
  int VersionDeadlineMs{30 * 1000};

  QString sMsgNoServer;
  QString sMsgNoNewVersion;
  QString sMsgDownloaded;
  QString sMsgDownloadFailed;
  QString sMsgBadFileName;
  QString sMsgNoLength;
  QString sMsgTimedOut;
  QString sMsgBadVersionFile;
  QString sMsgTooLarge;
  QString sMsgNoSpace;

  // Closing stops the transfer that runs.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void Download_Version_File();
  void DownloadSetup();
  void VersionFileArrived(const QString& path);
  void Start(TDownLoadFileThread* thread);
  void Stopped(const QString& status);
  void Failed(const QString& status);
  void StopTransfers();
  QString FailureText(TDownLoadFileThread::TFailure kind, const QString& reason) const;
  QString ServerFile(const QString& name) const;
};
