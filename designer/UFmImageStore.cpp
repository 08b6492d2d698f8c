/*
 * Shows a dialog for choosing one of the built-in SVG pictures. The left list holds a fixed set of
 * categories, each with a folder icon drawn in code. Choosing a category fetches that category's
 * SVG texts from TdmBar and renders each one as an icon in the right list. The picture currently
 * selected on the right is kept in sSvgText for the caller to read after the dialog closes with
 * one of its result codes. Captions are refreshed from the language section every time the dialog
 * is shown.
 */
#include "designer/UFmImageStore.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSvgRenderer>
#include <QPainter>
#include <QVBoxLayout>

#include "elements/USvgFilter.h"
#include "model/UGLang.h"
#include "model/UdmBar.h"

namespace {

const QString KSection = QStringLiteral("FmImageStore");
constexpr int KIconSize = 64;

// These are the built-in captions; UpdateMsg replaces them entry by entry with the section's keys
// Item01 to Item22.
const char* const KCategories[TFmImageStore::KCategoryCount] = {
  "01 办公", "02 单位", "03 公共", "04 警告", "05 禁止", "06 电力", "07 通信", "08 包装", "09 生活", "10 音乐", "11 天气",
  "12 上下标", "13 符号", "14 形状", "15 安全", "16 标点", "17 希腊", "18 次序", "19 食物", "20 动物", "21 手机", "22 数字"};

// The store's drawings are files of the program's folder: they are drawn as any drawing is.
QIcon SvgIcon(const QString& text, int size)
{
  QSvgRenderer svg(TSvgFilter(text).Svg());
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The drawing is fitted inside a 4-pixel margin: with size 64 it fills a 56 by 56 square
  // starting at (4, 4), on a white background.
  svg.render(&painter, QRectF(4, 4, size - 8, size - 8));
  return QIcon(pixmap);
}

QIcon FolderIcon()
{
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 110, 20), 1.5));
  p.setBrush(QColor(240, 200, 90));
  // The folder is drawn as a body rectangle with a smaller tab rectangle above its left end, on a
  // transparent background.
  p.drawRoundedRect(QRectF(3, 9, 26, 18), 2, 2);
  p.drawRoundedRect(QRectF(3, 6, 11, 5), 1.5, 1.5);
  return QIcon(pixmap);
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int width)
{
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  button->setFixedSize(width, 38);
  return button;
}

} // namespace

TFmImageStore::TFmImageStore(QWidget* parent) : TKoloForm(parent)
{
  setObjectName("FmImageStore");
  setWindowTitle(QString::fromUtf8("选择图片"));
  setFont(QFont("Tahoma"));
  resize(743, 421);
  ListView1 = new QListWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setFixedWidth(250);
  ListView1->setIconSize(QSize(32, 32));
  const QIcon folder = FolderIcon();
  for (const char* caption : KCategories)
    new QListWidgetItem(folder, QString::fromUtf8(caption), ListView1);
  ListView2 = new QListWidget(this);
  ListView2->setObjectName("ListView2");
  ListView2->setViewMode(QListView::IconMode);
  ListView2->setIconSize(QSize(KIconSize, KIconSize));
  ListView2->setResizeMode(QListView::Adjust);
  ListView2->setMovement(QListView::Static);
  ListView2->setSpacing(4);
  cxButton1 = Button(this, "cxButton1", "选择图片文件", 173);
  btOK = Button(this, "btOK", "确定", 120);
  btCancel = Button(this, "btCancel", "取消", 120);

  auto* lists = new QHBoxLayout;
  lists->addWidget(ListView1);
  lists->addWidget(ListView2, 1);
  auto* bar = new QHBoxLayout;
  bar->addWidget(cxButton1);
  bar->addStretch(1);
  bar->addWidget(btOK);
  bar->addWidget(btCancel);
  bar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(bar);

  connect(ListView1, &QListWidget::currentRowChanged, this, [this] { ListView1Change(); });
  connect(ListView2, &QListWidget::currentRowChanged, this, [this] { ListView2Change(); });
  // A double click closes the dialog with OK and whatever picture the click made current.
  connect(ListView2, &QListWidget::itemDoubleClicked, this, [this] { done(KResultOK); });
  connect(btOK, &QPushButton::clicked, this, [this] { done(KResultOK); });
  connect(btCancel, &QPushButton::clicked, this, [this] { done(KResultCancel); });
  connect(cxButton1, &QPushButton::clicked, this, [this] { done(KResultSelectFile); });
  // This is set after the connections so the first category's pictures load while the dialog is
  // being built.
  ListView1->setCurrentRow(0);
}

void TFmImageStore::ListView1Change()
{
  const int row = ListView1->currentRow();
  if (row < 0)
    return;
  // Rows count from 0 but categories are fetched counting from 1, so row 0 asks for category 1.
  FTexts = TdmBar::SVGIconImageList(row + 1);
  // Blocking the signals keeps clear and refill from calling ListView2Change on each passing
  // state; it is called once, explicitly, after the refill.
  const QSignalBlocker block(ListView2);
  ListView2->clear();
  for (const QString& text : FTexts)
    new QListWidgetItem(SvgIcon(text, KIconSize), QString(), ListView2);
  // For an empty category the row is -1, and FTexts.value(-1) gives an empty string, so sSvgText
  // is cleared.
  ListView2->setCurrentRow(FTexts.isEmpty() ? -1 : 0);
  ListView2Change();
}

void TFmImageStore::ListView2Change()
{
  sSvgText = FTexts.value(ListView2->currentRow());
}

void TFmImageStore::showEvent(QShowEvent* event)
{
  // Texts are loaded on every showing, so a language change takes effect the next time the dialog
  // opens.
  UpdateMsg();
  TKoloForm::showEvent(event);
}

void TFmImageStore::UpdateMsg()
{
  if (!gLang || !gLang->FindNode(KSection))
    return;
  const auto text = [](const QString& key, const char* builtIn) {
    return gLang->Text(KSection, key, QString::fromUtf8(builtIn));
  };
  setWindowTitle(text("Caption", "选择图片"));
  btOK->setText(text("ActionOK", "确定"));
  btCancel->setText(text("ActionCancel", "取消"));
  cxButton1->setText(text("ActionSelectFile", "选择图片文件"));
  for (int i = 0; i < KCategoryCount; ++i)
    ListView1->item(i)->setText(
      text(QString("Item%1").arg(i + 1, 2, 10, QChar('0')), KCategories[i]));
}
