#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

#include "model/ULength.h"

// Stands for one blank at the start or end of a stored list line, which XML would otherwise lose.
inline constexpr char16_t KEdgeBlankMarker[] = u"[#{32}#]";

QString EncodeSpaces(const QString& S);
QString DecodeSpaces(const QString& S);
QByteArray WideToUtf8(const QString& W);
QString Utf8ToWide(const QByteArray& S);

// Text forms of values shared by every file: lengths in the shortest decimal form with the user's
// decimal separator; read with either separator, so that labels move between locales.
QString LengthToStr(TLength value);
// Lengths read from files and requests: 0 for a text that is no length, clamped to ten metres
// either way.
TLength StrToLength(const QString& text);
// False for a text that is no length (and for lengths beyond any label); value then stays.
bool TryStrToLength(const QString& text, TLength& value);
constexpr TLength KMaxReadLength = 10000_mm;
// Other numbers read from files and requests that size output: clamped into these ranges.
constexpr int KMinDpi = 50;
constexpr int KMaxDpi = 2400;
constexpr int KMaxCellCount = 1000;  // label rows or columns of a sheet
constexpr int KMaxSNLen = 100;
constexpr int KMaxModulePixels = 100;  // dots per module of a two-dimensional symbol
constexpr TLength KMaxFontLength = 1000_mm;  // font sizes and character or line spacing, either way

// Date-times are days since 1899-12-30 with the time as fraction, written "%.16f" in the locale form.
QString DateTimeToStr(double days);
double StrToDateTimeNum(const QString& text);

// One element of an XML document; the accessors act on its direct children, whose names are the keys.
class TXmlNode {
public:
  TXmlNode() = default;
  explicit TXmlNode(pugi::xml_node node) : FNode(node) {}

  bool IsNull() const { return !FNode; }
  explicit operator bool() const { return static_cast<bool>(FNode); }
  pugi::xml_node Raw() const { return FNode; }

  QString Name() const;
  QString Value() const;
  void SetValue(const QString& value);
  int NodeCount() const;
  TXmlNode Nodes(int index) const;
  QList<TXmlNode> Children() const;
  TXmlNode NodeNew(const QString& name);
  // Deep copies of another node (of any document): as the last child, or right after a child of this
  // node (the first child when after is null).
  TXmlNode AppendCopy(const TXmlNode& source);
  TXmlNode InsertCopyAfter(const TXmlNode& source, const TXmlNode& after);
  // The attributes and every child node of another node copied in, in order.
  void CopyChildrenOf(const TXmlNode& source);
  // The node written as XML without any layout, so that it reads back exactly.
  QByteArray RawXml() const;
  // Depth-first search of the whole subtree (the node itself excluded) for the first element of a name.
  TXmlNode FindNode(const QString& name) const;

  QString vecGetSonValue(const QString& AName, const QString& Default = QString()) const;
  void vecSetSonValue(const QString& AName, const QString& AValue);
  void vecGetSonStrList(const QString& AName, QStringList& alist) const;
  void vecSetSonStrList(const QString& AName, const QStringList& alist, int cnt = 0);
  void vecGetSonCurrList(const QString& AName, QList<TLength>& alist) const;
  void vecSetSonCurrList(const QString& AName, const QList<TLength>& alist);
  void vecSetSonStrArray(const QString& AName, const QStringList& aArray);
  TXmlNode vecFindNode(const QString& NodeName) const;

  // A text kept exactly: one that XML cannot hold as it is (a NUL, nothing but blanks and line breaks,
  // a lone surrogate) is written as far as XML holds it under the key, and whole under the key with
  // "Utf16" appended, as its UTF-16 code units (little-endian) in Base64; the reader prefers that key.
  QString GetSonExact(const QString& AName, const QString& Default = QString()) const;
  void SetSonExact(const QString& AName, const QString& AValue);

  // Typed forms over vecGetSonValue / vecSetSonValue.
  bool GetSonBool(const QString& AName, bool Default = false) const;
  void SetSonBool(const QString& AName, bool AValue);
  int GetSonInt(const QString& AName, int Default = 0) const;
  // A number that sizes text, bitmaps or loops: clamped into [lo, hi] when read.
  int GetSonIntIn(const QString& AName, int Default, int lo, int hi) const;
  void SetSonInt(const QString& AName, int AValue);
  int64_t GetSonInt64(const QString& AName, int64_t Default = 0) const;
  void SetSonInt64(const QString& AName, int64_t AValue);
  TLength GetSonLength(const QString& AName) const;
  // The default for a missing key or a text that is no number.
  TLength GetSonLength(const QString& AName, TLength Default) const;
  void SetSonLength(const QString& AName, TLength AValue);
  double GetSonDateTime(const QString& AName) const;
  void SetSonDateTime(const QString& AName, double AValue);

private:
  pugi::xml_node FindChild(const QByteArray& name) const;

  pugi::xml_node FNode;
};
