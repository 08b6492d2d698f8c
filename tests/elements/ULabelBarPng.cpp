/*
 * Builds barcode labels for tests, renders each to a PNG with the label-png program and reads
 * every picture with ZXingReader and zbarimg. SaveLabelsAtEveryTurn calls SaveBarcodeLabel once
 * per page turn and rotation and pairs each saved file with 203 and 300 dpi. RenderAndRead takes
 * those pairs, runs all renders side by side, then all decodes side by side, and joins the results
 * by position. DarkPixels counts ink in a rendered picture.
 */
#include "ULabelBarPng.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelPrint.h"
#include "tests/barcode/Barcode2DDecode.h"

QString SaveBarcodeLabel(const QString& folder, const QString& name, int pageTurn,
                         const std::function<void(TLabelPrint& doc)>& addElements)
{
  TLabelPrint doc;
  // Not square, so that a turn mixing up the paper's sides shows.
  doc.FPaperWidth = doc.FWidth = 90_mm;
  doc.FPaperHeight = doc.FHeight = 70_mm;
  doc.FRotateAngle = pageTurn;
  addElements(doc);
  const QString file = QDir(folder).filePath(name + ".mpt");
  doc.SaveToFile(file);
  return file;
}

// renders[i] and reads[i] share an index, and decodes holds two runs per label, ZXing at 2 * i and
// zbar at 2 * i + 1; the join loop below depends on that order.
std::vector<TLabelPngRead> RenderAndRead(const std::vector<std::pair<QString, int>>& labels, const QString& folder,
                                         bool linear)
{
  // Linear add-ons and UPC only when asked for; two-dimensional data as the bytes in the symbol.
  const QStringList zbarOptions = linear ? QStringList{"-Sean2.enable", "-Sean5.enable", "-Supca.enable", "-Supce.enable"}
                                         : QStringList{"-Sbinary"};
  std::vector<TLabelPngRead> reads;
  std::vector<TProgramRun> renders;
  for (const auto& [label, dpi] : labels) {
    TLabelPngRead r;
    r.Name = QFileInfo(label).completeBaseName();
    r.Dpi = dpi;
    // The dpi is in the name, so the 203 and 300 dpi renders of one label write separate pictures,
    // e.g. "t1r2-203.png" and "t1r2-300.png".
    r.Png = QDir(folder).filePath(QString("%1-%2.png").arg(r.Name).arg(dpi));
    renders.emplace_back(BinDir() + "/label-png", QStringList{label, r.Png, QString("dpi=%1").arg(dpi)});
    reads.push_back(r);
  }
  // Every render must finish before any decode starts, because the decoders open the PNGs that the
  // renders write.
  RunSideBySide(renders);
  std::vector<TProgramRun> decodes;
  for (const TLabelPngRead& r : reads) {
    // ZXingReader 1.4 trips over an assertion on its downscaled pass over some Interleaved 2 of 5 pictures;
    // the labels are drawn at printer scale, so that pass adds nothing.
    decodes.emplace_back("ZXingReader", linear ? QStringList{"-noscale", r.Png} : QStringList{r.Png});
    decodes.emplace_back("zbarimg", QStringList{"-q", "--nodbus", "--raw"} + zbarOptions + QStringList{r.Png});
  }
  RunSideBySide(decodes);
  for (size_t i = 0; i < reads.size(); ++i) {
    reads[i].RenderExit = renders[i].Exit;
    reads[i].RenderErr = renders[i].Err;
    const TZXingResult zxing = ParseZXingOutput(decodes[2 * i].Out);
    reads[i].ZXing = zxing.Bytes;
    reads[i].ZXingIdentifier = zxing.Identifier;
    QByteArray zbar = decodes[2 * i + 1].Out;
    // Only one trailing line break is cut, so that Zbar holds exactly the symbol's data for
    // comparison.
    if (zbar.endsWith('\n'))
      zbar.chop(1);
    reads[i].Zbar = zbar;
  }
  return reads;
}

int DarkPixels(const QImage& image)
{
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += qGray(image.pixel(x, y)) < 128;
  return n;
}

std::vector<std::pair<QString, int>> SaveLabelsAtEveryTurn(
  const QString& folder, const std::function<void(TLabelPrint& doc, int rotation)>& addElements)
{
  std::vector<std::pair<QString, int>> labels;
  // 4 turns times 4 rotations give 16 files and 32 entries, named from "t0r0" to "t3r3".
  for (int turn = 0; turn < 4; ++turn)
    for (int rotation = 0; rotation < 4; ++rotation) {
      // The lambda captures rotation by reference, which is valid because SaveBarcodeLabel calls
      // it before returning.
      const QString file = SaveBarcodeLabel(folder, QString("t%1r%2").arg(turn).arg(rotation), turn,
                                            [&](TLabelPrint& doc) { addElements(doc, rotation); });
      labels.emplace_back(file, 203);
      labels.emplace_back(file, 300);
    }
  return labels;
}
