#include "platform/ULockHolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <climits>
#include <signal.h>
#include <unistd.h>

namespace {

// A lock file names a handful of short lines; more is not one.
constexpr int KMaxLines = 16;

// The fields of /proc/<pid>/stat after the program's name (which may hold spaces and parentheses):
// the state first, the start time (in clock ticks after boot) twentieth.
QList<QByteArray> StatFields(qint64 pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return {};
  const QByteArray text = stat.read(4096);
  const qsizetype nameEnd = text.lastIndexOf(')');
  if (nameEnd < 0)
    return {};
  return text.mid(nameEnd + 1).trimmed().split(' ');
}

constexpr int KStateField = 0;
constexpr int KStartTimeField = 19;

QByteArray StartTimeOf(qint64 pid)
{
  return StatFields(pid).value(KStartTimeField);
}

QByteArray ThisPidSpace()
{
  return QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/ns/pid")));
}

// An empty field of either side (a lock of an earlier version) does not tell computers apart.
bool SameOrUnknown(const QByteArray& recorded, const QByteArray& ours)
{
  return recorded.isEmpty() || ours.isEmpty() || recorded == ours;
}

} // namespace

TLockHolder TLockHolder::ThisProcess()
{
  TLockHolder self;
  self.Pid = ::getpid();
  self.Program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
  self.Host = QSysInfo::machineHostName();
  self.MachineId = QSysInfo::machineUniqueId();
  self.BootId = QSysInfo::bootUniqueId();
  self.StartTime = StartTimeOf(self.Pid);
  self.PidSpace = ThisPidSpace();
  return self;
}

std::optional<TLockHolder> TLockHolder::Parse(const QByteArray& text)
{
  if (!text.endsWith('\n'))
    return std::nullopt;
  QList<QByteArray> lines = text.split('\n');
  lines.removeLast();
  if (lines.size() < 3 || lines.size() > KMaxLines)
    return std::nullopt;
  const QByteArray& pid = lines.at(0);
  bool ok = pid.size() <= 10 && !pid.isEmpty() && !pid.startsWith('+') && !pid.startsWith('-');
  TLockHolder holder;
  holder.Pid = ok ? pid.toLongLong(&ok) : 0;
  if (!ok || holder.Pid <= 0 || holder.Pid > INT_MAX)
    return std::nullopt;
  holder.Program = QString::fromUtf8(lines.at(1));
  holder.Host = QString::fromUtf8(lines.at(2));
  holder.MachineId = lines.value(3);
  holder.BootId = lines.value(4);
  holder.StartTime = lines.value(5);
  holder.PidSpace = lines.value(6);
  return holder;
}

QByteArray TLockHolder::Text() const
{
  return QByteArray::number(Pid) + '\n' + Program.toUtf8() + '\n' + Host.toUtf8() + '\n' + MachineId + '\n' +
         BootId + '\n' + StartTime + '\n' + PidSpace + '\n';
}

bool TLockHolder::OnThisComputer() const
{
  const TLockHolder self = ThisProcess();
  return Host == self.Host && SameOrUnknown(MachineId, self.MachineId) && SameOrUnknown(BootId, self.BootId) &&
         SameOrUnknown(PidSpace, self.PidSpace);
}

bool TLockHolder::Gone() const
{
  if (::kill(pid_t(Pid), 0) != 0 && errno == ESRCH)
    return true;
  const QList<QByteArray> fields = StatFields(Pid);
  // A holder that died and was not reaped yet holds nothing either.
  const QByteArray state = fields.value(KStateField);
  if (state == "Z" || state == "X")
    return true;
  const QByteArray started = fields.value(KStartTimeField);
  return !StartTime.isEmpty() && !started.isEmpty() && started != StartTime;
}
