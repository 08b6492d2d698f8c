#include "formats/UDataTable.h"


#include <QLocale>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <memory>
#include <utility>

#include "formats/UZipText.h"
#include "platform/UError.h"

namespace {

constexpr char KSignature[] = "Ver";
constexpr double KStreamVersion = 1.91;
constexpr qint16 KTypeInteger = 3;
constexpr qint16 KTypeWideText = 20;
// What the stream is handed on in while it is written.
constexpr qsizetype KPiece = 64 * 1024;
// The header before the records, which the table's bytes do not count: far more than ours takes.
constexpr qsizetype KStreamHeaderRoom = 64 * 1024;
// A stream names our 23 fields; far more is no stream of ours.
constexpr qint32 KMaxStoredFields = 1024;
// A record kept takes a value of every field of the table, however few bytes the stream spent on it.
// Our own streams spend at least a byte a field, about 1/24 of what the record then takes; memory
// beyond a small table must be paid for by stream bytes in that proportion.
constexpr qsizetype KFreeRecordMemory = qsizetype(64) << 20;
constexpr qsizetype KMemoryPerStreamByte = 32;

// The stream's bytes of a value: an integer's flag and number, a null text's flag, a text's flag,
// length and UTF-16 units.
constexpr qsizetype KIntegerBytes = 5;
constexpr qsizetype KNullTextBytes = 1;
constexpr qsizetype TextBytes(qsizetype units) { return 5 + 2 * units; }
// The print time is counted at its largest: marking a record printed never makes the table larger.
constexpr int KPrintTimeField = 22;
constexpr qsizetype MarkBytes(qsizetype bytes) { return std::max(bytes, TextBytes(30)); }

[[noreturn]] void TooManyRecords()
{
  throw EVantrelError(QStringLiteral("The data table holds at most %1 records").arg(QLocale(QLocale::English).toString(TDataTable::KMaxRecords)));
}

[[noreturn]] void TooManyBytes()
{
  throw EVantrelError(QStringLiteral("The data table holds at most %1 MiB").arg(TDataTable::KMaxStreamBytes >> 20));
}

// The UTF-16 units of UTF-8 text: one per character, two for those beyond the BMP.
qsizetype Utf16Units(const char* text, qsizetype size)
{
  qsizetype units = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const uchar c = uchar(text[i]);
    units += ((c & 0xC0) != 0x80) + (c >= 0xF0);
  }
  return units;
}

std::vector<TDataTable::TFieldDef> MakeFieldDefs()
{
  using T = TDataTable::TFieldType;
  std::vector<TDataTable::TFieldDef> defs{{"id", T::Integer, 4}};
  for (int i = 1; i <= 20; ++i)
    defs.push_back({QStringLiteral("field%1").arg(i), T::WideText, 100});
  defs.push_back({"print_cnt", T::Integer, 4});
  defs.push_back({"print_time", T::WideText, 30});
  return defs;
}

// Little-endian writer of the memory-table stream.
class TStreamWriter {
public:
  void Bytes(const void* data, size_t size) { FOut.append(static_cast<const char*>(data), qsizetype(size)); }
  void Int8(quint8 v) { FOut.append(char(v)); }
  void Int16(qint16 v)
  {
    const qint16 le = qToLittleEndian(v);
    Bytes(&le, sizeof le);
  }
  void Int32(qint32 v)
  {
    const qint32 le = qToLittleEndian(v);
    Bytes(&le, sizeof le);
  }
  void Double(double v)
  {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    bits = qToLittleEndian(bits);
    Bytes(&bits, sizeof bits);
  }
  QByteArray& Result() { return FOut; }

private:
  QByteArray FOut;
};

[[noreturn]] void Damaged()
{
  throw EVantrelError("Data table stream is damaged");
}

// Where a stream's bytes come from, in order: up to size bytes into out, 0 only at the end.
using TByteSource = std::function<qsizetype(char* out, qsizetype size)>;

// Reader of the same stream, holding a window of it only, so that an inflating stream is read while it
// inflates; running past the end means a damaged stream.
class TStreamReader {
public:
  explicit TStreamReader(TByteSource source) : FSource(std::move(source)), FBuffer(KWindow, Qt::Uninitialized) {}
  bool AtEnd() { return !Fill(1); }
  qsizetype Position() const { return FConsumed + FPos; }
  void Skip(qsizetype size)
  {
    if (size < 0) Damaged();
    while (size > 0) {
      if (!Fill(1)) Damaged();
      const qsizetype n = std::min(size, FEnd - FPos);
      FPos += n;
      size -= n;
    }
  }
  QByteArray Bytes(qsizetype size)
  {
    if (size < 0) Damaged();
    QByteArray bytes;
    while (bytes.size() < size) {
      if (!Fill(1)) Damaged();
      const qsizetype n = std::min(size - bytes.size(), FEnd - FPos);
      bytes.append(FBuffer.constData() + FPos, n);
      FPos += n;
    }
    return bytes;
  }
  quint8 Int8() { return quint8(*Take(1)); }
  qint16 Int16() { return qFromLittleEndian<qint16>(Take(2)); }
  qint32 Int32() { return qFromLittleEndian<qint32>(Take(4)); }
  double Double()
  {
    const quint64 bits = qFromLittleEndian<quint64>(Take(8));
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // UTF-16 text of the given length, appended to utf8 as UTF-8; a lone surrogate becomes U+FFFD.
  void Utf16ToUtf8(qsizetype units, QByteArray& utf8)
  {
    while (units-- > 0) {
      char32_t c = qFromLittleEndian<quint16>(Take(2));
      if (QChar::isHighSurrogate(c) && units > 0 && QChar::isLowSurrogate(qFromLittleEndian<quint16>(Peek(2)))) {
        c = QChar::surrogateToUcs4(char16_t(c), qFromLittleEndian<quint16>(Take(2)));
        --units;
      } else if (QChar::isSurrogate(c)) {
        c = QChar::ReplacementCharacter;
      }
      AppendUtf8(c, utf8);
    }
  }

private:
  static constexpr qsizetype KWindow = 64 * 1024;
  static void AppendUtf8(char32_t c, QByteArray& utf8)
  {
    if (c < 0x80) {
      utf8.append(char(c));
    } else if (c < 0x800) {
      utf8.append(char(0xC0 | (c >> 6))).append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      utf8.append(char(0xE0 | (c >> 12))).append(char(0x80 | ((c >> 6) & 0x3F))).append(char(0x80 | (c & 0x3F)));
    } else {
      utf8.append(char(0xF0 | (c >> 18))).append(char(0x80 | ((c >> 12) & 0x3F)));
      utf8.append(char(0x80 | ((c >> 6) & 0x3F))).append(char(0x80 | (c & 0x3F)));
    }
  }
  // At least need bytes in the window; false when the stream ends first.
  bool Fill(qsizetype need)
  {
    if (FEnd - FPos >= need) return true;
    std::memmove(FBuffer.data(), FBuffer.constData() + FPos, size_t(FEnd - FPos));
    FConsumed += FPos;
    FEnd -= FPos;
    FPos = 0;
    while (FEnd < need) {
      const qsizetype n = FSource(FBuffer.data() + FEnd, KWindow - FEnd);
      if (n == 0) return false;
      FEnd += n;
    }
    return true;
  }
  const char* Peek(qsizetype size)
  {
    if (!Fill(size)) Damaged();
    return FBuffer.constData() + FPos;
  }
  const char* Take(qsizetype size)
  {
    const char* at = Peek(size);
    FPos += size;
    return at;
  }

  TByteSource FSource;
  QByteArray FBuffer;
  qsizetype FPos{0};
  qsizetype FEnd{0};
  qsizetype FConsumed{0};  // bytes dropped from the window's front
};

struct TStoredField {
  qint16 Type;
  int Target;  // our field index, -1 when the stream holds a field we do not know
};

// Reads one stored value into record rec of the column, or over it without a column.
void LoadValue(TStreamReader& in, qint16 type, TDataTable::TColumn* column, qsizetype rec, QByteArray& scratch)
{
  const bool present = in.Int8() != 0;
  if (type == KTypeInteger) {
    const qint32 v = in.Int32();
    if (column && present) column->SetInteger(rec, v);
    return;
  }
  if (!present) return;
  const qint32 len = in.Int32();
  if (len < 0) Damaged();
  if (!column) {
    in.Skip(qsizetype(len) * 2);
    return;
  }
  scratch.clear();
  in.Utf16ToUtf8(len, scratch);
  column->SetText(rec, scratch);
}

// Walks over one stored value without keeping it: the UTF-16 units of its text (0 for a number), -1
// for a null value.
qsizetype SkipValue(TStreamReader& in, qint16 type)
{
  const bool present = in.Int8() != 0;
  if (type == KTypeInteger) {
    in.Skip(4);
    return present ? 0 : -1;
  }
  if (!present) return -1;
  const qint32 len = in.Int32();
  if (len < 0) Damaged();
  in.Skip(qsizetype(len) * 2);
  return len;
}

std::vector<TStoredField> ReadStoredFields(TStreamReader& in)
{
  if (in.Bytes(3) != QByteArray(KSignature)) Damaged();
  in.Double();
  const qint32 count = in.Int32();
  if (count < 0 || count > KMaxStoredFields) Damaged();
  std::vector<TStoredField> stored;
  for (qint32 i = 0; i < count; ++i) {
    in.Int32();
    const qint16 type = in.Int16();
    const qint16 nameLen = in.Int16();
    if ((type != KTypeInteger && type != KTypeWideText) || nameLen < 1) Damaged();
    const QString name = QString::fromLocal8Bit(in.Bytes(nameLen).chopped(1));
    stored.push_back({type, TDataTable::FieldIndex(name)});
  }
  return stored;
}

// The records that the bytes of a stream's records may hold.
qsizetype RecordsAllowed(qsizetype recordBytes)
{
  const qsizetype perRecord = qsizetype(TDataTable::FieldDefs().size() * 2 * sizeof(quint32) + 2 * sizeof(int));
  return std::min(qsizetype(TDataTable::KMaxRecords), (KFreeRecordMemory + KMemoryPerStreamByte * recordBytes) / perRecord);
}

struct TStreamCount {
  qsizetype Records{0};
  qsizetype Bytes{0};  // as the table counts them
};

bool IsIntegerField(int fieldIndex)
{
  return TDataTable::FieldDefs()[size_t(fieldIndex)].Type == TDataTable::TFieldType::Integer;
}

// The bytes a record takes of the fields that the stream does not hold: null values.
qsizetype MissingFieldBytes(const std::vector<TStoredField>& stored)
{
  qsizetype bytes = 0;
  for (int f = 0; f < TDataTable::FieldCount(); ++f) {
    if (std::any_of(stored.begin(), stored.end(), [f](const TStoredField& sf) { return sf.Target == f; })) continue;
    bytes += f == KPrintTimeField ? MarkBytes(KNullTextBytes) : IsIntegerField(f) ? KIntegerBytes : KNullTextBytes;
  }
  return bytes;
}

// Checks every record of the stream and counts them and their bytes, keeping none: a stream is
// refused before any record is kept, as soon as it holds more than a table may.
TStreamCount CountRecords(TStreamReader& in, const std::vector<TStoredField>& stored)
{
  // Without fields a record takes no bytes, so the bytes after the header could never be read.
  if (stored.empty() && !in.AtEnd()) throw EVantrelError("Data table stream is damaged: it has no fields");
  const qsizetype recordsAt = in.Position();
  const qsizetype missing = MissingFieldBytes(stored);
  TStreamCount count;
  while (!in.AtEnd()) {
    if (++count.Records > TDataTable::KMaxRecords)
      throw EVantrelError(QStringLiteral("Data table stream is too large: it holds more than %1 records")
                              .arg(QLocale(QLocale::English).toString(TDataTable::KMaxRecords)));
    count.Bytes += missing;
    for (const TStoredField& sf : stored) {
      const qsizetype units = SkipValue(in, sf.Type);
      if (sf.Target < 0) continue;
      const qsizetype bytes = IsIntegerField(sf.Target) ? KIntegerBytes : units < 0 ? KNullTextBytes : TextBytes(units);
      count.Bytes += sf.Target == KPrintTimeField ? MarkBytes(bytes) : bytes;
    }
    if (count.Bytes > TDataTable::KMaxStreamBytes)
      throw EVantrelError(QStringLiteral("Data table stream is too large: it holds more than %1 MiB")
                              .arg(TDataTable::KMaxStreamBytes >> 20));
  }
  if (count.Records > RecordsAllowed(in.Position() - recordsAt)) throw EVantrelError("Data table stream is too large");
  return count;
}

struct TLoadedRecords {
  std::vector<TDataTable::TColumn> Columns;
  TStreamCount Count;
};

// The stream's records read twice from sources that makeSource gives: counted first, then kept.
TLoadedRecords LoadRecords(const std::function<TByteSource()>& makeSource)
{
  TStreamCount count;
  {
    TStreamReader in(makeSource());
    count = CountRecords(in, ReadStoredFields(in));
  }
  TStreamReader in(makeSource());
  const std::vector<TStoredField> stored = ReadStoredFields(in);
  std::vector<TDataTable::TColumn> columns(TDataTable::FieldDefs().size());
  QByteArray scratch;
  for (qsizetype r = 0; r < count.Records; ++r)
    for (const TStoredField& sf : stored)
      LoadValue(in, sf.Type, sf.Target >= 0 ? &columns[size_t(sf.Target)] : nullptr, r, scratch);
  return {std::move(columns), count};
}

// The bytes of the longest start of a UTF-8 text that holds at most units UTF-16 units, no character cut.
qsizetype Utf8Prefix(QByteArrayView text, qsizetype units)
{
  qsizetype pos = 0;
  while (pos < text.size()) {
    const uchar lead = uchar(text[pos]);
    const qsizetype bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    units -= lead >= 0xF0 ? 2 : 1;
    if (units < 0) break;
    pos = std::min(pos + bytes, text.size());
  }
  return pos;
}

void WriteValue(TStreamWriter& out, TDataTable::TFieldType type, const QVariant& value)
{
  const bool present = !value.isNull();
  out.Int8(present ? 1 : 0);
  if (type == TDataTable::TFieldType::Integer) {
    out.Int32(present ? value.toInt() : 0);
    return;
  }
  if (!present) return;
  const QString text = value.toString();
  out.Int32(qint32(text.size()));
  for (QChar c : text) {
    const quint16 le = qToLittleEndian(c.unicode());
    out.Bytes(&le, sizeof le);
  }
}

int CompareValues(const QVariant& a, const QVariant& b)
{
  if (a.isNull() || b.isNull()) return int(b.isNull()) - int(a.isNull());
  if (a.typeId() == QMetaType::Int && b.typeId() == QMetaType::Int) return (a.toInt() > b.toInt()) - (a.toInt() < b.toInt());
  return a.toString().compare(b.toString());
}

} // namespace

const std::vector<TDataTable::TFieldDef>& TDataTable::FieldDefs()
{
  static const std::vector<TFieldDef> defs = MakeFieldDefs();
  return defs;
}

int TDataTable::FieldIndex(const QString& name)
{
  const auto& defs = FieldDefs();
  for (size_t i = 0; i < defs.size(); ++i)
    if (defs[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

int TDataTable::CheckedFieldIndex(const QString& name) const
{
  const int index = FieldIndex(name);
  if (index < 0) throw EVantrelError(QStringLiteral("Field '%1' not found").arg(name));
  return index;
}

namespace {

// A value's header: 0 for null, (zigzag << 1) | 1 for an integer, (length + 1) << 1 for a text whose
// UTF-8 follows.
// The header written into out; its bytes.
int WriteVarint(char* out, quint64 v)
{
  int n = 0;
  for (; v >= 0x80; v >>= 7)
    out[n++] = char(v | 0x80);
  out[n++] = char(v);
  return n;
}

quint64 ReadVarint(const char*& p)
{
  quint64 v = 0;
  for (int shift = 0;; shift += 7) {
    const uchar b = uchar(*p++);
    v |= quint64(b & 0x7F) << shift;
    if (b < 0x80) return v;
  }
}

// The text's bytes after a header; 0 for a null or an integer.
qsizetype PayloadBytes(quint64 header)
{
  return header & 1 ? 0 : header == 0 ? 0 : qsizetype(header >> 1) - 1;
}

} // namespace

qsizetype TDataTable::TColumn::After(qsizetype pos) const
{
  const char* p = FData.data() + pos;
  const quint64 header = ReadVarint(p);
  return (p - FData.data()) + PayloadBytes(header);
}

qsizetype TDataTable::TColumn::ValueAt(qsizetype rec) const
{
  qsizetype pos = FBlocks[size_t(rec / KBlock)];
  for (qsizetype i = rec % KBlock; i > 0; --i)
    pos = After(pos);
  return pos;
}

qsizetype TDataTable::TColumn::BlockEnd(qsizetype block) const
{
  qsizetype pos = FBlocks[size_t(block)];
  for (qsizetype i = std::min(KBlock, FCount - block * KBlock); i > 0; --i)
    pos = After(pos);
  return pos;
}

QVariant TDataTable::TColumn::Value(qsizetype rec, bool integer) const
{
  if (rec >= Count()) return {};
  const char* p = FData.data() + ValueAt(rec);
  const quint64 header = ReadVarint(p);
  if (header == 0) return {};
  if (integer) {
    const quint32 zigzag = quint32(header >> 1);
    return QVariant(qint32((zigzag >> 1) ^ (0u - (zigzag & 1))));
  }
  return QString::fromUtf8(p, PayloadBytes(header));
}

qsizetype TDataTable::TColumn::StreamBytes(qsizetype rec, bool integer) const
{
  if (integer) return KIntegerBytes;
  if (rec >= Count()) return KNullTextBytes;
  const char* p = FData.data() + ValueAt(rec);
  const quint64 header = ReadVarint(p);
  return header == 0 ? KNullTextBytes : TextBytes(Utf16Units(p, PayloadBytes(header)));
}

void TDataTable::TColumn::SetNull(qsizetype rec)
{
  if (rec < Count()) Put(rec, 0, {});
}

void TDataTable::TColumn::SetInteger(qsizetype rec, qint32 value)
{
  const quint32 zigzag = (quint32(value) << 1) ^ quint32(value >> 31);
  Put(rec, (quint64(zigzag) << 1) | 1, {});
}

void TDataTable::TColumn::SetText(qsizetype rec, QByteArrayView utf8)
{
  Put(rec, quint64(utf8.size() + 1) << 1, utf8);
}

quint32 TDataTable::TColumn::AppendBytes(QByteArrayView bytes)
{
  if (qsizetype(FData.size()) + bytes.size() > qsizetype(std::numeric_limits<quint32>::max()))
    throw EVantrelError("Data table is too large");
  const quint32 start = quint32(FData.size());
  FData.append(bytes.data(), size_t(bytes.size()));
  return start;
}

void TDataTable::TColumn::AppendValue(QByteArrayView header, QByteArrayView text)
{
  if (qsizetype(FData.size()) + header.size() + text.size() > qsizetype(std::numeric_limits<quint32>::max()))
    throw EVantrelError("Data table is too large");
  if (FCount % KBlock == 0) FBlocks.push_back(quint32(FData.size()));
  FData.append(header.data(), size_t(header.size())).append(text.data(), size_t(text.size()));
  FLive += header.size() + text.size();
  ++FCount;
}

void TDataTable::TColumn::TailToEnd()
{
  if (FCount % KBlock == 0) return;
  const qsizetype block = FCount / KBlock;
  const qsizetype start = FBlocks[size_t(block)];
  const qsizetype end = BlockEnd(block);
  if (end == qsizetype(FData.size())) return;
  const QByteArray bytes(FData.data() + start, end - start);
  FBlocks[size_t(block)] = AppendBytes(bytes);
  DropGarbage();
}

// A record past the stored ones is appended, nulls before it; a stored one's block is written again,
// in place when it is the buffer's last or keeps its size, else at the end, its old bytes left behind.
void TDataTable::TColumn::Put(qsizetype rec, quint64 header, QByteArrayView text)
{
  char head[10];
  const QByteArrayView headBytes(head, WriteVarint(head, header));
  if (rec >= FCount) {
    TailToEnd();
    while (FCount < rec)
      AppendValue(QByteArrayView("\0", 1), {});
    AppendValue(headBytes, text);
    return;
  }
  QByteArray encoded = headBytes.toByteArray();
  encoded.append(text);
  const qsizetype block = rec / KBlock;
  const qsizetype start = FBlocks[size_t(block)];
  const qsizetype begin = ValueAt(rec);
  const qsizetype end = After(begin);
  const qsizetype blockEnd = BlockEnd(block);
  if (encoded.size() == end - begin) {
    std::memcpy(FData.data() + begin, encoded.data(), size_t(encoded.size()));
    return;
  }
  if (blockEnd == qsizetype(FData.size())) {
    FData.replace(size_t(begin), size_t(end - begin), encoded.data(), size_t(encoded.size()));
    FLive += encoded.size() - (end - begin);
    return;
  }
  QByteArray bytes;
  bytes.reserve(blockEnd - start - (end - begin) + encoded.size());
  bytes.append(FData.data() + start, begin - start).append(encoded).append(FData.data() + end, blockEnd - end);
  FBlocks[size_t(block)] = AppendBytes(bytes);
  FLive += encoded.size() - (end - begin);
  DropGarbage();
}

// Edits of stored records leave old blocks behind; they are dropped once they are most of the buffer.
void TDataTable::TColumn::DropGarbage()
{
  const qsizetype garbage = qsizetype(FData.size()) - FLive;
  if (garbage > (qsizetype(1) << 20) && garbage > FLive) Compact();
}

void TDataTable::TColumn::Compact()
{
  std::string data;
  data.reserve(size_t(FLive));
  for (qsizetype block = 0; block < qsizetype(FBlocks.size()); ++block) {
    const qsizetype start = FBlocks[size_t(block)];
    const qsizetype end = BlockEnd(block);
    FBlocks[size_t(block)] = quint32(data.size());
    data.append(FData.data() + start, size_t(end - start));
  }
  FData = std::move(data);
}

void TDataTable::TColumn::Truncate(qsizetype rec)
{
  if (rec >= FCount) return;
  // The blocks past the one that keeps rec's start are dropped, last first, so that those at the
  // buffer's end give their bytes back.
  const qsizetype kept = (rec + KBlock - 1) / KBlock;
  for (qsizetype block = qsizetype(FBlocks.size()) - 1; block >= kept; --block) {
    const qsizetype start = FBlocks[size_t(block)];
    const qsizetype end = BlockEnd(block);
    FLive -= end - start;
    if (end == qsizetype(FData.size())) FData.resize(size_t(start));
    FCount = block * KBlock;
    FBlocks.pop_back();
  }
  if (rec < FCount) {
    const qsizetype begin = ValueAt(rec);
    const qsizetype end = BlockEnd(FCount / KBlock - (FCount % KBlock == 0));
    FLive -= end - begin;
    if (end == qsizetype(FData.size())) FData.resize(size_t(begin));
  }
  FCount = rec;
  DropGarbage();
}

// The values after rec move up by one record: in a packed buffer they keep their bytes, and only the
// blocks' starts from rec's block on are found again.
void TDataTable::TColumn::Erase(qsizetype rec)
{
  if (rec >= FCount) return;
  if (qsizetype(FData.size()) != FLive) Compact();
  const qsizetype begin = ValueAt(rec);
  const qsizetype size = After(begin) - begin;
  FData.erase(size_t(begin), size_t(size));
  FLive -= size;
  --FCount;
  FBlocks.resize(size_t((FCount + KBlock - 1) / KBlock));
  if (rec / KBlock >= qsizetype(FBlocks.size())) return;
  qsizetype pos = FBlocks[size_t(rec / KBlock)];
  for (qsizetype r = rec / KBlock * KBlock; r < FCount; ++r) {
    if (r % KBlock == 0) FBlocks[size_t(r / KBlock)] = quint32(pos);
    pos = After(pos);
  }
}

void TDataTable::Reopen()
{
  FColumns.assign(FieldDefs().size(), TColumn());
  FCount = 0;
  FStreamBytes = 0;
  FEditBuffer.reset();
  FAppending = false;
  FCurrent = -1;
  RebuildView();
  Scrolled();
}

void TDataTable::Assign(const TDataTable& source)
{
  FColumns = source.FColumns;
  FCount = source.FCount;
  FStreamBytes = source.FStreamBytes;
  FEditBuffer.reset();
  FAppending = false;
  FCurrent = FCount == 0 ? -1 : 0;
  RebuildView();
  Scrolled();
}

void TDataTable::Assign(TDataTable&& source)
{
  FColumns = std::move(source.FColumns);
  FCount = source.FCount;
  FStreamBytes = source.FStreamBytes;
  source.Reopen();
  FEditBuffer.reset();
  FAppending = false;
  FCurrent = FCount == 0 ? -1 : 0;
  RebuildView();
  Scrolled();
}

void TDataTable::TakeRecords(std::vector<TColumn>&& columns, int count, qsizetype streamBytes)
{
  FColumns = std::move(columns);
  FCount = count;
  FStreamBytes = streamBytes;
  FEditBuffer.reset();
  FAppending = false;
  FCurrent = FCount == 0 ? -1 : 0;
  RebuildView();
  Scrolled();
}

void TDataTable::SetFilter(TFilter filter)
{
  Post();
  FFilter = std::move(filter);
  RebuildView();
}

void TDataTable::SetOrder(const QString& fieldName, bool descending)
{
  Post();
  FOrderField = fieldName.isEmpty() ? -1 : CheckedFieldIndex(fieldName);
  FOrderDescending = descending;
  RebuildView();
}

QVariant TDataTable::Value(int recIndex, int fieldIndex) const
{
  if (recIndex < 0 || recIndex >= FCount || fieldIndex < 0 || fieldIndex >= FieldCount())
    throw std::out_of_range("TDataTable::Value");
  return FColumns[size_t(fieldIndex)].Value(recIndex, IsIntegerField(fieldIndex));
}

TDataTable::TRecord TDataTable::RecordAt(int recIndex) const
{
  TRecord record;
  record.reserve(FColumns.size());
  for (int f = 0; f < FieldCount(); ++f)
    record.push_back(Value(recIndex, f));
  return record;
}

void TDataTable::StoreAt(int recIndex, int fieldIndex, const QVariant& value)
{
  TColumn& column = FColumns[size_t(fieldIndex)];
  if (value.isNull()) column.SetNull(recIndex);
  else if (IsIntegerField(fieldIndex)) column.SetInteger(recIndex, value.toInt());
  else column.SetText(recIndex, value.toString().toUtf8());
}

void TDataTable::RebuildView()
{
  FView.clear();
  for (int i = 0; i < RecordCount(); ++i)
    if (!FFilter || FFilter(*this, i)) FView.push_back(i);
  if (FOrderField >= 0) {
    // The keys are read once, not for every comparison.
    std::vector<QVariant> keys(static_cast<size_t>(FCount));
    for (int rec : FView)
      keys[size_t(rec)] = Value(rec, FOrderField);
    const bool desc = FOrderDescending;
    std::stable_sort(FView.begin(), FView.end(), [&keys, desc](int a, int b) {
      const int c = CompareValues(keys[size_t(a)], keys[size_t(b)]);
      return desc ? c > 0 : c < 0;
    });
  }
  FViewPos.assign(size_t(FCount), -1);
  for (size_t pos = 0; pos < FView.size(); ++pos)
    FViewPos[size_t(FView[pos])] = int(pos);
  FEof = FView.empty();
}

void TDataTable::WriteStream(const std::function<void(const QByteArray& piece)>& sink) const
{
  if (FCount > KMaxRecords) TooManyRecords();
  if (FStreamBytes > KMaxStreamBytes) TooManyBytes();
  TStreamWriter out;
  out.Bytes(KSignature, 3);
  out.Double(KStreamVersion);
  out.Int32(FieldCount());
  for (int f = 0; f < FieldCount(); ++f) {
    const TFieldDef& def = FieldDefs()[size_t(f)];
    const QByteArray name = def.Name.toLocal8Bit();
    out.Int32(FieldSize(f));
    out.Int16(def.Type == TFieldType::Integer ? KTypeInteger : KTypeWideText);
    out.Int16(qint16(name.size() + 1));
    out.Bytes(name.constData(), size_t(name.size()));
    out.Int8(0);
  }
  for (int rec = 0; rec < FCount; ++rec) {
    for (int f = 0; f < FieldCount(); ++f)
      WriteValue(out, FieldDefs()[size_t(f)].Type, Value(rec, f));
    if (out.Result().size() >= KPiece) {
      sink(out.Result());
      out.Result().clear();
    }
  }
  sink(out.Result());
}

QByteArray TDataTable::SaveToStream() const
{
  QByteArray stream;
  WriteStream([&stream](const QByteArray& piece) { stream += piece; });
  return stream;
}

void TDataTable::LoadFromStream(const QByteArray& stream)
{
  auto loaded = LoadRecords([&stream] {
    return TByteSource([&stream, pos = qsizetype(0)](char* out, qsizetype size) mutable {
      const qsizetype n = std::min(size, stream.size() - pos);
      std::memcpy(out, stream.constData() + pos, size_t(n));
      pos += n;
      return n;
    });
  });
  TakeRecords(std::move(loaded.Columns), int(loaded.Count.Records), loaded.Count.Bytes);
}

// Packed while it is written: a table whose text could never be saved is refused without being held
// whole, and one that can costs its packed bytes only.
QString TDataTable::SaveToText(qsizetype maxChars) const
{
  TZipStream zip(maxChars / 4 * 3);
  bool fits = true;
  WriteStream([&](const QByteArray& piece) { fits = fits && zip.Write(piece.constData(), piece.size()); });
  if (!fits || !zip.Finish())
    throw EVantrelError(QStringLiteral("The data table would take more than %1 MiB of the label file").arg(maxChars >> 20));
  return Base64Lines(zip.Packed());
}

// The stream is read while it inflates, so that one inflating far beyond a table is refused without
// being held.
void TDataTable::LoadFromText(const QString& text)
{
  if (text.trimmed().isEmpty()) {
    Reopen();
    return;
  }
  const QByteArray packed = FromBase64Lines(text);
  auto loaded = LoadRecords([&packed] {
    auto unzip = std::make_shared<TUnzipStream>(packed, KMaxStreamBytes + KStreamHeaderRoom);
    return TByteSource([unzip](char* out, qsizetype size) { return unzip->Read(out, size); });
  });
  TakeRecords(std::move(loaded.Columns), int(loaded.Count.Records), loaded.Count.Bytes);
}

int TDataTable::FilteredCount() const
{
  return int(FView.size());
}

int TDataTable::FocusedIndex() const
{
  return FCurrent < 0 ? -1 : FViewPos[size_t(FCurrent)];
}

void TDataTable::SetFocusedIndex(int index)
{
  if (index < 0 || index >= FilteredCount()) return;
  MoveTo(FView[size_t(index)]);
}

void TDataTable::First()
{
  if (FView.empty()) {
    FEof = true;
    return;
  }
  MoveTo(FView.front());
}

void TDataTable::Next()
{
  const int pos = FocusedIndex();
  if (pos + 1 >= FilteredCount()) {
    Post();
    FEof = true;
    return;
  }
  MoveTo(FView[size_t(pos + 1)]);
}

bool TDataTable::Eof() const
{
  return FEof || FView.empty();
}

void TDataTable::SetRecNo(int recNo)
{
  if (FCount == 0) return;
  MoveTo(std::clamp(recNo, 1, RecordCount()) - 1);
}

void TDataTable::MoveTo(int recIndex)
{
  Post();
  FCurrent = recIndex;
  FEof = false;
  Scrolled(false);
}

void TDataTable::Scrolled(bool rowsChanged)
{
  DoAfterScroll();
  emit DataTableNotifier().Changed(this, rowsChanged);
}

QStringList TDataTable::FieldNames() const
{
  QStringList names;
  for (const TFieldDef& def : FieldDefs())
    names << def.Name;
  return names;
}

QVariant TDataTable::FieldValue(const QString& name) const
{
  const int f = CheckedFieldIndex(name);
  if (FEditBuffer) return (*FEditBuffer)[size_t(f)];
  return FCurrent < 0 ? QVariant() : Value(FCurrent, f);
}

std::optional<TDataTable::TRecord> TDataTable::PendingRecord() const
{
  if (FAppending) return RecordAt(FCurrent);
  return FEditBuffer;
}

// A new record is edited in place: imports append one per line, and a copy each would double the
// work of a long import.
void TDataTable::Append()
{
  Post();
  if (FCount >= KMaxRecords) TooManyRecords();
  ++FCount;
  FCurrent = FCount - 1;
  FAppending = true;
  FViewPos.push_back(-1);
  FEof = false;
  Scrolled();
}

void TDataTable::SetFieldValue(const QString& name, const QVariant& value)
{
  SetFieldValueAt(CheckedFieldIndex(name), value);
}

void TDataTable::SetFieldValueAt(int f, const QVariant& value)
{
  QVariant stored;
  if (!value.isNull() && IsIntegerField(f)) {
    bool ok = false;
    const int v = value.toString().trimmed().toInt(&ok);
    if (!ok) throw EVantrelError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
    stored = v;
  } else if (!value.isNull()) {
    QString text = value.toString();
    // Cut at the field's size without leaving half a character.
    if (text.size() > FieldSize(f)) {
      text.truncate(FieldSize(f));
      if (text.back().isHighSurrogate()) text.chop(1);
    }
    stored = text;
  }
  if (FAppending) {
    StoreAt(FCurrent, f, stored);
    return;
  }
  if (!FEditBuffer) {
    if (FCurrent < 0) throw EVantrelError("Dataset has no current record");
    FEditBuffer = RecordAt(FCurrent);
  }
  (*FEditBuffer)[size_t(f)] = stored;
}

void TDataTable::SetFieldUtf8At(int f, QByteArrayView text)
{
  if (!FAppending || IsIntegerField(f)) {
    SetFieldValueAt(f, QString::fromUtf8(text));
    return;
  }
  FColumns[size_t(f)].SetText(FCurrent, text.first(Utf8Prefix(text, FieldSize(f))));
}

int TDataTable::FieldSize(int fieldIndex) const
{
  const TFieldDef& def = FieldDefs()[size_t(fieldIndex)];
  const bool dataField = fieldIndex >= 1 && fieldIndex <= 20;
  return dataField && FFieldTextSize > 0 ? FFieldTextSize : def.Size;
}

qsizetype TDataTable::RecordStreamBytes(int recIndex) const
{
  qsizetype bytes = 0;
  for (int f = 0; f < FieldCount(); ++f) {
    const qsizetype field = FColumns[size_t(f)].StreamBytes(recIndex, IsIntegerField(f));
    bytes += f == KPrintTimeField ? MarkBytes(field) : field;
  }
  return bytes;
}

qsizetype TDataTable::CheckEdit(const TRecord& edited, qsizetype old) const
{
  qsizetype bytes = 0;
  for (int f = 0; f < FieldCount(); ++f) {
    const QVariant& v = edited[size_t(f)];
    const qsizetype field = IsIntegerField(f) ? KIntegerBytes : v.isNull() ? KNullTextBytes : TextBytes(v.toString().size());
    bytes += f == KPrintTimeField ? MarkBytes(field) : field;
  }
  if (bytes > old && FStreamBytes - old + bytes > KMaxStreamBytes) TooManyBytes();
  return bytes;
}

void TDataTable::Post()
{
  if (!FEditBuffer && !FAppending) return;
  if (FEditBuffer) {
    // An edit that would take the table past its bytes is dropped; print marks never grow a record.
    const qsizetype old = RecordStreamBytes(FCurrent);
    qsizetype bytes = old;
    try {
      bytes = CheckEdit(*FEditBuffer, old);
    } catch (...) {
      FEditBuffer.reset();
      throw;
    }
    // Only changed values are stored again: print runs change two fields of each record.
    for (int f = 0; f < FieldCount(); ++f)
      if ((*FEditBuffer)[size_t(f)] != Value(FCurrent, f)) StoreAt(FCurrent, f, (*FEditBuffer)[size_t(f)]);
    FStreamBytes += bytes - old;
  } else {
    // A new record past the table's bytes is refused: an import stops at it.
    const qsizetype bytes = RecordStreamBytes(FCurrent);
    if (FStreamBytes + bytes > KMaxStreamBytes) {
      Cancel();
      TooManyBytes();
    }
    FStreamBytes += bytes;
  }
  FEditBuffer.reset();
  const bool appended = std::exchange(FAppending, false);
  // Imports post one record at a time: without an order the view only grows at its end, so
  // rebuilding it for every record would make a long import quadratic.
  const bool rebuild = FOrderField >= 0 || (FFilter && !appended);
  if (rebuild)
    RebuildView();
  else if (appended)
    AddToViewEnd(FCurrent);
  emit DataTableNotifier().Changed(this, rebuild || appended);
}

void TDataTable::AddToViewEnd(int recIndex)
{
  if (!FFilter || FFilter(*this, recIndex)) {
    FViewPos[size_t(recIndex)] = int(FView.size());
    FView.push_back(recIndex);
  }
  FEof = FView.empty();
}

void TDataTable::Cancel()
{
  FEditBuffer.reset();
  if (!FAppending) return;
  FAppending = false;
  for (TColumn& column : FColumns)
    column.Truncate(FCount - 1);
  --FCount;
  FViewPos.pop_back();
  FCurrent = RecordCount() - 1;
  Scrolled();
}

void TDataTable::Delete()
{
  if (FAppending) {
    Cancel();
    return;
  }
  FEditBuffer.reset();
  if (FCurrent < 0) return;
  FStreamBytes -= RecordStreamBytes(FCurrent);
  for (TColumn& column : FColumns)
    column.Erase(FCurrent);
  --FCount;
  FCurrent = std::min(FCurrent, RecordCount() - 1);
  RebuildView();
  Scrolled();
}

TDataTableNotifier& DataTableNotifier()
{
  static TDataTableNotifier notifier;
  return notifier;
}

TDataTable& ProcessDataTable()
{
  static TDataTable table;
  return table;
}

namespace {
TRecordCursor* gProcessDataSet = nullptr;
}

TRecordCursor& ProcessDataSet()
{
  return gProcessDataSet ? *gProcessDataSet : ProcessDataTable();
}

void SetProcessDataSet(TRecordCursor* dataSet)
{
  gProcessDataSet = dataSet;
}
