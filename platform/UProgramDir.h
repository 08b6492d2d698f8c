#pragma once

#include <QString>

// The folder that holds everything kept "beside the executable": settings, presets, language files,
// the log and the local databases.
QString ProgramDir();

// Tests and portable set-ups point the program folder elsewhere; an empty path restores the default.
void SetProgramDir(const QString& path);

// ProgramDir() joined with a relative path.
QString ProgramFile(const QString& relative);
