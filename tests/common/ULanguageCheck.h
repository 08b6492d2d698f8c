#pragma once

#include <QList>
#include <QStringList>

#include "model/UGLang.h"

// Every section, key and list that the shipped language files lack, one line per gap: against the
// lookups the windows made, and against the sections of "chinese.txt" and "english.txt" (each file must
// hold every key of both, and each list at least as many lines).
QStringList ShippedLanguageGaps(const QList<TGLang::TLookup>& lookups);
QStringList ShippedLanguageFileGaps();
