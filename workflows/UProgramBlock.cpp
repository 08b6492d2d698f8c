#include "workflows/UProgramBlock.h"

#include <QApplication>

#include "designer/ULabelDesign.h"
#include "designer/UUpdate.h"
#include "elements/UElementClasses.h"
#include "formats/UAnsiCodePage.h"
#include "model/UGLang.h"
#include "model/UGPaper.h"
#include "model/UGSet.h"
#include "model/UGVar.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "model/ULabelTxtData.h"
#include "model/USqlSource.h"
#include "model/UdmBar.h"
#include "model/UdmMaster.h"
#include "platform/UProgramDir.h"
#include "workflows/UAbout.h"
#include "workflows/UFileLink.h"
#include "workflows/UInputSpace.h"
#include "workflows/UPreview.h"
#include "workflows/UPrintCountData.h"
#include "workflows/USaveToPic.h"
#include "workflows/USysPara.h"
#include "workflows/data/UData.h"
#include "workflows/editors/UContent.h"
#include "workflows/editors/ULabelCheckList.h"
#include "workflows/editors/ULabelExpList.h"
#include "workflows/editors/UParas.h"
#include "workflows/editors/USNList.h"
#include "workflows/editors/UTagPickers.h"
#include "workflows/scan/UScanSet.h"
#include "workflows/scan/UScanStrategy.h"
#include "workflows/scan/UScanWork.h"
#include "workflows/scan/USearchSet.h"
#include "workflows/scan/USearchWork.h"
#include "workflows/service/UPrintServer.h"
#include "workflows/sources/UBatchGenNoRepeat.h"
#include "workflows/sources/UDataBrow.h"
#include "workflows/sources/UDataSql.h"
#include "workflows/sources/UDataTxt.h"
#include "workflows/sources/USaveItems.h"

namespace {

// Scan and search print keep what they print as the main window's print does, on the main label also
// when the main window reads it again from its file while they are open.
class TWorkOnMainLabel {
public:
  TWorkOnMainLabel(TFmMainDesign* main, TFmScanWorkBase& work, std::function<void(TLabelPrint*)> setData)
    : FMain(main), FFollowed(main->OnDocumentChanged)
  {
    setData(main->aLabelPrint.get());
    main->OnDocumentChanged = [followed = FFollowed, setData](TLabelPrint* doc) {
      setData(doc);
      if (followed)
        followed(doc);
    };
    // A label without a file is given one before work starts, so that each job's save has a place.
    work.OnStartWork = [main] { return main->FileName.isEmpty() ? main->SaveMute() : main->SaveBeforePrint(); };
    work.OnPrintStep = [main](const std::function<bool()>& job) { return main->PrintStep(job); };
    work.OnCloseQuery = [main] { return main->FormCloseQuery(); };
  }
  ~TWorkOnMainLabel() { FMain->OnDocumentChanged = FFollowed; }
  TWorkOnMainLabel(const TWorkOnMainLabel&) = delete;
  TWorkOnMainLabel& operator=(const TWorkOnMainLabel&) = delete;

private:
  TFmMainDesign* FMain;
  std::function<void(TLabelPrint*)> FFollowed;
};

} // namespace

TProgramBlock::TProgramBlock(TObserver observer) : FObserver(std::move(observer)) {}

TProgramBlock::~TProgramBlock()
{
  ShutDown();
}

void TProgramBlock::Done(const QString& step) const
{
  if (FObserver)
    FObserver(step);
}

void TProgramBlock::StartUp(const QStringList& args)
{
  FStarted = true;
  // A read-only install runs from the user's folder, which must hold the shipped files first.
  FillProgramDir();
  gVar = new TGVar;
  Done("TGVar");
  // Label files name their elements by class; the classes must be known before any file loads.
  RegisterElementClasses();
  gLog = new TLog;
  Done("TLog");
  gSet = new TGSET(ProgramFile("Setting.ini"), ProgramFile("LastFiles.ini"));
  // Text files read before the main window shows its language already follow it.
  SetInterfaceAnsiCodePage(TGLang::LanguageAnsiCodePage(gSet->Language));
  Done("TGSET");
  gPaper = new TGPaper(ProgramFile("Paper.ini"));
  Done("TGPaper");
  gLang = new TGLang;
  Done("TGLang");
  // The application's event delivery reports to gSet's handler from here on.
  Done("HandleException");
  gDmBar = new TdmBar(gSet->ShareData);
  RegisterTagPickers();
  // SQL column tags read the process's one SQL source; it connects when a label first uses it.
  SetProcessSqlSource(&ProcessSqlConnection());
  Done("TdmBar");
  // The program ends when its main window closes, not when the last window does: the print service
  // may run with the main window hidden in the notification area.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  FMainWindow = new TFmMainDesign(args);
  Done("TFmMainDesign");
  FMaster = std::make_unique<TdmMaster>(ProgramFile("data.db3"));
  SetProcessMaster(FMaster.get());
  Done("TdmMaster");
  FDataWindow = std::make_unique<TFmData>();
  FDataWindow->SetLabelPrint(FMainWindow->aLabelPrint.get());
  // Read now, not when first shown: the automatic import of a label named on the command line runs.
  FDataWindow->ReadSetting();
  Done("TFmData");
  FPrintServer = std::make_unique<TFmPrintServer>();
  Done("TFmPrintServer");
  ConnectWindows();
  // A service started at start-up runs in the background unless a label was asked for.
  if (FPrintServer->IsActive() && args.isEmpty())
    FMainWindow->showMinimized();
  else
    FMainWindow->show();
}

void TProgramBlock::ConnectWindows()
{
  TFmData* data = FDataWindow.get();
  TFmPrintServer* server = FPrintServer.get();
  FMainWindow->OnIsServiceActive = [server] { return server->IsActive(); };
  FMainWindow->OnShowPrintService = [server] {
    server->showNormal();
    server->raise();
  };
  FMainWindow->OnShowData = [data] {
    data->showNormal();
    data->raise();
  };
  TFmMainDesign* main = FMainWindow;
  FMainWindow->aDesigner->OnEditContent = [main](TLabelItem* item) { return TFmContent::Execute(item, main); };
  FMainWindow->OnShowParas = [main](TLabelPrint* doc) { TFmParas::Execute(doc, main); };
  FMainWindow->OnShowSNs = [main](TLabelPrint* doc) { TFmSNList::Execute(doc, main); };
  FMainWindow->OnShowExp = [main](TLabelPrint* doc) { TFmLabelExpList::Execute(doc, main); };
  FMainWindow->OnShowCheck = [main](TLabelPrint* doc) { TFmLabelCheckList::Execute(doc, main); };
  FMainWindow->OnDocumentChanged = [data](TLabelPrint* doc) {
    data->SetLabelPrint(doc);
    if (doc)
      data->ReadSetting();
  };
  FMainWindow->OnUpdateMsg = [data, server] {
    data->UpdateMsg();
    server->UpdateMsg();
  };
  FMainWindow->OnClosed = [this] { MainWindowClosed(); };
  FMainWindow->OnWriteDataSetting = [data] { data->WriteSetting(); };
  FMainWindow->OnAskPrintCount = [main](TPrintCount& count) { return TFmPrintCountData::Execute(count, main); };
  FMainWindow->OnShowPreview = [main](TLabelPrint& label, const TPrintCount& count) {
    TFmPreview preview(main);
    preview.OnRefreshValues = [main] { main->Perform(WM_REFRESH_VALUES); };
    preview.SetLabel(&label, count.Copies, count.Records);
    return preview.exec() == QDialog::Accepted;
  };
  FMainWindow->OnAskSpace = [main](QString& text) { return TFmInputSpace::Execute(text, main); };
  FMainWindow->HookWindow("ActionSetting", [main] {
    TFmSysPara settings(main);
    settings.exec();
  });
  FMainWindow->HookWindow("ActionAbout", [main] {
    TFmAbout about(main);
    about.exec();
  });
  FMainWindow->HookWindow("ActionLink", [main] {
    TFmFileLink link(main);
    link.exec();
  });
  FMainWindow->HookWindow("ActionUpdate", [main] {
    TFmUpdate dialog(main);
    dialog.exec();
  });
  FMainWindow->HookWindow("ActionSaveToPic", [main] {
    TFmSaveToPic dialog(main);
    dialog.SetLabel(main->aLabelPrint.get(), main->aDesigner->Zoom());
    dialog.exec();
  });
  FMainWindow->HookWindow("ActionScanWork", [main] {
    if (!main->aLabelPrint)
      return;
    TFmScanWork work(main);
    const TWorkOnMainLabel onMain(main, work, [&work](TLabelPrint* doc) {
      work.SetData(doc ? doc->LabelScanSet() : nullptr, doc);
    });
    work.OnEditSettings = [main, &work] {
      TFmScanSet settings(&work);
      settings.SetData(main->aLabelPrint->LabelScanSet(), main->aLabelPrint.get());
      if (settings.exec() == QDialog::Accepted)
        main->SaveMute();
    };
    work.UpdateState();
    work.exec();
  });
  FMainWindow->HookWindow("ActionDB", [main] {
    if (!main->aLabelPrint)
      return;
    TFmDataSql dialog(main);
    dialog.SetData(main->aLabelPrint->LabelSql());
    dialog.SetTarget(gDmBar ? gDmBar->qrS : nullptr);
    dialog.OnRefreshValues = [main] { main->Perform(WM_REFRESH_VALUES); };
    if (dialog.exec() == QDialog::Accepted)
      main->SaveMute();
    main->Perform(WM_REFRESH_VALUES);
  });
  FMainWindow->HookWindow("ActionScanStrategy", [main] {
    if (!main->aLabelPrint)
      return;
    TFmScanStrategy dialog(main);
    dialog.SetData(main->aLabelPrint->LabelScanStrategy(), main->aLabelPrint.get());
    dialog.exec();
  });
  FMainWindow->HookWindow("ActionSaveItem", [main] {
    if (!main->aLabelPrint) {
      ShowMsgBox(main->sMsgLabelNoCreate, main->sMsgError);
      return;
    }
    TFmSaveItems::Execute(main->aLabelPrint.get(), main);
    // Written into the label as it closes: closing the program asks before dropping it.
    main->aLabelPrint->IsModified = true;
    main->Perform(WM_REFRESH_VALUES);
  });
  FMainWindow->HookWindow("ActionSearchWork", [main] {
    if (!main->aLabelPrint)
      return;
    TFmSearchWork work(main);
    const TWorkOnMainLabel onMain(main, work, [&work](TLabelPrint* doc) {
      work.SetData(doc ? doc->LabelSearchSet() : nullptr, doc);
    });
    work.OnEditSettings = [main, &work] {
      TFmSearchSet settings(&work);
      settings.SetData(main->aLabelPrint->LabelSearchSet(), main->aLabelPrint.get());
      if (settings.exec() == QDialog::Accepted)
        main->SaveMute();
    };
    work.UpdateState();
    work.exec();
  });
  FMainWindow->HookWindow("ActionBrowData", [main] {
    TLabelPrint* doc = main->aLabelPrint.get();
    if (!doc || doc->FSaveTableName.isEmpty() || doc->SaveItems().empty()) {
      ShowMsgBox(LangMsg(&TGLang::sMsgNoDataSavePolicy), main->sMsgError);
      return;
    }
    TFmDataBrow browser(main);
    browser.SetList(doc->FSaveTableName, doc->SaveItems());
    browser.exec();
  });
  data->FOnBatchGen = [data](TLabelPrint& label) {
    TFmBatchGenNoRepeat dialog(data);
    dialog.SetData(label.LabelBatchGenNoRepeat(), &label);
    dialog.SetTarget(gDmBar ? gDmBar->qrS : nullptr);
    if (gDmBar && gDmBar->qrS == &gDmBar->qrData_A)
      dialog.SetSharedRows(gDmBar);
    dialog.exec();
    dialog.SaveSetting();
  };
  // Created on first use and kept, so it keeps its place.
  FMainWindow->HookWindow("ActionTxtData", [main, txt = static_cast<TFmDataTxt*>(nullptr)]() mutable {
    TLabelPrint* doc = main->aLabelPrint.get();
    if (!doc)
      return;
    if (!txt)
      txt = new TFmDataTxt(main);
    txt->OnRefreshValues = [main] { main->Perform(WM_REFRESH_VALUES); };
    txt->SetData(doc->LabelTxtData());
    if (txt->exec() != QDialog::Accepted)
      return;
    main->SaveMute();
    if (!doc->LabelTxtData()->FileName.isEmpty()) {
      doc->listTxtData.Clear();
      doc->listTxtData = ReadTextLines(doc->LabelTxtData()->FileName);
    }
    main->Perform(WM_REFRESH_VALUES);
  });
  FMainWindow->UpdateState();
}

void TProgramBlock::MainWindowClosed()
{
  // Closed rather than destroyed, so that they keep their places and settings as a user's close does.
  FDataWindow->close();
  FPrintServer->close();
  if (FRunning)
    QCoreApplication::exit(0);
}

int TProgramBlock::Exec()
{
  FRunning = true;
  const int result = QApplication::exec();
  FRunning = false;
  return result;
}

void TProgramBlock::ShutDown()
{
  if (!FStarted)
    return;
  FStarted = false;
  // Requests wait for the user-interface thread, so the service stops before any window goes.
  if (FPrintServer)
    FPrintServer->ActStopExecute();
  // The main window goes first: the data window lets go of the document before it is freed.
  if (FMainWindow) {
    FMainWindow->OnClosed = nullptr;
    delete FMainWindow.data();
  }
  FDataWindow.reset();
  FPrintServer.reset();
  Done("TFmPrintServer");
  SetProcessMaster(nullptr);
  FMaster.reset();
  Free(gSet, "TGSET");
  Free(gPaper, "TGPaper");
  Free(gLang, "TGLang");
  Free(gLog, "TLog");
  Free(gDmBar, "TdmBar");
  Free(gVar, "TGVar");
}
