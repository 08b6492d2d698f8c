/*
 * Wraps one byte stream in a version 3 compound document: the stream fills the first sectors,
 * followed by one directory sector, the allocation table and, for large streams, its extension
 * sectors. Build sizes the table by iteration, fills it with the chains, writes the header holding
 * the first 109 table sector numbers and lists the rest in extension sectors. Write hands the
 * result to SaveFileBytes.
 */
#include "formats/UCompoundFile.h"

#include <QtEndian>
#include <vector>

#include "formats/UPlainFile.h"
#include "platform/UError.h"

namespace {

constexpr int KSectorSize = 512;
constexpr int KMiniCutoff = 4096;
constexpr quint32 KFreeSect = 0xFFFFFFFF;
constexpr quint32 KEndOfChain = 0xFFFFFFFE;
constexpr quint32 KFatSect = 0xFFFFFFFD;
constexpr quint32 KDifSect = 0xFFFFFFFC;
constexpr quint32 KNoStream = 0xFFFFFFFF;
constexpr int KHeaderDifat = 109;
constexpr int KEntriesPerSector = KSectorSize / 4;

void Put16(QByteArray& out, int pos, quint16 v) { qToLittleEndian(v, out.data() + pos); }
void Put32(QByteArray& out, int pos, quint32 v) { qToLittleEndian(v, out.data() + pos); }

int Sectors(qsizetype bytes) { return int((bytes + KSectorSize - 1) / KSectorSize); }

// A 128-byte entry: name of up to 31 UTF-16 units, its byte length with the terminator at 64, type
// at 66, colour at 67, left and right siblings at 68 and 72, child at 76, start sector at 116,
// size at 120.
QByteArray DirectoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
  QByteArray e(128, '\0');
  for (int i = 0; i < name.size() && i < 31; ++i)
    Put16(e, 2 * i, name.at(i).unicode());
  Put16(e, 64, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
  e[66] = char(type);
  e[67] = 1;  // black: a tree of one node per level needs no balancing
  Put32(e, 68, KNoStream);
  Put32(e, 72, KNoStream);
  Put32(e, 76, child);
  Put32(e, 116, start);
  Put32(e, 120, size);
  return e;
}

} // namespace

QByteArray TCompoundFile::Build(const QString& streamName, QByteArray stream)
{
  // Padding to 4096 bytes keeps the stream out of the mini stream, so no mini table is needed.
  if (stream.size() < KMiniCutoff) stream.append(QByteArray(KMiniCutoff - stream.size(), '\0'));
  const int dataSectors = Sectors(stream.size());
  // Sectors: the stream, one directory sector, the allocation table, then its extension sectors.
  int fatSectors = 1, difSectors = 0;
  // The table must also cover its own sectors and the extension sectors, so sizes grow until they
  // stop changing: 100000 bytes give 196 data sectors and 198 in all with one table sector,
  // needing 2; with 2 the total is 199, still 2.
  for (;;) {
    const int total = dataSectors + 1 + fatSectors + difSectors;
    const int needFat = (total + KEntriesPerSector - 1) / KEntriesPerSector;
    // Past the 109 header slots each extension sector lists 127 table sectors and links to the
    // next, hence the rounded-up division by 127.
    const int needDif = needFat > KHeaderDifat ? (needFat - KHeaderDifat + KEntriesPerSector - 2) / (KEntriesPerSector - 1) : 0;
    if (needFat == fatSectors && needDif == difSectors) break;
    fatSectors = needFat;
    difSectors = needDif;
  }
  const quint32 dirSector = quint32(dataSectors);
  const quint32 firstFat = dirSector + 1;
  const quint32 firstDif = firstFat + quint32(fatSectors);

  // Unlisted entries stay free; data sectors chain one to the next, the directory is a chain of
  // one, and table and extension sectors get their reserved markers.
  std::vector<quint32> fat(size_t(fatSectors) * KEntriesPerSector, KFreeSect);
  for (int i = 0; i < dataSectors; ++i)
    fat[size_t(i)] = i + 1 < dataSectors ? quint32(i + 1) : KEndOfChain;
  fat[dirSector] = KEndOfChain;
  for (int i = 0; i < fatSectors; ++i)
    fat[firstFat + quint32(i)] = KFatSect;
  for (int i = 0; i < difSectors; ++i)
    fat[firstDif + quint32(i)] = KDifSect;

  QByteArray header(KSectorSize, '\0');
  header.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
  // Minor version 0x3E, major 3, byte-order mark, sector shift 9 (512 bytes) and mini sector shift
  // 6 (64 bytes).
  Put16(header, 24, 0x003E);
  Put16(header, 26, 0x0003);
  Put16(header, 28, 0xFFFE);
  Put16(header, 30, 9);
  Put16(header, 32, 6);
  Put32(header, 44, quint32(fatSectors));
  Put32(header, 48, dirSector);
  Put32(header, 56, KMiniCutoff);
  // No mini table exists, so its start is end of chain.
  Put32(header, 60, KEndOfChain);
  Put32(header, 68, difSectors ? firstDif : KEndOfChain);
  Put32(header, 72, quint32(difSectors));
  for (int i = 0; i < KHeaderDifat; ++i)
    Put32(header, 76 + 4 * i, i < fatSectors ? firstFat + quint32(i) : KFreeSect);

  const quint32 streamSize = quint32(stream.size());
  QByteArray out = header;
  // The stream is zero-filled to whole sectors; the directory keeps the size from before this
  // fill.
  stream.append(QByteArray(dataSectors * KSectorSize - stream.size(), '\0'));
  out += stream;
  // The root (type 5) has the stream entry, index 1, as its only child and no mini stream; two
  // unused entries fill the 512-byte directory sector.
  QByteArray dir = DirectoryEntry(QStringLiteral("Root Entry"), 5, 1, KEndOfChain, 0);
  dir += DirectoryEntry(streamName, 2, KNoStream, 0, streamSize);
  dir += DirectoryEntry(QString(), 0, KNoStream, 0, 0);
  dir += DirectoryEntry(QString(), 0, KNoStream, 0, 0);
  out += dir;
  QByteArray fatBytes(fatSectors * KSectorSize, '\0');
  for (size_t i = 0; i < fat.size(); ++i)
    Put32(fatBytes, int(i * 4), fat[i]);
  out += fatBytes;
  for (int d = 0; d < difSectors; ++d) {
    QByteArray sector(KSectorSize, '\0');
    // Extension sector d continues the list at table sector 109 + 127 × d; its last four bytes
    // link to the next extension sector or end the chain.
    for (int i = 0; i < KEntriesPerSector - 1; ++i) {
      const int fatIndex = KHeaderDifat + d * (KEntriesPerSector - 1) + i;
      Put32(sector, 4 * i, fatIndex < fatSectors ? firstFat + quint32(fatIndex) : KFreeSect);
    }
    Put32(sector, KSectorSize - 4, d + 1 < difSectors ? firstDif + quint32(d + 1) : KEndOfChain);
    out += sector;
  }
  return out;
}

void TCompoundFile::Write(const QString& fileName, const QString& streamName, const QByteArray& stream)
{
  SaveFileBytes(fileName, Build(streamName, stream));
}
