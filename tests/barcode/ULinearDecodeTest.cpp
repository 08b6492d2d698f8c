/*
 * Checks linear symbols end to end: the barcode-png tool draws each symbol, then the ZXingReader
 * and zbarimg programs read the images it wrote. Each parameterized case starts all eight renders
 * before waiting on any, and checks the text the tool prints. Only after every render has been
 * waited on does it start the reads and compare each reader's output. A second test checks that
 * bad input fails with exit code 1 and leaves no file. A third reads random Interleaved 2 of 5
 * values at every quarter turn.
 */
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Barcode2DDecode.h"
#include "TestSupport.h"

// Every symbology that ZXingReader or zbarimg reads is drawn by barcode-png at two printer
// resolutions and four quarter turns, and decoded by both.
namespace {

// One symbology case. Type is the number barcode-png takes after "linear" and Text is its input.
// TextReal is what the tool must print, and ZXing and Zbar are what each reader must print for
// every image.
struct TDecodeCase {
  const char* Name;
  int Type;
  QByteArray Text;
  QByteArray TextReal;
  QByteArray ZXing; // empty: ZXingReader does not read the symbology
  QByteArray Zbar;  // empty: zbarimg does not read the symbology
  // Passed to the tool as checksum=1 or checksum=0. Only Code39Plain and Code39Extended turn it
  // off, and their expected reads lack the extra character that Code39Check's "CODE39W" shows.
  bool Checksum{true};
};

// Lets gtest name a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const TDecodeCase& c, std::ostream* os)
{
  *os << c.Name;
}

struct TRun {
  // QProcess can be neither copied nor moved, so holding it by unique_ptr is what lets TRun be
  // moved into a std::vector.
  std::unique_ptr<QProcess> Process{std::make_unique<QProcess>()};
  // The command line, attached to every failure message so the failing render or read can be rerun
  // by hand.
  QString What;
};

// Starts the program without waiting, so callers can launch many runs before collecting any with
// Output.
TRun Start(const QString& program, const QStringList& args)
{
  TRun run;
  run.What = program + " " + args.join(' ');
  run.Process->start(program, args);
  return run;
}

QByteArray Output(TRun& run)
{
  // A timeout only records a failure, and the bytes read after it are whatever had arrived, so the
  // comparison that follows fails as well.
  EXPECT_TRUE(run.Process->waitForFinished(60000)) << run.What.toStdString();
  QByteArray out = run.Process->readAllStandardOutput();
  if (out.endsWith('\n'))
    out.chop(1);
  return out;
}

// --raw makes zbarimg print only the decoded data. The -S settings switch on its EAN-2, EAN-5,
// UPC-A and UPC-E decoders.
const QStringList ZbarOptions{"-q", "--nodbus", "--raw", "-Sean2.enable", "-Sean5.enable", "-Supca.enable",
                              "-Supce.enable"};

} // namespace

class TLinearDecodeTest : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(TLinearDecodeTest, DecodersReadTheInputAtEveryResolutionAndTurn)
{
  const TDecodeCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::vector<TRun> renders;
  QStringList files;
  // Two resolutions by four turns give eight images named "<dpi>-<rotation>.png" in the temporary
  // directory.
  for (int dpi : {203, 300}) {
    for (int rotation : {0, 90, 180, 270}) {
      const QString file = dir.filePath(QString("%1-%2.png").arg(dpi).arg(rotation));
      files << file;
      renders.push_back(Start(BinDir() + "/barcode-png",
                              {"linear", QString::number(c.Type), QString::fromUtf8(c.Text), file,
                               QString("dpi=%1").arg(dpi), QString("rotation=%1").arg(rotation),
                               QString("checksum=%1").arg(c.Checksum ? 1 : 0)}));
    }
  }
  // Output waits on each render, so every image is finished before any reader below is started.
  for (TRun& r : renders) {
    // The tool prints the text it encoded, which differs from Text when a check digit is added.
    // For example, Interleaved 2 of 5 "1234567" prints as "12345670".
    EXPECT_EQ(Output(r), c.TextReal) << r.What.toStdString();
    EXPECT_EQ(r.Process->exitCode(), 0) << r.What.toStdString();
  }
  std::vector<std::pair<TRun, QByteArray>> decodes;
  for (const QString& file : files) {
    if (!c.ZXing.isEmpty())
      decodes.emplace_back(Start("ZXingReader", {"-bytes", file}), c.ZXing);
    if (!c.Zbar.isEmpty())
      decodes.emplace_back(Start("zbarimg", ZbarOptions + QStringList{file}), c.Zbar);
  }
  // Each read carries its own expected bytes, so results can be checked in start order while all
  // reads run together.
  for (auto& [run, expected] : decodes)
    EXPECT_EQ(Output(run), expected) << run.What.toStdString();
}

// Test names come from Name, so each must be unique and a valid gtest name. The readers can
// disagree: for Codabar, zbarimg keeps the start and stop letters (A1234-5B) that ZXingReader
// drops.
INSTANTIATE_TEST_SUITE_P(Symbologies, TLinearDecodeTest, ::testing::Values(
  TDecodeCase{"Interleaved2of5", 0, "123456", "123456", "123456", "123456"},
  TDecodeCase{"Interleaved2of5Check", 0, "1234567", "12345670", "12345670", "12345670"},
  TDecodeCase{"Code39Check", 3, "CODE39", "CODE39", "CODE39W", "CODE39W"},
  TDecodeCase{"Code39All", 3, "AB-12 $/+%", "AB-12 $/+%", "AB-12 $/+%2", "AB-12 $/+%2"},
  TDecodeCase{"Code39Plain", 3, "VANTREL", "VANTREL", "VANTREL", "VANTREL", false},
  TDecodeCase{"Code39OwnStartStop", 3, "*ABC-1*", "*ABC-1*", "ABC-1R", "ABC-1R"},
  // Neither reader expands full ASCII Code 39: both give the Code 39 characters.
  TDecodeCase{"Code39Extended", 4, "Vantrel-1", "Vantrel-1", "V+A+N+T+R+E+L/M1", "V+A+N+T+R+E+L/M1", false},
  TDecodeCase{"Code128Auto", 5, "ABC1234", "ABC1234", "ABC1234", "ABC1234"},
  TDecodeCase{"Code128Shift", 5, "Ab\tcd", "Ab\tcd", "Ab\tcd", "Ab\tcd"},
  TDecodeCase{"Code128Mixed", 5, "Vantrel 128-00042", "Vantrel 128-00042", "Vantrel 128-00042", "Vantrel 128-00042"},
  TDecodeCase{"Code128Escapes", 5, "&B;ab&A;CD&C;1234", "&B;ab&A;CD&C;1234", "abCD1234", "abCD1234"},
  TDecodeCase{"Code128A", 6, "CODE\x01" "A", "CODE\x01" "A", "CODE\x01" "A", "CODE\x01" "A"},
  TDecodeCase{"Code128B", 7, "abc&S;\x02", "abc&S;\x02", "abc\x02", "abc\x02"},
  TDecodeCase{"Code128C", 8, "123456", "123456", "123456", "123456"},
  TDecodeCase{"Code128CSameSet", 8, "12&C;34", "12&C;34", "1234", "1234"},
  TDecodeCase{"Code93", 9, "CODE93", "CODE93", "CODE93", "CODE93"},
  TDecodeCase{"Code93All", 9, "AB-12 $/+%", "AB-12 $/+%", "AB-12 $/+%", "AB-12 $/+%"},
  TDecodeCase{"Code93Extended", 10, "Vantrel@93", "Vantrel@93", "Vantrel@93", "Vantrel@93"},
  TDecodeCase{"Codabar", 13, "1234-5", "1234-5", "1234-5", "A1234-5B"},
  TDecodeCase{"Codabar2", 13, "40156$:/.+", "40156$:/.+", "40156$:/.+", "A40156$:/.+B"},
  TDecodeCase{"CodabarOwnStartStop", 13, "A40156B", "A40156B", "40156", "A40156B"},
  TDecodeCase{"CodabarStartCStopD", 13, "C123D", "C123D", "123", "C123D"},
  TDecodeCase{"EAN8", 14, "9638507", "96385074", "96385074", "96385074"},
  TDecodeCase{"EAN13", 15, "590123412345", "5901234123457", "5901234123457", "5901234123457"},
  TDecodeCase{"UPCA", 16, "03600029145", "036000291452", "036000291452", "036000291452"},
  TDecodeCase{"UPCE0", 17, "123456", "1234565", "01234565", "01234565"},
  TDecodeCase{"UPCE0Seven", 17, "4252614", "4252614", "04252614", "04252614"},
  TDecodeCase{"UPCE0Eight", 17, "04252614", "4252614", "04252614", "04252614"},
  TDecodeCase{"UPCE1", 18, "123456", "1234562", "11234562", ""},
  TDecodeCase{"Supp2", 19, "7", "07", "", "07"},
  TDecodeCase{"Supp2Parity", 19, "42", "42", "", "42"},
  TDecodeCase{"Supp5", 20, "12345", "123451", "", "12345"},
  TDecodeCase{"Supp5Price", 20, "52495", "524951", "", "52495"},
  TDecodeCase{"EAN128", 21, "0109506000134352", "0109506000134352", "0109506000134352", "0109506000134352"},
  TDecodeCase{"EAN128OneFnc1", 21, "&1;0109506000134352", "0109506000134352", "0109506000134352", "0109506000134352"},
  TDecodeCase{"EAN128Separator", 21, "10ABC&1;2112", "10ABC2112", "10ABC\x1d" "2112", "10ABC\x1d" "2112"},
  TDecodeCase{"EAN128A", 22, "10ABC", "10ABC", "10ABC", "10ABC"},
  TDecodeCase{"EAN128B", 23, "10abc", "10abc", "10abc", "10abc"},
  TDecodeCase{"EAN128C", 24, "0109506000134352", "0109506000134352", "0109506000134352", "0109506000134352"}),
  [](const ::testing::TestParamInfo<TDecodeCase>& info) { return std::string(info.param.Name); });

TEST(LinearBarcodePng, EncodingErrorsGoToStandardErrorWithExitCode1)
{
  // Every case writes to the same x.png path, which works only because each failing run must leave
  // no file there.
  QTemporaryDir dir;
  // Code 128C with an odd digit count; GS1-128 A and C holding nothing but their FNC1.
  const struct {
    const char* Type;
    const char* Text;
  } cases[] = {{"8", "12345"}, {"22", ""}, {"22", "&1;"}, {"24", ""}, {"24", "&1;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + " " + c.Text);
    const QString file = dir.filePath("x.png");
    QProcess p;
    p.start(BinDir() + "/barcode-png", {"linear", c.Type, c.Text, file});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    // The failure must appear on standard error only, with exit code 1 and no image created.
    EXPECT_TRUE(p.readAllStandardError().contains("Invalid Barcode"));
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QFile::exists(file));
  }
}

TEST(LinearBarcodePng, Interleaved2of5RandomValuesReadAtEveryTurn)
{
  // Read upside down, narrow-to-wide 2.0 passes for other digits; the family's default ratio is 3.0.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A fixed seed makes the forty values the same on every run.
  QRandomGenerator random(20);
  std::vector<TProgramRun> renders;
  for (int i = 0; i < 40; ++i) {
    QString value;
    // bounded(3, 8) returns 3 to 7, so each value has an even count of 6 to 14 digits. Like the
    // Interleaved2of5 case, an even count prints unchanged, so each read must equal the value.
    const int length = 2 * static_cast<int>(random.bounded(3, 8));
    for (int k = 0; k < length; ++k)
      value += QChar(u'0' + random.bounded(10));
    for (int rotation : {0, 90, 180, 270})
      renders.emplace_back(BinDir() + "/barcode-png",
                           QStringList{"linear", "0", value, dir.filePath(QString("%1-%2.png").arg(i).arg(rotation)),
                                       QString("rotation=%1").arg(rotation), QString("dpi=%1").arg(i % 2 ? 203 : 300)});
  }
  RunSideBySide(renders);
  std::vector<TProgramRun> reads;
  for (const TProgramRun& r : renders) {
    // Args[2] is the value and Args[3] the image path, as built above. A failed render stops the
    // test before any reader is queued.
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    // Reads are pushed in pairs, so render i's ZXingReader result is reads[2 * i] and its zbarimg
    // result is reads[2 * i + 1].
    reads.emplace_back("ZXingReader", QStringList{"-bytes", r.Args[3]});
    reads.emplace_back("zbarimg", ZbarOptions + QStringList{r.Args[3]});
  }
  RunSideBySide(reads);
  for (size_t i = 0; i < renders.size(); ++i) {
    const QByteArray value = renders[i].Args[2].toLatin1();
    EXPECT_EQ(reads[2 * i].Out.trimmed(), value) << renders[i].Args.join(' ').toStdString();
    EXPECT_EQ(reads[2 * i + 1].Out.trimmed(), value) << renders[i].Args.join(' ').toStdString();
  }
}
