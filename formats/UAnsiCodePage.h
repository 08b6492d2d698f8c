#pragma once

#include <QByteArray>
#include <QString>

// The code page that text without a byte-order mark, and not UTF-8, was most likely written in: the
// one Windows uses as the system code page for the user's language. The language is the locale's
// (LC_ALL, LC_CTYPE, LANG: the first that is set and not empty); a locale that names none (C, POSIX)
// leaves it to the interface language, which start-up and every change of language set here.

// A Windows code-page number: 936, 950, 949, 932, 874 or 1250 to 1258.
int LocaleAnsiCodePage(const QByteArray& locale);  // 0 for a locale that names no language
void SetInterfaceAnsiCodePage(int codePage);
int InterfaceAnsiCodePage();
// The code page of the locale in the environment, else the interface language's.
int AnsiCodePage();
// The bytes decoded in that code page.
QString DecodeAnsiText(const QByteArray& bytes);
