#pragma once

#include <QByteArray>
#include <QString>

// Text to bytes in a Windows code page (identifiers such as 437, 932, 936, 1251, 28591), through iconv.
// Characters the code page lacks become '?', the code pages' replacement character.
class TCodePage {
public:
  // The iconv name of a code page, empty when this system has no converter for it.
  static QByteArray IconvName(int codePage);
  static bool IsSupported(int codePage);
  // Throws EVantrelError for a code page without a converter. unmapped, when given, is increased by the
  // number of characters that became the replacement character.
  static QByteArray FromUnicode(const QString& text, int codePage, int* unmapped = nullptr);
};
