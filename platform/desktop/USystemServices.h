#pragma once

#include <QString>

// Starts the program with the user's session (an XDG autostart entry) or stops doing so.
// Returns false when the entry could not be written or removed.
bool SetAutoRun(const QString& valueName, const QString& valueText, bool on);
QString AutoRunEntryPath(const QString& valueName);

// Makes the desktop open ".mpt" label files with the program: a shared-mime-info type and a desktop
// entry in the user's data folder, registered and chosen as the default, ahead of the programs the
// user had chosen. Linking again rewrites the same two files. Returns the failure's text, empty on
// success.
QString LinkLabelFiles(const QString& programPath);
// Removes both files and the program from the user's choices, where it alone is taken out of the
// lines the desktop tools wrote it to; every other choice of the user stays. Whatever is missing or
// cannot be removed is passed over.
void UnlinkLabelFiles();
QString LabelMimePackagePath();
QString LabelDesktopEntryPath();
inline constexpr const char* KLabelMimeType = "application/x-vantrel-label";

// Opens a file, folder or address with the desktop's default application.
void ShellOpen(const QString& target);

// Plays a WAVE sound of the program's resources without waiting; silent when the resource or an
// audio device is missing. Returns whether a sound was started.
bool PlayWaveResource(const QString& resourceName);
