#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Who holds a lock file, as the file tells it. The first lines are those of Qt's lock files, which
// earlier versions of the program wrote and read (process id, program, host name, machine and boot
// ids); the process's start time and its process-id namespace follow, so that a process is told from
// a later one given the same id (a restarted container) and ids of another namespace are not taken
// for this one's.
struct TLockHolder {
  qint64 Pid{0};
  QString Program;
  QString Host;
  QByteArray MachineId;
  QByteArray BootId;
  QByteArray StartTime;
  QByteArray PidSpace;

  static TLockHolder ThisProcess();
  // The holder a lock file's text names; nothing when the text is no lock file's (foreign text, or
  // one not written whole yet).
  static std::optional<TLockHolder> Parse(const QByteArray& text);
  QByteArray Text() const;

  // Its process id means a process that this one can see: the same computer, boot and namespace.
  bool OnThisComputer() const;
  // On this computer: its process has ended, or its id now belongs to a process started later.
  bool Gone() const;
};
