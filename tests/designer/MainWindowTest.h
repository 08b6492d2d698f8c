/*
 * Fixture that creates the globals gSet, gPaper and gLang over files in the test's own program
 * folder, with chinese.txt and english.txt copied in, and then shows a TFmMainDesign. TearDown
 * destroys the window before the globals and the globals in the reverse of their creation order.
 */
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <memory>

#include "TestSupport.h"
#include "designer/UMainDesign.h"
#include "elements/UElementClasses.h"
#include "model/UGLang.h"
#include "model/UGPaper.h"
#include "model/UGSet.h"
#include "model/ULabelPrint.h"

// A main window shown over a temporary program folder with the shipped Chinese and English files.
class TMainWindowTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    QDir().mkpath(Path("Language"));
    for (const char* name : {"chinese.txt", "english.txt"})
      ASSERT_TRUE(QFile::copy(BinDir() + "/Language/" + name, Path(QString("Language/") + name)));
    RegisterElementClasses();
    gSet = new TGSET(Path("Setting.ini"), Path("LastFiles.ini"));
    gPaper = new TGPaper(Path("Paper.ini"));
    gLang = new TGLang;
    FWindow = std::make_unique<TFmMainDesign>(QStringList());
    // Otherwise closing the window would delete it while FWindow still owns it.
    FWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    FWindow->show();
    QApplication::processEvents();
  }
  void TearDown() override
  {
    FWindow.reset();
    delete gLang;
    gLang = nullptr;
    delete gPaper;
    gPaper = nullptr;
    delete gSet;
    gSet = nullptr;
    TProgramDirTest::TearDown();
  }

  TLabelPrint& Doc() { return *FWindow->aLabelPrint; }
  // The property panel shown for the selection, and a named control on it.
  QWidget* CurrentPanel() const
  {
    return qobject_cast<QStackedWidget*>(FWindow->panelHoder->widget())->currentWidget();
  }
  template <class T> T* Control(const char* name) const
  {
    T* control = CurrentPanel()->findChild<T*>(name);
    EXPECT_TRUE(control) << name;
    return control;
  }

  std::unique_ptr<TFmMainDesign> FWindow;
};
