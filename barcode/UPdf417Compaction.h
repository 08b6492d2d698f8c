#pragma once

#include <QByteArray>
#include <vector>

// The compaction modes in their stored order.
enum class PDF417CompactionMode { AutoCompaction, TextComp, Numeric, Binary };

// A stretch of the data bytes, [_start, _end), and the compaction it takes: 'T' text, 'N' numeric,
// 'B' byte.
struct Segment {
  char _type{'T'};
  int _start{0};
  int _end{0};
  int Length() const { return _end - _start; }
};
using TSegmentList = std::vector<Segment>;

// Splits data bytes into compaction segments and turns them into PDF417 data codewords.
class TPdf417Compaction {
public:
  static constexpr int TextLatch = 900;
  static constexpr int ByteLatch = 901;
  static constexpr int NumericLatch = 902;
  static constexpr int ByteShift = 913;
  static constexpr int ByteLatchSix = 924;

  // One segment for a forced mode; automatic: digit runs, text and byte runs, then the merge passes.
  // Numeric forced on data that is not all digits takes the automatic choice.
  static TSegmentList Segments(const QByteArray& bytes, PDF417CompactionMode mode);
  // The data codewords after the length descriptor: each segment with its latch, the first text
  // segment without one.
  static std::vector<int> Codewords(const QByteArray& bytes, const TSegmentList& segments);

  static bool IsText(unsigned char b) { return (b >= 32 && b <= 126) || b == '\t' || b == '\r' || b == '\n'; }

  // The codewords of one segment's bytes, without the latch.
  static void TextCompaction(const QByteArray& bytes, int start, int end, std::vector<int>& out);
  static void ByteCompaction(const QByteArray& bytes, int start, int end, std::vector<int>& out);
  static void NumericCompaction(const QByteArray& bytes, int start, int end, std::vector<int>& out);

private:
  static TSegmentList SplitRuns(const QByteArray& bytes);
  static void AddTextAndByteRuns(const QByteArray& bytes, int from, int to, TSegmentList& list);
  static bool MergeByteBetweenTexts(TSegmentList& list);
  static bool MergeIntoLongText(TSegmentList& list);
  static bool MergeIntoBytes(TSegmentList& list);
  // Joins list[first..last] into one segment of the given type.
  static void Join(TSegmentList& list, size_t first, size_t last, char type);
};
