#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// The code page that text without a byte-order mark, and not UTF-8, was most likely written in: the
// one Windows uses as the system code page for the user's language. The language is the locale's
// (LC_ALL, LC_CTYPE, LANG: the first that is set and not empty); a locale that names none (C, POSIX)
// leaves it to the interface language, which start-up and every change of language set here.

// Code pages are Windows' numbers: 936, 950, 949, 932, 874 or 1250 to 1258.

// The code page of a locale name such as "de_DE.UTF-8"; 0 for one that names no language.
int LocaleAnsiCodePage(const QByteArray& locale);
void SetInterfaceAnsiCodePage(int codePage);
int InterfaceAnsiCodePage();
// The code page of the locale in the environment, else the interface language's.
int AnsiCodePage();
// The bytes decoded in that code page.
QString DecodeAnsiText(const QByteArray& bytes);
// A decoder of that code page for text read in pieces, a piece possibly ending inside a character.
QStringDecoder AnsiDecoder();
