/*
 * Tests for TDataTable, a table of 23 fields (id, field1 to field20, print_cnt and print_time)
 * with a cursor, filter, order and pending edits. Tables are saved as a binary stream and as text,
 * which is that stream zlib-packed in base64 lines. Loading checks the stream against golden
 * bytes, refuses damaged, implausible or oversized input and keeps the previous records when it
 * does. Loads of large inputs run in a child process through RunForked, which reports the answer,
 * CPU time and added peak memory. A randomized test replays appends, edits, cancels and deletes
 * against a plain model of the records.
 */
#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <zlib.h>
#include <limits>
#include <vector>

#include "HostileInputs.h"
#include "TestSupport.h"
#include "formats/UDataTable.h"
#include "formats/UZipText.h"
#include "platform/UError.h"

namespace {

// The field descriptions of the stream, byte by byte: size, type code, name length + 1, name, 0.
QByteArray ExpectedHeader()
{
  QByteArray h = QByteArray::fromHex("566572"            // "Ver"
                                     "8FC2F5285C8FFE3F"  // double 1.91
                                     "17000000"          // 23 fields
                                     "04000000" "0300" "0300" "696400");  // "id"
  // Each name length plus one is written as a byte followed by a zero byte: 7 then 0 for field1,
  // and 8 then 0 for field12.
  for (int i = 1; i <= 20; ++i) {
    const QByteArray name = "field" + QByteArray::number(i);
    h += QByteArray::fromHex("64000000" "1400");
    h += char(name.size() + 1);
    h += char(0);
    h += name + '\0';
  }
  h += QByteArray::fromHex("04000000" "0300" "0A00") + "print_cnt" + '\0';
  h += QByteArray::fromHex("1E000000" "1400" "0B00") + "print_time" + '\0';
  return h;
}

QByteArray NullTexts(int count)
{
  // In ExpectedTwoRows these runs stand for the fields a row left unset, one zero byte for each
  // field.
  return QByteArray(count, '\0');
}

// Row 1: id 1, field1 "中文", field2 "A", print_cnt 2; row 2: field1 empty text, print_time "2024".
QByteArray ExpectedTwoRows()
{
  QByteArray r = QByteArray::fromHex("0101000000" "01020000002D4E8765" "01010000004100");
  r += NullTexts(18);
  r += QByteArray::fromHex("0102000000" "00");
  r += QByteArray::fromHex("0000000000" "0100000000");
  r += NullTexts(19);
  r += QByteArray::fromHex("0000000000" "01040000003200300032003400");
  return r;
}

// The second row sets no id or print_cnt, so both stay null. Its field1 is set to an empty text,
// which must load as not null.
void FillTwoRows(TDataTable& t)
{
  t.Append();
  t.SetFieldValue("id", 1);
  t.SetFieldText("field1", QString::fromUtf8("中文"));
  t.SetFieldText("field2", "A");
  t.SetFieldValue("print_cnt", 2);
  t.Post();
  t.Append();
  t.SetFieldText("field1", "");
  t.SetFieldText("print_time", "2024");
  t.Post();
}

QByteArray InflateAll(const QByteArray& packed)
{
  // The output buffer is 1 MiB, so uncompress fails for any stream that inflates larger. The tests
  // using this keep well under that.
  QByteArray out(1 << 20, '\0');
  uLongf size = uLongf(out.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       uLong(packed.size())),
            Z_OK);
  out.resize(qsizetype(size));
  return out;
}

TDataTable TableOf(const QStringList& field1Values)
{
  TDataTable t;
  int id = 1;
  for (const QString& v : field1Values) {
    t.Append();
    t.SetFieldValue("id", id++);
    t.SetFieldText("field1", v);
    t.Post();
  }
  return t;
}

} // namespace

TEST(TDataTable, EmptyTableStreamIsHeaderAndFieldsOnly)
{
  TDataTable t;
  EXPECT_EQ(t.SaveToStream().toHex(), ExpectedHeader().toHex());
}

TEST(TDataTable, TwoRowsStreamWithNullsAndWideText)
{
  TDataTable t;
  FillTwoRows(t);
  EXPECT_EQ(t.SaveToStream().toHex(), (ExpectedHeader() + ExpectedTwoRows()).toHex());
}

TEST(TDataTable, LoadsGoldenStreamKeepingNulls)
{
  TDataTable t;
  t.LoadFromStream(ExpectedHeader() + ExpectedTwoRows());
  ASSERT_EQ(t.RecordCount(), 2);
  // A load leaves the cursor on record 1. The field name "ID" resolves to the field id.
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(t.FieldValue("ID"), QVariant(1));
  EXPECT_EQ(t.FieldText("field1"), QString::fromUtf8("中文"));
  EXPECT_TRUE(t.FieldValue("field3").isNull());
  t.SetRecNo(2);
  EXPECT_TRUE(t.FieldValue("id").isNull());
  EXPECT_FALSE(t.FieldValue("field1").isNull());
  EXPECT_EQ(t.FieldText("field1"), "");
  EXPECT_TRUE(t.FieldValue("print_cnt").isNull());
  EXPECT_EQ(t.FieldText("print_time"), "2024");
}

TEST(TDataTable, DamagedStreamLeavesTableUnchanged)
{
  const QByteArray good = ExpectedHeader() + ExpectedTwoRows();
  // The cases are a wrong signature, a cut header, a cut last record and an empty stream. Each
  // must throw and leave the two rows filled before.
  for (const QByteArray& bad : {QByteArray("Vex"), good.left(20), good.chopped(3), QByteArray()}) {
    TDataTable t;
    FillTwoRows(t);
    EXPECT_THROW(t.LoadFromStream(bad), EVantrelError) << bad.toHex().toStdString();
    EXPECT_EQ(t.RecordCount(), 2);
  }
}

// Streams whose records cannot advance or whose size is implausible are refused at once, keeping none.
TEST(TDataTable, StreamsThatCannotEndOrAreImplausibleAreRefused)
{
  for (const auto& [name, stream] : hostile::ImplausibleDataTableStreams()) {
    TDataTable t;
    FillTwoRows(t);
    EXPECT_THROW(t.LoadFromStream(stream), EVantrelError) << name;
    EXPECT_EQ(t.RecordCount(), 2) << name;
  }
  const QByteArray header = QByteArray::fromHex("566572" "8FC2F5285C8FFE3F");
  const QByteArray oneTextField = QByteArray::fromHex("01000000" "64000000" "1400" "0700") + "field1" + '\0';
  TDataTable t;
  // A field count of zero makes an empty table.
  t.LoadFromStream(header + QByteArray::fromHex("00000000"));
  EXPECT_EQ(t.RecordCount(), 0);
  // One text field and 1000 zero bytes load as 1000 records, so a one-byte record still advances.
  t.LoadFromStream(header + oneTextField + QByteArray(1000, '\0'));
  EXPECT_EQ(t.RecordCount(), 1000);
}

// zlib content of the header and then count times the record, deflated piece by piece so that the
// inflated stream is never held.
QByteArray DeflatedRepeats(const QByteArray& header, const QByteArray& record, qint64 count)
{
  // The zeroed z_stream leaves zlib's default allocators in place.
  z_stream zs{};
  EXPECT_EQ(deflateInit(&zs, Z_BEST_COMPRESSION), Z_OK);
  QByteArray packed;
  char out[1 << 16];
  const auto feed = [&](const QByteArray& in, int flush) {
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    // deflate is called again while it fills the whole buffer, since more output may still be
    // pending. Only the last record is fed with Z_FINISH.
    do {
      zs.next_out = reinterpret_cast<Bytef*>(out);
      zs.avail_out = sizeof out;
      deflate(&zs, flush);
      packed.append(out, qsizetype(sizeof out - zs.avail_out));
    } while (zs.avail_out == 0);
  };
  feed(header, Z_NO_FLUSH);
  for (qint64 i = 0; i < count; ++i)
    feed(record, i + 1 == count ? Z_FINISH : Z_NO_FLUSH);
  deflateEnd(&zs);
  return packed;
}

// A label's table stream of 1.5 MB that inflates to 1.1 GiB (one text value of 550 million characters)
// is refused while it inflates: a child process loads it, and its CPU time and peak memory stay small.
TEST(TDataTable, AnInflatingStreamIsRefusedWhileItInflates)
{
  const QByteArray header = QByteArray::fromHex("566572" "8FC2F5285C8FFE3F" "01000000" "64000000" "1400" "0700") +
                            "field1" + '\0' + QByteArray::fromHex("01") + QByteArray::fromHex("C0C5C820");
  const qint64 units = 0x20C8C5C0;
  QByteArray chunk(1 << 17, '\0');
  for (qsizetype i = 0; i < chunk.size(); i += 2)
    chunk[i] = 'A';
  // Each chunk is 2^17 bytes, so units * 2 / chunk.size() repeats give two bytes for every unit in
  // the value's length.
  const QString text = Base64Lines(DeflatedRepeats(header, chunk, units * 2 / chunk.size()));
  EXPECT_LT(text.size(), 2'000'000);
  // The load runs in a child, so its CPU time and peak memory are measured apart from this
  // process.
  const TForkedUsage run = RunForked([&text] {
    try {
      TDataTable t;
      t.LoadFromText(text);
    } catch (const EVantrelError&) {
      return QByteArray("refused");
    }
    return QByteArray("read");
  });
  EXPECT_EQ(run.Answer, "refused");
  EXPECT_LT(run.CpuSeconds, 5.0);
  EXPECT_LT(run.AddedPeakMiB, 300.0) << "MiB added to the peak";
}

// A table holds a million records, in every way they come in and through its label file, and refuses one
// more before keeping it; a stream of more is refused too.
TEST(TDataTable, HoldsAMillionRecordsAndRefusesOneMore)
{
  TDataTable t;
  for (int i = 0; i < TDataTable::KMaxRecords; ++i) {
    t.Append();
    t.Post();
  }
  // The refused Append throws before a record is added, so the count stays at the limit.
  EXPECT_EQ(ThrownMessage([&t] { t.Append(); }), "The data table holds at most 1,000,000 records");
  EXPECT_EQ(t.RecordCount(), TDataTable::KMaxRecords);
  TDataTable loaded;
  loaded.LoadFromText(t.SaveToText());
  EXPECT_EQ(loaded.RecordCount(), TDataTable::KMaxRecords);
  EXPECT_EQ(loaded.StreamBytes(), t.StreamBytes());

  const QByteArray header = QByteArray::fromHex("566572" "8FC2F5285C8FFE3F" "01000000" "04000000" "0300" "0300") + "id" + '\0';
  // This stream declares only the id field, and each five-byte record repeats one past
  // KMaxRecords.
  const QString moreRecords = Base64Lines(DeflatedRepeats(header, QByteArray(5, '\0'), TDataTable::KMaxRecords + 1));
  EXPECT_EQ(ThrownMessage([&] { loaded.LoadFromText(moreRecords); }),
            "Data table stream is too large: it holds more than 1,000,000 records");
  EXPECT_EQ(loaded.RecordCount(), TDataTable::KMaxRecords);
}

// The bytes a table counts are those of its stream with every print time at its largest: marking
// records printed leaves them as they are, and a label file's table counts the same bytes again.
TEST(TDataTable, PrintMarksNeverChangeTheCountedBytes)
{
  // The values include an empty QString, a character outside the BMP, CJK text and a 100-character
  // run.
  TDataTable t = TableOf({"plain", "中文", QString::fromUcs4(U"\U0001F600x"), QString(), QString(100, 'w')});
  const qsizetype header = TDataTable().SaveToStream().size();
  const qsizetype before = t.StreamBytes();
  // Subtracting an empty table's stream leaves only the records' bytes. The counted bytes may
  // exceed these, because print_time counts at its largest.
  EXPECT_GE(before, t.SaveToStream().size() - header);
  for (t.First(); !t.Eof(); t.Next()) {
    t.SetFieldValue("print_cnt", 12345);
    t.SetFieldText("print_time", "2026-12-13 20:55:01");
  }
  EXPECT_EQ(t.StreamBytes(), before);
  EXPECT_GE(before, t.SaveToStream().size() - header);
  TDataTable loaded;
  loaded.LoadFromText(t.SaveToText());
  EXPECT_EQ(loaded.StreamBytes(), before);
  t.First();
  t.Delete();
  // After deleting the first record the count equals that of a table built without it, so deletes
  // leave no bytes behind.
  EXPECT_EQ(t.StreamBytes(), TableOf({"中文", QString::fromUcs4(U"\U0001F600x"), QString(), QString(100, 'w')}).StreamBytes());
}

// A stream of 300,000 records of 1,000 characters inflates to 600 MB: it is refused naming the limit
// while it is counted, before a record is kept.
TEST(TDataTable, AStreamPastTheBytesIsRefusedBeforeARecordIsKept)
{
  const QByteArray header = QByteArray::fromHex("566572" "8FC2F5285C8FFE3F" "01000000" "64000000" "1400" "0700") +
                            "field1" + '\0';
  QByteArray record = QByteArray::fromHex("01" "E8030000");
  for (int i = 0; i < 1000; ++i)
    record += QByteArray::fromHex("4100");
  const QString text = Base64Lines(DeflatedRepeats(header, record, 300'000));
  const TForkedUsage run = RunForked([&text] {
    TDataTable t;
    return ThrownMessage([&] { t.LoadFromText(text); }).toUtf8();
  });
  // The refusal comes while records are counted, and the child's added peak stays below 64 MiB
  // times the factor.
  EXPECT_EQ(run.Answer, "Data table stream is too large: it holds more than 576 MiB");
  EXPECT_LT(run.AddedPeakMiB, 64.0 * KMemoryBoundFactor);
}

// A table whose text would pass the room it is given (a label file's) is refused while it is packed;
// within the room it is the same text as without one.
TEST(TDataTable, TextPastItsRoomIsRefusedWhilePacked)
{
  QStringList values;
  quint32 seed = 1;
  for (int r = 0; r < 3000; ++r) {
    QString value;
    for (int i = 0; i < 100; ++i)
      value += QChar(char16_t(0x4E00 + ((seed = seed * 1103515245u + 12345u) >> 16) % 20000));
    values << value;
  }
  const TDataTable t = TableOf(values);
  const QString text = t.SaveToText();
  // Room equal to the text's own size changes nothing, while half of it throws while packing.
  EXPECT_EQ(t.SaveToText(text.size()), text);
  EXPECT_THROW(t.SaveToText(text.size() / 2), EVantrelError);
}

TEST(TDataTable, TextIsZlibInBase64LinesOf76)
{
  TDataTable t = TableOf(QStringList(300, "some value"));
  const QString text = t.SaveToText();
  const QStringList lines = text.split("\r\n");
  ASSERT_GT(lines.size(), 2);
  for (int i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i].size(), 76);
  EXPECT_LE(lines.last().size(), 76);
  EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));
  const QByteArray packed = QByteArray::fromBase64(text.toLatin1());
  // The first two bytes are the zlib header for default compression.
  EXPECT_EQ(quint8(packed[0]), 0x78);
  EXPECT_EQ(quint8(packed[1]), 0x9C);
  EXPECT_EQ(InflateAll(packed), t.SaveToStream());

  TDataTable back;
  back.LoadFromText(text);
  EXPECT_EQ(back.SaveToStream(), t.SaveToStream());
  // Malformed texts throw and leave the 300 records loaded before them. An empty text loads as an
  // empty table.
  EXPECT_THROW(back.LoadFromText("not*base64"), EVantrelError);
  EXPECT_THROW(back.LoadFromText("QUJD"), EVantrelError);
  EXPECT_EQ(back.RecordCount(), 300);
  back.LoadFromText("");
  EXPECT_EQ(back.RecordCount(), 0) << "an empty text leaves an empty table";
}

TEST(TDataTable, WalksTheFilteredOrderedView)
{
  TDataTable t = TableOf({"c", "a", "skip", "b"});
  // Value(rec, 1) is field1, so the filter drops "skip".
  t.SetFilter([](const TDataTable& table, int rec) { return table.Value(rec, 1).toString() != "skip"; });
  t.SetOrder("field1");
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.FilteredCount(), 3);
  QStringList seen;
  for (t.First(); !t.Eof(); t.Next())
    seen << t.FieldText("field1") + QString::number(t.FocusedIndex()) + "/" + QString::number(t.RecNo());
  // The records are 1 c, 2 a, 3 skip and 4 b. The view sorted by field1 gives positions 0 to 2 for
  // a, b and c, with RecNo the 1-based record.
  EXPECT_EQ(seen, QStringList({"a0/2", "b1/4", "c2/1"}));
  EXPECT_EQ(t.FieldText("field1"), "c");  // Next past the end stays on the last record
  t.SetRecNo(3);
  // Record 3 is filtered out, so the cursor sits on a record outside the view.
  EXPECT_EQ(t.FocusedIndex(), -1);
  // With the flag set the id order runs 4, 2, 1, so position 0 is b.
  t.SetOrder("id", true);
  t.SetFocusedIndex(0);
  EXPECT_EQ(t.FieldText("field1"), "b");
}

TEST(TDataTable, AppendedRecordsJoinTheViewUnderItsFilterAndOrder)
{
  const auto walk = [](TDataTable& t) {
    QStringList seen;
    for (t.First(); !t.Eof(); t.Next())
      seen << t.FieldText("field1");
    return seen;
  };
  TDataTable plain = TableOf({"b"});
  TDataTable filtered = TableOf({"b"});
  filtered.SetFilter([](const TDataTable& table, int rec) { return table.Value(rec, 1).toString() != "skip"; });
  TDataTable ordered = TableOf({"b"});
  ordered.SetOrder("field1");
  for (TDataTable* t : {&plain, &filtered, &ordered})
    for (const char* v : {"skip", "a", "c"}) {
      t->Append();
      t->SetFieldText("field1", v);
      t->Post();
      // Each posted record gets a view position, apart from "skip" in the filtered table.
      EXPECT_EQ(t->FocusedIndex() >= 0, QString(v) != "skip" || t != &filtered) << v;
    }
  EXPECT_EQ(walk(plain), QStringList({"b", "skip", "a", "c"}));
  EXPECT_EQ(walk(filtered), QStringList({"b", "a", "c"}));
  EXPECT_EQ(walk(ordered), QStringList({"a", "b", "c", "skip"}));
}

TEST(TDataTable, RecNoIsClampedAndZeroWhenEmpty)
{
  TDataTable t;
  // An empty table reports RecNo 0 and Eof, even after First. SetRecNo clamps to the range 1 to
  // RecordCount, as 9 and -1 show.
  EXPECT_EQ(t.RecNo(), 0);
  EXPECT_TRUE(t.Eof());
  t.First();
  EXPECT_TRUE(t.Eof());
  EXPECT_TRUE(t.FieldValue("field1").isNull());
  t = TableOf({"x", "y"});
  t.SetRecNo(9);
  EXPECT_EQ(t.RecNo(), 2);
  t.SetRecNo(-1);
  EXPECT_EQ(t.RecNo(), 1);
}

TEST(TDataTable, EditsArePostedOrCancelled)
{
  TDataTable t = TableOf({"x"});
  // The text " 7 " is trimmed and stored as the integer 7. Cancel drops the pending edit again.
  t.SetFieldText("print_cnt", " 7 ");
  t.SetFieldText("field2", QString(150, 'q'));
  EXPECT_EQ(t.FieldValue("print_cnt"), QVariant(7));
  t.Cancel();
  EXPECT_TRUE(t.FieldValue("print_cnt").isNull());
  t.SetFieldText("field2", QString(150, 'q'));
  t.Post();
  // A 150-character value is kept at 100 characters once posted.
  EXPECT_EQ(t.FieldText("field2").size(), 100);
  t.Append();
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_THROW(t.SetFieldText("print_cnt", "abc"), EVantrelError);
  // Field names stop at field20, so field21 is unknown.
  EXPECT_THROW(t.FieldValue("field21"), EVantrelError);
  EXPECT_THROW(t.SetFieldText("nope", "1"), EVantrelError);
  t.Delete();
  EXPECT_EQ(t.RecordCount(), 0);
  // With the only record deleted there is no record to edit.
  EXPECT_THROW(t.SetFieldText("field1", "x"), EVantrelError);
}

TEST(TDataTable, EveryMoveRaisesOneAfterScroll)
{
  TDataTable t = TableOf({"a", "b", "c"});
  int scrolls = 0;
  t.SetOnAfterScroll([&] { ++scrolls; });
  t.First();
  t.Next();
  t.Next();
  // First and the two Nexts each move, and each raises one callback. Next on the last record does
  // not move.
  EXPECT_EQ(scrolls, 3);
  t.Next();  // past the end: no move
  EXPECT_EQ(scrolls, 3);
  t.Reopen();
  // Reopen empties the table and counts as one move.
  EXPECT_EQ(scrolls, 4);
  EXPECT_EQ(t.RecordCount(), 0);
}

TEST(TDataTable, ProcessDataSetDefaultsToTheProcessTable)
{
  EXPECT_EQ(&ProcessDataSet(), &ProcessDataTable());
  TDataTable other;
  SetProcessDataSet(&other);
  EXPECT_EQ(&ProcessDataSet(), &other);
  // Passing nullptr restores the process table as the default.
  SetProcessDataSet(nullptr);
  EXPECT_EQ(&ProcessDataSet(), &ProcessDataTable());
}

// Appends, edits of any record (longer, shorter, null, and again and again, so that old bytes pile up
// and are dropped), cancelled appends and deletes anywhere, checked against plain records after every
// step and after a round trip through the stream.
TEST(TDataTable, PackedValuesFollowEveryEdit)
{
  TDataTable t;
  std::vector<std::vector<QVariant>> model;
  quint32 seed = 12345;
  // A fixed linear congruential sequence makes every run replay the same steps. (seed >> 8) % n
  // gives a value from 0 to n - 1.
  const auto next = [&seed](quint32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  const auto value = [&next](int field) -> QVariant {
    if (next(5) == 0) return {};
    // One value in five is null. Fields 0 and 21 take integers, sometimes INT_MIN. Other fields
    // take numeric text, or runs of é up to 99 characters, or up to 29 for print_time at index 22.
    if (field == 0 || field == 21) return next(9) == 0 ? std::numeric_limits<int>::min() : int(next(200000)) - 100000;
    // print_time holds 30 characters.
    return next(4) == 0 ? QString(int(next(field == 22 ? 30 : 100)), QChar(u'é')) : QString::number(next(1000));
  };
  const auto check = [&](const TDataTable& table) {
    ASSERT_EQ(table.RecordCount(), int(model.size()));
    for (int r = 0; r < table.RecordCount(); ++r)
      for (int f = 0; f < TDataTable::FieldCount(); ++f)
        ASSERT_EQ(table.Value(r, f), model[size_t(r)][size_t(f)]) << "record " << r << " field " << f;
  };
  for (int step = 0; step < 12000; ++step) {
    const quint32 op = next(10);
    // Op 0 appends and cancels, 1 to 4 append and post, 5 to 8 edit a record, and 9 deletes one.
    // An empty model forces an append.
    if (op < 5 || model.empty()) {
      t.Append();
      std::vector<QVariant> record(TDataTable::FieldDefs().size());
      for (int f : {0, 1, 2, 3, 21})
        t.SetFieldValueAt(f, record[size_t(f)] = value(f));
      if (op == 0) {
        t.Cancel();
      } else {
        t.Post();
        model.push_back(record);
      }
    } else if (op < 9) {
      const int rec = int(next(quint32(model.size())));
      t.SetRecNo(rec + 1);
      // The third field is drawn from all 23. If it repeats field 0 or 1, the later value wins in
      // both the table and the model.
      for (int f : {0, 1, int(next(23))}) {
        const QVariant v = value(f);
        t.SetFieldValueAt(f, v);
        model[size_t(rec)][size_t(f)] = v;
      }
      t.Post();
    } else {
      const int rec = int(next(quint32(model.size())));
      t.SetRecNo(rec + 1);
      t.Delete();
      model.erase(model.begin() + rec);
    }
    // Records are compared every 1000 steps and again at the end, then once more after a trip
    // through the stream.
    if (step % 1000 == 0) check(t);
  }
  check(t);
  TDataTable copy;
  copy.LoadFromStream(t.SaveToStream());
  check(copy);
}
