#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "model/UXmlNode.h"

// Alphabet arithmetic: a serial's value is a text whose characters are digits of its alphabet (a
// digit's value is its index, the base the alphabet's length). Characters are whole code points (an
// emoji is one digit) and values count at any width. A character outside the alphabet, or an
// alphabet of fewer than two characters, throws EVantrelError("GetSNValue, 非法字符").
// The value as a number, held at the 64-bit maximum.
uint64_t SNTextToNum(const QString& text, const QString& alphabet);
QString NumToSNText(const QString& alphabet, uint64_t value);
// The value moved by a signed step; nothing when it would fall below zero.
std::optional<QString> IncSNText(const QString& text, int64_t step, const QString& alphabet);
// Compares the values, in the alphabet's order of digits.
int CompareSNText(const QString& a, const QString& b, const QString& alphabet);
// The largest value of count digits, held at the 64-bit maximum.
uint64_t SNMaxValue(const QString& alphabet, int count);
// Steps left before the value outgrows SNLen digits (counting up) or reaches zero (counting down),
// held at the 64-bit maximum; none for a step of 0, which would never move.
uint64_t SNLeftCount(const QString& text, const QString& alphabet, int SNLen, int step, bool LastJump4);
// The characters of a text (code points).
qsizetype SNTextLength(const QString& text);
// Every character of the text is one of the alphabet's.
bool SNInAlphabet(const QString& text, const QString& alphabet);
// The text left-padded with the pad character to length characters (never cut).
QString PadSNText(const QString& text, int length, const QString& pad);
QString SortUniqueChars(const QString& text);
QString SortCommaList(const QString& text);
// Three base-36 digits; defined for 0 to 46655.
QString IntToBase36_3(int n);

// A named serial number that advances as labels print.
class TLabelSN {
public:
  explicit TLabelSN(const QString& aName = QString()) : Name(aName) {}
  virtual ~TLabelSN() = default;

  // Writes and reads its own keys inside its node of the label file.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  void SaveCur() { ValueCur_o = ValueCur; }
  void LoadCur() { ValueCur = ValueCur_o; }
  // The alphabet of the style; for styles 0 to 3 never CharsUsed, whatever it holds.
  QString Alphabet() const;
  // The first character of the alphabet, as a text (a character beyond the BMP takes two units).
  QString PadChar() const;
  // ValueCur left-padded to SNLen (never cut).
  QString PaddedCur() const;
  // Past the last value in the step's direction, or run out of the alphabet, with ActionEnd 0.
  bool IsEnd() const;
  void NextValue(int nCnt);
  bool CheckSNValue(const QString& sCur) const;
  // Past ValueLast in the step's direction, or run out of the alphabet.
  bool IsPastLast() const;

  QString Name;
  QString Prefix;
  QString Suffix;
  int SNLen{5};
  QString ValueFirst{QStringLiteral("1")};
  int ValueStep{1};
  QString ValueLast{QStringLiteral("999")};
  QString ValueCur{QStringLiteral("1")};
  int ActionEnd{0};
  bool LastJump4{false};
  int Style{0};
  QString CharsUsed;
  QString ValueCur_o;
  int IsUsed{0};

private:
  std::optional<QString> Stepped(const QString& from, int64_t amount) const;

  // The value from which a step would have left the alphabet's range; the serial has ended there
  // for as long as ValueCur still holds it.
  std::optional<QString> FRunOutAt;
};
