#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <limits>

#include "platform/UError.h"

// An expansion that would pass its length limit; callers that know whose value it is say so.
class ETagValueTooLong : public EVantrelError {
public:
  explicit ETagValueTooLong(qsizetype maxLength);
};

// The scanner under every variable tag: a tag is an opener, a content of at least one character on
// one line and the first closer after it.

bool HasTag(const QString& text, const QString& opener, const QString& closer);
// The contents of the tags from left to right, duplicates included.
QStringList TagContents(const QString& text, const QString& opener, const QString& closer);
// For each content in order: its value, computed then, replaces every occurrence of the exact tag
// text, inserted literally (a later duplicate finds nothing left). Linear in the text and values; a
// result or value that would pass maxLength characters raises ETagValueTooLong before it is built.
QString ReplaceTags(const QString& text, const QString& opener, const QString& closer,
                    const std::function<QString(const QString&)>& valueOf,
                    qsizetype maxLength = std::numeric_limits<qsizetype>::max());
// Rewrites each tag in one left-to-right pass; the content's new text goes between opener and closer.
QString RewriteTags(const QString& text, const QString& opener, const QString& closer,
                    const std::function<QString(const QString&)>& newContent);

// Pieces of texts, positions 0-based: a start before the first character starts there with the full
// length, a start past the end or a negative length gives an empty text, a length past the end stops
// at the end.
QString TextPiece(const QString& s, int start, int length);
QString TextPieceFrom(const QString& s, int start);
// The first k characters; none for k <= 0.
QString TextLeft(const QString& s, int k);
// An integer argument of a tag; anything that is no integer counts as 0.
int TagArgInt(const QString& text);
