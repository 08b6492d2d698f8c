#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

#include "DrawingKinds.h"
#include "HostileInputs.h"
#include "TestSupport.h"
#include "elements/USvgFilter.h"

namespace {

QImage Drawn(QSvgRenderer& renderer)
{
  QImage image(160, 80, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

int DarkPixels(const QImage& image, const QRect& area)
{
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}

// A PNG of one colour.
QByteArray Png(int w, int h, Qt::GlobalColor colour)
{
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// A PNG whose header claims w x h pixels and that holds none: its size is known before anything is decoded.
QByteArray PngHeader(quint32 w, quint32 h)
{
  QByteArray chunk = "IHDR" + QByteArray(13, '\0');
  qToBigEndian(w, chunk.data() + 4);
  qToBigEndian(h, chunk.data() + 8);
  chunk[12] = 8;
  chunk[13] = 2;
  const auto framed = [](const QByteArray& chunk) {
    QByteArray length(4, '\0'), crc(4, '\0');
    qToBigEndian(quint32(chunk.size() - 4), length.data());
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()))), crc.data());
    return length + chunk + crc;
  };
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + framed(chunk) + framed("IDAT") + framed("IEND");
}

QByteArray Images(const std::vector<std::pair<QRect, QByteArray>>& images)
{
  QByteArray markup;
  for (const auto& [rect, bytes] : images)
    markup += QString(R"(<image x="%1" y="%2" width="%3" height="%4" xlink:href="data:image/png;base64,%5"/>)")
                .arg(rect.x())
                .arg(rect.y())
                .arg(rect.width())
                .arg(rect.height())
                .arg(QString::fromLatin1(bytes.toBase64()))
                .toUtf8();
  return markup;
}

} // namespace

// The kinds of ordinary drawings that Qt's renderer draws and the filter once refused or misread: each
// is drawn as Qt draws its file, and drawn again the same from the text a label stores of it.
TEST(SvgFilter, OrdinaryDrawingsAreDrawnAsQtDrawsTheirFiles)
{
  for (const auto& c : drawings::OrdinaryKinds()) {
    SCOPED_TRACE(c.Name);
    QSvgRenderer qt(c.Bytes);
    ASSERT_TRUE(qt.isValid());
    const TSvgFilter filter(c.Bytes);
    ASSERT_TRUE(filter.Ok()) << filter.Refusal().toStdString();
    QSvgRenderer ours(filter.Svg());
    const QImage expected = Drawn(qt);
    EXPECT_EQ(Drawn(ours), expected);
    EXPECT_GT(DarkPixels(expected, QRect(0, 0, 80, 80)), 6000);
    EXPECT_GT(DarkPixels(expected, QRect(84, 0, 76, 80)), 0);
    EXPECT_EQ(TSvgFilter(QString::fromUtf8(filter.Text())).Svg(), filter.Svg());
  }
  // Read in its declared encoding, the text is what was written, in the drawing and in what a label stores.
  const TSvgFilter filter(drawings::Latin1());
  EXPECT_TRUE(filter.Svg().contains("Café ©Zoë"));
  EXPECT_TRUE(filter.Text().contains("Café ©Zoë"));
}

// A text the program holds is read as it is: a declaration naming another encoding changes nothing.
TEST(SvgFilter, ATextIsReadAsItIsWhateverItsDeclarationSays)
{
  const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="ISO-8859-1"?><svg xmlns="http://www.w3.org/2000/svg">)"
                                      R"(<text>Café 中文</text></svg>)");
  const TSvgFilter filter(text);
  ASSERT_TRUE(filter.Ok());
  EXPECT_TRUE(filter.Svg().contains("Café 中文"));
  EXPECT_EQ(filter.Text(), text.toUtf8());
}

// Raster pictures past the pixels a drawing keeps are all scaled down alike and still drawn: one photo
// of 18 Mpx, and two of 9 Mpx side by side. One too large to decode refuses the drawing, naming why.
TEST(SvgFilter, RasterPicturesPastTheBudgetAreScaledDownNotLeftOut)
{
  const QByteArray large = Png(4300, 4300, Qt::black);
  const QByteArray half = Png(3000, 3000, Qt::black);
  const struct {
    const char* Name;
    QByteArray Markup;
  } cases[] = {
    {"one photo of 18 Mpx", Images({{QRect(0, 0, 40, 20), large}})},
    {"two photos of 9 Mpx", Images({{QRect(0, 0, 20, 20), half}, {QRect(20, 0, 20, 20), half}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSvgFilter filter(hostile::Drawing(QString::fromUtf8(c.Markup)));
    ASSERT_TRUE(filter.Ok()) << filter.Refusal().toStdString();
    QSvgRenderer ours(filter.Svg());
    const QImage drawn = Drawn(ours);
    EXPECT_EQ(DarkPixels(drawn, drawn.rect()), drawn.width() * drawn.height());
    // The pictures kept are PNGs of at most 16 Mpx together, far smaller than the photos' pixels.
    EXPECT_LT(filter.Svg().size(), 2 << 20);
  }
  const TSvgFilter refused(hostile::Drawing(QString::fromUtf8(Images({{QRect(0, 0, 40, 20), PngHeader(9000, 9000)}}))));
  EXPECT_FALSE(refused.Ok());
  EXPECT_EQ(refused.Refusal(), QString("其图形含有超过%1像素的位图").arg(TSvgFilter::KMaxDecodedPixels));
}

// Encodings that cannot be read, and a drawing larger than a drawing may be, are refused by name.
TEST(SvgFilter, UnreadableEncodingsAndHugeDrawingsAreRefusedByName)
{
  const QByteArray body = drawings::Body(drawings::KXlink, "x");
  const struct {
    const char* Name;
    QByteArray Bytes;
    QString Refusal;
  } cases[] = {
    {"an unknown encoding", R"(<?xml version="1.0" encoding="x-no-such-code"?>)" + body,
     "其图形含有未知编码\"x-no-such-code\"的文字"},
    {"bytes of no character", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + QByteArray(body).replace("x</text>", "\x85\x40</text>"),
     "其图形含有不是有效Shift_JIS文字的字节"},
    {"more text than a drawing holds", hostile::Drawing(QString(TSvgFilter::KMaxText, u' ')),
     QString("其图形含有超过%1 MiB的文字").arg(TSvgFilter::KMaxText >> 20)},
  };
  for (const auto& c : cases) {
    const TSvgFilter filter(c.Bytes);
    EXPECT_FALSE(filter.Ok()) << c.Name;
    EXPECT_TRUE(filter.Svg().isEmpty()) << c.Name;
    EXPECT_EQ(filter.Refusal(), c.Refusal) << c.Name;
  }
}

// A drawing whose comment, attribute or text run is nearly as large as a drawing may be costs a small
// multiple of its size to filter (the XML reader holds a long value as wide characters, in a buffer that
// grows by doubling, and the writer takes a copy), within the CPU time that the reader itself takes
// for it; the comment is never read into memory, nor kept.
TEST(SvgFilter, LongCommentsValuesAndTextsCostAboutTheirSize)
{
  const qsizetype size = TSvgFilter::KMaxText - (1 << 20);
  const double mebibytes = double(size >> 20);
  const struct {
    const char* Name;
    QString Markup;
    qsizetype MaxKept;
    double PeakMiB;
  } cases[] = {
    {"a comment", "<!--" + QString(size, u'x') + "-->", 1000, 20},
    {"an attribute", R"(<rect width="1" height="1" class=")" + QString(size, u'x') + R"("/>)", size + 1000, 10 * mebibytes},
    {"a text", "<desc>" + QString(size, u'x') + "</desc>", size + 1000, 10 * mebibytes},
  };
  for (const auto& c : cases) {
    const QByteArray drawing = hostile::Drawing(c.Markup);
    const TForkedUsage usage = RunForked([&] {
      const TSvgFilter filter(drawing);
      return filter.Ok() ? QByteArray::number(filter.Svg().size()) : filter.Refusal().toUtf8();
    });
    const qsizetype kept = usage.Answer.toLongLong();
    EXPECT_GT(kept, 0) << c.Name << usage.Answer.toStdString();
    EXPECT_LT(kept, c.MaxKept) << c.Name;
    EXPECT_LT(usage.AddedPeakMiB, c.PeakMiB * KMemoryBoundFactor) << c.Name;
    EXPECT_LT(usage.CpuSeconds, KSanitized ? 60 : 15) << c.Name;
  }
}
