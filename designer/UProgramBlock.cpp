/*
 * Creates the process-wide objects one by one, naming each to the observer when done, then shows
 * the main window; shutdown runs once per start-up, nulling each global after deleting it.
 */
#include "designer/UProgramBlock.h"

#include "designer/UMainDesign.h"
#include "elements/UElementClasses.h"
#include "model/UGLang.h"
#include "model/UGPaper.h"
#include "model/UGSet.h"
#include "model/UGVar.h"
#include "model/UHelperPub.h"
#include "model/UdmBar.h"
#include "platform/UProgramDir.h"

TProgramBlock::~TProgramBlock()
{
  // ShutDown returns at once when nothing was started or it already ran, so this call does nothing
  // twice.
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
  gVar = new TGVar;
  Done("TGVar");
  // Label files name their elements by class; the classes must be known before any file loads.
  RegisterElementClasses();
  gLog = new TLog;
  Done("TLog");
  gSet = new TGSET(ProgramFile("Setting.ini"), ProgramFile("LastFiles.ini"));
  Done("TGSET");
  gPaper = new TGPaper(ProgramFile("Paper.ini"));
  Done("TGPaper");
  gLang = new TGLang;
  Done("TGLang");
  // The application's event delivery reports to gSet's handler from here on.
  Done("HandleException");
  // The bar module takes gSet's ShareData, so it has to follow gSet.
  gDmBar = new TdmBar(gSet->ShareData);
  Done("TdmBar");
  FMainWindow = new TFmMainDesign(args);
  Done("TFmMainDesign");
  FMainWindow->show();
}

void TProgramBlock::ShutDown()
{
  if (!FStarted)
    return;
  FStarted = false;
  // A QPointer reads null once the window is gone, and deleting null does nothing.
  delete FMainWindow.data();
  delete gSet;
  gSet = nullptr;
  Done("TGSET");
  delete gPaper;
  gPaper = nullptr;
  Done("TGPaper");
  delete gLang;
  gLang = nullptr;
  Done("TGLang");
  delete gLog;
  gLog = nullptr;
  Done("TLog");
  delete gDmBar;
  gDmBar = nullptr;
  Done("TdmBar");
  delete gVar;
  gVar = nullptr;
  Done("TGVar");
}
