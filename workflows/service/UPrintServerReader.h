#pragma once

#include <QByteArray>
#include <QString>

// Collects the bytes of one print-service request, however TCP splits them: the request is complete
// when one JSON object has arrived (braces balanced outside strings). Bytes after it are ignored.
class TPrintRequestReader {
public:
  enum class TState { Incomplete, Complete, NotObject, TooLarge };

  static constexpr qsizetype KMaxRequestBytes = 1024 * 1024;

  TState Append(const QByteArray& bytes);
  TState State() const { return FState; }
  // The bytes received so far (up to the object's end once complete), decoded as UTF-8.
  QString Text() const { return QString::fromUtf8(FBytes); }
  qsizetype Size() const { return FBytes.size(); }
  // Whether the bytes are well-formed UTF-8; a request that is not is refused whole.
  bool IsUtf8() const;

private:
  void Scan(char c);

  QByteArray FBytes;
  TState FState{TState::Incomplete};
  bool FStarted{false};
  bool FInString{false};
  bool FEscaped{false};
  int FDepth{0};
};
