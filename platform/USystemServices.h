#pragma once

#include <QString>

// Starts the program with the user's session (an XDG autostart entry) or stops doing so.
// Returns false when the entry could not be written or removed.
bool SetAutoRun(const QString& valueName, const QString& valueText, bool on);
QString AutoRunEntryPath(const QString& valueName);

// Opens a file, folder or address with the desktop's default application.
void ShellOpen(const QString& target);

// Plays a WAVE sound of the program's resources without waiting; silent when the resource or an
// audio device is missing.
void PlayWaveResource(const QString& resourceName);
