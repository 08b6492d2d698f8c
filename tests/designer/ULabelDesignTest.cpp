#include <QDockWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "designer/ULabelDesign.h"
#include "designer/UVecRuler.h"
#include "elements/ULabelText.h"
#include "model/ULabelItem.h"
#include "model/ULabelPrint.h"

namespace {

// A black block that draws itself at one pixel per dot, as every element does on the surface.
class TBlockItem : public TLabelItem {
public:
  TBlockItem(TLabelPrint* owner, QString className = "TLabelRect") : TLabelItem(owner), FClass(std::move(className)) {}
  QString ClassName() const override { return FClass; }
  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool) override
  {
    const double s = FOwner->DotsPerMM();
    Canvas->fillRect(QRectF((Left() + xOff).ToMM() * s, (Top() + yOff).ToMM() * s, Width().ToMM() * s,
                            Height().ToMM() * s),
                     Qt::black);
  }

private:
  QString FClass;
};

TLabelItem* AddBlock(TLabelPrint& doc, TLength left, TLength top, TLength w, TLength h,
                     const QString& className = "TLabelRect")
{
  TLabelItem* it = doc.AddItem(std::make_unique<TBlockItem>(&doc, className));
  it->OffsetTo(left, top);
  it->SetWidth(w);
  it->SetHeight(h);
  return it;
}

class TLabelDesignTest : public ::testing::Test {
protected:
  TLabelDesignTest()
  {
    FDesign = new TLabelDesign(&FOwner);
    FDoc.FWidth = 50_mm;
    FDoc.FHeight = 24_mm;
    FDoc.FDPI = 300;
  }

  // As the main window sizes the surface for a zoom: the label plus 20 mm.
  void Show(double zoom)
  {
    const double p = zoom * FDoc.FDPI / 25.4;
    FDesign->resize(static_cast<int>(std::nearbyint((FDoc.FWidth.Raw() + 200000) * p / 10000)),
                    static_cast<int>(std::nearbyint((FDoc.FHeight.Raw() + 200000) * p / 10000)));
    FDesign->SetLabelPrint(&FDoc);
    FDesign->SetZoom(zoom);
  }

  QWidget FOwner;
  TLabelPrint FDoc;
  TLabelDesign* FDesign;
};

} // namespace

TEST_F(TLabelDesignTest, MarginsAndMappingOfASmallLabel)
{
  Show(1.0);
  EXPECT_EQ(FDesign->size(), QSize(827, 520));
  EXPECT_EQ(FDesign->Bitmap().size(), QSize(827, 520));
  EXPECT_EQ(FDesign->MarginX().Raw(), 100097);
  EXPECT_EQ(FDesign->MarginY().Raw(), 100133);
  EXPECT_EQ(FDesign->PixelToX(0).Raw(), -100097);
  EXPECT_EQ(FDesign->PixelToY(0).Raw(), -100133);
  const QRectF band = FDesign->PixelRectToMM(QRectF(0, 0, 118.11, 59.055));
  EXPECT_NEAR(band.left(), -10.0097, 1e-4);
  EXPECT_NEAR(band.width(), 10.0, 1e-3);
}

TEST_F(TLabelDesignTest, BitmapCoversTheLabelOrTheVisibleArea)
{
  Show(0.5);
  EXPECT_EQ(FDesign->size(), QSize(413, 260));
  EXPECT_EQ(FDesign->Bitmap().size(), QSize(827, 520));
  FDesign->resize(900, 300);
  FDesign->UpdateBitmapSize();
  EXPECT_EQ(FDesign->Bitmap().size(), QSize(1800, 600));
}

TEST_F(TLabelDesignTest, ShowsTheLabelsDotsAtTheZoom)
{
  AddBlock(FDoc, 10_mm, 5_mm, 20_mm, 10_mm);
  FDoc.SelectNo();
  for (double zoom : {0.5, 1.0, 2.0, 4.0}) {
    Show(zoom);
    const QImage shot = FDesign->grab().toImage();
    const double p = FDesign->PixelsPerMM();
    const auto px = [&](double mmX, double mmY) {
      return shot.pixelColor(static_cast<int>((mmX + FDesign->MarginX().ToMM()) * p),
                             static_cast<int>((mmY + FDesign->MarginY().ToMM()) * p));
    };
    EXPECT_EQ(px(20, 10), QColor(Qt::black)) << zoom;         // inside the block
    EXPECT_EQ(px(40, 20), QColor(Qt::white)) << zoom;         // on the label, off the block
    EXPECT_EQ(px(-5, -5), QColor(188, 208, 219)) << zoom;     // beside the label
  }
}

TEST_F(TLabelDesignTest, SelectionMarksAreDrawnAtScreenScale)
{
  AddBlock(FDoc, 10_mm, 5_mm, 20_mm, 10_mm);
  Show(4.0);
  const QImage shot = FDesign->grab().toImage();
  const double p = FDesign->PixelsPerMM();
  // The handles keep their screen size whatever the zoom: 5 pixels from the corner is still a handle.
  const int cx = static_cast<int>(std::nearbyint((10 + FDesign->MarginX().ToMM()) * p));
  const int cy = static_cast<int>(std::nearbyint((5 + FDesign->MarginY().ToMM()) * p));
  EXPECT_EQ(shot.pixelColor(cx - 2, cy - 2), QColor(0, 51, 204));
  EXPECT_NE(shot.pixelColor(cx - 8, cy - 8), QColor(0, 51, 204));
}

TEST_F(TLabelDesignTest, PaintsOnlyWhatIsAsked)
{
  Show(1.0);
  QImage target(FDesign->size(), QImage::Format_RGB32);
  target.fill(Qt::red);
  FDesign->render(&target, QPoint(), QRegion(0, 0, 20, 20));
  EXPECT_EQ(target.pixelColor(5, 5), QColor(188, 208, 219));
  EXPECT_EQ(target.pixelColor(400, 300), QColor(Qt::red));
}

TEST_F(TLabelDesignTest, InputPauseAndBusyStateIgnoreTheMouse)
{
  EXPECT_TRUE(FDesign->IgnoresMouse()); // no document yet
  Show(1.0);
  EXPECT_FALSE(FDesign->IgnoresMouse());
  FDesign->UpdateSize();
  EXPECT_TRUE(FDesign->IgnoresMouse());
  EXPECT_TRUE(FDesign->timer1->isActive());
  EXPECT_EQ(FDesign->timer1->interval(), 1000);
  FDesign->Timer1Timer();
  EXPECT_FALSE(FDesign->IgnoresMouse());
  EXPECT_FALSE(FDesign->timer1->isActive());
  EXPECT_TRUE(FDesign->timer2->isActive());
  EXPECT_EQ(FDesign->timer2->interval(), 100);
}

TEST_F(TLabelDesignTest, IgnoredMouseEventsNeverReachTheHandlers)
{
  struct TCounting : TLabelDesign {
    using TLabelDesign::TLabelDesign;
    int Presses{0};
    void mousePressEvent(QMouseEvent*) override { ++Presses; }
  };
  QWidget owner;
  auto* design = new TCounting(&owner);
  const auto press = [design] {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(design, &e);
  };
  press();
  design->SetLabelPrint(&FDoc);
  press();
  design->UpdateSize();
  press();
  EXPECT_EQ(design->Presses, 1);
}

TEST_F(TLabelDesignTest, EditorCaptionFollowsTheAnchor)
{
  QDockWidget holder;
  auto* stack = new QStackedWidget(&holder);
  holder.setWidget(stack);
  auto* paper = new QWidget;
  auto* grid = new QWidget;
  stack->addWidget(paper);
  stack->addWidget(grid);
  TVecRuler rx(Qt::Horizontal), ry(Qt::Vertical);
  QLabel check;
  FDesign->Bind(&rx, &ry, &check, &holder);
  FDesign->SetPropertyPanel(QString(), paper);
  FDesign->SetPropertyPanel("TLabelGridEx", grid);
  Show(1.0);
  FDesign->UpdateEditor();
  EXPECT_EQ(holder.windowTitle(), QString::fromUtf8("属性-纸张标签"));
  AddBlock(FDoc, 1_mm, 1_mm, 5_mm, 5_mm, "TLabelGridEx");
  FDesign->UpdateEditor();
  EXPECT_EQ(holder.windowTitle(), QString::fromUtf8("属性-表格"));
  EXPECT_EQ(stack->currentWidget(), grid);
  AddBlock(FDoc, 1_mm, 1_mm, 5_mm, 5_mm, "TLabelUnknown");
  FDesign->UpdateEditor();
  EXPECT_EQ(holder.windowTitle(), QString::fromUtf8("属性-纸张标签"));
  EXPECT_EQ(stack->currentWidget(), paper);
}

TEST_F(TLabelDesignTest, RulersMarkTheAnchor)
{
  TVecRuler rx(Qt::Horizontal), ry(Qt::Vertical);
  QLabel check;
  FDesign->Bind(&rx, &ry, &check, nullptr);
  Show(1.0);
  FDesign->UpdateRuler();
  EXPECT_FALSE(rx.IsShowBlack());
  AddBlock(FDoc, 3_mm, 4_mm, 12_mm, 7_mm);
  FDesign->UpdateRuler();
  EXPECT_TRUE(rx.IsShowBlack());
  EXPECT_DOUBLE_EQ(rx.StartBlack(), 3.0);
  EXPECT_DOUBLE_EQ(rx.LenBlack(), 12.0);
  EXPECT_DOUBLE_EQ(ry.StartBlack(), 4.0);
  EXPECT_DOUBLE_EQ(ry.LenBlack(), 7.0);
  FDesign->UpdateCheckResult();
  EXPECT_TRUE(check.text().isEmpty());
}

TEST(TLabelDesignSpanTest, TurnedTextBoxOnTheRulers)
{
  const double w = 300000, h = 50000;
  const double s90 = std::sin(90 * 3.1415 / 180), c90 = std::cos(90 * 3.1415 / 180);
  struct {
    int a;
    bool right;
    int64_t lx, ly;
  } cases[] = {
    {0, false, 300000, 50000},
    {0, true, -300000, 50000},
    {90, false, std::llround(w * c90 + h * s90), std::llround(-(w * s90))},
    {90, true, std::llround(w * c90 + h * s90), -std::llround(-(w * s90))},
    {180, false, std::llround(w * std::cos(3.1415) + h * std::sin(3.1415)),
     std::llround(-(w * std::sin(3.1415) + h * std::fabs(std::cos(3.1415))))},
    {450, false, std::llround(w * c90 + h * s90), std::llround(-(w * s90))},
  };
  for (const auto& c : cases) {
    const auto [lx, ly] = TLabelDesign::TextRulerSpan(c.a, w, h, c.right);
    EXPECT_NEAR(lx, c.lx, 1) << c.a << " " << c.right;
    EXPECT_NEAR(ly, c.ly, 1) << c.a << " " << c.right;
  }
}

TEST_F(TLabelDesignTest, TurnedTextMarksItsTurnedBox)
{
  TVecRuler rx(Qt::Horizontal), ry(Qt::Vertical);
  QLabel check;
  FDesign->Bind(&rx, &ry, &check, nullptr);
  Show(1.0);
  auto* text = static_cast<TLabelText*>(FDoc.AddItem(std::make_unique<TLabelText>(&FDoc)));
  text->SetEscapement(90);
  FDesign->UpdateRuler();
  EXPECT_DOUBLE_EQ(rx.StartBlack(), text->Left().ToMM());
  EXPECT_NEAR(rx.LenBlack(), text->Height().ToMM(), 0.01);
  EXPECT_NEAR(ry.LenBlack(), -text->Width().ToMM(), 0.01);
}
