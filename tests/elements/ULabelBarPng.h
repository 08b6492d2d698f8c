#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class TLabelItem;
class TLabelPrint;

// A label of one barcode element, printed by label-png at a resolution and read by ZXingReader and
// zbarimg, as a label on paper would be checked by a scanner.
struct TLabelPngRead {
  QString Name;
  int Dpi{203};
  QString Png;
  int RenderExit{-1};
  QByteArray RenderErr;
  QByteArray ZXing; // data bytes; empty when nothing was found
  QByteArray ZXingIdentifier;
  QByteArray Zbar;  // raw output without the final line break
};

// Builds an 80 x 80 mm label, lets the caller add and set up its element, and saves it as a file in a
// folder; the page turn is the sheet's quarter turn.
QString SaveBarcodeLabel(const QString& folder, const QString& name, int pageTurn,
                         const std::function<void(TLabelPrint& doc)>& addElements);

// The same label at every page turn and element rotation ("t<turn>r<rotation>"), each to be printed at
// 203 and 300 dpi; the caller adds the element for a rotation.
std::vector<std::pair<QString, int>> SaveLabelsAtEveryTurn(
  const QString& folder, const std::function<void(TLabelPrint& doc, int rotation)>& addElements);

// Renders every label with label-png at its resolution and reads the pictures; runs side by side.
std::vector<TLabelPngRead> RenderAndRead(const std::vector<std::pair<QString, int>>& labels,
                                         const QString& folder, bool linear);

// Pixels darker than mid-grey.
int DarkPixels(const QImage& image);
