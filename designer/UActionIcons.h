#pragma once

#include <QIcon>
#include <QString>

// The icon shown beside a command's caption on the toolbars and the left column, by the name of its
// action or button: a drawing of the icon set shipped in the picture store, or a panel glyph; an empty
// icon where neither fits.
QIcon ActionIcon(const QString& name);

// The program's own icon, drawn at the sizes windows, task bars and the notification area ask for.
QIcon ProgramIcon();
