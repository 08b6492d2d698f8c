#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

class TXmlNode;

// The program version written into every label file.
inline constexpr char KProgVersion[] = "V2.11.32";

// One file short name of the print service.
struct TPathItem {
  QString Name;
  QString Path;
};

// The process-wide settings: "Setting.ini" (XML, root "Vantrel") and "LastFiles.ini" (recent label
// files, newest first), the print-service lock and the busy flag of the design surface.
class TGSET {
public:
  TGSET(const QString& sFileName, const QString& sFileNameLast);
  TGSET(const TGSET&) = delete;
  TGSET& operator=(const TGSET&) = delete;

  // An unreadable file or one of another root is kept as "<name>.bad" before the defaults apply.
  void ReadSetting();
  // Throws EVantrelError when the file cannot be written.
  void WriteSetting() const;
  void ReadLastFiles();
  void WriteLastFiles() const;
  void AddLastFile(const QString& aFile);
  // The application-wide handler: one message box per failure, the unknown ones logged first.
  void HandleException(const std::exception& E) const;
  // The user locale's abbreviated language name, "CHS" for Simplified Chinese.
  static QString GetUserLocaleInfoText();

  QString _sFileName;
  QString _sFileNameLast;
  QString ProgVersion{KProgVersion};
  QString AutoRun{"0"};
  int SvrPort{10086};
  // The print service listens only here; another address opens it to other hosts.
  QString SvrAddress{"127.0.0.1"};
  QString Language{"CHINESE"};
  int FirstRun{1};
  bool HideRepeatCnt{false};
  bool IsDefPrinter{true};
  bool IsPrintAll{false};
  QString PrinterName;
  std::vector<std::unique_ptr<TPathItem>> PathItems;
  bool ShareData{false};
  // The update server's address ("http://host/"); empty: the update check says so and fetches nothing.
  QString UpdateServer;
  QStringList LastFiles;
  int DataFormLeft{0};
  int DataFormTop{0};
  int DataFormWidth{0};
  int DataFormHeight{0};

  // Held for the whole of each print-service request, and by nothing else.
  QMutex ServiceLock;
  // Set while a dialog of the design surface is open; readers only test it.
  std::atomic<bool> BusyEvent{false};

private:
  void ReadKeys(const TXmlNode& root);
  void ReadPathItems(const TXmlNode& root);
};

// A settings file read whole under the settings' size limit; an error names a file that is missing,
// special or too large.
QByteArray ReadSettingsFile(const QString& fileName);
// A settings file that cannot be read is kept as "<name>.bad", so that defaults never destroy it silently.
void KeepBadSettingsFile(const QString& fileName);

// Created at start-up after the log, freed after the message loop.
extern TGSET* gSet;
