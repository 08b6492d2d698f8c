/*
 * A dialog that asks for a border width and colour, then saves the label given to SetLabel as a
 * picture. OK chooses a file through FChooseFile, renders it with Picture, writes it through
 * TSafeFile and reports success through FShowMessage. Both of these are function members, so they
 * can be replaced. The texts come from gLang's FmSaveToPic section, with built-in defaults.
 */
#include "workflows/USaveToPic.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"
#include "platform/UError.h"
#include "platform/USafeFile.h"

namespace {

const QString KSection = QStringLiteral("FmSaveToPic");

QString LangText(const char* key, const char* builtIn)
{
  // Without gLang, the built-in text is used.
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

bool Chinese()
{
  // Without gSet, the language counts as Chinese.
  return !gSet || gSet->Language == QLatin1String("CHINESE");
}

// The picture format a file name names by its suffix; none when Qt writes no such format.
QByteArray PictureFormat(const QString& file)
{
  const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
  // The suffix is lowered first, so "Label.PNG" gives "png".
  return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

} // namespace

TFmSaveToPic::TFmSaveToPic(QWidget* parent) : TKoloForm(parent)
{
  BorderColor = palette().color(QPalette::Button);
  // A width of 0 means no border.
  txtWidth = new QLineEdit(QStringLiteral("0"), this);
  FLabelWidth = new QLabel(this);
  FLabelColor = new QLabel(this);
  labBorderColor = new QLabel(this);
  labBorderColor->setMinimumSize(60, 20);
  labBorderColor->setAutoFillBackground(true);
  FBtColor = new QPushButton(QStringLiteral("..."), this);
  btOK = new QPushButton(this);
  btOK->setDefault(true);
  btCancel = new QPushButton(this);
  connect(FBtColor, &QPushButton::clicked, this, &TFmSaveToPic::ChooseColor);
  connect(btOK, &QPushButton::clicked, this, &TFmSaveToPic::btOKClick);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(labBorderColor);
  colorRow->addWidget(FBtColor);
  auto* form = new QFormLayout;
  form->addRow(FLabelWidth, txtWidth);
  form->addRow(FLabelColor, colorRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  FChooseFile = [this] {
    return QFileDialog::getSaveFileName(this, QString(), QString(),
                                        QStringLiteral("JPEG Image File (*.jpg);;PNG Image File (*.png);;"
                                                       "Bitmap Image File (*.bmp)"));
  };
  FShowMessage = ShowMsgBox;
  UpdateMsg();
}

void TFmSaveToPic::SetLabel(TLabelPrint* label, double zoom)
{
  FLabel = label;
  FZoom = zoom;
}

void TFmSaveToPic::UpdateMsg()
{
  setWindowTitle(LangText("Caption", "图片边框"));
  FLabelWidth->setText(LangText("BorderWidth", "边框宽度"));
  FLabelColor->setText(LangText("BorderColor", "边框颜色"));
  btOK->setText(LangText("btOK", "OK"));
  btCancel->setText(LangText("btCancel", "取消"));
  // The swatch shows the colour through its Window palette role, which the auto-filled background
  // paints.
  QPalette pal = labBorderColor->palette();
  pal.setColor(QPalette::Window, BorderColor);
  labBorderColor->setPalette(pal);
}

void TFmSaveToPic::ChooseColor()
{
  const QColor chosen = QColorDialog::getColor(BorderColor, this);
  // A cancelled colour dialog gives an invalid colour, and the old colour stays.
  if (!chosen.isValid())
    return;
  BorderColor = chosen;
  UpdateMsg();
}

QImage TFmSaveToPic::Picture() const
{
  // Pixels per millimetre as the design surface shows the label.
  const double p = FLabel->DotsPerMM() * FZoom;
  // With 8 dots per mm and a zoom of 1.5, p is 12, so a 50 × 30 mm label gives 600 × 360 pixels.
  const QSize size(static_cast<int>(std::nearbyint(p * FLabel->FWidth.ToMM())),
                   static_cast<int>(std::nearbyint(p * FLabel->FHeight.ToMM())));
  // Text that is not a number, or a negative number, gives no border.
  const int border = std::max(txtWidth->text().trimmed().toInt(), 0);
  // A picture too large to make says so instead of saving an empty file.
  const QSize framedSize = size + QSize(2 * border, 2 * border);
  // Checked with the frame included: a border of 3 turns 600 × 360 into 606 × 366.
  TLabelRender::CheckRasterSize(framedSize);
  // Rendered at scale 1 and stretched to the exact size, ignoring the aspect ratio.
  const QImage label = TLabelRender(*FLabel).RenderLabel(1.0).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (label.isNull())
    throw EVantrelError(TLabelRender::TooLarge(size));
  if (border == 0)
    return label.convertToFormat(QImage::Format_RGB32);
  QImage framed(framedSize, QImage::Format_RGB32);
  if (framed.isNull())
    throw EVantrelError(TLabelRender::TooLarge(framedSize));
  // The whole picture is filled, and the label is drawn inset by the border, so only the edge
  // strips keep the colour.
  framed.fill(BorderColor);
  QPainter painter(&framed);
  painter.drawImage(border, border, label);
  return framed;
}

void TFmSaveToPic::btOKClick()
{
  // Without a label, or when the file dialog is cancelled, nothing is saved and the dialog just
  // closes.
  QString file = FLabel ? FChooseFile() : QString();
  if (!file.isEmpty()) {
    // The picture is written in the format its name names; a name that names none becomes a JPEG.
    if (PictureFormat(file).isEmpty())
      file += QStringLiteral(".jpg");
    TSafeFile out(file);
    // The checks stop at the first failure, so a file that cannot be opened is never rendered. A
    // throw leaves the dialog open.
    if (!out.open(QIODevice::WriteOnly) || !Picture().save(&out, PictureFormat(file).constData()) || !out.Commit())
      throw EVantrelError(QStringLiteral("%1: %2 %3")
                            .arg(Chinese() ? QStringLiteral("无法保存") : QStringLiteral("Cannot save"), file, out.errorString()));
    // Shown only after the write and Commit have both succeeded.
    FShowMessage(Chinese() ? QStringLiteral("保存完成") : QStringLiteral("Save Complete"),
                 Chinese() ? QStringLiteral("保存为图片") : QStringLiteral("Save as image"));
  }
  accept();
}
