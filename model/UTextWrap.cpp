#include "model/UTextWrap.h"

#include <cmath>
#include <vector>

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

namespace {

// The lines of one text from a start: the character ends after it, found as far as asked.
class TLineBreaker {
public:
  TLineBreaker(const QString& text, qsizetype start, int maxWidth, const QFontMetricsF& metrics, int extra)
    : FText(text), FStart(start), FMaxWidth(maxWidth), FMetrics(metrics), FExtra(extra)
  {
  }

  // The end of the k-th character after the start (0-based); -1 past the text.
  qsizetype End(qsizetype k)
  {
    while (qsizetype(FEnds.size()) <= k) {
      const qsizetype from = FEnds.empty() ? FStart : FEnds.back();
      if (from >= FText.size())
        return -1;
      FEnds.push_back(NextCharEnd(FText, from));
    }
    return FEnds[size_t(k)];
  }

  bool Fits(qsizetype k) { return TextExtentWithExtra(FText.mid(FStart, End(k) - FStart), FMetrics, FExtra) <= FMaxWidth; }

  // The first character whose line up to it does not fit; -1 when the whole rest fits. The width
  // grows with every character, so a doubling search and then halving finds it with few
  // measurements, which keeps a long text's breaking near linear.
  qsizetype FirstMisfit()
  {
    qsizetype fits = -1, step = 1, probe = 0;
    for (;;) {
      if (End(probe) < 0) {
        probe = qsizetype(FEnds.size()) - 1;
        if (probe <= fits || Fits(probe))
          return -1;
        break;
      }
      if (!Fits(probe))
        break;
      fits = probe;
      probe += step;
      step *= 2;
    }
    while (probe - fits > 1) {
      const qsizetype mid = fits + (probe - fits) / 2;
      (Fits(mid) ? fits : probe) = mid;
    }
    return probe;
  }

private:
  const QString& FText;
  qsizetype FStart;
  int FMaxWidth;
  const QFontMetricsF& FMetrics;
  int FExtra;
  std::vector<qsizetype> FEnds;
};

} // namespace

int WrapLineToWidth(const QString& text, int maxWidth, const QFontMetricsF& metrics, bool& overflow, int extra,
                    QStringList& list, qsizetype maxLines)
{
  overflow = false;
  if (maxLines < 1)
    return 0;
  if (text.isEmpty()) {
    list << QString();
    return 1;
  }
  int count = 0;
  qsizetype start = 0;
  while (start < text.size() && count < maxLines) {
    TLineBreaker line(text, start, maxWidth, metrics, extra);
    const qsizetype misfit = line.FirstMisfit();
    qsizetype end = text.size();
    if (misfit == 0) {
      end = line.End(0);  // one character wider than the limit
    } else if (misfit > 0) {
      const qsizetype last = line.End(misfit - 1);
      const bool hangs = IsPunctuationMark(text.mid(last, line.End(misfit) - last));
      end = hangs ? line.End(misfit) : last;
      overflow = overflow || hangs;
    }
    list << text.mid(start, end - start);
    ++count;
    start = end;
  }
  return count;
}

int WrapLinesToWidth(const QStringList& lines, int maxWidth, const QFontMetricsF& metrics, bool& overflow,
                     int extra, QStringList& list, qsizetype maxLines)
{
  overflow = false;
  int count = 0;
  for (const QString& line : lines) {
    if (count >= maxLines)
      break;
    bool lineOverflow = false;
    count += WrapLineToWidth(line, maxWidth, metrics, lineOverflow, extra, list, maxLines - count);
    overflow = overflow || lineOverflow;
  }
  return count;
}
