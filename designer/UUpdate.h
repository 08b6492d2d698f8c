#pragma once

#include <QString>

#include "model/UKoloForm.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TDownLoadFileThread;

// The update dialog: fetches the version file of the update server named in the settings, shows the
// installed and the newest version, and downloads the newer setup program into "Download" with resume.
// Nothing downloaded is run: the dialog says where the file is. It cannot be closed while it fetches.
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

  QString sMsgNoServer;
  QString sMsgNoNewVersion;
  QString sMsgDownloaded;
  QString sMsgDownloadFailed;
  QString sMsgBadFileName;

  // Closing is refused while a file is fetched.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void Download_Version_File();
  void DownloadSetup();
  void VersionFileArrived(const QString& path);
  void Start(TDownLoadFileThread* thread);
  void Stopped(const QString& status);
  QString ServerFile(const QString& name) const;
};
