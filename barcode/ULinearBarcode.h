#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The 25 linear symbologies, by the ordinals that label files store.
enum class TfrxBarcodeType {
  bcCode_2_5_interleaved,
  bcCode_2_5_industrial,
  bcCode_2_5_matrix,
  bcCode39,
  bcCode39Extended,
  bcCode128,
  bcCode128A,
  bcCode128B,
  bcCode128C,
  bcCode93,
  bcCode93Extended,
  bcCodeMSI,
  bcCodePostNet,
  bcCodeCodabar,
  bcCodeEAN8,
  bcCodeEAN13,
  bcCodeUPC_A,
  bcCodeUPC_E0,
  bcCodeUPC_E1,
  bcCodeUPC_Supp2,
  bcCodeUPC_Supp5,
  bcCodeEAN128,
  bcCodeEAN128A,
  bcCodeEAN128B,
  bcCodeEAN128C,
};
constexpr int BarcodeTypeCount = 25;

enum class TfrxCheckSumMethod { csmNone, csmModulo10 };

// Space, full bar, and a bar of two fifths height standing on the bottom edge.
enum class TfrxBarLineType { white, black, black_half };

struct TBCdata {
  const char* Name;
  bool num; // digits only
};
extern const std::array<TBCdata, BarcodeTypeCount> BCdata;

// One filled element of a drawn symbol: four corners in bitmap pixels, edges included.
struct TBarPolygon {
  std::array<QPoint, 4> Corners;
  TfrxBarLineType LineType{TfrxBarLineType::black};
};

// The bitmap a symbol is drawn into before it is stretched onto its target rectangle.
struct TBarcodeBitmap {
  QByteArray Data; // module string
  QSize Size;      // empty when nothing can be drawn
};

// Linear barcode engine: encodes Text as a module string (one character per bar or space) and lays
// the module string out as rotated polygons. It holds no painter: TLinearBarcodeDraw paints.
class TfrxBarcode {
public:
  double Angle() const { return FAngle; }
  void SetAngle(double angle) { FAngle = angle; }
  // Colours as 0xRRGGBB.
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t color) { FColor = color; }
  uint32_t ColorBar() const { return FColorBar; }
  void SetColorBar(uint32_t color) { FColorBar = color; }
  bool Checksum() const { return FCheckSum; }
  void SetChecksum(bool on) { FCheckSum = on; }
  TfrxCheckSumMethod CheckSumMethod() const { return FCheckSumMethod; }
  void SetCheckSumMethod(TfrxCheckSumMethod method) { FCheckSumMethod = method; }
  int Height() const { return FHeight; }
  void SetHeight(int height) { FHeight = height; }
  int Modul() const { return FModul; }
  void SetModul(int modul) { FModul = modul; }
  // The wide-to-narrow ratio: the one set, else the symbology's default (DefaultRatio).
  double Ratio() const { return FRatioSet ? FRatio : DefaultRatio(FTyp); }
  void SetRatio(double ratio)
  {
    FRatio = ratio;
    FRatioSet = true;
  }
  // 3.0 for the 2 of 5 family, whose readers mistake narrow-to-wide 2.0 turned upside down for other
  // digits; 2.0 for the others, whose tables are written for it.
  static double DefaultRatio(TfrxBarcodeType typ);
  const QByteArray& Text() const { return FText; }
  void SetText(const QByteArray& text) { FText = text; }
  TfrxBarcodeType Typ() const { return FTyp; }
  void SetTyp(TfrxBarcodeType typ) { FTyp = typ; }
  const QString& FontName() const { return FFontName; }
  int FontSize() const { return FFontSize; }
  // Font height in screen pixels, negative as a character height.
  int FontHeight() const;
  const QByteArray& TextReal() const { return FTextReal; }
  int Width() { return GetWidth(); }
  // Element widths w0..w3 of the last encoding.
  const std::array<int8_t, 4>& Modules() const { return modules; }

  void Assign(const TfrxBarcode& source);

  // Validates and encodes Text; raises EVantrelError on invalid data. The same text and options as the
  // last time give the last result without encoding again.
  QByteArray MakeData();
  // Symbol length in pixels at Modul (in narrow modules at Modul 1); 0 for an empty module string.
  int GetWidth();
  void OneBarProps(char code, int& Width, TfrxBarLineType& lt) const;
  QByteArray DoCheckSumming(const QByteArray& data) const;
  QByteArray SetLen(int pI) const;
  // The text of dataLength digits and their check digit: a shorter text padded with zeros takes it, a
  // text one digit longer gives it and raises when it is not theirs.
  QByteArray WithCheckDigit(int dataLength) const;

  // Encodes and sizes the bitmap for a target rectangle (the geometry of DrawBarcode); sets Height
  // and the drawing origin.
  TBarcodeBitmap PrepareBitmap(QSize target, bool ShowText);
  // The module string as polygons in the prepared bitmap.
  std::vector<TBarPolygon> DoLines(const QByteArray& data) const;

  // Whether a text suits a symbology: the content check that runs before anything is drawn.
  static bool CheckBarcodeStr(TfrxBarcodeType tp, const QByteArray& data);

  QByteArray Code_2_5_interleaved();
  QByteArray Code_2_5_industrial();
  QByteArray Code_2_5_matrix();
  QByteArray Code_39();
  QByteArray Code_39Extended();
  QByteArray Code_128();
  QByteArray Code_93();
  QByteArray Code_93Extended();
  QByteArray Code_MSI();
  QByteArray Code_PostNet();
  QByteArray Code_Codabar();
  QByteArray Code_EAN8();
  QByteArray Code_EAN13();
  QByteArray Code_UPC_A();
  QByteArray Code_UPC_E0();
  QByteArray Code_UPC_E1();
  QByteArray Code_Supp2();
  QByteArray Code_Supp5();

private:
  // What an encoding started from and what it left behind.
  struct TEncoding {
    QByteArray Text;
    TfrxBarcodeType Typ{};
    bool CheckSum{false};
    TfrxCheckSumMethod CheckSumMethod{};
    int Modul{0};
    double Ratio{0};
    QByteArray TextAfter;
    QByteArray TextReal;
    double RatioAfter{0};
    std::array<int8_t, 4> Modules{};
    QByteArray Data;
  };

  bool IsLastEncoding() const;
  QByteArray Encode();
  void MakeModules();
  void CheckNumeric();
  QByteArray Dispatch();
  int WidthOf(const QByteArray& data) const;
  QByteArray Code39Of(const QByteArray& text);
  QByteArray Code93Of(const QByteArray& text) const;
  QByteArray CodeUPC_E(bool numberSystem1);
  QPoint RotatedBoxOrigin(int n, double s, double c) const;

  double FAngle{0};
  uint32_t FColor{0xFFFFFF};
  uint32_t FColorBar{0};
  bool FCheckSum{false};
  TfrxCheckSumMethod FCheckSumMethod{TfrxCheckSumMethod::csmModulo10};
  int FHeight{0};
  int FLeft{0};
  int FModul{1};
  double FRatio{2.0};
  bool FRatioSet{false};
  QByteArray FText;
  int FTop{0};
  TfrxBarcodeType FTyp{TfrxBarcodeType::bcCodeEAN13};
  QString FFontName{"Arial"};
  int FFontSize{9};
  std::array<int8_t, 4> modules{1, 2, 3, 4};
  QByteArray FTextReal;
  std::optional<TEncoding> FLast;
};

// Digit text followed by its modulo-10 check digit (weights 3 and 1 from the rightmost digit, which has 3).
QByteArray AppendMod10CheckDigit(const QByteArray& digits);
// Digit text followed by the add-on check digit (weights 3 and 9 from the rightmost digit, which has 3).
QByteArray AppendSupplementCheck(const QByteArray& digits);
