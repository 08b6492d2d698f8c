#pragma once

#include <QString>

// The folder that holds everything kept "beside the executable": settings, presets, language files,
// the log and the local databases.
QString ProgramDir();

// Tests and portable set-ups point the program folder elsewhere; an empty path restores the default.
void SetProgramDir(const QString& path);

// ProgramDir() joined with a relative path.
QString ProgramFile(const QString& relative);

// Where the executable's folder cannot be written, the per-user program folder is filled from the files
// shipped beside the executable: whatever it lacks is copied, nothing it has is replaced. Does nothing
// when the program folder is the executable's own or was set. Raises EVantrelError naming the file that
// could not be copied.
void FillProgramDir();

// Copies the shipped files and folders of one folder into another where the target lacks them, each file
// whole or not at all. Raises EVantrelError naming the file that could not be copied.
void CopyShippedFiles(const QString& from, const QString& to);
