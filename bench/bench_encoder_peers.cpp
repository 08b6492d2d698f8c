// Our encoders side by side with the peer libraries (libzint, libqrencode, libdmtx) on the same payloads
// and settings, encoding only: text in, module string or module matrix out. Each case alternates two
// texts so that no encoder can answer from the previous call.
#include <benchmark/benchmark.h>

#include <dmtx.h>
#include <qrencode.h>
#include <zint.h>

#include "barcode/UBarcodeDataMatrix.h"
#include "barcode/UBarcodePDF417.h"
#include "barcode/UBarcodeQR.h"
#include "barcode/ULinearBarcode.h"

namespace {

QByteArray TextOf(int bytes)
{
  // The base text is 52 characters long, so it is repeated bytes / 52 + 1 times and then cut to
  // length; for 64 bytes that is 2 copies (104 characters) cut to the first 64.
  return QByteArray("Vantrel label 0123456789 abcdefghijklmnopqrstuvwxyz ").repeated(bytes / 52 + 1).left(bytes);
}

// Two payloads of the same length that differ in their last character (a digit stays a digit).
std::array<QByteArray, 2> Payloads(const QByteArray& text)
{
  const char last = text.back();
  // A digit 0 to 8 steps up by one, 9 wraps to 0 and anything else becomes '!'; TextOf(20) ends in
  // '5' and becomes '6', while TextOf(64) ends in 'e' and becomes '!'.
  const char other = last >= '0' && last <= '8' ? static_cast<char>(last + 1) : last == '9' ? '0' : '!';
  return {text, text.left(text.size() - 1) + other};
}

struct TLinearCase {
  const char* Name;
  TfrxBarcodeType Type;
  QByteArray Ours;
  int ZintSymbology;
  // Ours is the text in our encoder's form; for GS1-128 it marks each application identifier with
  // "&1;" where zint takes the identifier in brackets.
  QByteArray Zint; // GS1 texts in zint's bracketed form
};

const std::vector<TLinearCase>& LinearCases()
{
  // The order of these entries is the index that DenseRange(0, 3) passes in state.range(0).
  static const std::vector<TLinearCase> cases{
    {"EAN-13", TfrxBarcodeType::bcCodeEAN13, "590123412345", BARCODE_EANX, "590123412345"},
    {"Code128/20", TfrxBarcodeType::bcCode128, "SN 2024-06-11 000042", BARCODE_CODE128, "SN 2024-06-11 000042"},
    {"Code39/20", TfrxBarcodeType::bcCode39, "PART-4711 REV.B 0042", BARCODE_CODE39, "PART-4711 REV.B 0042"},
    {"GS1-128", TfrxBarcodeType::bcCodeEAN128, "&1;0109506000134352&1;10ABC123", BARCODE_GS1_128,
     "[01]09506000134352[10]ABC123"},
  };
  return cases;
}

void BM_Linear_Ours(benchmark::State& state)
{
  const TLinearCase& c = LinearCases()[static_cast<size_t>(state.range(0))];
  TfrxBarcode barcode;
  barcode.SetTyp(c.Type);
  barcode.SetChecksum(true);
  const std::array<QByteArray, 2> texts = Payloads(c.Ours);
  int i = 0;
  for (auto _ : state) {
    // i++ & 1 alternates 0, 1, 0, 1, so consecutive encodes never get the same text.
    barcode.SetText(texts[static_cast<size_t>(i++ & 1)]);
    benchmark::DoNotOptimize(barcode.MakeData());
  }
  state.SetLabel(c.Name);
}

void BM_Linear_Zint(benchmark::State& state)
{
  const TLinearCase& c = LinearCases()[static_cast<size_t>(state.range(0))];
  zint_symbol* symbol = ZBarcode_Create();
  const std::array<QByteArray, 2> texts = Payloads(c.Zint);
  int i = 0;
  for (auto _ : state) {
    // Clearing drops the previous encoding, and the symbology and options are set again inside the
    // loop, so they are part of each timed encode.
    ZBarcode_Clear(symbol);
    symbol->symbology = c.ZintSymbology;
    symbol->option_2 = c.ZintSymbology == BARCODE_CODE39 ? 1 : 0; // the check character, as ours adds it
    const QByteArray& t = texts[static_cast<size_t>(i++ & 1)];
    const int error =
      ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(t.constData()), static_cast<int>(t.size()));
    // Results below ZINT_ERROR are warnings and the run goes on; an error stops the case with
    // zint's own message.
    if (error >= ZINT_ERROR)
      state.SkipWithError(symbol->errtxt);
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  ZBarcode_Delete(symbol);
  state.SetLabel(c.Name);
}

// QR Code at level M.
void BM_QR_Ours(benchmark::State& state)
{
  const std::array<QByteArray, 2> texts = Payloads(TextOf(static_cast<int>(state.range(0))));
  // The conversion to QString happens before the loop, so our QR encoder is timed on encoding
  // alone, as the peers are.
  const QString q[2] = {QString::fromLatin1(texts[0]), QString::fromLatin1(texts[1])};
  TfrxBarcodeQR qr;
  qr.SetErrorLevels(TQRErrorLevels::ecM);
  int i = 0;
  for (auto _ : state) {
    qr.SetText(q[i++ & 1]);
    benchmark::DoNotOptimize(qr.Image().Bytes().constData());
  }
}

void BM_QR_Qrencode(benchmark::State& state)
{
  const std::array<QByteArray, 2> texts = Payloads(TextOf(static_cast<int>(state.range(0))));
  int i = 0;
  for (auto _ : state) {
    // Version 0 lets libqrencode pick the smallest symbol that holds the text, in 8-bit mode at
    // level M, matching ours.
    QRcode* code = QRcode_encodeString8bit(texts[static_cast<size_t>(i++ & 1)].constData(), 0, QR_ECLEVEL_M);
    benchmark::DoNotOptimize(code->data);
    // Each code is freed in the loop, so the library's allocation and release are timed too.
    QRcode_free(code);
  }
}

void BM_QR_Zint(benchmark::State& state)
{
  const std::array<QByteArray, 2> texts = Payloads(TextOf(static_cast<int>(state.range(0))));
  zint_symbol* symbol = ZBarcode_Create();
  int i = 0;
  for (auto _ : state) {
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_QRCODE;
    symbol->option_1 = 2; // M
    const QByteArray& t = texts[static_cast<size_t>(i++ & 1)];
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(t.constData()), static_cast<int>(t.size()));
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  ZBarcode_Delete(symbol);
}

void BM_DataMatrix_Ours(benchmark::State& state)
{
  const std::array<QByteArray, 2> texts = Payloads(TextOf(static_cast<int>(state.range(0))));
  const QString q[2] = {QString::fromLatin1(texts[0]), QString::fromLatin1(texts[1])};
  TfrxBarcodeDataMatrix dm;
  int i = 0;
  for (auto _ : state) {
    dm.SetText(q[i++ & 1]);
    benchmark::DoNotOptimize(dm.Image().Bytes().constData());
  }
}

void BM_DataMatrix_Zint(benchmark::State& state)
{
  const std::array<QByteArray, 2> texts = Payloads(TextOf(static_cast<int>(state.range(0))));
  zint_symbol* symbol = ZBarcode_Create();
  int i = 0;
  for (auto _ : state) {
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_DATAMATRIX;
    // DATA_MODE hands zint the bytes unchanged, with no conversion of the input text before
    // encoding.
    symbol->input_mode = DATA_MODE | FAST_MODE;
    const QByteArray& t = texts[static_cast<size_t>(i++ & 1)];
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(t.constData()), static_cast<int>(t.size()));
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  ZBarcode_Delete(symbol);
}

void BM_DataMatrix_Dmtx(benchmark::State& state)
{
  std::array<QByteArray, 2> texts = Payloads(TextOf(static_cast<int>(state.range(0))));
  int i = 0;
  for (auto _ : state) {
    // The encoder is created and destroyed inside the loop, so libdmtx's setup is timed, unlike
    // the zint cases, whose symbol is made once.
    DmtxEncode* enc = dmtxEncodeCreate();
    // A module size of 1 and no margin keep the output to the bare matrix.
    dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
    // Not const, because dmtxEncodeDataMatrix takes a non-const byte pointer.
    QByteArray& t = texts[static_cast<size_t>(i++ & 1)];
    dmtxEncodeDataMatrix(enc, static_cast<int>(t.size()), reinterpret_cast<unsigned char*>(t.data()));
    benchmark::DoNotOptimize(enc->image);
    dmtxEncodeDestroy(&enc);
  }
}

// PDF417: 120 bytes at level 3, 800 bytes at level 5 (the argument is bytes x 10 + level).
void BM_PDF417_Ours(benchmark::State& state)
{
  // The argument packs bytes and level: 1203 gives 120 bytes and level 3, and 8005 gives 800 bytes
  // and level 5.
  const std::array<QByteArray, 2> texts = Payloads(TextOf(static_cast<int>(state.range(0) / 10)));
  const QString q[2] = {QString::fromLatin1(texts[0]), QString::fromLatin1(texts[1])};
  TfrxBarcodePDF417 pdf;
  // Ours receives the level plus one as its enumeration value (4 for argument 1203), while zint at
  // 273 receives the level itself (3).
  pdf.SetErrorCorrection(static_cast<PDF417ErrorCorrection>(state.range(0) % 10 + 1));
  int i = 0;
  for (auto _ : state) {
    pdf.SetText(q[i++ & 1]);
    benchmark::DoNotOptimize(pdf.Image().Bytes().constData());
  }
}

void BM_PDF417_Zint(benchmark::State& state)
{
  const std::array<QByteArray, 2> texts = Payloads(TextOf(static_cast<int>(state.range(0) / 10)));
  zint_symbol* symbol = ZBarcode_Create();
  int i = 0;
  for (auto _ : state) {
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_PDF417;
    symbol->option_1 = static_cast<int>(state.range(0) % 10);
    const QByteArray& t = texts[static_cast<size_t>(i++ & 1)];
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(t.constData()), static_cast<int>(t.size()));
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  ZBarcode_Delete(symbol);
}

} // namespace

// Each peer below is registered with the same arguments as ours, so paired results cover the same
// payloads.
BENCHMARK(BM_Linear_Ours)->DenseRange(0, 3);
BENCHMARK(BM_Linear_Zint)->DenseRange(0, 3);
BENCHMARK(BM_QR_Ours)->Arg(20)->Arg(64)->Arg(300)->Arg(1000);
BENCHMARK(BM_QR_Qrencode)->Arg(20)->Arg(64)->Arg(300)->Arg(1000);
BENCHMARK(BM_QR_Zint)->Arg(20)->Arg(64)->Arg(300)->Arg(1000);
BENCHMARK(BM_DataMatrix_Ours)->Arg(20)->Arg(40)->Arg(300);
BENCHMARK(BM_DataMatrix_Zint)->Arg(20)->Arg(40)->Arg(300);
BENCHMARK(BM_DataMatrix_Dmtx)->Arg(20)->Arg(40)->Arg(300);
BENCHMARK(BM_PDF417_Ours)->Arg(1203)->Arg(8005);
BENCHMARK(BM_PDF417_Zint)->Arg(1203)->Arg(8005);
