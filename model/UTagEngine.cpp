#include "model/UTagEngine.h"

#include <QHash>
#include <algorithm>

namespace {

struct TTagMatch {
  qsizetype Start{-1};
  qsizetype ContentStart{0};
  qsizetype ContentEnd{0};
  qsizetype End{0};
};

// Position of the last line break of text, or -1.
qsizetype LastLineBreak(QStringView text)
{
  return std::max(text.lastIndexOf(u'\n'), text.lastIndexOf(u'\r'));
}

// The next tag at or after from: lazy, so the first closer after at least one content character
// ends it; an opener without a closer on its line is skipped.
TTagMatch NextTag(const QString& text, qsizetype from, const QString& opener, const QString& closer)
{
  for (qsizetype at = text.indexOf(opener, from); at >= 0;) {
    const qsizetype contentStart = at + opener.size();
    const qsizetype close = text.indexOf(closer, contentStart + 1);
    if (close < 0)
      return {};
    const qsizetype lineBreak = LastLineBreak(QStringView(text).mid(contentStart, close - contentStart));
    if (lineBreak < 0)
      return {at, contentStart, close, close + closer.size()};
    // Every opener before that line break meets the same closer across it: skip them all, which
    // keeps a scan of many unclosed openers linear.
    at = text.indexOf(opener, std::max(at + 1, contentStart + lineBreak - opener.size() + 1));
  }
  return {};
}

} // namespace

ETagValueTooLong::ETagValueTooLong(qsizetype maxLength)
  : EVantrelError(QStringLiteral("A value is longer than %1 characters").arg(maxLength))
{
}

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

namespace {

// One pass that builds the result: each tag becomes the text its content looks up, or stays as it
// is when the lookup has none.
QString SubstituteTags(const QString& text, const QString& opener, const QString& closer,
                       const std::function<const QString*(const QString&)>& lookup, qsizetype maxLength)
{
  QString result;
  qsizetype copied = 0;
  // The length the result reaches, counted before anything is copied into it.
  qsizetype length = text.size();
  for (TTagMatch m = NextTag(text, 0, opener, closer); m.Start >= 0; m = NextTag(text, m.End, opener, closer)) {
    const QString* value = lookup(text.mid(m.ContentStart, m.ContentEnd - m.ContentStart));
    if (!value)
      continue;
    length += value->size() - (m.End - m.Start);
    if (length > maxLength)
      throw ETagValueTooLong(maxLength);
    result += QStringView(text).mid(copied, m.Start - copied);
    result += *value;
    copied = m.End;
  }
  result += QStringView(text).mid(copied);
  return result;
}

} // namespace

QString ReplaceTags(const QString& text, const QString& opener, const QString& closer,
                    const std::function<QString(const QString&)>& valueOf, qsizetype maxLength)
{
  QHash<QString, qsizetype> order;
  QStringList values;
  for (const QString& content : TagContents(text, opener, closer))
    if (!order.contains(content)) {
      order.insert(content, values.size());
      values << valueOf(content);
      if (values.back().size() > maxLength)
        throw ETagValueTooLong(maxLength);
    }
  // A value may hold the tags of later contents: from the last content back, each value takes the
  // final texts of the later ones, as replacing content after content over the whole text would.
  for (qsizetype i = values.size() - 1; i >= 0; --i)
    values[i] = SubstituteTags(values[i], opener, closer, [&](const QString& content) -> const QString* {
      const qsizetype k = order.value(content, -1);
      return k > i ? &values[k] : nullptr;
    }, maxLength);
  return SubstituteTags(
    text, opener, closer, [&](const QString& content) { return &values[order.value(content)]; }, maxLength);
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
