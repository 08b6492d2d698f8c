/*
 * Renders barcode cases to PNG files with an external program, reads each picture back with two
 * external decoders, and checks what they read against each case's expected bytes, identifier and
 * error-correction level. RunSideBySide starts the programs of a list in batches, collects each
 * one's output and exit code into its own entry, and keeps the list's order. ExpectDecoded runs
 * two such passes: all renders first, because every read needs its file on disk, then all reads.
 * ParseZXingOutput turns the first decoder's "key: value" lines into a result.
 */
#include "Barcode2DDecode.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include "TestSupport.h"

void RunSideBySide(std::vector<TProgramRun>& runs)
{
  // The batch width is the ideal thread count, but at least 2. Example: with 8 threads and 20
  // runs, the batches are runs 0-7, 8-15 and 16-19.
  const size_t width = static_cast<size_t>(qMax(2, QThread::idealThreadCount()));
  for (size_t first = 0; first < runs.size(); first += width) {
    const size_t last = qMin(runs.size(), first + width);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (size_t i = first; i < last; ++i) {
      processes.push_back(std::make_unique<QProcess>());
      processes.back()->start(runs[i].Program, runs[i].Args);
    }
    for (size_t i = first; i < last; ++i) {
      QProcess& p = *processes[i - first];
      // Processes are waited on in start order while the others keep running, so a batch takes
      // about as long as its slowest member, capped at 120 s each.
      p.waitForFinished(120000);
      runs[i].Out = p.readAllStandardOutput();
      runs[i].Err = p.readAllStandardError();
      // A crash gives -1 instead of an exit code, so the render check in ExpectDecoded fails for
      // crashed runs as well as for nonzero exits.
      runs[i].Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
  }
}

TZXingResult ParseZXingOutput(const QByteArray& out)
{
  TZXingResult result;
  for (const QByteArray& line : out.split('\n')) {
    // Splitting at the first colon keeps any later colons inside the value; lines without a colon
    // are skipped.
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
      continue;
    const QByteArray key = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    // Example: a value "01 02 03 41 42" loses its spaces, becomes five bytes, and mid(3) keeps the
    // last two.
    if (key == "BytesECI") {
      // An identifier of the ECI protocol comes first, then the data as it stands in the symbol.
      result.Bytes = QByteArray::fromHex(QByteArray(value).replace(' ', "")).mid(3);
    } else if (key == "Identifier") {
      result.Identifier = value;
    } else if (key == "EC Level") {
      result.ECLevel = QString::fromUtf8(value);
    }
  }
  // A key that never appears leaves its field empty, so output with nothing recognised gives an
  // all-empty result.
  return result;
}

void ExpectDecoded(const QString& kind, const std::vector<TSymbolCase>& cases)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::vector<TProgramRun> renders;
  for (size_t i = 0; i < cases.size(); ++i) {
    QStringList args = cases[i].Args;
    // The output path goes in after the TEXT argument: args "TEXT", "key=value" for case 2 become
    // barcode-png KIND TEXT dir/2.png key=value.
    args.insert(1, dir.filePath(QString("%1.png").arg(i)));
    renders.emplace_back(BinDir() + "/barcode-png", QStringList{kind} + args);
  }
  RunSideBySide(renders);
  std::vector<TProgramRun> reads;
  for (size_t i = 0; i < cases.size(); ++i) {
    const QString png = dir.filePath(QString("%1.png").arg(i));
    // Each case adds two reads in a fixed order, so case i's ZXingReader run sits at 2i and its
    // zbarimg run at 2i+1.
    reads.emplace_back("ZXingReader", QStringList{png});
    reads.emplace_back("zbarimg", QStringList{"-q", "--nodbus", "--raw", "-Sbinary", png});
  }
  RunSideBySide(reads);
  for (size_t i = 0; i < cases.size(); ++i) {
    const TSymbolCase& c = cases[i];
    SCOPED_TRACE(c.Args.join(' ').left(80).toStdString());
    // A failed render stops the test here and prints that run's standard error.
    ASSERT_EQ(renders[i].Exit, 0) << renders[i].Err.toStdString();
    const TZXingResult zxing = ParseZXingOutput(reads[2 * i].Out);
    // Bytes are compared as spaced hex so a mismatch prints readably.
    EXPECT_EQ(zxing.Bytes.toHex(' '), c.Bytes.toHex(' '));
    EXPECT_EQ(zxing.Identifier, c.Identifier);
    if (!c.ECLevel.isEmpty()) {
      EXPECT_EQ(zxing.ECLevel, c.ECLevel);
    }
    // Cases with Zbar false still run zbarimg, but its output is not checked.
    if (c.Zbar) {
      EXPECT_EQ(reads[2 * i + 1].Out.toHex(' '), c.Bytes.toHex(' '));
    }
  }
}
