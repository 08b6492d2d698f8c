/*
 * End-to-end decode tests for QR Code. Each case's arguments go to ExpectDecoded under "qr",
 * together with the expected bytes and, where given, the symbology identifier and level. Placed
 * spreads the cases over two resolutions and four rotations. The last test runs the barcode-png
 * tool on text that no symbol can hold.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "Barcode2DDecode.h"
#include "TestSupport.h"

namespace {

// Case i is drawn at 300 or 203 dpi and a quarter turn, so a table covers every pairing.
QStringList Placement(size_t i)
{
  // Even cases are drawn at 300 dpi and odd ones at 203. The rotation steps every two cases, so
  // case 5 is 203 dpi at 180 degrees, and cases 0 to 7 cover all eight pairings.
  return {QString("dpi=%1").arg(i % 2 == 0 ? 300 : 203), QString("rotation=%1").arg((i / 2) % 4 * 90)};
}

std::vector<TSymbolCase> Placed(std::vector<TSymbolCase> cases)
{
  for (size_t i = 0; i < cases.size(); ++i)
    cases[i].Args << Placement(i);
  return cases;
}

QByteArray Latin1(const char* utf8)
{
  // Automatic mode picks ISO-8859-1 for text that fits it, so the expected bytes are the Latin-1
  // form.
  return QString::fromUtf8(utf8).toLatin1();
}

} // namespace

TEST(QRDecode, ModesAndLevels)
{
  std::vector<TSymbolCase> cases;
  // Each level gets one text per mode: numeric, alphanumeric, Latin-1 bytes, UTF-8 bytes for text
  // beyond Latin-1, and Kanji under Shift_JIS.
  for (const QString level : {"L", "M", "Q", "H"}) {
    const QString l = "level=" + level;
    cases.push_back({{"0123456789012345", l}, "0123456789012345", "]Q1", level});
    cases.push_back({{"HELLO WORLD $%*+-./:", l}, "HELLO WORLD $%*+-./:", "]Q1", level});
    cases.push_back({{QString::fromUtf8("Hello, world! äöü"), l}, Latin1("Hello, world! äöü"), "]Q1", level});
    cases.push_back({{QString::fromUtf8("中文 – ünïcode"), l}, "中文 – ünïcode", "]Q1", level});
    cases.push_back({{QString::fromUtf8("日本語の漢字"), l, "encoding=shift_jis"}, "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x8a\xbf\x8e\x9a", "]Q1", level});
  }
  ExpectDecoded("qr", Placed(cases));
}

TEST(QRDecode, EveryVersion)
{
  // Each version asked for in turn, with texts of every mode and all four levels.
  const QString texts[] = {"31415926535897932384", "VERSION TEST 42", "version test: bytes", QString::fromUtf8("版本 ✓")};
  std::vector<TSymbolCase> cases;
  for (int v = 1; v <= 40; ++v) {
    // The text cycles with v % 4 and the level with v / 4 % 4; version 13 gets texts[1] at level
    // H. ASCII reads the same in UTF-8, and the Chinese text is encoded as UTF-8, so toUtf8 gives
    // the expected bytes for all four texts.
    const QString text = texts[v % 4];
    cases.push_back({{text, QString("version=%1").arg(v), QString("level=%1").arg(QString("LMQH")[v / 4 % 4])},
                     text.toUtf8()});
  }
  ExpectDecoded("qr", Placed(cases));
}

TEST(QRDecode, FullCapacityOfTheChosenVersion)
{
  // These are the largest lengths found in the encoder tests: 7089 digits and 2953 bytes at 40-L,
  // and 1273 bytes at 40-H. The 17, 230 and 231 cases sit at the limits of versions 1, 9 and 10.
  const QString digits = QString("0123456789").repeated(709).left(7089);
  const QString bytes = QString("abcdefghij").repeated(296).left(2953);
  const QString high = QString("Zz").repeated(637).left(1273);
  ExpectDecoded("qr", Placed({
                        {{QString(17, u'a')}, QByteArray(17, 'a')},
                        {{QString(230, u'b')}, QByteArray(230, 'b')},
                        {{QString(231, u'c')}, QByteArray(231, 'c')},
                        {{digits}, digits.toLatin1()},
                        {{bytes}, bytes.toLatin1()},
                        {{high, "level=H"}, high.toLatin1(), "]Q1", "H"},
                      }));
}

TEST(QRDecode, GS1AndCodePages)
{
  // Both gs1=1 and encoding=gs1 expect ]Q3: the leading &1; vanishes and the inner one reads as
  // 0x1d. The utf8bom case expects the utf8 bytes led by the three byte-order-mark bytes.
  ExpectDecoded("qr", Placed({
                        {{"&1;0112345678901231&1;10AB12", "gs1=1"}, "0112345678901231\x1d" "10AB12", "]Q3"},
                        {{"&1;01095012345678903103000123", "encoding=gs1", "level=Q"}, "01095012345678903103000123", "]Q3"},
                        {{QString::fromUtf8("Größe"), "encoding=iso88591"}, "Gr\xf6\xdf" "e"},
                        {{QString::fromUtf8("Größe"), "encoding=utf8"}, "Gr\xc3\xb6\xc3\x9f" "e"},
                        {{QString::fromUtf8("Größe"), "encoding=utf8bom"}, "\xef\xbb\xbfGr\xc3\xb6\xc3\x9f" "e"},
                        {{QString::fromUtf8("～①"), "encoding=shift_jis"}, "\x81\x60\x87\x40"},
                        {{"0012345", "encoding=numeric"}, "0012345"},
                        {{"AB-12 $%*+./:", "encoding=alphanumeric"}, "AB-12 $%*+./:"},
                      }));
}

TEST(QRDecode, ShiftJISKeepsWhatLiesOutsideTheKanjiRanges)
{
  // ASCII, half-width kana and extension kanji go into byte segments beside the Kanji segments.
  ExpectDecoded("qr", Placed({
                        {{QString::fromUtf8("ABC日本"), "encoding=shift_jis"}, "ABC\x93\xfa\x96\x7b"},
                        {{QString::fromUtf8("ｶﾀｶﾅ漢字"), "encoding=shift_jis"}, "\xb6\xc0\xb6\xc5\x8a\xbf\x8e\x9a"},
                        {{QString::fromUtf8("髙橋 No.7"), "encoding=shift_jis", "level=H"}, "\xfb\xfc\x8b\xb4 No.7", "]Q1", "H"},
                        {{QString::fromUtf8("品番A-12 数量 3"), "encoding=shift_jis"},
                         "\x95\x69\x94\xd4" "A-12 " "\x90\x94\x97\xca" " 3"},
                      }));
}

TEST(QRDecode, TextWithoutASymbolFailsTheTool)
{
  QTemporaryDir dir;
  // Every case writes to this same path, which must still not exist once the tool has run.
  const QString png = dir.filePath("x.png");
  const struct {
    QStringList Args;
    QString Error;
  } cases[] = {
    {{QString(2954, u'a')}, "The text is too long for a QR Code symbol."},
    {{QString(18, u'a'), "version=1"}, "The text is too long for QR Code version 1."},
    // Characters that would read as others: one that Shift_JIS lacks, a GS1 character above 255.
    {{QString::fromUtf8("漢字 😀"), "encoding=shift_jis"}, "The text holds characters that this QR Code encoding cannot take."},
    {{QString::fromUtf8("&1;10€12"), "encoding=gs1"}, "The text holds characters that this QR Code encoding cannot take."},
    // Characters a forced mode cannot take.
    {{"ABC123", "encoding=numeric"}, "The text holds characters that this QR Code encoding cannot take."},
    {{"abc", "encoding=numeric"}, "The text holds characters that this QR Code encoding cannot take."},
    {{"a0b", "encoding=alphanumeric"}, "The text holds characters that this QR Code encoding cannot take."},
    {{QString::fromUtf8("中文123"), "encoding=iso88591"}, "The text holds characters that this QR Code encoding cannot take."},
  };
  for (const auto& c : cases) {
    QProcess p;
    // The tool takes the symbology, the text and the output path, then the options. Each run must
    // end within 60 s with exit code 1 and the reason on standard error; 2954 bytes is one more
    // than 40-L holds.
    p.start(BinDir() + "/barcode-png", QStringList{"qr", c.Args[0], png} + c.Args.mid(1));
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(c.Error));
    EXPECT_FALSE(QFile::exists(png));
  }
}
