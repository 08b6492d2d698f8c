#pragma once

#include <QString>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <tuple>

#include "model/UXmlNode.h"

class TXmlDocument;

// The process-wide language object: the loaded language file ("Language/<file>" beside the program),
// whose root holds one section per window, and the message texts of section "GLang". A text that the
// file, its section or its key lacks is the built-in Simplified Chinese one, so no message is blank.
class TGLang {
public:
  TGLang();
  ~TGLang();
  TGLang(const TGLang&) = delete;
  TGLang& operator=(const TGLang&) = delete;

  // "chinese.txt" and 2052 for "CHINESE" and for any code not known.
  static QString LanguageFileName(const QString& language);
  static uint32_t LanguageId(const QString& language);
  // The Windows code page of the language's users, which reads their text files saved without a mark.
  static int LanguageAnsiCodePage(const QString& language);

  // A file that is no XML leaves the previous texts loaded; false then.
  bool LoadFile(const QString& sFileName);
  // A direct child of the root, names compared case-insensitively; null when there is none.
  TXmlNode FindNode(const QString& name) const;
  void UpdateMsg();

  // The update-texts convention of every window: the section's text for a key, else the built-in text.
  QString Text(const QString& section, const QString& key, const QString& builtIn) const;
  // A list's "Item" lines replace items one by one as far as both lists reach.
  void UpdateList(const QString& section, const QString& listName, QStringList& items) const;

  // What the windows look up while a shipped language file is loaded, so the tests can tell every
  // key and list that a shipped file lacks. Off unless switched on; Key is empty for a section alone.
  struct TLookup {
    QString Section;
    QString Key;
    qsizetype Items{-1};
    bool operator<(const TLookup& o) const
    {
      return std::tie(Section, Key, Items) < std::tie(o.Section, o.Key, o.Items);
    }
  };
  static void RecordLookups(bool on);
  static QList<TLookup> TakeLookups();

  uint32_t langID{0};

  QString sMsgPara;
  QString sMsgField;
  QString sMsgNotExist;
  QString sMsgRecPrinted;
  QString sMsgSnEnd;
  QString sMsgDataEnd;
  QString sMsgTextFileNameCannotEmpty;
  QString sMsgTextFileNotExist;
  QString sMsgTextFileNameIsEmpty;
  QString sMsgConnectToSqlError;
  QString sMsgSqlDataIsEmpty;
  QString sMsgPrinterNotExist;
  QString sMsgBarcodeContentError;
  QString sMsgBarcodeValueEmpty;
  QString sMsgBarcodeValueInvalid;
  QString sMsgSymbolPastLabel;
  QString sMsgSymbolModuleBelowDot;
  QString sMsgLengthBelow1mm;
  QString sMsgPictureFileError;
  QString sMsgPictureUnreadable;
  QString sMsgPictureTimeLimit;
  QString sMsgPictureDrawFailed;
  QString sMsgPictureIncomplete;
  QString sMsgFromCannot0;
  QString sMsgStartPrint;
  QString sMsgNoData;
  QString sMsgDefaultPrinter;
  QString sMsgFindAndPrintOK;
  QString sMsgNoDataSavePolicy;
  QString sMsgFileAlreadyExist;
  QString sMsgParaNameCannotEmpty;
  QString sMsgParaNameCannotSame;
  QString sMsgParaNameAlreadyExist;
  QString sMsgParaNameInvalid;
  QString sMsg1;
  QString sMsg2;
  QString sMsg3;
  QString sMsg4;
  QString sMsg5;
  QString sMsg6;
  QString sMsg7;
  QString sMsg8;
  QString sMsg9;
  QString sMsg10;
  QString sMsg11;
  QString sMsg12;
  QString sMsg13;
  QString sMsg14;
  QString sMsg15;
  QString sMsg16;
  QString sMsg17;
  QString sMsg18;
  QString sMsg19;
  QString sMsgCannotEmpty;
  QString sMsgSNNameAlreadyExist;
  QString sMsgPrinterCannotStart;
  QString sMsgPrinterError;
  QString sMsgLabelsSent;
  QString sMsgLabelNotSaved;
  QString sMsgFewerLabels;
  QString sMsgSheetOverPaper;
  QString sMsgImageTooLarge;
  QString sMsgQueueStopped;
  QString sMsgPrintAllNeedsEnd;
  QString sMsgCannotRepeatPrint;
  QString sMsgSaveTableNameInvalid;
  QString sMsgLabelValueTooLong;
  QString sMsgUntitledLabel;
  QString sMsgSqlValueNotExact;
  QString sMsgSqlServerSilent;
  QString sMsgSqlResultTooLarge;
  QString sMsgLabelFileBusy;
  QString sMsgLabelFileHolder;
  QString sMsgLockPlaceTaken;
  QString sMsgStaleLockStays;
  QString sMsgLabelFileWaitCaption;
  QString sMsgLabelFileWait;
  QString sMsgStopWaiting;
  QString sMsgXmlElements;
  QString sMsgXmlAttributes;
  QString sMsgXmlDepth;
  QString sMsgXmlExpansion;
  QString sMsgXmlDeclaration;
  QString sMsgSvgDrawnTooMany;
  QString sMsgXmlTexts;
  QString sMsgXmlEncodingUnknown;
  QString sMsgXmlEncodingInvalid;
  QString sMsgSvgTextTooLarge;
  QString sMsgSvgPictureTooLarge;
  QString sMsgLabelFull;
  QString sMsgLabelItemsTooMany;
  QString sMsgLabelEntriesTooMany;
  QString sMsgLabelFileRefused;
  QString sMsgPictureDrawingRefused;
  QString sMsgLabelFileNotSaved;
  QString sMsgSheetTooManyCells;
  QString sMsgPageTooMuchContent;
  QString sMsgPrintCancelled;
  QString sMsgPrintJobRunning;
  QString sMsgPrintProgress;
  QString sMsgPrintProgressCaption;
  QString sMsgPrintProgressCancel;
  QString sMsgSpoolFillsDisk;

private:
  void Record(const QString& section, const QString& key, qsizetype items = -1) const;

  std::unique_ptr<TXmlDocument> xml;
  bool FShipped{false};
};

// Created at start-up after the paper presets, freed after the message loop, before the log.
extern TGLang* gLang;

// A message text of the loaded language, the built-in one where none is loaded or the text is empty.
QString LangMsg(QString TGLang::*text);
