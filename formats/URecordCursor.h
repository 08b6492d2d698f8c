#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// A data set seen one record at a time, as the print job, the tag engine and the production workflows
// walk it. Two numberings meet here: the record number counts the data set's own records (1-based,
// 0 when empty), the focused index counts the records in view (filtered and ordered, 0-based, -1 when
// the current record is not in view). First, Next and Eof walk the view.
class TRecordCursor {
public:
  virtual ~TRecordCursor() = default;

  // The view: filtered count, focused index and the walk.
  virtual int FilteredCount() const = 0;
  virtual int FocusedIndex() const = 0;
  virtual void SetFocusedIndex(int index) = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  // True after Next on the last record in view, and whenever the view is empty.
  virtual bool Eof() const = 0;

  // The data set's own records.
  virtual int RecordCount() const = 0;
  virtual int RecNo() const = 0;
  // Out-of-range numbers are clamped to the records there are.
  virtual void SetRecNo(int recNo) = 0;
  bool IsEmpty() const { return RecordCount() == 0; }

  // Fields of the current record, names compared case-insensitively. An unknown name throws
  // EVantrelError("Field '<name>' not found"); reading with no current record gives a null value.
  virtual QStringList FieldNames() const = 0;
  virtual bool HasField(const QString& name) const = 0;
  virtual QVariant FieldValue(const QString& name) const = 0;
  QString FieldText(const QString& name) const { return FieldValue(name).toString(); }

  // Editing: Append adds an empty record and makes it current; SetFieldValue edits the current record
  // (a null QVariant stores null); Post stores the edits, Cancel drops them and a pending append.
  virtual void Append() = 0;
  virtual void SetFieldValue(const QString& name, const QVariant& value) = 0;
  void SetFieldText(const QString& name, const QString& value) { SetFieldValue(name, value); }
  virtual void Post() = 0;
  virtual void Cancel() = 0;
  virtual void Delete() = 0;
  // Re-reads the records where they come from elsewhere (a database); the record number is kept.
  virtual void Refresh() = 0;
  // Runs many edits as one unit of storage: where the records are stored elsewhere, they are written
  // together, not one by one.
  virtual void Bulk(const std::function<void()>& edits) { edits(); }

  // Runs after every change of the current record, also when the data set is (re)opened.
  void SetOnAfterScroll(std::function<void()> handler) { FOnAfterScroll = std::move(handler); }

protected:
  void DoAfterScroll() const {
    if (FOnAfterScroll) FOnAfterScroll();
  }

private:
  std::function<void()> FOnAfterScroll;
};

// The process's current data set ("qrS"): the process's data table unless the bar data module switched
// to the shared rows of the settings database. Never null.
TRecordCursor& ProcessDataSet();
// Null restores the process's data table.
void SetProcessDataSet(TRecordCursor* dataSet);
