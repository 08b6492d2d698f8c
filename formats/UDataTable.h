#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "formats/URecordCursor.h"

// The in-memory data table that labels print from: "id", "field1" .. "field20", "print_cnt",
// "print_time", with a current record and a view (filter and order) that the print job walks.
class TDataTable : public TRecordCursor {
public:
  enum class TFieldType { Integer, WideText };
  struct TFieldDef {
    QString Name;
    TFieldType Type;
    int Size;  // characters of a text field, 4 for an integer
  };
  using TRecord = std::vector<QVariant>;
  using TFilter = std::function<bool(const TDataTable& table, int recIndex)>;

  // What a table holds, however its records come in (imports, label files, the batch generator, SQL
  // rows, edits): records, and bytes of the label file's stream of them, each record's print time
  // counted at its largest, so that printing never takes a table past what opening accepts. The bytes
  // leave room for the print marks of a million records that 512 MiB of stream held before.
  static constexpr int KMaxRecords = 1'000'000;
  static constexpr qsizetype KMaxStreamBytes = qsizetype(576) << 20;

  TDataTable() = default;
  // A table whose fields "field1" .. "field20" hold up to fieldTextSize characters: a preview may show
  // more of a file than the data table keeps.
  explicit TDataTable(int fieldTextSize) : FFieldTextSize(fieldTextSize) {}

  static const std::vector<TFieldDef>& FieldDefs();
  static int FieldCount() { return static_cast<int>(FieldDefs().size()); }
  // -1 for a name that is no field.
  static int FieldIndex(const QString& name);

  // Opening an empty table; the view's filter and order stay.
  void Reopen();
  void Assign(const TDataTable& source);
  // Takes the records over without copying them; the source is left empty.
  void Assign(TDataTable&& source);

  // The view: a filter (none shows every record) and an order by one field (none keeps record order).
  void SetFilter(TFilter filter);
  void SetOrder(const QString& fieldName, bool descending = false);
  void ClearOrder() { SetOrder(QString()); }

  // The bytes the table counts against KMaxStreamBytes.
  qsizetype StreamBytes() const { return FStreamBytes; }

  // Direct access by 0-based record index, for readers that ignore the view.
  QVariant Value(int recIndex, int fieldIndex) const;

  // The memory-table stream that label files embed, and the zlib + Base64 text around it.
  QByteArray SaveToStream() const;
  // Throws EVantrelError on a damaged stream; the table is unchanged then.
  void LoadFromStream(const QByteArray& stream);
  // Refused, before the table is packed whole, when the text would pass maxChars.
  QString SaveToText(qsizetype maxChars = std::numeric_limits<qsizetype>::max()) const;
  void LoadFromText(const QString& text);

  // One field's values, records beyond those stored being null. The values lie packed one after
  // another in one buffer, each a varint header (null, an integer, or a text's length) and the text's
  // UTF-8, in blocks of KBlock records whose starts are kept: a record costs little more than its
  // text, and a value is found by walking at most a block.
  class TColumn {
  public:
    qsizetype Count() const { return FCount; }
    QVariant Value(qsizetype rec, bool integer) const;
    // The bytes the value takes in the stream.
    qsizetype StreamBytes(qsizetype rec, bool integer) const;
    void SetNull(qsizetype rec);
    void SetInteger(qsizetype rec, qint32 value);
    void SetText(qsizetype rec, QByteArrayView utf8);
    // Drops the values of records from rec on.
    void Truncate(qsizetype rec);
    void Erase(qsizetype rec);

  private:
    static constexpr qsizetype KBlock = 16;
    // The first byte of record rec's value, and the first byte after it.
    qsizetype ValueAt(qsizetype rec) const;
    qsizetype After(qsizetype pos) const;
    qsizetype BlockEnd(qsizetype block) const;
    // Stores a value given as its header and its text's bytes.
    void Put(qsizetype rec, quint64 header, QByteArrayView text);
    void AppendValue(QByteArrayView header, QByteArrayView text);
    // Moves the last block to the buffer's end, where records are appended to it.
    void TailToEnd();
    // Places bytes at the buffer's end; where they start.
    quint32 AppendBytes(QByteArrayView bytes);
    void DropGarbage();
    void Compact();
    std::string FData;
    std::vector<quint32> FBlocks;  // where each block starts in FData
    qsizetype FCount{0};
    qsizetype FLive{0};  // bytes of FData that blocks use; the rest was left behind by edits
  };

  // TRecordCursor
  int FilteredCount() const override;
  int FocusedIndex() const override;
  void SetFocusedIndex(int index) override;
  void First() override;
  void Next() override;
  bool Eof() const override;
  int RecordCount() const override { return FCount; }
  int RecNo() const override { return FCurrent + 1; }
  void SetRecNo(int recNo) override;
  QStringList FieldNames() const override;
  bool HasField(const QString& name) const override { return FieldIndex(name) >= 0; }
  QVariant FieldValue(const QString& name) const override;
  void Append() override;
  void SetFieldValue(const QString& name, const QVariant& value) override;
  // The same by 0-based field index, for readers that map their columns once.
  void SetFieldValueAt(int fieldIndex, const QVariant& value);
  // A text field's value given as UTF-8, stored without a QString on the way.
  void SetFieldUtf8At(int fieldIndex, QByteArrayView text);
  void Post() override;
  void Cancel() override;
  void Delete() override;
  void Refresh() override {}

protected:
  // The edits not yet posted (null when none), and whether they are a new record.
  std::optional<TRecord> PendingRecord() const;
  bool PendingAppend() const { return FAppending; }

private:
  TRecord RecordAt(int recIndex) const;
  // The stream in pieces of some ten kilobytes to sink.
  void WriteStream(const std::function<void(const QByteArray& piece)>& sink) const;
  void StoreAt(int recIndex, int fieldIndex, const QVariant& value);
  // The records loaded from a stream replace the table's.
  void TakeRecords(std::vector<TColumn>&& columns, int count, qsizetype streamBytes);
  qsizetype RecordStreamBytes(int recIndex) const;
  // Refuses, before it is stored, an edit that takes the table past its bytes; the edited record's
  // bytes, old being what it takes now.
  qsizetype CheckEdit(const TRecord& edited, qsizetype old) const;
  int CheckedFieldIndex(const QString& name) const;
  int FieldSize(int fieldIndex) const;
  void RebuildView();
  void AddToViewEnd(int recIndex);
  void MoveTo(int recIndex);
  // The after-scroll handler, then the windows showing the table (its rows may have changed too).
  void Scrolled(bool rowsChanged = true);

  int FFieldTextSize{0};  // 0: the field definitions' sizes
  std::vector<TColumn> FColumns = std::vector<TColumn>(FieldDefs().size());
  int FCount{0};
  qsizetype FStreamBytes{0};  // of the records posted
  int FCurrent{-1};
  std::optional<TRecord> FEditBuffer;  // edits of a stored record
  bool FAppending{false};              // the current record is new and edited in place
  TFilter FFilter;
  int FOrderField{-1};
  bool FOrderDescending{false};
  std::vector<int> FView;     // record indexes in view order
  std::vector<int> FViewPos;  // per record its position in view, -1 when filtered out
  bool FEof{true};
};

// Tells the windows that show a data table that it changed, whoever changed it: a print road, an import,
// a dialog copying rows in. rowsChanged is false when only the current record moved or one record's
// values changed in place.
class TDataTableNotifier : public QObject {
  Q_OBJECT
signals:
  void Changed(const TDataTable* table, bool rowsChanged);
};
TDataTableNotifier& DataTableNotifier();

// The process's data table ("qrData"), embedded in every label file.
TDataTable& ProcessDataTable();
