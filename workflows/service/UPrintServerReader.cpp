#include "workflows/service/UPrintServerReader.h"

#include <QStringDecoder>

namespace {

// White space and control characters before the object are skipped, as the request text is trimmed.
bool IsBlank(char c)
{
  return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

TPrintRequestReader::TState TPrintRequestReader::Append(const QByteArray& bytes)
{
  // Braces and quotes are ASCII and never part of a UTF-8 sequence, so bytes can be scanned as they come.
  for (const char c : bytes) {
    if (FState != TState::Incomplete)
      break;
    if (FBytes.size() >= KMaxRequestBytes) {
      FState = TState::TooLarge;
      break;
    }
    FBytes.append(c);
    Scan(c);
  }
  return FState;
}

void TPrintRequestReader::Scan(char c)
{
  if (!FStarted) {
    if (IsBlank(c))
      return;
    FStarted = true;
    if (c != '{') {
      FState = TState::NotObject;
      return;
    }
  }
  if (FInString) {
    if (FEscaped)
      FEscaped = false;
    else if (c == '\\')
      FEscaped = true;
    else if (c == '"')
      FInString = false;
    return;
  }
  if (c == '"')
    FInString = true;
  else if (c == '{' || c == '[')
    ++FDepth;
  else if (c == '}' || c == ']') {
    --FDepth;
    if (FDepth <= 0)
      FState = TState::Complete;
  }
}

bool TPrintRequestReader::IsUtf8() const
{
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString text = decoder.decode(FBytes);
  return !decoder.hasError();
}
