#include "model/UTagEngine.h"

namespace {

struct TTagMatch {
  qsizetype Start{-1};
  qsizetype ContentStart{0};
  qsizetype ContentEnd{0};
  qsizetype End{0};
};

bool HasLineBreak(QStringView text)
{
  return text.contains(u'\n') || text.contains(u'\r');
}

// The next tag at or after from: lazy, so the first closer after at least one content character
// ends it; an opener without a closer on its line is skipped.
TTagMatch NextTag(const QString& text, qsizetype from, const QString& opener, const QString& closer)
{
  for (qsizetype at = text.indexOf(opener, from); at >= 0; at = text.indexOf(opener, at + 1)) {
    const qsizetype contentStart = at + opener.size();
    const qsizetype close = text.indexOf(closer, contentStart + 1);
    if (close < 0)
      return {};
    if (!HasLineBreak(QStringView(text).mid(contentStart, close - contentStart)))
      return {at, contentStart, close, close + closer.size()};
  }
  return {};
}

} // namespace

bool HasTag(const QString& text, const QString& opener, const QString& closer)
{
  return NextTag(text, 0, opener, closer).Start >= 0;
}

QStringList TagContents(const QString& text, const QString& opener, const QString& closer)
{
  QStringList contents;
  for (TTagMatch m = NextTag(text, 0, opener, closer); m.Start >= 0; m = NextTag(text, m.End, opener, closer))
    contents << text.mid(m.ContentStart, m.ContentEnd - m.ContentStart);
  return contents;
}

QString ReplaceTags(const QString& text, const QString& opener, const QString& closer,
                    const std::function<QString(const QString&)>& valueOf)
{
  QString result = text;
  for (const QString& content : TagContents(text, opener, closer)) {
    const QString tag = opener + content + closer;
    if (result.contains(tag))
      result.replace(tag, valueOf(content));
  }
  return result;
}

QString RewriteTags(const QString& text, const QString& opener, const QString& closer,
                    const std::function<QString(const QString&)>& newContent)
{
  QString result;
  qsizetype copied = 0;
  for (TTagMatch m = NextTag(text, 0, opener, closer); m.Start >= 0; m = NextTag(text, m.End, opener, closer)) {
    result += QStringView(text).mid(copied, m.Start - copied);
    result += opener + newContent(text.mid(m.ContentStart, m.ContentEnd - m.ContentStart)) + closer;
    copied = m.End;
  }
  result += QStringView(text).mid(copied);
  return result;
}

QString TextPiece(const QString& s, int start, int length)
{
  if (length < 0 || start >= s.size())
    return QString();
  return s.mid(std::max(start, 0), length);
}

QString TextPieceFrom(const QString& s, int start)
{
  return start >= s.size() ? QString() : s.mid(std::max(start, 0));
}

QString TextLeft(const QString& s, int k)
{
  return k <= 0 ? QString() : s.left(k);
}

int TagArgInt(const QString& text)
{
  return text.trimmed().toInt();
}
