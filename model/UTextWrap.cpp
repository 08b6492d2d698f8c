#include "model/UTextWrap.h"

#include <cmath>

namespace {

bool IsPunctuationMark(const QString& ch)
{
  switch (QChar::category(ch.toUcs4().value(0))) {
  case QChar::Punctuation_Connector:
  case QChar::Punctuation_Dash:
  case QChar::Punctuation_Open:
  case QChar::Punctuation_Close:
  case QChar::Punctuation_InitialQuote:
  case QChar::Punctuation_FinalQuote:
  case QChar::Punctuation_Other:
    return true;
  default:
    return false;
  }
}

// Characters are whole code points: a surrogate pair is never split between two lines.
qsizetype NextCharEnd(const QString& text, qsizetype pos)
{
  if (pos + 1 < text.size() && text.at(pos).isHighSurrogate() && text.at(pos + 1).isLowSurrogate())
    return pos + 2;
  return pos + 1;
}

} // namespace

int TextExtentWithExtra(const QString& text, const QFontMetricsF& metrics, int extra)
{
  const auto chars = static_cast<int>(text.toUcs4().size());
  return static_cast<int>(std::trunc(metrics.horizontalAdvance(text))) + extra * chars;
}

int WrapLineToWidth(const QString& text, int maxWidth, const QFontMetricsF& metrics, bool& overflow, int extra,
                    QStringList& list)
{
  overflow = false;
  if (text.isEmpty()) {
    list << QString();
    return 1;
  }
  int count = 0;
  qsizetype start = 0;
  qsizetype last = start;                 // start of the character added last
  qsizetype end = NextCharEnd(text, start); // end of the candidate line
  while (start < text.size()) {
    const QString candidate = text.mid(start, end - start);
    if (TextExtentWithExtra(candidate, metrics, extra) <= maxWidth) {
      if (end >= text.size())
        break;
      last = end;
      end = NextCharEnd(text, end);
      continue;
    }
    const QString added = text.mid(last, end - last);
    if (last == start) {
      list << candidate; // one character wider than the limit
    } else if (IsPunctuationMark(added)) {
      list << candidate;
      overflow = true;
    } else {
      list << text.mid(start, last - start);
      end = last;
    }
    ++count;
    start = end;
    last = start;
    end = NextCharEnd(text, start);
  }
  if (start < text.size()) {
    list << text.mid(start);
    ++count;
  }
  return count;
}

int WrapLinesToWidth(const QStringList& lines, int maxWidth, const QFontMetricsF& metrics, bool& overflow,
                     int extra, QStringList& list)
{
  overflow = false;
  int count = 0;
  for (const QString& line : lines) {
    bool lineOverflow = false;
    count += WrapLineToWidth(line, maxWidth, metrics, lineOverflow, extra, list);
    overflow = overflow || lineOverflow;
  }
  return count;
}
