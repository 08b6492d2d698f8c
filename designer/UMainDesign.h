#pragma once

#include <QLocale>
#include <QMainWindow>
#include <QPointF>
#include <QStringList>
#include <map>
#include <functional>
#include <memory>
#include <vector>

#include "designer/UMainMessage.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QToolBar;
class QTranslator;
class QWheelEvent;
class TLabelDesign;
class TLabelPicBase;
class TLabelPrint;
class TVecRuler;
class TVecScrollBox;

// What the print-quantity dialog asks before a user print or a preview.
struct TPrintCount {
  int Records{1};
  int Copies{1};
  bool PrintAll{false};
  // The copies cannot be changed (the label locks them, in a preview).
  bool LockCopies{false};
};

// The main window: owns the main document and the design surface, keeps the rulers with the zoom and
// the scroll position, switches the interface language and asks before a modified label is lost.
class TFmMainDesign : public QMainWindow {
  Q_OBJECT
public:
  // Opens the label the arguments name (joined with blanks), or starts a new one.
  explicit TFmMainDesign(const QStringList& args, QWidget* parent = nullptr);
  ~TFmMainDesign() override;

  // The file commands that start-up and closing need.
  void ActionNewExecute();
  void OpenFile(const QString& sFileName);
  void ActionReopenExecute(const QString& sFileName);
  // Saves under the label's name, asking for one when it has none; false when nothing was written.
  // A file that moved on since the label read or wrote it is not written over without asking.
  bool SaveMute();
  void ActionSaveExecute();
  void ActionSaveAsExecute();
  // The paper setup of the label; OK refits the zoom.
  void ActionPageSettingExecute();
  // The edit commands by action name: alignment, same size and font, z-order, centring on the label.
  void Arrange(const char* name);
  // The anchor alone moves a quarter millimetre in a direction (x, y of -1, 0 or 1).
  void MoveAnchor(QPointF direction);
  void ActionSpaceExecute(bool horizontal);
  void ActionDeleteExecute();
  void UndoRedo(bool undo);
  void AddElement(const QString& className);
  void ActionAddPicExecute();
  void ActionAddPdfExecute();
  // Enables the commands for the selection; runs after every command and every change of the anchor.
  void UpdateState();
  // Shows the command that opens a window of the workflows and lets it run the opener.
  void HookWindow(const QString& actionName, std::function<void()> open);
  // Saves, asks for the quantities, prints, and saves again whether the job succeeded or not.
  void ActionPrintExecute();
  // Every print of the main label (this window's, its preview, scan and search print) runs as these
  // steps. Before: a modified label is saved (false when its save dialog was cancelled). The job: the
  // label file is locked for its read, print and save, a file that changed on disk is asked about
  // first (false, printing nothing, when the user cancels), then `print` runs the job and tells whether
  // it printed at all, and then the label is saved. A label whose labels went out and that could not be
  // saved stays modified, the failure saying how many labels were sent; the job's failure and the
  // save's are raised together.
  bool SaveBeforePrint();
  bool PrintStep(const std::function<bool()>& print);
  // Yes saves (a cancelled save dialog keeps the window), No discards, Cancel keeps the window.
  bool FormCloseQuery();
  // Saves, asks for the quantities and shows the preview; saves again when the preview printed.
  void ActionPreviewExecute();

  // Languages: the code of TGSET::Language ("CHINESE", "ENGLISH", ...).
  void SetLanguage(const QString& code);
  void ChangeLang();
  void UpdateMsg();
  // The locale of a language code, for Qt's own texts.
  static QLocale LanguageLocale(const QString& code);

  // Zoom and scrolling.
  static constexpr double KMinZoom = 0.1;
  // A large label at a high resolution fits below the usual floor, down to this.
  static constexpr double KMinFitZoom = 0.01;
  static constexpr double KMaxZoom = 8.01;
  // The zoom that fits a label cell plus 10 mm all round into a box, at most 1.0; an empty box gives the
  // usual floor.
  static double FitZoom(QSize box, int64_t widthRaw, int64_t heightRaw, int dpi);
  void SetZoom(double fZoom);
  void CacuZoomByLabel();
  void ActionLargerExecute();
  void ActionSmallExecute();
  void ApplyZoomPercent(int percent);
  // The zoom menu's items: the percentage of the item clicked.
  void NN500Click(QAction* item);
  // The wheel over the design area scrolls or zooms as the surface's wheel mode says; over the property
  // panels it scrolls the panel shown. True when the wheel was used here.
  bool FormMouseWheel(const QWheelEvent& event);
  void CenterView();
  void pnl3HScroll();
  void pnl3VScroll();
  // Performs a message at once, as the other windows of the process do.
  void Perform(TMainMessage message);

  TLabelDesign* aDesigner{nullptr};
  std::unique_ptr<TLabelPrint> aLabelPrint;
  QString FileName;
  bool HasFilePara{false};
  // The print-service window tells whether its server runs; minimising then hides into the tray.
  std::function<bool()> OnIsServiceActive;
  // The windows of the data and production workflows, which the designer does not know: they are
  // shown through these, and the data window follows the main document through OnDocumentChanged.
  std::function<void()> OnShowData;
  std::function<void()> OnShowPrintService;
  std::function<void(TLabelPrint*)> OnDocumentChanged;
  // Those windows follow a language switch, and go when the main window closes: the program ends.
  std::function<void()> OnUpdateMsg;
  std::function<void()> OnClosed;
  // Before a print the data window stores its options into the document; the print-quantity dialog
  // answers false when cancelled.
  std::function<void()> OnWriteDataSetting;
  std::function<bool(TPrintCount&)> OnAskPrintCount;
  // The spacing prompt: false when cancelled, else the typed millimetres.
  std::function<bool(QString&)> OnAskSpace;
  // The preview of a job of these quantities: true when it printed.
  std::function<bool(TLabelPrint&, const TPrintCount&)> OnShowPreview;
  // The list dialogs of the data workflows, each modal on the main document.
  std::function<void(TLabelPrint*)> OnShowParas;
  std::function<void(TLabelPrint*)> OnShowSNs;
  std::function<void(TLabelPrint*)> OnShowExp;
  std::function<void(TLabelPrint*)> OnShowCheck;

  // The list commands: the dialog on the main document, then the label re-evaluated.
  void ActionParasExecute();
  void ActionSNsExecute();
  void ActionExpExecute();
  void ActionCheckExecute();

  TVecRuler* vcrlr1{nullptr};
  TVecRuler* vcrlr2{nullptr};
  TVecScrollBox* pnl3{nullptr};
  QLabel* Panel_CheckResult{nullptr};
  QDockWidget* panelHoder{nullptr};
  QLabel* StatusPath{nullptr};
  QLabel* Label1{nullptr};
  QMenu* MNReopen{nullptr};
  QMenu* MNTest{nullptr};
  QMenu* PopupMenu1{nullptr};
  QMenu* PopupMenu2{nullptr};
  QSystemTrayIcon* trayIcon{nullptr};

  QString sMsgMagnification;
  QString sMsgFileSave;
  QString sMsgSaveComplete;
  QString sMsgLabelNoCreate;
  QString sMsgError;
  QString sMsgModified;
  QString sMsgFile;
  QString sMsgNotExist;
  QString sMsgSureExit;
  QString sMsgLabelFile;
  QString sMsgUnknownItems;
  QString sMsgFileChanged;
  QString sMsgReload;
  QString sMsgOverwrite;
  QString sMsgCancel;
  QString LabelFileFilter;

protected:
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildMenus();
  void BuildToolBars();
  void LayoutTopBars();
  QAction* AddWindowAction(QMenu* menu, const char* name);
  void BuildClientArea();
  void BuildStatusBar();
  void BuildTray();
  void CreateDesigner();
  void OpenStartFile(const QString& path);
  void CreateSubMenu();
  QAction* AddAction(QMenu* menu, const char* name, const std::function<void()>& run);
  void ReplaceDocument(std::unique_ptr<TLabelPrint> doc);
  void ShowDocument();
  // Says once that the label holds elements this build cannot show.
  void WarnUnknownItems();
  void SetFileName(const QString& path);
  void RefreshValues();
  // The save after a job, with the label file's lock held.
  void SaveAfterPrint(const QString& failure);
  // SaveMute with the label file's lock already held.
  bool SaveUnderLock();
  // What the user chose for a label file that changed on disk since the label read or wrote it
  // (another program, the print service, a second window): reload it, write over it, or stop.
  enum class TDiskChoice { Unchanged, Reloaded, Overwrite, Cancel };
  TDiskChoice AskDiskChange();
  // The label as its file now holds it, in place of the one shown.
  void LoadDocument(const QString& sFileName);
  // False, after the message, when there is no label to edit.
  bool HasLabel();
  void ZoomFit();
  // Whole notches turned so far; the rest of a finer wheel waits for the next turn.
  int WheelNotches(int angle);
  // Steps the zoom keeping the label point under the pointer where it is in the view.
  void ZoomStepAt(QPoint global, int notches);
  void UpdateZoomText();
  void FormClose();
  void N_ShowClick();
  void N_ExitClick();
  // The picture and PDF commands: the chosen element onto the label.
  void AddLoadedElement(std::unique_ptr<TLabelPicBase> item);

  void LoadQtTranslation();

  std::map<QString, std::function<void()>> FWindowHooks;
  std::unique_ptr<QTranslator> FQtTranslator;
  std::vector<QToolBar*> FTopBars;
  int FWheelRest{0};
};
