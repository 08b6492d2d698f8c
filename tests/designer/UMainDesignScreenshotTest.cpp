#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "elements/ULabelText.h"
#include "model/ULabelPrint.h"

namespace {

const QColor KSurface(188, 208, 219);

QProcessEnvironment DisplayEnvironment(const QString& display)
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

// The root window as a PNG; empty when the grab fails.
QImage GrabScreen(const QString& display, const QString& png)
{
  QProcess grab;
  grab.setProcessEnvironment(DisplayEnvironment(display));
  grab.start("import", {"-window", "root", png});
  if (!grab.waitForFinished(30000) || grab.exitCode() != 0)
    return {};
  return QImage(png);
}

int CountColour(const QImage& image, const QColor& colour, QRect area = {})
{
  if (area.isNull())
    area = image.rect();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += image.pixelColor(x, y) == colour;
  return n;
}

// Where the design surface shows: the box around every pixel of its colour.
QRect SurfaceArea(const QImage& image)
{
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == KSurface)
        area |= QRect(x, y, 1, 1);
  return area;
}

} // namespace

// Under a real X server the program starts from the build folder with a label on its command line
// and shows it; the picture of the screen is kept in the build folder.
TEST(TFmMainDesignScreenshotTest, ShowsTheLabelNamedOnTheCommandLine)
{
  const QString display = qEnvironmentVariable("VANTREL_TEST_DISPLAY");
  if (display.isEmpty())
    VANTREL_SKIP_WITHOUT_SERVICE("no X server (VANTREL_TEST_DISPLAY)");
  // The screen is shared by every suite that runs against these services.
  const auto turn = TakeServiceTurn("display");
  QTemporaryDir dir;
  const QString label = dir.filePath("screenshot label.mpt");
  {
    TLabelPrint doc;
    doc.FWidth = 60_mm;
    doc.FHeight = 40_mm;
    auto* text = doc.AddItem(std::make_unique<TLabelText>(&doc));
    text->SetText("Vantrel 123");
    doc.SaveToFile(label);
  }
  QProcess program;
  program.setProcessEnvironment(DisplayEnvironment(display));
  program.start(BinDir() + "/vantrel", {label});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString png = QDir(BinDir()).filePath("../vantrel-main-window.png");
  QImage shot;
  // The window is up once the surface colour and the white label show on the screen.
  WaitUntil([&] {
    if (program.state() != QProcess::Running)
      return true;
    shot = GrabScreen(display, png);
    return CountColour(shot, KSurface) > 1000 && CountColour(shot, Qt::white) > 1000;
  });
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  program.kill();
  program.waitForFinished(10000);
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(CountColour(shot, KSurface), 1000);
  EXPECT_GT(CountColour(shot, Qt::white), 1000);
  EXPECT_GT(CountColour(shot, Qt::black, SurfaceArea(shot)), 20); // the text on the label
  EXPECT_TRUE(QFile::exists(png));
}
