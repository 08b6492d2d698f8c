#pragma once

#include <QByteArray>
#include <QList>

// Code 128 and GS1-128 from a text in the escape language ("&A;", "&B;", "&C;", "&S;", "&1;" to "&4;",
// "&FNC1;"), with the automatic choice of code sets.
class TCode128 {
public:
  // The code set a symbol starts in; Auto splits the text into runs of the cheapest sets.
  enum class TSet { Auto, A, B, C };

  // Symbol values: the start, every data, switch, shift and function value, and the check value.
  // Raises "Invalid Barcode" when the text has no value in its set or holds no data.
  static QList<int> Values(const QByteArray& text, TSet set, bool gs1);
  // Module string of the values followed by the stop pattern.
  static QByteArray Modules(const QList<int>& values);
  // Human-readable text: the function escapes "&1;" to "&4;" removed.
  static QByteArray TextReal(const QByteArray& text);

  // The text with explicit set escapes inserted run by run.
  static QByteArray SplitCode128Auto(const QByteArray& text);
  // The text without "&A;", "&B;", "&C;" and "&S;".
  static QByteArray StripCode128Escapes(const QByteArray& text);

private:
  enum class TClass { A, B, Both, C };

  struct TToken {
    qsizetype Length{0};
    char Escape{0}; // upper-case escape letter or digit; 0 for data
  };

  struct TAutoRun {
    qsizetype Length{0};
    TSet Set{TSet::B};
  };

  class TWriter;

  static TToken NextCode128Token(QByteArrayView text, qsizetype pos, TSet set);
  static bool IsCode128CRun(QByteArrayView text, qsizetype pos, qsizetype& length);
  static TClass ClassAt(QByteArrayView text, qsizetype pos);
  static TAutoRun NextCode128AutoRun(QByteArrayView text, qsizetype pos);
  // Each run of the automatic split: the escape letter that starts it (0 for none) and its text.
  template <class F> static void ForEachAutoRun(QByteArrayView plain, F&& f);
};
