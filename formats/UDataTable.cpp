#include "formats/UDataTable.h"


#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <utility>

#include "formats/UZipText.h"
#include "platform/UError.h"

namespace {

constexpr char KSignature[] = "Ver";
constexpr double KStreamVersion = 1.91;
constexpr qint16 KTypeInteger = 3;
constexpr qint16 KTypeWideText = 20;
// Records beyond this are no table a label carries: a stream that holds more is refused before any
// record is kept.
constexpr qsizetype KMaxRecords = 1'000'000;
// Signature, version and field count; then per field at least its size, type, name length and the 0.
constexpr qsizetype KMinFieldSize = 4 + 2 + 2 + 1;
// A record kept takes a value of every field of the table, however few bytes the stream spent on it.
// Our own streams spend at least a byte a field, about 1/24 of what the record then takes; memory
// beyond a small table must be paid for by stream bytes in that proportion.
constexpr qsizetype KFreeRecordMemory = qsizetype(64) << 20;
constexpr qsizetype KMemoryPerStreamByte = 32;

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

// Reader of the same stream; running past the end means a damaged stream.
class TStreamReader {
public:
  explicit TStreamReader(const QByteArray& in) : FIn(in) {}
  bool AtEnd() const { return FPos >= FIn.size(); }
  qsizetype Remaining() const { return FIn.size() - FPos; }
  void Skip(qsizetype size)
  {
    if (size < 0 || FIn.size() - FPos < size) throw EVantrelError("Data table stream is damaged");
    FPos += size;
  }
  QByteArray Bytes(qsizetype size)
  {
    if (size < 0 || FIn.size() - FPos < size) throw EVantrelError("Data table stream is damaged");
    QByteArray b = FIn.mid(FPos, size);
    FPos += size;
    return b;
  }
  quint8 Int8()
  {
    if (AtEnd()) throw EVantrelError("Data table stream is damaged");
    return quint8(FIn.at(FPos++));
  }
  qint16 Int16() { return qFromLittleEndian<qint16>(Bytes(2).constData()); }
  qint32 Int32() { return qFromLittleEndian<qint32>(Bytes(4).constData()); }
  double Double()
  {
    const quint64 bits = qFromLittleEndian<quint64>(Bytes(8).constData());
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

private:
  const QByteArray& FIn;
  qsizetype FPos{0};
};

struct TStoredField {
  qint16 Type;
  int Target;  // our field index, -1 when the stream holds a field we do not know
};

QVariant ReadValue(TStreamReader& in, qint16 type)
{
  const bool present = in.Int8() != 0;
  if (type == KTypeInteger) {
    const qint32 v = in.Int32();
    return present ? QVariant(v) : QVariant();
  }
  if (!present) return {};
  const qint32 len = in.Int32();
  if (len < 0) throw EVantrelError("Data table stream is damaged");
  const QByteArray chars = in.Bytes(qsizetype(len) * 2);
  QString text(len, Qt::Uninitialized);
  for (qint32 i = 0; i < len; ++i)
    text[i] = QChar(qFromLittleEndian<quint16>(chars.constData() + 2 * i));
  return text;
}

// Walks over one stored value without keeping it.
void SkipValue(TStreamReader& in, qint16 type)
{
  const bool present = in.Int8() != 0;
  if (type == KTypeInteger) {
    in.Skip(4);
    return;
  }
  if (!present) return;
  const qint32 len = in.Int32();
  if (len < 0) throw EVantrelError("Data table stream is damaged");
  in.Skip(qsizetype(len) * 2);
}

std::vector<TStoredField> ReadStoredFields(TStreamReader& in)
{
  if (in.Bytes(3) != QByteArray(KSignature)) throw EVantrelError("Data table stream is damaged");
  in.Double();
  const qint32 count = in.Int32();
  if (count < 0 || count > in.Remaining() / KMinFieldSize) throw EVantrelError("Data table stream is damaged");
  std::vector<TStoredField> stored;
  stored.reserve(size_t(count));
  for (qint32 i = 0; i < count; ++i) {
    in.Int32();
    const qint16 type = in.Int16();
    const qint16 nameLen = in.Int16();
    if ((type != KTypeInteger && type != KTypeWideText) || nameLen < 1) throw EVantrelError("Data table stream is damaged");
    const QString name = QString::fromLocal8Bit(in.Bytes(nameLen).chopped(1));
    stored.push_back({type, TDataTable::FieldIndex(name)});
  }
  return stored;
}

// The records that the bytes left in the stream may hold.
qsizetype RecordsAllowed(qsizetype recordBytes)
{
  const qsizetype perRecord = qsizetype(sizeof(TDataTable::TRecord) + TDataTable::FieldDefs().size() * sizeof(QVariant));
  return std::min(KMaxRecords, (KFreeRecordMemory + KMemoryPerStreamByte * recordBytes) / perRecord);
}

// Checks every record of the stream and counts them, keeping none.
qsizetype CountRecords(TStreamReader& in, const std::vector<TStoredField>& stored)
{
  // Without fields a record takes no bytes, so the bytes after the header could never be read.
  if (stored.empty() && !in.AtEnd()) throw EVantrelError("Data table stream is damaged: it has no fields");
  const qsizetype allowed = RecordsAllowed(in.Remaining());
  qsizetype count = 0;
  while (!in.AtEnd()) {
    if (++count > allowed) throw EVantrelError("Data table stream is too large");
    for (const TStoredField& sf : stored)
      SkipValue(in, sf.Type);
  }
  return count;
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

void TDataTable::Reopen()
{
  FRecords.clear();
  FEditBuffer.reset();
  FAppending = false;
  FCurrent = -1;
  RebuildView();
  Scrolled();
}

void TDataTable::Assign(const TDataTable& source)
{
  FRecords = source.FRecords;
  FEditBuffer.reset();
  FAppending = false;
  FCurrent = FRecords.empty() ? -1 : 0;
  RebuildView();
  Scrolled();
}

void TDataTable::Assign(TDataTable&& source)
{
  FRecords = std::move(source.FRecords);
  source.Reopen();
  FEditBuffer.reset();
  FAppending = false;
  FCurrent = FRecords.empty() ? -1 : 0;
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

const QVariant& TDataTable::Value(int recIndex, int fieldIndex) const
{
  return FRecords.at(size_t(recIndex)).at(size_t(fieldIndex));
}

void TDataTable::RebuildView()
{
  FView.clear();
  for (int i = 0; i < RecordCount(); ++i)
    if (!FFilter || FFilter(*this, i)) FView.push_back(i);
  if (FOrderField >= 0) {
    const int f = FOrderField;
    const bool desc = FOrderDescending;
    std::stable_sort(FView.begin(), FView.end(), [this, f, desc](int a, int b) {
      const int c = CompareValues(FRecords[size_t(a)][size_t(f)], FRecords[size_t(b)][size_t(f)]);
      return desc ? c > 0 : c < 0;
    });
  }
  FViewPos.assign(FRecords.size(), -1);
  for (size_t pos = 0; pos < FView.size(); ++pos)
    FViewPos[size_t(FView[pos])] = int(pos);
  FEof = FView.empty();
}

QByteArray TDataTable::SaveToStream() const
{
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
  for (const TRecord& rec : FRecords)
    for (size_t f = 0; f < rec.size(); ++f)
      WriteValue(out, FieldDefs()[f].Type, rec[f]);
  return std::move(out.Result());
}

void TDataTable::LoadFromStream(const QByteArray& stream)
{
  TStreamReader in(stream);
  const std::vector<TStoredField> stored = ReadStoredFields(in);
  const qsizetype recordsAt = stream.size() - in.Remaining();
  const qsizetype count = CountRecords(in, stored);
  TStreamReader records(stream);
  records.Skip(recordsAt);
  std::vector<TRecord> loaded;
  loaded.reserve(size_t(count));
  for (qsizetype r = 0; r < count; ++r) {
    TRecord& rec = loaded.emplace_back(FieldDefs().size());
    for (const TStoredField& sf : stored) {
      QVariant v = ReadValue(records, sf.Type);
      if (sf.Target >= 0) rec[size_t(sf.Target)] = std::move(v);
    }
  }
  FRecords = std::move(loaded);
  FEditBuffer.reset();
  FAppending = false;
  FCurrent = FRecords.empty() ? -1 : 0;
  RebuildView();
  Scrolled();
}

QString TDataTable::SaveToText() const
{
  return ZippedBase64(SaveToStream());
}

void TDataTable::LoadFromText(const QString& text)
{
  if (text.trimmed().isEmpty()) {
    Reopen();
    return;
  }
  LoadFromStream(UnzipBase64(text));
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
  if (FRecords.empty()) return;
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
  return FCurrent < 0 ? QVariant() : FRecords[size_t(FCurrent)][size_t(f)];
}

// A new record is edited in place: imports append one per line, and a copy each would double the
// allocations of a long import.
void TDataTable::Append()
{
  Post();
  FRecords.emplace_back(FieldDefs().size());
  FCurrent = RecordCount() - 1;
  FAppending = true;
  FViewPos.push_back(-1);
  FEof = false;
  Scrolled();
}

TDataTable::TRecord& TDataTable::EditRecord()
{
  if (FAppending) return FRecords[size_t(FCurrent)];
  if (!FEditBuffer) {
    if (FCurrent < 0) throw EVantrelError("Dataset has no current record");
    FEditBuffer = FRecords[size_t(FCurrent)];
  }
  return *FEditBuffer;
}

void TDataTable::SetFieldValue(const QString& name, const QVariant& value)
{
  SetFieldValueAt(CheckedFieldIndex(name), value);
}

void TDataTable::SetFieldValueAt(int f, const QVariant& value)
{
  const TFieldDef& def = FieldDefs()[size_t(f)];
  QVariant stored;
  if (!value.isNull() && def.Type == TFieldType::Integer) {
    bool ok = false;
    const int v = value.toString().trimmed().toInt(&ok);
    if (!ok) throw EVantrelError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
    stored = v;
  } else if (!value.isNull()) {
    stored = value.toString().left(FieldSize(f));
  }
  EditRecord()[size_t(f)] = stored;
}

int TDataTable::FieldSize(int fieldIndex) const
{
  const TFieldDef& def = FieldDefs()[size_t(fieldIndex)];
  const bool dataField = fieldIndex >= 1 && fieldIndex <= 20;
  return dataField && FFieldTextSize > 0 ? FFieldTextSize : def.Size;
}

void TDataTable::Post()
{
  if (!FEditBuffer && !FAppending) return;
  if (FEditBuffer) FRecords[size_t(FCurrent)] = std::move(*FEditBuffer);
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
  FRecords.pop_back();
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
  FRecords.erase(FRecords.begin() + FCurrent);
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
