/*
 * Checks a compound document and its workbook stream before they are read further, reporting the
 * first problem found as a short text. TCompoundReader throws TBad at the first fault; Check reads
 * header, allocation table, directory and mini table, then checks every directory entry, each step
 * relying on tables read before it. FUsed and FMiniUsed are shared by all chains, so no sector can
 * belong to two uses. The first stream named Workbook or Book is kept and its records walked for
 * lengths a reader would overrun. Problem turns success into an empty string and hands that stream
 * out.
 */
#include "formats/UCompoundFileCheck.h"

#include <QtEndian>
#include <utility>
#include <vector>

namespace {

constexpr quint32 KEndOfChain = 0xFFFFFFFE;
constexpr quint32 KNoStream = 0xFFFFFFFF;
constexpr int KHeaderSize = 512;
constexpr int KHeaderDifat = 109;
constexpr int KEntrySize = 128;
constexpr int KMiniSectorSize = 64;
constexpr quint32 KMiniCutoff = 4096;
constexpr int KMaxRecordLength = 8224;  // the longest record of a binary workbook

// Carries the message that Problem returns.
struct TBad {
  QString What;
};

// Fills its fields from FFile as Check proceeds; Workbook holds something only after Check has
// passed.
class TCompoundReader {
public:
  explicit TCompoundReader(const QByteArray& file) : FFile(file) {}

  void Check()
  {
    ReadHeader();
    ReadFat();
    ReadDirectory();
    ReadMiniFat();
    // Every entry of the directory's sectors is checked, unused ones included.
    for (qsizetype i = 0; i < FEntries.size(); i += KEntrySize)
      CheckEntry(i / KEntrySize);
  }
  QByteArray& Workbook() { return FWorkbook; }

private:
  quint16 U16(const QByteArray& b, qsizetype pos) const { return qFromLittleEndian<quint16>(b.constData() + pos); }
  quint32 U32(const QByteArray& b, qsizetype pos) const { return qFromLittleEndian<quint32>(b.constData() + pos); }

  void ReadHeader()
  {
    if (FFile.size() < KHeaderSize || !FFile.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
      throw TBad{QStringLiteral("no compound document header")};
    const quint16 major = U16(FFile, 26);
    FShift = U16(FFile, 30);
    // Accepted are version 3 with 512-byte sectors and version 4 with 4096-byte ones, 64-byte mini
    // sectors and the 4096-byte cutoff; version 3 must leave the directory sector count at 40
    // zero.
    if (U16(FFile, 28) != 0xFFFE || !((major == 3 && FShift == 9) || (major == 4 && FShift == 12))
        || U16(FFile, 32) != 6 || U32(FFile, 56) != KMiniCutoff || (major == 3 && U32(FFile, 40) != 0))
      throw TBad{QStringLiteral("an unknown compound document version")};
    FSectorSize = 1 << FShift;
    // The header takes the first sector-sized slot, so at least one sector must follow it.
    if (FFile.size() < 2 * FSectorSize)
      throw TBad{QStringLiteral("no sectors")};
    // A last sector cut short still counts: its missing bytes read as zeros.
    FSectors = quint32((FFile.size() - FSectorSize + FSectorSize - 1) / FSectorSize);
  }

  QByteArray Sector(quint32 id) const
  {
    if (id >= FSectors)
      throw TBad{QStringLiteral("a sector beyond the end of the file")};
    // Sector id starts one slot in, past the header; a short last sector is zero-filled to full
    // size.
    QByteArray s = FFile.mid(qsizetype(id + 1) << FShift, FSectorSize);
    s.resize(FSectorSize, '\0');
    return s;
  }

  void ReadFat()
  {
    const quint32 fatSectors = U32(FFile, 44);
    if (fatSectors == 0 || fatSectors > FSectors)
      throw TBad{QStringLiteral("an allocation table larger than the file")};
    std::vector<quint32> ids, listIds;
    // The first 109 table sector numbers come from the header, the rest from the chain of
    // extension sectors, each holding 127 numbers (512-byte sectors) and the next link in its last
    // slot.
    for (int i = 0; i < KHeaderDifat && ids.size() < fatSectors; ++i)
      ids.push_back(U32(FFile, 76 + 4 * i));
    quint32 next = U32(FFile, 68);
    const int perSector = FSectorSize / 4 - 1;
    while (ids.size() < fatSectors) {
      // More extension sectors than the file has sectors can only mean the list loops.
      if (listIds.size() >= FSectors)
        throw TBad{QStringLiteral("a looping allocation table list")};
      listIds.push_back(next);
      const QByteArray s = Sector(next);
      for (int i = 0; i < perSector && ids.size() < fatSectors; ++i)
        ids.push_back(U32(s, 4 * i));
      next = U32(s, 4 * perSector);
    }
    // Extension and table sectors are marked used before any chain is followed, so a chain running
    // into them fails.
    FUsed.assign(FSectors, false);
    for (quint32 id : listIds)
      Claim(id);
    for (quint32 id : ids) {
      Claim(id);
      const QByteArray s = Sector(id);
      // Each table sector adds 128 entries (512-byte sectors), indexed by sector number.
      for (int i = 0; i < FSectorSize / 4; ++i)
        FFat.push_back(U32(s, 4 * i));
    }
  }

  // A sector of the tables themselves, which no other use may share.
  void Claim(quint32 id)
  {
    if (id >= FSectors || FUsed[id])
      throw TBad{QStringLiteral("a broken allocation table")};
    FUsed[id] = true;
  }

  // The sectors of a chain in order; throws when it leaves the file, meets a sector of another
  // chain (or itself), or is shorter than minCount. Each sector is visited once over all chains.
  static std::vector<quint32> Chain(quint32 start, const std::vector<quint32>& table, std::vector<bool>& used,
                                    quint64 minCount)
  {
    std::vector<quint32> chain;
    // Free and special markers exceed any sector count and fail the range test; a start of end of
    // chain gives an empty chain.
    for (quint32 id = start; id != KEndOfChain;) {
      if (id >= used.size() || id >= table.size() || used[id])
        throw TBad{QStringLiteral("a broken sector chain")};
      used[id] = true;
      chain.push_back(id);
      id = table[id];
    }
    // minCount is what the declared size needs, so longer chains pass: 5000 bytes in 512-byte
    // sectors need 10.
    if (chain.size() < minCount)
      throw TBad{QStringLiteral("a stream longer than its sectors")};
    return chain;
  }

  QByteArray Read(const std::vector<quint32>& chain) const
  {
    QByteArray data;
    for (quint32 id : chain)
      data += Sector(id);
    return data;
  }

  void ReadDirectory()
  {
    // The directory must span at least one sector, and its first entry must be the root, type 5.
    FEntries = Read(Chain(U32(FFile, 48), FFat, FUsed, 1));
    if (U16(FEntries, 64) > 64 || FEntries.at(66) != 5)
      throw TBad{QStringLiteral("no root entry")};
    // The root's size is the mini stream's, whose sectors the main table chains from the root's
    // start sector.
    FMiniStreamSize = StreamSize(0);
    if (FMiniStreamSize > quint64(FFile.size()))
      throw TBad{QStringLiteral("a mini stream larger than the file")};
    const quint32 rootStart = U32(FEntries, 116);
    if (FMiniStreamSize > 0)
      FMiniStream = Read(Chain(rootStart, FFat, FUsed, (FMiniStreamSize + FSectorSize - 1) / FSectorSize));
    // One flag per 64-byte mini sector; since Chain tests ids against this size, mini chains
    // cannot point past the mini stream.
    FMiniUsed.assign(size_t(FMiniStream.size() / KMiniSectorSize), false);
  }

  void ReadMiniFat()
  {
    const quint32 count = U32(FFile, 64);
    if (count == 0)
      return;
    // The mini table must span at least the sector count the header gives at 64, chained from 60.
    const QByteArray table = Read(Chain(U32(FFile, 60), FFat, FUsed, count));
    for (qsizetype i = 0; i + 4 <= table.size(); i += 4)
      FMiniFat.push_back(U32(table, i));
  }

  quint64 StreamSize(qsizetype entry) const
  {
    const qsizetype at = entry * KEntrySize;
    // Version 3 files may leave garbage in the high half.
    return FShift == 9 ? U32(FEntries, at + 120) : qFromLittleEndian<quint64>(FEntries.constData() + at + 120);
  }

  void CheckEntry(qsizetype entry)
  {
    const qsizetype at = entry * KEntrySize;
    const quint8 type = quint8(FEntries.at(at + 66));
    const quint16 nameBytes = U16(FEntries, at + 64);
    // The library reads the name of every entry, unused ones too.
    if (nameBytes > 64)
      throw TBad{QStringLiteral("a damaged directory entry")};
    if (type == 0)
      return;
    // Types above 5 and odd name lengths cannot be valid.
    if (type > 5 || nameBytes % 2 != 0)
      throw TBad{QStringLiteral("a damaged directory entry")};
    const quint32 entries = quint32(FEntries.size() / KEntrySize);
    // Left sibling, right sibling and child must each be empty or name an entry of this directory.
    for (int link : {68, 72, 76}) {
      const quint32 id = U32(FEntries, at + link);
      if (id != KNoStream && id >= entries)
        throw TBad{QStringLiteral("a directory link out of range")};
    }
    // Only streams carry data to check; storages and the root stop here.
    if (type != 2)
      return;
    const quint64 size = StreamSize(entry);
    if (size > quint64(FFile.size()))
      throw TBad{QStringLiteral("a stream larger than the file")};
    const quint32 start = U32(FEntries, at + 116);
    // The byte length counts the terminator, hence one unit less; a length of 0 gives an empty
    // name.
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(FEntries.constData() + at),
                                            qMax(0, nameBytes / 2 - 1));
    // Only the first stream with either name is kept and its records checked; later ones still
    // have their chains checked.
    const bool workbook = !FWorkbookSeen && (name == QLatin1String("Workbook") || name == QLatin1String("Book"));
    // Streams under 4096 bytes live in the mini stream and follow the mini table, larger ones the
    // main table; either way their sectors are marked used, so any two overlapping streams fail.
    if (size < KMiniCutoff) {
      const std::vector<quint32> chain = MiniChain(start, size);
      if (workbook)
        FWorkbook = ReadMini(chain).left(qsizetype(size));
    } else {
      const std::vector<quint32> chain = Chain(start, FFat, FUsed, (size + FSectorSize - 1) / FSectorSize);
      if (workbook)
        FWorkbook = Read(chain).left(qsizetype(size));
    }
    if (workbook)
      CheckRecords(FWorkbook);
    FWorkbookSeen = FWorkbookSeen || workbook;
  }

  std::vector<quint32> MiniChain(quint32 start, quint64 size)
  {
    // An empty stream owns no sectors, whatever its start says.
    if (size == 0)
      return {};
    return Chain(start, FMiniFat, FMiniUsed, (size + KMiniSectorSize - 1) / KMiniSectorSize);
  }

  QByteArray ReadMini(const std::vector<quint32>& chain) const
  {
    QByteArray data;
    for (quint32 id : chain)
      data += FMiniStream.mid(qsizetype(id) * KMiniSectorSize, KMiniSectorSize);
    return data;
  }

  // The library reads records of these kinds at fixed places, whatever length they declare.
  static int ShortestRecord(quint16 type, bool biff8)
  {
    switch (type) {
    case 0x0006: return 20;             // formula
    case 0x0022: case 0x0042: return 2; // date system, code page
    case 0x0085: return 7;              // sheet
    case 0x00BD: return 12;             // several RK numbers
    case 0x00BE: return 8;              // several blanks
    case 0x00E0: return 16;             // cell format
    case 0x00FC: return 8;              // shared strings
    case 0x00FD: return 10;             // shared string cell
    case 0x0200: return biff8 ? 14 : 10; // used range
    case 0x0201: return 6;              // blank
    case 0x0203: return 14;             // number
    case 0x0204: return 8;              // text
    case 0x0205: return 8;              // boolean or error
    case 0x027E: return 10;             // RK number
    case 0x041E: return 4;              // number format
    case 0x0809: return 4;              // beginning of a part
    // Other kinds have no minimum.
    default: return 0;
    }
  }

  static void CheckRecords(const QByteArray& stream)
  {
    // Decided by the first record alone: a beginning record whose version is not 0x0600 switches
    // to the older, shorter used-range layout.
    bool biff8 = true;
    // Unlike ForEachBiffRecord the walk runs to the end: zero padding reads as records of type 0
    // and length 0, which pass, and fewer than four trailing bytes are ignored.
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
      const quint16 type = qFromLittleEndian<quint16>(stream.constData() + pos);
      const quint16 length = qFromLittleEndian<quint16>(stream.constData() + pos + 2);
      if (length > KMaxRecordLength)
        throw TBad{QStringLiteral("a workbook record longer than any")};
      // A record running past the stream's end fails here as well.
      if (length < ShortestRecord(type, biff8) || pos + 4 + length > stream.size())
        throw TBad{QStringLiteral("a workbook record shorter than its kind")};
      const char* data = stream.constData() + pos + 4;
      if (pos == 0 && type == 0x0809)
        biff8 = qFromLittleEndian<quint16>(data) == 0x0600;
      if (type == 0x0200 && !UsedRangeFits(data, biff8))
        throw TBad{QStringLiteral("a used range larger than any sheet")};
      pos += 4 + length;
    }
  }

  // At most 65,536 rows and 256 columns, the last after the first.
  static bool UsedRangeFits(const char* data, bool biff8)
  {
    // BIFF8 keeps rows as 32-bit values with columns from offset 8; the older layout has 16-bit
    // rows with columns from offset 4.
    const quint32 firstRow = biff8 ? qFromLittleEndian<quint32>(data) : qFromLittleEndian<quint16>(data);
    const quint32 lastRow = biff8 ? qFromLittleEndian<quint32>(data + 4) : qFromLittleEndian<quint16>(data + 2);
    const int cols = biff8 ? 8 : 4;
    const quint16 firstCol = qFromLittleEndian<quint16>(data + cols);
    const quint16 lastCol = qFromLittleEndian<quint16>(data + cols + 2);
    // The ends are one past the last row and column, so 65536 and 256 are allowed and an empty
    // sheet's zeros pass.
    return firstRow <= lastRow && lastRow <= 65536 && firstCol <= lastCol && lastCol <= 256;
  }

  // Held by reference: the reader must not outlive the bytes it was given.
  const QByteArray& FFile;
  int FShift{9};
  int FSectorSize{512};
  quint32 FSectors{0};
  std::vector<quint32> FFat;
  std::vector<quint32> FMiniFat;
  QByteArray FEntries;
  QByteArray FMiniStream;
  quint64 FMiniStreamSize{0};
  bool FWorkbookSeen{false};
  QByteArray FWorkbook;  // the checked workbook stream
  std::vector<bool> FUsed;      // sectors already met in a chain
  std::vector<bool> FMiniUsed;  // the same for mini sectors
};

} // namespace

QString TCompoundFileCheck::Problem(const QByteArray& file, QByteArray* workbook)
{
  try {
    TCompoundReader reader(file);
    reader.Check();
    // The stream is handed out only after every check passed; it is empty when no stream is named
    // Workbook or Book.
    if (workbook) *workbook = std::move(reader.Workbook());
    return {};
  } catch (const TBad& bad) {
    // On a fault the workbook argument is left as it was.
    return bad.What;
  }
}
