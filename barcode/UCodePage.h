#pragma once

#include <QByteArray>
#include <QString>

// Text to bytes in a Windows code page (identifiers such as 437, 932, 936, 1251, 28591), through iconv,
// in time linear in the text's length.
class TCodePage {
public:
  // The iconv name of a code page, empty when this system has no converter for it.
  static QByteArray IconvName(int codePage);
  static bool IsSupported(int codePage);
  // Characters the code page lacks become '?', the code pages' replacement character; unmapped, when
  // given, is increased by their number. Throws EVantrelError for a code page without a converter.
  static QByteArray FromUnicode(const QString& text, int codePage, int* unmapped = nullptr);
  // The bytes of a text that the code page holds whole; a character it lacks throws EVantrelError naming
  // the code page, the character and its place, as does a code page without a converter.
  static QByteArray FromUnicodeWhole(const QString& text, int codePage);
};
