#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QWidget>
#include <functional>
#include <map>

#include "model/UGConst.h"
#include "model/ULength.h"

class QDockWidget;
class QLabel;
class QMimeData;
class QRubberBand;
class QStackedWidget;
class QTimer;
class TFmImageStore;
class TLabelItem;
class TLabelPic;
class TLabelPicBase;
class TLabelPrint;
class TVecRuler;
class TVecScrollBox;

// Clears the busy state 200 ms after a dialog of the designer has closed, so that the click which
// closed it does not reach the label below; it frees itself when it ends.
class TThreadBusy : public QThread {
  Q_OBJECT
public:
  explicit TThreadBusy(QObject* owner);

protected:
  void run() override;
};

// The design surface: shows one label cell of the main document. The document draws the label at one
// pixel per printer dot into an off-screen picture; the surface scales that picture by the zoom and
// draws the selection marks at screen scale on top, so the screen shows the dots that get printed.
class TLabelDesign : public QWidget {
  Q_OBJECT
public:
  // The timers belong to the owner, as the main window's other components do.
  explicit TLabelDesign(QWidget* AOwner);
  ~TLabelDesign() override;

  TLabelPrint* LabelPrint() const { return FLabelPrint; }
  // None is allowed while the main window replaces its document.
  void SetLabelPrint(TLabelPrint* Value);
  double Zoom() const { return FZoom; }
  void SetZoom(double value);
  void UpdateBitmapSize();
  void UpdateEditor();
  void UpdateRuler();
  // Starts the input pause that follows a new label, an open or a resize.
  void UpdateSize();
  void UpdateTextSize();
  void UpdateCheckResult();
  void UpdateMsg();
  void Timer1Timer();
  void Timer2Timer();

  // The bindings the main window makes once.
  void Bind(TVecRuler* rulerX, TVecRuler* rulerY, QLabel* checkResult, QDockWidget* propertyHolder);
  // The property panel shown for an anchor of a class (the paper panel under ""); UpdateEditor hands an
  // element panel the anchor and fills it, and UpdateMsg brings the panels' texts.
  void SetPropertyPanel(const QString& className, QWidget* panel);
  QWidget* PropertyPanel(const QString& className) const;

  // Pixels and lengths: p pixels per millimetre, the cell centred in the surface.
  double PixelsPerMM() const;
  TLength MarginX() const;
  TLength MarginY() const;
  TLength PixelToX(double x) const;
  TLength PixelToY(double y) const;
  QRectF PixelRectToMM(const QRectF& pixels) const;
  // The direction of automatic scrolling after a drag step that moved the pointer by a distance.
  void UpdateAutoScrollDirection(QPointF moved);
  // Without a document, during the input pause and while a dialog of the surface is open.
  bool IgnoresMouse() const;
  // The picture of the part drawn last, and the label's dots it covers.
  const QImage& Bitmap() const { return bit; }
  QRect BitmapDots() const { return FBitDots; }
  // The horizontal and vertical extent of a turned text box, in units of 0.0001 mm.
  static QPair<int64_t, int64_t> TextRulerSpan(int escapement, double w, double h, bool rightAlign);

  // Runs a picture or file dialog while the mouse is ignored, until 200 ms after it closed (also when
  // the dialog fails).
  void WhileBusy(const std::function<void()>& dialog);
  // The built-in picture store, made on first use and kept, so it opens at the category chosen last.
  TFmImageStore* ImageStore();
  // A picture of the store, or of a file when the user asks for one, into the element while the mouse
  // is ignored; false when nothing was chosen.
  bool ChoosePicture(TLabelPic& pic);
  // False when the file dialog was cancelled; a file that cannot be shown is refused with a message.
  bool LoadChosenFile(TLabelPicBase& item, const QString& filter);

  // The content editor of the data workflows, which the designer does not know: true when its OK
  // changed the element.
  std::function<bool(TLabelItem*)> OnEditContent;

  // Input: the hit test sets the state and the cursor a press would use.
  void UpdateOperatingType(QPointF pos, Qt::KeyboardModifiers shift);
  // The band spanned by the press and the last pointer position, in pixels.
  QRectF BandRect() const;
  // Copy puts the selection on the clipboard; cut also deletes it; paste adds what the data holds.
  void CopySelected();
  void CutSelected();
  void Paste(const QMimeData* data);
  // Undo or redo one state; the panels follow the elements that remain.
  void UndoRedo(bool undo);

  bool IsMouseDown{false};
  QPointF MovingStartPos;
  QPointF MovingLastPos;
  TLabelMouseState OPeratingType{TLabelMouseState::SELECTING};
  TSizingDirection SizingDerection{TSizingDirection::sdNull};
  TSizingDirection AutoScrollDirection{TSizingDirection::sdNull};
  bool IsSizing{false};
  QTimer* timer1{nullptr};
  QTimer* timer2{nullptr};
  int wheelMode{1};

  QString sMsgPropPaper;
  QString sMsgPropBarcode;
  QString sMsgProp2D;
  QString sMsgPropText;
  QString sMsgPropShape;
  QString sMsgPropLine;
  QString sMsgPropGrid;
  QString sMsgPropExGrid;
  QString sMsgPropImage;
  QString sMsgPropPdf;
  QString sMsgPropReverse;
  QString sMsgPictureFile;
  QString sMsgPasteRefused;
  QString sMsgPastePicture;

signals:
  // The anchor or the selection may have changed: the commands that depend on them update.
  void EditorUpdated();

protected:
  // Opens the editor of the anchor's class, or the paper setup without an anchor.
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void Refresh();
  void Nudge(TLength dx, TLength dy, bool repeated);
  void DeleteSelected();
  void SelectObj(QPointF pos);
  void SelectBand(TLabelMouseState state);
  void DoStartMoving(QPointF pos);
  void DoMoving(QPointF pos);
  void DoStopMoving(QPointF pos);
  void DoStartSizing(QPointF pos);
  void DoSizing(QPointF pos);
  void DoStopSizing();
  void ShowBand();
  // The element list of this program, the last step of a paste.
  void PasteItems(const QMimeData& data);
  bool CtrlKey(int key);
  bool AltKey(int key, bool repeated);
  bool PlainKey(int key, bool repeated);
  void EditContent(TLabelItem* anchor);
  void EditPaper();
  void RenderBitmap(const QRect& visible);
  QString CaptionOf(const QString& className) const;
  TVecScrollBox* ScrollBox() const;

  QImage bit;
  QRect FBitDots;
  QRubberBand* FBand{nullptr};
  TLabelPrint* FLabelPrint{nullptr};
  // The document's undo revision after the last key move, whose state a repeat of the key joins.
  uint64_t FNudgeRevision{0};
  double FZoom{1.0};
  TVecRuler* ruX{nullptr};
  TVecRuler* ruY{nullptr};
  QLabel* Panel_CheckResult{nullptr};
  QDockWidget* holder{nullptr};
  QPointer<TFmImageStore> FImageStore;
  // Guarded: the panels belong to the dock, which may go first.
  std::map<QString, QPointer<QWidget>> FPanels;
};
