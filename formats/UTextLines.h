#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The lines of a text file as one UTF-8 buffer and where every sixteenth line starts: about the file's
// own size however short its lines, where a string per line took some thirty bytes more for every line.
class TTextLines {
public:
  TTextLines() = default;
  // Cut at CR LF, lone CR and lone LF; a final line break starts no line.
  explicit TTextLines(QByteArray utf8);
  static TTextLines FromLines(const QStringList& lines);

  qsizetype Count() const { return FCount; }
  bool IsEmpty() const { return Count() == 0; }
  // Line i, 0-based, without its line break.
  QString Line(qsizetype i) const;
  // Gives the memory back at once.
  void Clear();

private:
  QByteArray FText;
  static constexpr qsizetype KBlock = 16;
  // The end of the line that starts at pos, before its break; next is where the next line starts.
  qsizetype LineEnd(qsizetype pos, qsizetype& next) const;
  std::vector<uint32_t> FStarts;  // of lines 0, KBlock, 2 * KBlock, ...
  qsizetype FCount{0};
};

// The lines of a text file in the encoding of its byte-order mark; without one UTF-8 when it reads as
// such, else as DecodeTextFile reads it. Nothing when the file cannot be opened; an error naming it
// when it is no plain file or larger than a text file is read.
TTextLines ReadTextLines(const QString& fileName);
