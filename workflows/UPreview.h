#pragma once

#include <QImage>
#include <functional>

#include "ui/UKoloForm.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QAction;
class QToolButton;
class TLabelPrint;

// The preview: the pages that a print job of the main label would produce, one at a time at the
// printer's resolution, zoomable; its print button runs that job.
class TFmPreview : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmPreview(QWidget* parent = nullptr);

  // The job's copies and records; the records are lowered to what the label's data sources hold.
  void SetLabel(TLabelPrint* aLabel, int nRepeat, int nCnt);
  void UpdateMsg();
  void DrawPaper();
  void ApplyPreset(int percent);
  void Action_AutoExecute();
  void Action_LargeExecute();
  void Action_SmallExecute();
  void Action_NextExecute();
  void Action_PrevExecute();
  void Action_PrintExecute();
  // Closing without printing shows the current record again, not the last page previewed.
  void done(int r) override;
  // Asks the main window to re-evaluate and redraw the label.
  std::function<void()> OnRefreshValues;

  int PageCnt{0};
  int idxPage{0};
  int Scale{100};
  bool AutoScale{false};
  int wheelMode{1};
  // The page shown, as the job's preview drew it; null when it could not be drawn.
  const QImage& Page() const { return FPage; }
  QPushButton* PrintButton() const { return FPrint; }
  QLabel* Label_PageIdx{nullptr};
  QLabel* Label_Scale{nullptr};
  QScrollArea* ScrollBox1{nullptr};
  QLabel* Image1{nullptr};

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SelectLabelPrinter();
  void UpdatePageButtons();
  void ToggleWheelMode();
  QSize PageDots() const;
  // The page's place shows why there is no page.
  void ShowPageText(const QString& text);

  TLabelPrint* aLabel{nullptr};
  int nRepeat{1};
  int nCnt{1};
  QImage FPage;
  // Set once a page could not be drawn: the job would fail the same way.
  bool FPrintBlocked{false};
  QPushButton* FPrint{nullptr};
  QPushButton* FClose{nullptr};
  QPushButton* FPrev{nullptr};
  QPushButton* FNext{nullptr};
  QToolButton* FZoomMenu{nullptr};
  QAction* FZoomAuto{nullptr};
};
