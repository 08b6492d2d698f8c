#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

// The encodations of ECC 200 in their stored order; Auto tries the other six.
enum class DatamatrixEncoding { Auto, Ascii, C40, Txt, Base256, X12, Edifact };

// Turns data bytes into ECC 200 data codewords (no padding) with one encodation.
class TDataMatrixEncodation {
public:
  static constexpr int FNC1 = 232;

  // Per encodation one call tried, in the order tried: its codeword count, at least that many where its
  // run was spared, or -1 where it did not fit.
  struct TCounts {
    int Capacity{0};
    std::array<int, 6> Count{};
  };

  // Codewords of the data after an optional leading FNC1, or -1 (and no codewords) when they exceed the
  // capacity. Auto keeps the shortest encodation, the earlier on a tie. counts, when given, receives the
  // counts of this call; larger, the counts of the same data at a larger capacity, spares the runs that
  // cannot fit.
  static int Encode(DatamatrixEncoding encoding, const QByteArray& data, bool fnc1, int capacity,
                    std::vector<uint8_t>& out, const TCounts* larger = nullptr, TCounts* counts = nullptr);

private:
  // Writes into out, which it sizes for the longest run of any encodation.
  TDataMatrixEncodation(const QByteArray& data, int capacity, std::vector<uint8_t>& out);

  // Whether an encodation that took count codewords, or at least that many (-1: more than fit), at the
  // larger capacity may fit into capacity.
  static bool MayFit(DatamatrixEncoding encoding, int count, int larger, int capacity);

  // Codewords that a run which fits takes at least, without running it.
  int LowerBound(DatamatrixEncoding encoding, bool fnc1) const;
  // The C40 or Text values of the bytes that those values take, and the number of those bytes; the
  // rest goes to ASCII.
  size_t PackedValues(bool text, int& chars) const;
  int Run(DatamatrixEncoding encoding, bool fnc1);
  void Put(int codeword) { FOut[FCount++] = static_cast<uint8_t>(codeword); }
  int Room() const { return FCapacity - FCount; }
  bool Fits() const { return Room() >= 0; }

  // ASCII from a position to an end: digit pairs, upper shift for bytes of 128 and more.
  void AsciiRange(int from, int to);
  // Closes a C40, Text or X12 stretch before data in ASCII: unlatch while at least two codewords remain,
  // implicitly with exactly one.
  void CloseTriples(int asciiFrom);
  void EncodeTriples(bool text);
  void EncodeX12();
  void EncodeBase256();
  void EncodeEdifact();
  // EDIFACT values of one run, ending with the unlatch value unless the symbol ends first.
  void EdifactRun(int from, int to);

  const unsigned char* FData{nullptr};
  int FSize{0};
  int FCapacity{0};
  uint8_t* FOut{nullptr};
  int FCount{0};
};
