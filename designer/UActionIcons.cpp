/*
 * Turns an action or button name into its toolbar icon. One name gets a PDF page drawn by hand.
 * Any other name uses the first matching row of a table, which points either to a panel glyph or
 * to an SVG under the ":/icons/" resource path that is rasterised to square pixmaps. The program
 * icon comes from the same SVG path at eight sizes.
 */
#include "designer/UActionIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "designer/UPanelGlyphs.h"

namespace {

constexpr int KIconSize = 24;

// A non-empty Glyph wins over StoreIcon. Rows with an empty Glyph name the resource file stem
// instead.
struct TIconSource {
  const char* Name;
  const char* StoreIcon; // the icon set's name, built in from the picture store
  const char* Glyph;     // else a panel glyph
};

const TIconSource KSources[] = {
  {"ActionLarger", "plus", ""},             {"ActionSmall", "minus", ""},
  {"ActionAlignLeft", "box-align-left", ""}, {"ActionAlignCenterH", "", "垂直居中"},
  {"ActionAlignRight", "", "右对齐"},        {"ActionAlignTop", "", "垂直靠上"},
  {"ActionAlignBottom", "box-align-bottom", ""}, {"ActionPreview", "eye", ""},
  {"ActionPageSetting", "adjustments", ""}, {"ActionScanWork", "barcode", ""},
  {"ActionSearchWork", "zoom-exclamation", ""},
  {"ButtonBarcode", "barcode", ""},         {"Button2D", "category", ""},
  {"ButtonText", "letter-t-small", ""},     {"ButtonShape", "square", ""},
  {"ButtonLine", "minus", ""},              {"ButtonGrid", "category-2", ""},
  {"ButtonReverse", "circle-half", ""},     {"ButtonPara", "brackets", ""},
  {"ButtonData", "calendar-stats", ""},     {"ButtonSN", "number-123", ""},
  {"ButtonDatabase", "box", ""},            {"ButtonTxt", "keyboard", ""},
  {"ButtonExp", "math-function", ""},        {"ButtonImage", "triangle-square-circle", ""},
};

// A page with a folded corner and "PDF" on it, in the icon set's outline style.
QIcon PdfPageIcon()
{
  QPixmap pixmap(KIconSize, KIconSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The page outline in 24-pixel coordinates. The top-right corner is cut from (14, 2.5) to (19,
  // 7.5) to make room for the fold drawn next.
  const QPointF page[] = {{5, 2.5}, {14, 2.5}, {19, 7.5}, {19, 21.5}, {5, 21.5}};
  p.drawPolygon(page, 5);
  p.drawPolyline(QPolygonF({QPointF(14, 2.5), QPointF(14, 7.5), QPointF(19, 7.5)}));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(6);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRectF(5, 11, 14, 8), Qt::AlignCenter, QStringLiteral("PDF"));
  p.end();
  return QIcon(pixmap);
}

// Starts from a transparent square so that parts the drawing leaves uncovered stay clear.
QPixmap SvgPixmap(QSvgRenderer& svg, int size)
{
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  svg.render(&p);
  p.end();
  return pixmap;
}

// Returns an empty icon when the resource is missing or is not valid SVG, and ActionIcon passes
// that on. Each listed size adds one square pixmap.
QIcon SvgIcon(const QString& path, std::initializer_list<int> sizes = {KIconSize})
{
  QSvgRenderer svg(path);
  if (!svg.isValid())
    return {};
  QIcon icon;
  for (const int size : sizes)
    icon.addPixmap(SvgPixmap(svg, size));
  return icon;
}

} // namespace

QIcon ActionIcon(const QString& name)
{
  if (name == QLatin1String("ButtonPdf"))
    return PdfPageIcon();
  for (const TIconSource& s : KSources) {
    // A linear scan. If two rows ever shared a Name, only the first would be used.
    if (name != QLatin1String(s.Name))
      continue;
    if (*s.Glyph)
      return PanelGlyph(QString::fromUtf8(s.Glyph));
    return SvgIcon(QStringLiteral(":/icons/") + QString::fromLatin1(s.StoreIcon) + QStringLiteral(".svg"));
  }
  return {};
}

QIcon ProgramIcon()
{
  return SvgIcon(QStringLiteral(":/icons/vantrel.svg"), {16, 22, 24, 32, 48, 64, 128, 256});
}
