#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "formats/UTextLines.h"
#include "model/UGConst.h"
#include "model/ULabelItem.h"
#include "model/ULength.h"
#include "platform/UError.h"
#include "platform/UHelperBudget.h"

class TLabelPara;
class TLabelSN;
class TLabelExp;
class TLabelCheck;
class TLabelSaveItem;
class TLabelSql;
class TSqlSource;
class TLabelTxtData;
class TLabelScanSet;
class TLabelSearchSet;
class TLabelScanStrategy;
class TLabelBatchGenNoRepeat;
class QDate;
class QImage;
class TXmlDocument;
class TXmlNode;
class QPainter;
class TDataTable;
struct TLabelFileContent;
struct TPaperItem;
class TRecordCursor;
class TXmlDocument;

template <class T> using TOwnedList = std::vector<std::unique_ptr<T>>;

// One record of a parameter record array: the names and value texts of an object's scalar members, in
// the order the object was written.
using TParaRecord = std::vector<std::pair<QString, QString>>;
using TParaRecords = std::vector<TParaRecord>;

// No label shows a value this long, stored or expanded, and laying one out would take the machine.
constexpr qsizetype KMaxElementValue = qsizetype(1) << 20;
// All that one label expands together: its elements' values (with and without their GS1 form), its save
// items, its checks and its expressions' operands and values. The largest codes hold a few thousand
// characters and a page of text a few thousand more; four elements at their own limit are already far
// beyond any label, and laying out that much text still ends in seconds, where forty such elements
// (or a thousand save items of one large parameter) took minutes and gigabytes.
constexpr qsizetype KMaxLabelValue = 4 * KMaxElementValue;
// A pass of re-evaluation, or a text on its own, expanded more than KMaxLabelValue characters; the message
// names the label.
class ELabelValueTooLong : public EVantrelError {
public:
  using EVantrelError::EVantrelError;
};

// Pictures and tables travel inside a label file: a stored table of a million records stays well
// below this once packed, and a file larger than this is no label.
constexpr qsizetype KMaxLabelFile = qsizetype(256) << 20;
// Elements of one label, and entries of each of its lists (parameters, save items, expressions, checks,
// serial numbers). Labels hold dozens; each element costs a few kilobytes once read, so a file of
// tiny empty elements must not make millions of them.
constexpr qsizetype KMaxLabelItems = 20'000;
constexpr qsizetype KMaxListEntries = 10'000;

// Labels and paper shorter than this print as blank pages: the setup refuses them, the print job too.
constexpr TLength KMinLabelLength = 1_mm;
// A page is drawn whole before the printer takes it, so what it holds is held at once: its cells, and
// the characters of the values that fill them, each cell weighing KCellWeight besides its elements and
// characters. One page holds at most what one element may, and a sheet at most this many cells.
constexpr qsizetype KMaxPageValue = KMaxElementValue;
constexpr qsizetype KCellWeight = 16;
constexpr int KMaxSheetCells = int(KMaxPageValue / KCellWeight);

// What evaluating an expression gave: its three argument values and its value.
struct TExpResult {
  QString ParaA;
  QString ParaB;
  QString ParaC;
  QString Value;
};
using TExpValues = QHash<std::pair<const TLabelExp*, bool>, TExpResult>;

// The label document: sheet and label geometry, printer choice, data options, the elements in
// z-order (index 0 drawn first) and the lists and settings of its data sources.
class TLabelPrint {
public:
  TLabelPrint();
  ~TLabelPrint();
  TLabelPrint(const TLabelPrint&) = delete;
  TLabelPrint& operator=(const TLabelPrint&) = delete;

  // Element list editing: adding, copying, deleting and z-order are one undo state each.
  // Adding an element past KMaxLabelItems throws EVantrelError and leaves the label as it was.
  TLabelItem* AddItem(std::unique_ptr<TLabelItem> item);
  TLabelItem* CopyItem(TLabelItem* item);
  void DelItem(TLabelItem* item);
  void DelSelectedItem();
  QString GenItemName(TLabelItem* item) const;
  void GenItemPosition(TLabelItem* item) const;
  void Sort();
  void ReOrder();
  void LevelTop();
  void LevelBottom();

  // Selection; the anchor is CurPrintItem.
  void SelectAll();
  void SelectNo();
  void SelectObj(TLength X, TLength Y);
  void SelectObj(const QRectF& aRectF);
  void SelectObj_ctrl(const QRectF& aRectF);
  void SelectObj_shift(const QRectF& aRectF);
  void SelectNext();
  void SelectLast();
  TLabelItem* GetFirstSlectedItem() const;
  int GetSelectCnt() const;
  QRectF SelectedRect() const;
  QRectF MaxItemRect() const;

  // Arrangement of the selected elements: one undo state each when it changed the label.
  void AlignLeft();
  void AlignRight();
  void AlignTop();
  void AlignBottom();
  void AlignCenterH();
  void AlignCenterV();
  void AlignCenterH_Label();
  void AlignCenterV_Label();
  void SameWidth();
  void SameHeight();
  void SameFont();
  void SetSpaceH(TLength cSpace);
  void SetSpaceV(TLength cSpace);
  void Offset(TLength offsetX, TLength offsetY);

  // Property setters of the selection: the value goes to every selected, unlocked element whose class has
  // the property (the lock reaches locked ones too), each keeping itself consistent.
  // They push no undo state and leave IsModified alone; the caller redraws.
  void SetSelectedItemLeft(TLength cLeft);
  void SetSelectedItemTop(TLength cTop);
  void SetSelectedItemWidth(TLength cWidth);
  void SetSelectedItemHeight(TLength cHeight);
  void SetSelectedItemIsLock(bool IsLock);
  void SetSelectedItemIsConvert(bool IsConvert);
  void SetSelectedItemGS1Template(int GS1Template);
  void SetSelectedItemBarcodeType(int BarcodeType);
  void SetSelectedItemRotation(int Rotation);
  void SetSelectedItemPrintBetter(bool PrintBetter);
  void SetSelectedItemShowText(bool ShowText);
  void SetSelectedItemFontName(const QString& FontName);
  void SetSelectedItemFontSize(int FontSizeIndex);
  void SetSelectedItemFontHeight(TLength FontHeight);
  void SetSelectedItemFontWidth(TLength FontWidth);
  void SetSelectedItemCharSpace(TLength CharSpace);
  void SetSelectedItemHAlign(int HAlign);
  void SetSelectedItemFontWeight(bool FontWeight);
  void SetSelectedItemLineSpace(TLength LineSpace);
  void SetSelectedItemCharFace(int CharFace);
  void SetSelectedItemVAlign(int VAlign);
  void SetSelectedItemItalic(bool Italic);
  void SetSelectedItemUnderLine(bool UnderLine);
  void SetSelectedItemWordWrap(bool WordWrap);
  void SetSelectedItemAutoWidth(bool bAutoWidth);
  void SetSelectedItemAutoHeight(bool bAutoHeight);
  void SetSelectedItemAutoSmall(bool bAutoSmall);
  void SetSelectedItemBarcodeType2D(int BarcodeType);
  void SetSelectedItemRotation2D(int Rotation);
  void SetSelectedItemPDFErrorCorrection(int PDFErrorCorrection);
  void SetSelectedItemPDFCodePage(int PDFCodePage);
  void SetSelectedItemPDFCompactionMode(int PDFCompactionMode);
  void SetSelectedItemDMCodePage(int DMCodePage);
  void SetSelectedItemDMSymbolSize(int DMSymbolSize);
  void SetSelectedItemDMEncoding(int DMEncoding);
  void SetSelectedItemQRErrorLevels(int QRErrorLevels);
  void SetSelectedItemQREncoding(int QREncoding);
  void SetSelectedItemIsGS1(bool IsGS1);
  void SetSelectedItemIsJustShow(bool IsJustShow);
  void SetSelectedItemRotate();
  void SetSelectedItemRotate2();
  void SetSelectedItemKeepRatio(bool KeepRatio);
  void SetSelectedItemIsBlack(bool IsBlack);
  void SetSelectedItemPicPathPara(const QString& PathPara);
  void SetSelectedItemPdfPathPara(const QString& PathPara);
  void SetSelectedItemLineWidth(TLength LineWidth);
  void SetSelectedItemPenStyle(int PenStyle);
  void SetSelectedItemCapStart(int CapStart);
  void SetSelectedItemCapEnd(int CapEnd);
  void SetSelectedItemCapDash(int CapDash);
  void SetSelectedItemRectShape(int RectShape);
  void SetSelectedItemRadius(TLength Radius);
  void SetSelectedItemIsFill(bool IsFill);
  void SetSelectedItemLineWidthBorder(TLength LineWidthBorder);
  void SetSelectedItemLineWidthInner(TLength LineWidthInner);
  void SetSelectedItemRowCnt(int RowCnt);
  void SetSelectedItemColumnCnt(int ColumnCnt);
  void SetSelectedItemRowHeights(const QString& RowHeights);
  void SetSelectedItemColumnWidths(const QString& ColumnWidths);
  void SetSelectedItemEqualRows();
  void SetSelectedItemEqualCols();
  void SetSelectedItemRowHeight(TLength h);
  void SetSelectedItemColumnWidth(TLength w);
  void SetSelectedItemHasTopLine(bool HasTopLine);
  void SetSelectedItemHasLeftLine(bool HasLeftLine);
  void SetSelectedItemHasRightLine(bool HasRightLine);
  void SetSelectedItemHasBottomLine(bool HasBottomLine);
  void SetSelectedItemHasLineLB2RT(bool HasLineLB2RT);
  void SetSelectedItemHasLineLT2RB(bool HasLineLT2RB);

  // Variable tags resolved against the document's lists, sources and counters.
  QString GetTextValue(const QString& sTxt, bool IsGS1) const;
  QString GetTextValue(const QString& sTxt, bool IsGS1, int GS1Template) const;
  // The kinds in evaluation order: a test for a tag of the kind, and its replacer.
  bool IsUseControlChar(const QString& sTxt) const;
  QString ReplaceControlChar(const QString& sTxt) const;
  bool IsUseDateChar(const QString& sTxt) const;
  QString ReplaceDateChar(const QString& sTxt) const;
  bool IsUseParaChar(const QString& sTxt) const;
  QString ReplaceParaChar(const QString& sTxt) const;
  bool IsUseSNChar(const QString& sTxt) const;
  QString ReplaceSNChar(const QString& sTxt) const;
  bool IsUseTableFieldChar(const QString& sTxt) const;
  QString ReplaceTableFieldChar(const QString& sTxt) const;
  bool IsUseSqlFieldChar(const QString& sTxt) const;
  QString ReplaceSqlFieldChar(const QString& sTxt) const;
  bool IsUseSysVarChar(const QString& sTxt) const;
  QString ReplaceSysVarChar(const QString& sTxt, bool IsGS1) const;
  bool IsUseTxtFieldChar(const QString& sTxt) const;
  QString ReplaceTxtFieldChar(const QString& sTxt) const;
  bool IsUseAiChar(const QString& sTxt) const;
  QString ReplaceAiChar(const QString& sTxt) const;
  QString ReplaceAiChar(const QString& sTxt, int GS1Template) const;
  // Innermost first; a reference to an expression already being evaluated, or any expression of
  // such a ring, gives the empty text.
  QString ReplaceExpChar(const QString& sTxt, bool IsGS1) const;
  // Lookups by name or column; unknown names give empty texts, an unknown data-table field throws.
  QString GetParaValue(const QString& ParaName) const;
  QString GetFieldValue(const QString& FieldName) const;
  QString GetSqlFieldValue(const QString& FieldName) const;
  QString GetTxtDataFieldValue(int FieldIdx) const;
  QString GetExpValue(const QString& ExpName, bool IsGS1) const;
  // Which sources a print job opens, and whether a parameter is used by its plain tag.
  bool IsUseData() const;
  bool IsUseSqlData() const;
  bool IsUseTxtData() const;
  // Whether some value shows the system variable of that name ("RepeatIdx", "PageIdx", ...).
  bool IsUseSysVar(const QString& VarName) const;
  // Prepares the SQL write-back on the process's SQL source and appends its parameter names;
  // throws EVantrelError for a name that is no column of the open read query (letter case counts).
  void SetSqlWritePara(QStringList& WriteParas);
  bool IsUsePara(const QString& ParaName) const;
  bool IsParaExist(const QString& ParaName) const;
  // Throws EVantrelError for a name that is no parameter.
  void SetParaValue(const QString& ParaName, const QString& ParaValue);
  QString RenamePara(const QString& sTxt, const QString& sOldName, const QString& sNewName) const;
  void RenameParaAll(const QString& sOldName, const QString& sNewName);
  void NextGUID();
  // Expressions, elements, save items and checks re-evaluated, in that order. What they expand
  // together counts against KMaxLabelValue; past it the label is refused at once: every value is
  // emptied and EVantrelError names the label. A text expanded on its own has the budget to itself.
  void UpdateTextValue();
  // The same refusal after one element's value changed alone.
  void CheckLabelValue();

  // Expressions that a text or an expression refers to, innermost first, each name once.
  void GetSonExps(const QString& sTxt, QStringList& listExp) const;
  void GetSonExpsFromExp(const QString& sExp, QStringList& listExp) const;
  void GetSonExpsFromSon(const QStringList& listSons, QStringList& listExp) const;
  // Sets the parameters of a record in its written order; a name that is no parameter throws and stops.
  void ParseParaJson(const TParaRecord& jo);

  // Serial numbers by name and as a set: only serials whose tag is used advance.
  QString GetSNValue(const QString& SNName) const;
  QString GetSNCur(const QString& SNName) const;
  void SetSNCur(const QString& SNName, const QString& sCur);
  bool IsUseSN(const QString& SNName) const;
  bool IsUseSNAny() const;
  void NextSN(bool& IsEnd, int nCnt = 1);
  bool IsSNOver();
  uint64_t SNGetLeftMin() const;
  void SaveSNs();
  void LoadSNs();
  void ResetAllSNCur();

  // Data checks in list order; false with the first failure's message.
  bool CheckValues(QString& sErr) const;

  // The print job that every print road runs, on the process's printer device: sources, checks,
  // paper, pages of cells at the sheet's turn, copies, print records, write-back and serials. Throws
  // EVantrelError on every failure, also when the printer fails after the first cell.
  void Print(int CntRepeat, int64_t CntRecord, bool IsUseSystemCopy, int nTriggerCnt, const QDate& label_date,
             bool IsPrintAll, const TParaRecords& jo = {});
  // Whether a print job runs. One runs at a time: the progress a long job shows lets events through,
  // and none of them may start another job on the same printer.
  static bool IsPrinting();
  // The failure of saving a label after its job sent labels: the save's reason and how many labels
  // went out, so that "printed, not saved" reads apart from "not printed".
  static QString UnsavedAfterPrint(const QString& reason, uint64_t sent);
  // A job that stopped after some of its labels went out: its reason and how many were sent.
  static QString StoppedAfterPrint(const QString& reason, uint64_t sent);
  // The line that tells how many labels a job sent.
  static QString LabelsSentLine(uint64_t sent);
  // Why the last job sent fewer labels than it was asked for (its records or serials ran out) and how
  // many it sent; empty when it sent all.
  QString FewerLabelsNote() const;
  // Page idxPage (0-based) of the same job drawn into bit; positions and serials stay as they were.
  void Preview(int CntRepeat, int64_t CntRecord, QImage& bit, int idxPage);
  void LoadAllData(bool& IsData, bool& IsSqlData, bool& IsTxtData);
  uint64_t GetMaxRecordCnt(bool IsData, bool IsSqlData, bool IsTxtData, bool& bHasActiveData, int64_t CntPrint);
  // False when a linear barcode's value cannot be encoded in its symbology.
  bool CheckBarcodeErr() const;
  // Why an element cannot print as its print bitmap was made last (UpdatePicBitsP): its name and the
  // reason, for the first such element; empty when all can.
  QString PictureError() const;
  void SaveCurPrintPos(int& posData, int& posDataSql);
  void LoadCurPrintPos(bool IsData, bool IsSqlData, bool IsTxtData, int posData, int posDataSql);
  void WriteDataToDB(bool IsData, bool IsSqlData, const QStringList& WriteParas);
  void PrintLabelRectangle(QPainter* Canvas, TLength xOff, TLength yOff, int Angle, double dx, double dy) const;
  void GoNext(bool& IsOver);
  void PrintTestPage();
  void PrintTestRectangle(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy) const;
  TLabelSaveItem* GetSN200LabelSaveItem() const;
  // One label cell as CPCL commands, every line ending in CR LF.
  QString ConvertToCmd() const;

  // The label file: writer and reader (a failed or foreign load leaves the document as it was).
  void SaveToFile(const QString& _sFIleName);
  // Writes the label to its file as it stands without counting as a save by the user (IsModified and
  // SettingChanged stay): the print job keeps its labels' serials and marks there before the printer
  // has them. Nothing when the label has no file.
  void SaveProgressToFile();
  // Puts the bytes back as the label's file (a reservation given back).
  void RestoreFile(const QByteArray& bytes);
  // The label's file was replaced or changed on disk since this document read or last wrote it (by
  // another program, the print service or a second window); false for a label without a file.
  bool FileChangedOnDisk() const;
  QString SaveToString();
  void SaveToXml(TXmlDocument& xml);
  void LoadFromFile(const QString& _sFIleName);
  void LoadFromString(const QString& sContent);
  void LoadFromStream(QByteArray aStream);
  // Elements of classes that this build cannot read: kept and saved unchanged, but neither drawn nor printed.
  int UnknownItemCount() const;

  // The data table that label files store, and the data set that tags and printing read: both the
  // process's (ProcessDataTable, ProcessDataSet) unless a private table is given; not owned.
  TDataTable& DataTable() const;
  TRecordCursor& DataSet() const;
  void SetDataTable(TDataTable* aTable) { FDataTable = aTable; }
  // The SQL source that SQL column tags and printing read: the process's unless a private one is
  // given, so that a label printed for another program never reads the designer's connection; not owned.
  TSqlSource& SqlSource() const;
  void SetSqlSource(TSqlSource* aSource) { FSqlSource = aSource; }

  // Undo: each state holds every element of the label by identity, in list order, with its complete
  // entry, and the anchor; at most KMaxUndoStates. Undo and redo give back the very elements of a state
  // as they were, never another of the same name.
  static constexpr int KMaxUndoStates = 50;
  // The base keys that moving, arranging and selecting change, apart from the rest of the entry, so
  // that a state shares the rest of an element it did not change with the state before.
  struct TUndoLayout {
    TLength Left;
    TLength Top;
    TLength Width;
    TLength Height;
    int Order{0};
    bool Selected{false};
    bool operator==(const TUndoLayout&) const = default;
  };
  struct TUndoEntry {
    TLabelItem* Item{nullptr};
    TUndoLayout Layout;
    QByteArray Content; // the element's entry without the layout keys
    bool operator==(const TUndoEntry&) const = default;
  };
  struct TUndoState {
    std::vector<TUndoEntry> Entries;
    TLabelItem* Anchor{nullptr};
    bool Pending{false}; // the first state of a label, not taken until a command needs it
    bool operator==(const TUndoState&) const = default;
  };
  // Pushes the label as it stands: the states after the current one go (after an undo down to the
  // first, that one stays), the oldest beyond KMaxUndoStates too; IsModified := bModified.
  void SaveCurState(bool bModified);
  // The current state takes the label as it stands, so that what changed outside any command (values
  // re-fitted to their text, renamed tags, the selection) is what undo of the next command gives back.
  void UpdateCurState();
  // Pushes the label (modified) when it differs from the current state in more than the selection.
  void SaveChangedState();
  // The last state takes the place of the one before it: a burst of key moves is one step.
  void JoinLastStep();
  // Counts every change of the states (push, join, undo, redo), so that a caller can tell whether a
  // state it pushed is still the last.
  uint64_t UndoRevision() const { return FUndoRevision; }
  // Everything done while one lives is one command: the current state takes the label when the first
  // begins, and one state is pushed when the last ends, if the label changed.
  class TUndoStep {
  public:
    explicit TUndoStep(TLabelPrint& doc);
    ~TUndoStep();
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;

  private:
    TLabelPrint& FDoc;
  };
  void UnDo();
  void ReDo();
  bool CanUnDo() const { return listPos >= 0; }
  bool CanReDo() const { return listPos < static_cast<int>(listContent.size()) - 1; }
  void ClearUnDoList() { listContent.clear(); }

  // Element clipboard: the selected elements' complete entries; paste places them 10 mm lower right,
  // as one undo state.
  QString SaveSelectedItemsToString() const;
  void SaveSelectedItemsToXml(TXmlDocument& xml) const;
  // The number of elements added; 0 when the text is no element list.
  int LoadItemsFromString(const QString& sItems);
  int LoadItemsFromStream(const QByteArray& aStream);

  // Mouse-side editing in label millimetres; nothing moves or sizes while the layout is locked. A drag
  // from its start to its stop, and each key sizing (the _d forms), is one undo state when it changed
  // the label.
  void DoSelectingObj(TLength X, TLength Y);
  void DoSelectingObj_append(TLength X, TLength Y);
  void StartMoving(TLength X, TLength Y);
  void DoingMoving(TLength X, TLength Y);
  void StopMoving(TLength X, TLength Y);
  void StartSizing(TLength X, TLength Y);
  void SizingLeft(TLength X, TLength Y);
  void SizingTop(TLength X, TLength Y);
  void SizingRight(TLength X, TLength Y);
  void SizingBottom(TLength X, TLength Y);
  void SizingLeftTop(TLength X, TLength Y);
  void SizingLeftBottom(TLength X, TLength Y);
  void SizingRightTop(TLength X, TLength Y);
  void SizingRightBottom(TLength X, TLength Y);
  void SizingRight_d(TLength X, TLength Y);
  void SizingBottom_d(TLength X, TLength Y);
  void SizingRightFont_d(TLength X, TLength Y);
  void SizingBottomFont_d(TLength X, TLength Y);
  void StopSizing();
  void IsInSmallRect(TLength X, TLength Y, bool& bInSmallRect, TSizingDirection& nDirection,
                     Qt::CursorShape& Cursor) const;
  void IsInSelectedItem(TLength X, TLength Y, bool& bInSelectedItem) const;
  void IsInNotSelectedItem(TLength X, TLength Y, bool& bInNotSelectedItem) const;

  // Drawing at one pixel per dot (DPI / 25.4 per millimetre); offsets are millimetres on the canvas.
  static constexpr int KSelectHandleSize = 5;
  void DrawSelf(QPainter* Canvas, double zoom, double xOff, double yOff);
  void DrawSelectRect(QPainter* Canvas, double zoom, double xOff, double yOff) const;
  void DrawSelf2Bit(QPainter* Canvas, double zoom);
  bool DrawSelf2Svg(const QString& sFile, double zoom);
  void Draw2D2Meta(const QString& sFile) const;
  double DotsPerMM() const { return FDPI / 25.4; }
  void UpdateTextSize();
  void UpdatePicBits();
  void UpdatePicBitsP(double printerDotsPerMM);
  // What helper programs may still spend on this document's pictures and PDF pages.
  THelperBudget& HelperBudget() { return FHelperBudget; }

  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TLabelItem* Item(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
  int IndexOf(const TLabelItem* item) const;
  const TOwnedList<TLabelItem>& Items() const { return FItems; }
  const TOwnedList<TLabelItem>& RemovedItems() const { return ItemsRemoved; }
  TOwnedList<TLabelPara>& Paras() { return FParas; }
  TOwnedList<TLabelSN>& SNs() { return FSNs; }
  TOwnedList<TLabelExp>& ExpItems() { return FExpItems; }
  TOwnedList<TLabelCheck>& CheckItems() { return FCheckItems; }
  TOwnedList<TLabelSaveItem>& SaveItems() { return FSaveItems; }
  TLabelSql* LabelSql() const { return FLabelSql.get(); }
  TLabelTxtData* LabelTxtData() const { return FLabelTxtData.get(); }
  TLabelScanSet* LabelScanSet() const { return FLabelScanSet.get(); }
  TLabelSearchSet* LabelSearchSet() const { return FLabelSearchSet.get(); }
  TLabelScanStrategy* LabelScanStrategy() const { return FLabelScanStrategy.get(); }
  TLabelBatchGenNoRepeat* LabelBatchGenNoRepeat() const { return FLabelBatchGenNoRepeat.get(); }
  // The rows and columns that printing and preview lay out: a count below 1 (as a file may hold) is one.
  int SheetRows() const { return std::max(FRowCount, 1); }
  int SheetColumns() const { return std::max(FColumnCount, 1); }
  // The sheet and label geometry as a paper preset holds it (no name).
  TPaperItem Layout() const;

  // Sheet and label geometry.
  int FPaperIndex{0};
  TLength FPaperWidth{50_mm};
  TLength FPaperHeight{24_mm};
  TLength FWidth{50_mm};
  TLength FHeight{24_mm};
  int FRowCount{1};
  int FColumnCount{1};
  TLength FTop;
  TLength FLeft;
  TLength FColumnMargin;
  TLength FRowMargin;
  int FRotateAngle{0};
  int FDPI{300};
  bool FAutoHeight{false};
  bool FAutoWidth{false};
  int FzoomRate{100};

  // Printer and layout flags.
  bool FIsDefPrinter{true};
  QString FPrinterName;
  bool FIsLock{false};
  bool FIsPrintRect{false};
  bool FIsLockRepeatCnt{false};
  bool FAllowResetSN{false};

  // Data-position settings of the data table.
  int FDataPrintOnce1{0};
  int FDataMoveStep1{1};
  int FDataPrintPos1{0};
  QString FdataImportFile1;
  bool FdataAutoImport1{false};
  bool FdataIgnoreFirsLine1{false};
  double FdataLastModiDate1{0};
  QString FdataFilterText;
  QString FSaveTableName;

  // Working state.
  TLabelItem* CurPrintItem{nullptr};
  QList<TUndoState> listContent;
  int listPos{-1};
  TTextLines listTxtData;
  bool IsModified{false};
  // Labels the last print job handed to the printer, copies included; 0 when it sent none. Their
  // serials and print marks are changes of the label that its file has yet to take.
  uint64_t LabelsSent{0};
  // Labels the last print job was asked for, copies included (all its sources allow, for print-all).
  uint64_t LabelsAsked{0};
  bool FSettingChanged{false};
  bool IsNeedRedraw{false};
  // Record and page counters are 64-bit: a print-all run may count more than an int holds.
  int64_t gDataCnt{1};
  int64_t gDataIdx{1};
  int gRepeatCnt{1};
  int gRepeatIdx{1};
  int64_t gPageCnt{1};
  int64_t gPageIdx{1};
  mutable QString FLabelGuid;
  QString FCheckItemStr;
  QString FVersion;
  // The file the label was read from or last written to; messages name the label by it.
  QString FFileName;

private:
  // What the file looked like on disk when this document last read or wrote it.
  void TakeDiskStamp();
  QByteArray FDiskStamp;
  // Every element's value, counted as a pass of its own unless one runs.
  void UpdateItemValues();
  // Runs evaluate as a pass of re-evaluation, or as part of the pass that runs, refusing the label
  // when the pass expands past its budget.
  void RunValuePass(const std::function<void()>& evaluate);
  // Adds to what the pass (or the text) expanded; throws once that passes KMaxLabelValue.
  void CountExpanded(qsizetype chars) const;
  [[noreturn]] void RefuseLabelValue();
  // The label's file name for messages, or the untitled label's name.
  QString DisplayName() const;
  // What a file of this label (its text given) holds past what opening accepts, as part of a sentence;
  // empty when it opens.
  QString ShapeExcess(const QByteArray& file) const;
  // Refuses a file that holds what (a part of a sentence) past a limit, naming the label.
  [[noreturn]] void RefuseFileShape(const QString& what) const;
  // Throws EVantrelError when adding elements would pass KMaxLabelItems.
  void RefuseMoreItems(qsizetype adding) const;
  void SaveGlobal(TXmlNode g) const;
  void LoadGlobal(const TXmlNode& g);
  TLabelFileContent ReadContent(const TXmlNode& root);
  void ApplyContent(const TXmlNode& root, TLabelFileContent& c);
  void SaveKeptNodes(TXmlNode root) const;
  void GiveUniqueNames();
  std::vector<TLabelItem*> SelectedItems() const;
  void ApplyToSelected(const std::function<void(TLabelItem*)>& action);
  void SetSelectedProp(TItemProp prop, const TPropValue& value);
  void FixAnchorAfterToggle();
  void PasteEntry(TXmlNode entry);
  void ApplyToMovable(const std::function<void(TLabelItem*)>& action);
  void ApplyAutoSize();

  void StartUndo();
  TUndoState CaptureState() const;
  TUndoEntry CaptureEntry(TLabelItem* item, const TUndoEntry* previous) const;
  void RestoreState(const TUndoState& state);
  void RestoreEntry(TLabelItem* item, const TUndoEntry& entry) const;
  void PushState(TUndoState state, bool bModified);
  void FreeUnreachableItems();

  int FUndoDepth{0};
  uint64_t FUndoRevision{0};
  TOwnedList<TLabelItem> FItems;
  TOwnedList<TLabelItem> ItemsRemoved;
  // Top-level nodes of the label file that this build does not read, written back unchanged: each with
  // the name of the known node it followed (empty at the start).
  std::unique_ptr<TXmlDocument> FKeptNodes;
  QStringList FKeptAfter;
  TOwnedList<TLabelPara> FParas;
  TOwnedList<TLabelSN> FSNs;
  TOwnedList<TLabelExp> FExpItems;
  TOwnedList<TLabelCheck> FCheckItems;
  TOwnedList<TLabelSaveItem> FSaveItems;
  std::unique_ptr<TLabelSql> FLabelSql;
  std::unique_ptr<TLabelTxtData> FLabelTxtData;
  std::unique_ptr<TLabelScanSet> FLabelScanSet;
  std::unique_ptr<TLabelSearchSet> FLabelSearchSet;
  std::unique_ptr<TLabelScanStrategy> FLabelScanStrategy;
  std::unique_ptr<TLabelBatchGenNoRepeat> FLabelBatchGenNoRepeat;
  TDataTable* FDataTable{nullptr};
  TSqlSource* FSqlSource{nullptr};
  // Tags: the kinds run in order, the texts that decide which sources are used, expressions.
  QString ExpandTags(const QString& sTxt, bool IsGS1, const int* GS1Template) const;
  bool AnyTagText(const std::function<bool(const QString&)>& test) const;
  QString EvaluateExp(TLabelExp& exp, bool IsGS1) const;
  TLabelPara* FindPara(const QString& ParaName) const;
  TLabelSN* FindSN(const QString& SNName) const;
  std::vector<TLabelSN*> UsedSNs() const;
  // The expressions being evaluated, innermost last, and whether each turned out to be in a ring.
  mutable std::vector<const TLabelExp*> FExpsInEvaluation;
  mutable std::vector<bool> FExpInRing;
  // The expressions' values (with and without GS1) in the text being evaluated, and how deep that
  // evaluation is nested.
  mutable TExpValues FExpValues;
  mutable int FTextDepth{0};
  THelperBudget FHelperBudget;
  // While every value is re-evaluated (a pass), the total is counted there and not after each element.
  bool FUpdatingValues{false};
  // Characters expanded in the pass, or in the text being expanded outside one.
  mutable qsizetype FExpanded{0};
};
