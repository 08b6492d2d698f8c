#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

// Width-limited line breaking at any character, measured with the font's metrics in device units
// (truncated) plus extra spacing after every character. A punctuation mark that does not fit stays on
// its line and overhangs; a single character wider than the limit still makes a line of its own.
int WrapLineToWidth(const QString& text, int maxWidth, const QFontMetricsF& metrics, bool& overflow, int extra,
                    QStringList& list);
int WrapLinesToWidth(const QStringList& lines, int maxWidth, const QFontMetricsF& metrics, bool& overflow,
                     int extra, QStringList& list);

// The width of a text as the breaking measures it.
int TextExtentWithExtra(const QString& text, const QFontMetricsF& metrics, int extra);
