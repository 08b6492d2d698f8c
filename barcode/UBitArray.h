#pragma once

#include <QByteArray>
#include <vector>

// A growable bit string of the QR encoder, appended most significant bit first.
class TBitArray {
public:
  int Size() const { return FSize; }
  int SizeInBytes() const { return (FSize + 7) / 8; }
  bool Get(int i) const { return (FBytes[i >> 3] & (0x80 >> (i & 7))) != 0; }

  void AppendBit(bool bit);
  // The low numBits of value, most significant first.
  void AppendBits(unsigned value, int numBits);
  void AppendBitArray(const TBitArray& other);
  // Whole bytes, the last one padded with 0 bits.
  const std::vector<unsigned char>& ToBytes() const { return FBytes; }
  void Reserve(int bits) { FBytes.reserve(static_cast<size_t>(bits + 7) / 8); }

private:
  std::vector<unsigned char> FBytes;
  int FSize{0};
};
