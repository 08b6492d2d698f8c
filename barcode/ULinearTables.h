#pragma once

#include <QByteArray>
#include <array>

// Constant pattern tables of the linear symbologies. Patterns are module strings ("0".."3" spaces,
// "5".."8" bars of widths w0..w3) or width digits ("1".."4" modules, bar first, alternating).

struct TCode39Row {
  char Char;
  const char* Pattern; // nine elements in module characters
  int Value;           // check value
};
// The 43 characters and "*", in the order 0-9, A-Z, "-", ".", space, "*", "$", "/", "+", "%".
extern const std::array<TCode39Row, 44> Code39Table;

// For each code 0..127 its one- or two-character Code 39 full ASCII sequence.
extern const std::array<const char*, 128> Code39FullAscii;

struct TCode93Row {
  char Char;
  const char* Widths; // six width digits
};
// Values 0..46; the shift characters ($), (%), (/), (+) are written "[", "]", "{", "}".
extern const std::array<TCode93Row, 47> Code93Table;

// Code 128 values 0..105 as six width digits; the stop has seven.
extern const std::array<const char*, 106> Code128Widths;
extern const char* const Code128Stop;

// Narrow/wide pattern of each digit in the 2 of 5 family ("1" wide).
extern const std::array<const char*, 10> Code25Table;

struct TCodabarRow {
  char Char;
  const char* Pattern; // seven elements in module characters
};
extern const std::array<TCodabarRow, 20> CodabarTable;

// EAN/UPC digit patterns in module characters: left odd (L), left even (G) and right (R).
extern const std::array<const char*, 10> EanL;
extern const std::array<const char*, 10> EanG;
extern const std::array<const char*, 10> EanR;
// L/G choice of EAN-13 digits 2..7 by the first digit ("A" = L, "B" = G).
extern const std::array<const char*, 10> Ean13Parity;
// UPC-E number system 0 parity by check digit ("E" = even/G, "o" = odd/L).
extern const std::array<const char*, 10> UpcEParity;
// 5-digit add-on parity by check digit ("G" or "L").
extern const std::array<const char*, 10> Supp5Parity;

// MSI bits and PostNet bars of each digit, in module characters.
extern const std::array<const char*, 10> MsiTable;
extern const std::array<const char*, 10> PostNetTable;

// Width digits to module characters: bars (even index) + 4, spaces (odd index) - 1.
QByteArray WidthDigitsToModules(const QByteArray& widths);
// The same for a zero-terminated run of width digits that starts with a bar, written at out; returns
// the end of what it wrote.
char* WriteWidthDigitsAsModules(char* out, const char* widths);
