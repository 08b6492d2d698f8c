#pragma once

#include <QWidget>
#include <functional>

#include "workflows/data/UDataImport.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;
class TDataGridModel;
class TDataTable;
class TLabelPrint;
class TRecordCursor;

// The data window: the data table that labels print from, the bound document's data options, import,
// export, clearing and the automatic import of a watched file. Created once, hidden, and bound to the
// main document; its grid's filter and order decide which records the print job walks.
class TFmData : public QWidget {
  Q_OBJECT
public:
  enum class TImportKind { Text, Csv, Excel };
  enum class TClearKind { NoPrint, Print, All };

  // The grid layout's name in the settings database.
  static constexpr char KGridName[] = "FmData";
  static constexpr int KTimerInterval = 3000;

  explicit TFmData(QWidget* parent = nullptr);

  void SetLabelPrint(TLabelPrint* labelPrint);
  TLabelPrint* LabelPrint() const { return FALabelPrint; }
  void ReadSetting();
  void WriteSetting();
  void UpdateMsg();

  // The work of the commands once a file is chosen or the question is answered.
  void ImportFile(TImportKind kind, const QString& fileName);
  void ExportText(const QString& fileName);
  void ExportExcel(const QString& fileName);
  void ClearRecords(TClearKind kind);
  void LocateFirstNoPrint();
  // One picture per record from the current one on: the first two-dimensional symbol as SVG.
  void GenerateSymbolFiles(const QString& folder);
  // Re-reads the grid after the table changed elsewhere and shows the table's current record.
  void RefreshGrid();
  // Fits the rows in view that hold line breaks; other rows keep the default height.
  void FitVisibleRows();

  TDataGridModel* Model() const { return FModel; }
  QTableView* Grid() const { return grid1; }
  QTimer* Timer1() const { return FTimer1; }

  // What the commands ask the user; tests answer in their place.
  std::function<int(const QString& text, const QString& caption)> FAskYesNo;
  std::function<void(const QString& text, const QString& caption)> FShowMessage;
  std::function<QString(TImportKind kind)> FChooseImportFile;
  std::function<QString(bool excel)> FChooseExportFile;
  std::function<QString()> FChooseFolder;
  TExcelImportUi FExcelUi{DefaultExcelImportUi()};
  // Opens the batch generator on the bound document; set by whoever provides that dialog.
  std::function<void(TLabelPrint& labelPrint)> FOnBatchGen;

  // The window's controls; tests reach them by these names.
  QCheckBox* cbPrintOnce1{nullptr};
  QCheckBox* Check_AutoImport1{nullptr};
  QCheckBox* Check_IgnoreFirstLine1{nullptr};
  QLineEdit* Edit_ImportFileName1{nullptr};
  QButtonGroup* rgPrintPos1{nullptr};
  QButtonGroup* rgMoveStep1{nullptr};
  QPushButton* cxButton8{nullptr};
  QAction* ActionImportTxt{nullptr};
  QAction* ActionImportExcel{nullptr};
  QAction* ActionImportCSV{nullptr};
  QAction* ActionExportTxt{nullptr};
  QAction* ActionExportExcel{nullptr};
  QAction* ActionClearNoPrint{nullptr};
  QAction* ActionClearPrint{nullptr};
  QAction* ActionClearAll{nullptr};
  QAction* ActionBatchGen{nullptr};
  QAction* ActionFirstNoPrint{nullptr};
  QAction* ActionGenBmp{nullptr};

  QString sMsgSureClear{QStringLiteral("确定要清空数据吗?")};
  QString sMsgClear{QStringLiteral("清空")};
  QString sMsgExport{QStringLiteral("数据导出")};
  QString sMsgExportComplete{QStringLiteral("导出完成")};
  QString sMsgUncalculated{QStringLiteral("工作簿中有未计算的公式，这些单元格导入为空")};

public slots:
  // The automatic import, every 3000 ms.
  void Timer1Timer();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void CreateActions();
  QWidget* CreateTopPanel();
  QWidget* CreateOptionsPanel();
  QWidget* CreateFilterBar();
  QGroupBox* CreateRadioGroup(QButtonGroup*& group, const QString& caption, const QString& item0, const QString& item1);
  void LoadLayout();
  void ApplyColumnWidths();
  void ApplyFilterFromBar();
  void ShowFilterInBar();
  void UpdateFooter();
  void OnCurrentRowChanged(int row);
  void ShowCurrentRecord();
  void FollowTable();
  void ImportAction(TImportKind kind);
  void ExportAction(bool excel);
  void ClearAction(TClearKind kind);
  void GenBmpAction();
  // False when the user cancelled or a row failed, the in-memory table then unchanged.
  bool ImportInto(TImportKind kind, const QString& fileName, TRecordCursor& dataSet, bool askSheet);
  bool ImportRows(TImportKind kind, const QString& fileName, TRecordCursor& dataSet, bool askSheet);
  void RestoreGeometry();
  void StoreGeometry();
  QString DialogFilter(const QString& chinese, const QString& other) const;
  TRecordCursor& DataSet() const;
  TDataTable& MemTable() const;
  TDataTable* ShownTable() const;

  TLabelPrint* FALabelPrint{nullptr};
  TDataGridModel* FModel{nullptr};
  QTableView* grid1{nullptr};
  QTimer* FTimer1{nullptr};
  QTimer* FFollowTimer{nullptr};
  bool FFollowRows{false};
  QLabel* FFooter{nullptr};
  QComboBox* FFilterField{nullptr};
  QComboBox* FFilterOperator{nullptr};
  QLineEdit* FFilterValue{nullptr};
  QToolButton* ButtonClear{nullptr};
  QToolButton* ButtonImport{nullptr};
  QToolButton* ButtonExport{nullptr};
  QPushButton* cxButton2{nullptr};
  QPushButton* cxButton3{nullptr};
  QGroupBox* FPrintPosBox{nullptr};
  QGroupBox* FMoveStepBox{nullptr};
  bool FSyncingFocus{false};
};
