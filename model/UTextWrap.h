#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <limits>

constexpr qsizetype KAllLines = std::numeric_limits<qsizetype>::max();

// Width-limited line breaking at any character, measured with the font's metrics in device units
// (truncated) plus extra spacing after every character. A punctuation mark that does not fit stays on
// its line and overhangs; a single character wider than the limit still makes a line of its own.
// Breaking stops after maxLines lines: the rest of the text is neither broken nor measured.
int WrapLineToWidth(const QString& text, int maxWidth, const QFontMetricsF& metrics, bool& overflow, int extra,
                    QStringList& list, qsizetype maxLines = KAllLines);
int WrapLinesToWidth(const QStringList& lines, int maxWidth, const QFontMetricsF& metrics, bool& overflow,
                     int extra, QStringList& list, qsizetype maxLines = KAllLines);

// The width of a text as the breaking measures it.
int TextExtentWithExtra(const QString& text, const QFontMetricsF& metrics, int extra);
