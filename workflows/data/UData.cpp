/*
 * A data window for a label's record table: a grid over TDataGridModel, with import, export and
 * clear actions, print options and a filter bar. The records come from the attached TLabelPrint's
 * data set or, with none attached, from the process-wide one. On show, settings move from the
 * TLabelPrint into the widgets (ReadSetting); on hide, they move back (WriteSetting) and the
 * window geometry is stored. Changes made elsewhere reach the grid through DataTableNotifier and a
 * zero-interval single-shot timer that folds them into one FollowTable call. A periodic timer
 * re-imports the auto-import file whenever its modification time changes.
 */
#include "workflows/data/UData.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "model/ULabelFileLock.h"
#include "model/ULabelPrint.h"
#include "model/UdmBar.h"
#include "platform/UBoundedRead.h"
#include "workflows/data/UDataGridModel.h"

namespace {

// Twenty names with the prefix: "field" gives "field1" to "field20".
QStringList FieldNames(const QString& prefix)
{
  QStringList names;
  for (int i = 1; i <= 20; ++i)
    names << prefix + QString::number(i);
  return names;
}

// "Text(*.txt;*.csv)|*.txt;*.csv|..." as Qt writes file-dialog filters.
QString QtFilter(const QString& filter)
{
  // Parts alternate caption and pattern, and only the captions are kept, with ';' turned into
  // spaces: "Text(*.txt;*.csv)|*.txt;*.csv" becomes "Text(*.txt *.csv)". Further captions are
  // joined with ";;".
  const QStringList parts = filter.split('|');
  QStringList result;
  for (int i = 0; i < parts.size(); i += 2)
    result << QString(parts[i]).replace(';', ' ');
  return result.join(QStringLiteral(";;"));
}

// A record's field1 as a file name that stays inside the chosen folder.
QString SafeFileName(QString name)
{
  // Slashes, backslashes and NUL become '_' and each ".." becomes "__": "a/../b" gives "a____b".
  // An empty name becomes "_".
  name.replace('/', '_').replace('\\', '_').replace(QChar(0), '_').replace(QStringLiteral(".."), QStringLiteral("__"));
  return name.isEmpty() ? QStringLiteral("_") : name;
}

} // namespace

TFmData::TFmData(QWidget* parent) : QWidget(parent, Qt::Window)
{
  setWindowTitle(QStringLiteral("数据"));
  // The dialog and message callbacks are members set here to the usual dialog functions; every
  // action calls them through these members.
  FAskYesNo = AskYesNo;
  FShowMessage = ShowMsgBox;
  FChooseImportFile = [this](TImportKind kind) {
    const QString filter = kind == TImportKind::Csv ? QStringLiteral("CSV Files(*.csv;*.txt)|*.csv;*.txt")
                           : kind == TImportKind::Text ? DialogFilter("文本文件(*.txt)|*.txt", "Text File(*.txt)|*.txt")
                                                       : DialogFilter("Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx",
                                                                      "Excel File(*.xls;*.xlsx)|*.xls;*.xlsx");
    return QFileDialog::getOpenFileName(this, QString(), QString(), QtFilter(filter));
  };
  FChooseExportFile = [this](bool excel) {
    const QString filter = excel ? DialogFilter("Excel文件(*.xls)|*.xls|Excel 2007(*.xlsx)|*.xlsx",
                                                "Excel File(*.xls)|*.xls|Excel 2007(*.xlsx)|*.xlsx")
                                 : DialogFilter("文本文件(*.txt)|*.txt", "Text File(*.txt)|*.txt");
    QString selected;
    QString name = QFileDialog::getSaveFileName(this, QString(), QString(), QtFilter(filter), &selected);
    // A suffix is added only when the typed name has none; for a workbook, ".xlsx" is chosen when
    // the selected filter names xlsx, otherwise ".xls".
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
      name += !excel ? QStringLiteral(".txt") : selected.contains(QLatin1String("xlsx")) ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
    return name;
  };
  FChooseFolder = [this] { return QFileDialog::getExistingDirectory(this); };

  FModel = new TDataGridModel(this);
  grid1 = new QTableView(this);
  grid1->setObjectName(QStringLiteral("grid1"));
  grid1->setModel(FModel);
  grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  grid1->setSortingEnabled(false);
  grid1->setWordWrap(true);
  // Rows keep one height until they come into view; only multi-line rows in view are fitted.
  grid1->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid1->verticalHeader()->setDefaultSectionSize(grid1->fontMetrics().lineSpacing() + 6);
  grid1->verticalHeader()->hide();
  // Moving the selection moves the data set's focus through OnCurrentRowChanged, unless
  // ShowCurrentRecord is setting it.
  connect(grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { OnCurrentRowChanged(current.row()); });
  // Scrolling fits the rows that come into view.
  connect(grid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TFmData::FitVisibleRows);
  FFooter = new QLabel(this);

  CreateActions();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CreateTopPanel());
  layout->addWidget(CreateOptionsPanel());
  layout->addWidget(CreateFilterBar());
  layout->addWidget(grid1, 1);
  layout->addWidget(FFooter);

  // The grid follows the table whoever changes it (print roads, dialogs), once the change is done.
  FFollowTimer = new QTimer(this);
  FFollowTimer->setSingleShot(true);
  FFollowTimer->setInterval(0);
  connect(FFollowTimer, &QTimer::timeout, this, &TFmData::FollowTable);
  // Notices for other tables are ignored. rowsChanged is ORed over all notices that arrive before
  // the timer fires, so one structural change among them makes FollowTable do a full RefreshGrid.
  connect(&DataTableNotifier(), &TDataTableNotifier::Changed, this, [this](const TDataTable* table, bool rowsChanged) {
    if (table != FModel->Table()) return;
    FFollowRows = FFollowRows || rowsChanged;
    if (!FFollowTimer->isActive()) FFollowTimer->start();
  });

  FTimer1 = new QTimer(this);
  // Polls for the auto-import file; see Timer1Timer.
  FTimer1->setInterval(KTimerInterval);
  connect(FTimer1, &QTimer::timeout, this, &TFmData::Timer1Timer);
  FTimer1->start();
  // Ctrl+F12 reveals the otherwise hidden image button.
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12), this), &QShortcut::activated, this,
          [this] { cxButton8->setVisible(true); });

  // LoadLayout must come before UpdateMsg, which renames the captions of the loaded columns; the
  // table is set last so the grid opens on the current record.
  RestoreGeometry();
  LoadLayout();
  UpdateMsg();
  FModel->SetTable(ShownTable());
  RefreshGrid();
}

void TFmData::CreateActions()
{
  // Builds a named action owned by the window whose trigger calls the given callable.
  auto make = [this](const char* name, const QString& text, auto slot) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  ActionImportTxt = make("ActionImportTxt", "导入文本", [this] { ImportAction(TImportKind::Text); });
  ActionImportExcel = make("ActionImportExcel", "导入Excel", [this] { ImportAction(TImportKind::Excel); });
  ActionImportCSV = make("ActionImportCSV", "导入CSV", [this] { ImportAction(TImportKind::Csv); });
  ActionExportTxt = make("ActionExportTxt", "导出文本", [this] { ExportAction(false); });
  ActionExportExcel = make("ActionExportExcel", "导出Excel", [this] { ExportAction(true); });
  ActionClearNoPrint = make("ActionClearNoPrint", "清空未打印", [this] { ClearAction(TClearKind::NoPrint); });
  ActionClearPrint = make("ActionClearPrint", "清空已打印", [this] { ClearAction(TClearKind::Print); });
  ActionClearAll = make("ActionClearAll", "清空所有", [this] { ClearAction(TClearKind::All); });
  ActionBatchGen = make("ActionBatchGen", "数据生成", [this] {
    // Does nothing without both a label and a batch callback.
    if (!FALabelPrint || !FOnBatchGen) return;
    FOnBatchGen(*FALabelPrint);
    RefreshGrid();
  });
  ActionFirstNoPrint = make("ActionFirstNoPrint", "快速定位", [this] { LocateFirstNoPrint(); });
  ActionGenBmp = make("ActionGenBmp", "生成图片", [this] { GenBmpAction(); });
}

QWidget* TFmData::CreateTopPanel()
{
  auto* pnl1 = new QWidget(this);
  pnl1->setObjectName(QStringLiteral("pnl1"));
  auto dropDown = [pnl1](QToolButton*& button, const char* name, const QString& text, const QList<QAction*>& actions) {
    button = new QToolButton(pnl1);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    // InstantPopup opens the menu on a plain click; the menu is owned by its button.
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->addActions(actions);
    button->setMenu(menu);
  };
  dropDown(ButtonClear, "ButtonClear", "清空", {ActionClearNoPrint, ActionClearPrint, ActionClearAll});
  dropDown(ButtonImport, "ButtonImport", "导入", {ActionImportTxt, ActionImportExcel, ActionImportCSV});
  dropDown(ButtonExport, "ButtonExport", "导出", {ActionExportTxt, ActionExportExcel});
  auto button = [pnl1](const char* name, QAction* action) {
    // The button text is copied from the action once; UpdateMsg sets both texts separately.
    auto* b = new QPushButton(action->text(), pnl1);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, action, &QAction::trigger);
    return b;
  };
  cxButton2 = button("cxButton2", ActionBatchGen);
  cxButton3 = button("cxButton3", ActionFirstNoPrint);
  cxButton8 = button("cxButton8", ActionGenBmp);
  cxButton8->setVisible(false);
  auto* row = new QHBoxLayout(pnl1);
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{ButtonClear, cxButton2, ButtonImport, ButtonExport, cxButton3, cxButton8})
    row->addWidget(w);
  row->addStretch();
  return pnl1;
}

QGroupBox* TFmData::CreateRadioGroup(QButtonGroup*& group, const QString& caption, const QString& item0,
                                     const QString& item1)
{
  auto* box = new QGroupBox(caption, this);
  group = new QButtonGroup(box);
  auto* row = new QHBoxLayout(box);
  // Button ids 0 and 1 are the values ReadSetting and WriteSetting exchange with FDataPrintPos1
  // and FDataMoveStep1.
  for (int id = 0; id < 2; ++id) {
    auto* radio = new QRadioButton(id == 0 ? item0 : item1, box);
    group->addButton(radio, id);
    row->addWidget(radio);
  }
  // With the first button checked from the start, checkedId() always yields 0 or 1 in
  // WriteSetting.
  group->button(0)->setChecked(true);
  return box;
}

QWidget* TFmData::CreateOptionsPanel()
{
  auto* panel = new QWidget(this);
  FPrintPosBox = CreateRadioGroup(rgPrintPos1, "打印开始位置", "第一笔记录", "当前记录");
  FMoveStepBox = CreateRadioGroup(rgMoveStep1, "每打印一笔", "位置不移动", "移动到下一笔");
  cbPrintOnce1 = new QCheckBox(QStringLiteral("防重复打印"), panel);
  Check_AutoImport1 = new QCheckBox(QStringLiteral("自动导入"), panel);
  Check_IgnoreFirstLine1 = new QCheckBox(QStringLiteral("跳过首行"), panel);
  Edit_ImportFileName1 = new QLineEdit(panel);
  Edit_ImportFileName1->setObjectName(QStringLiteral("Edit_ImportFileName1"));
  auto* checks = new QVBoxLayout;
  checks->addWidget(cbPrintOnce1);
  checks->addWidget(Check_IgnoreFirstLine1);
  auto* autoImport = new QHBoxLayout;
  autoImport->addWidget(Check_AutoImport1);
  autoImport->addWidget(Edit_ImportFileName1, 1);
  checks->addLayout(autoImport);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(FPrintPosBox);
  row->addWidget(FMoveStepBox);
  row->addLayout(checks, 1);
  return panel;
}

QWidget* TFmData::CreateFilterBar()
{
  auto* bar = new QWidget(this);
  FFilterField = new QComboBox(bar);
  // The first entry carries an empty field name.
  FFilterField->addItem(QString(), QString());
  for (const auto& column : TDataGridModel::DefaultColumns())
    if (column.Field != QLatin1String("id")) FFilterField->addItem(column.Caption, column.Field);
  FFilterOperator = new QComboBox(bar);
  // The order must match TGridFilter::TOperator, because the index is cast to the operator and
  // back in ApplyFilterFromBar and ShowFilterInBar.
  FFilterOperator->addItems({"=", "<>", "*", "^"});
  FFilterOperator->setCurrentIndex(int(TGridFilter::TOperator::Contains));
  FFilterValue = new QLineEdit(bar);
  // Changing the field or operator, or finishing the value edit, applies the filter at once.
  connect(FFilterField, &QComboBox::currentIndexChanged, this, &TFmData::ApplyFilterFromBar);
  connect(FFilterOperator, &QComboBox::currentIndexChanged, this, &TFmData::ApplyFilterFromBar);
  connect(FFilterValue, &QLineEdit::editingFinished, this, &TFmData::ApplyFilterFromBar);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(FFilterField);
  row->addWidget(FFilterOperator);
  row->addWidget(FFilterValue, 1);
  return bar;
}

void TFmData::SetLabelPrint(TLabelPrint* labelPrint)
{
  FALabelPrint = labelPrint;
  // The model is pointed at the new label's table before the refresh.
  FModel->SetTable(ShownTable());
  RefreshGrid();
}

TRecordCursor& TFmData::DataSet() const
{
  return FALabelPrint ? FALabelPrint->DataSet() : ProcessDataSet();
}

TDataTable& TFmData::MemTable() const
{
  return FALabelPrint ? FALabelPrint->DataTable() : ProcessDataTable();
}

TDataTable* TFmData::ShownTable() const
{
  // Null when the cursor is not a TDataTable; LocateFirstNoPrint then does nothing.
  return dynamic_cast<TDataTable*>(&DataSet());
}

void TFmData::ReadSetting()
{
  if (!FALabelPrint) return;
  const TLabelPrint& lp = *FALabelPrint;
  // A stored value with no matching button leaves the current choice.
  if (QAbstractButton* b = rgPrintPos1->button(lp.FDataPrintPos1)) b->setChecked(true);
  if (QAbstractButton* b = rgMoveStep1->button(lp.FDataMoveStep1)) b->setChecked(true);
  cbPrintOnce1->setChecked(lp.FDataPrintOnce1 != 0);
  Check_AutoImport1->setChecked(lp.FdataAutoImport1);
  Check_IgnoreFirstLine1->setChecked(lp.FdataIgnoreFirsLine1);
  Edit_ImportFileName1->setText(lp.FdataImportFile1);
  // The filter is rebuilt from its stored text and shown in the bar before the grid reloads.
  FModel->SetFilter(TGridFilter::FromText(lp.FdataFilterText));
  ShowFilterInBar();
  RefreshGrid();
}

void TFmData::WriteSetting()
{
  if (!FALabelPrint) return;
  TLabelPrint& lp = *FALabelPrint;
  lp.FDataPrintPos1 = rgPrintPos1->checkedId();
  lp.FDataMoveStep1 = rgMoveStep1->checkedId();
  lp.FDataPrintOnce1 = cbPrintOnce1->isChecked() ? 1 : 0;
  lp.FdataAutoImport1 = Check_AutoImport1->isChecked();
  lp.FdataIgnoreFirsLine1 = Check_IgnoreFirstLine1->isChecked();
  lp.FdataImportFile1 = Edit_ImportFileName1->text().trimmed();
  lp.FdataFilterText = FModel->Filter().ToText();
  // Marked as changed on every call, whether or not any value differs.
  lp.FSettingChanged = true;
}

void TFmData::UpdateMsg()
{
  // Without a language or an FmData section, the built-in texts stay as set at creation.
  if (!gLang || !gLang->FindNode(QStringLiteral("FmData"))) return;
  const auto text = [](const char* key, const char* builtIn) {
    return gLang->Text(QStringLiteral("FmData"), QString::fromLatin1(key), QString::fromUtf8(builtIn));
  };
  setWindowTitle(text("Title", "数据"));
  cxButton2->setText(text("ButtonGenData", "批量生成数据"));
  cxButton3->setText(text("ButtonLocate", "定位至未打印"));
  ButtonClear->setText(text("ButtonClear", "清空"));
  ButtonImport->setText(text("ButtonImport", "导入"));
  ButtonExport->setText(text("ButtonExport", "导出"));
  ActionImportTxt->setText(text("ActionImportTxt", "导入文本"));
  ActionImportExcel->setText(text("ActionImportExcel", "导入Excel"));
  ActionImportCSV->setText(text("ActionImportCSV", "导入CSV"));
  ActionExportTxt->setText(text("ActionExportTxt", "导出文本"));
  ActionExportExcel->setText(text("ActionExportExcel", "导出Excel"));
  ActionClearNoPrint->setText(text("ActionClearNoPrint", "清空未打印"));
  ActionClearPrint->setText(text("ActionClearPrint", "清空已打印"));
  ActionClearAll->setText(text("ActionClearAll", "清空所有"));
  FPrintPosBox->setTitle(text("PrintPos", "打印开始位置"));
  rgPrintPos1->button(0)->setText(text("PrintPosFirst", "第一笔记录"));
  rgPrintPos1->button(1)->setText(text("PrintPosCur", "当前记录"));
  FMoveStepBox->setTitle(text("PrintStep", "每打印一笔"));
  rgMoveStep1->button(0)->setText(text("PrintStep0", "位置不移动"));
  rgMoveStep1->button(1)->setText(text("PrintStep1", "移动到下一笔"));
  cbPrintOnce1->setText(text("PrintOnce", "防重复打印"));
  Check_AutoImport1->setText(text("AutoImport", "自动导入"));
  Check_IgnoreFirstLine1->setText(text("IgnoreFirstLine", "跳过首行"));
  sMsgExport = text("sMsgExport", "数据导出");
  sMsgExportComplete = text("sMsgExportComplete", "导出完成");
  sMsgUncalculated = text("sMsgUncalculated", "工作簿中有未计算的公式，这些单元格导入为空");
  sMsgSureClear = text("sMsgSureClear", "确定要清空数据吗?");
  sMsgClear = text("sMsgClear", "清空");
  auto columns = FModel->Columns();
  for (auto& c : columns) {
    if (c.Field == QLatin1String("id")) c.Caption = text("ID", "序号");
    else if (c.Field == QLatin1String("print_cnt")) c.Caption = text("PrintCnt", "打印次数");
    else if (c.Field == QLatin1String("print_time")) c.Caption = text("PrintTime", "打印时间");
    else c.Caption = text("Field", "字段") + c.Field.mid(5);
  }
  FModel->SetColumns(columns);
  // Starts at 1 to skip the empty entry; entries are matched to columns by their field data.
  for (int i = 1; i < FFilterField->count(); ++i)
    for (const auto& c : columns)
      if (c.Field == FFilterField->itemData(i).toString()) FFilterField->setItemText(i, c.Caption);
  // New column titles reset the grid; it shows the current record again.
  RefreshGrid();
}

// The stored layout of the grid: columns in their stored order, width and visibility; columns the
// layout does not name follow in their default order.
void TFmData::LoadLayout()
{
  auto defaults = TDataGridModel::DefaultColumns();
  std::vector<TDataGridModel::TColumn> columns;
  if (gDmBar) {
    // Each stored row names one column, matched without regard to case. Unknown names are skipped,
    // and a repeated name is skipped too, because a matched default is erased. A stored width of 0
    // or less keeps the default width.
    QSqlQuery q = gDmBar->qrShow(QString::fromLatin1(KGridName));
    while (q.next()) {
      const QString name = q.value("COL_NAME").toString();
      const auto it = std::find_if(defaults.begin(), defaults.end(),
                                   [&](const auto& c) { return c.Field.compare(name, Qt::CaseInsensitive) == 0; });
      if (it == defaults.end()) continue;
      it->Visible = q.value("IS_VISIBLE").toInt() != 0;
      if (q.value("SHOW_WIDTH").toInt() > 0) it->Width = q.value("SHOW_WIDTH").toInt();
      columns.push_back(*it);
      defaults.erase(it);
    }
  }
  // Columns the layout does not name follow in their default order.
  columns.insert(columns.end(), defaults.begin(), defaults.end());
  FModel->SetColumns(columns);
  ApplyColumnWidths();
}

void TFmData::ApplyColumnWidths()
{
  const auto& columns = FModel->Columns();
  for (int i = 0; i < int(columns.size()); ++i) {
    // Grid columns are addressed by their position in the model's column list.
    grid1->setColumnWidth(i, columns[size_t(i)].Width);
    grid1->setColumnHidden(i, !columns[size_t(i)].Visible);
  }
}

void TFmData::ApplyFilterFromBar()
{
  TGridFilter filter;
  filter.FField = FFilterField->currentData().toString();
  filter.FOperator = TGridFilter::TOperator(FFilterOperator->currentIndex());
  filter.FValue = FFilterValue->text();
  FModel->SetFilter(filter);
  RefreshGrid();
}

void TFmData::ShowFilterInBar()
{
  const TGridFilter& f = FModel->Filter();
  // Blocking signals stops the widget updates from calling ApplyFilterFromBar and re-applying the
  // filter.
  const QSignalBlocker b1(FFilterField), b2(FFilterOperator), b3(FFilterValue);
  // A field not in the list selects the empty first entry.
  FFilterField->setCurrentIndex(std::max(0, FFilterField->findData(f.FField)));
  FFilterOperator->setCurrentIndex(int(f.FOperator));
  FFilterValue->setText(f.FValue);
}

void TFmData::RefreshGrid()
{
  // A pending follow is dropped because the reload covers it.
  FFollowTimer->stop();
  FFollowRows = false;
  FModel->Reload();
  ApplyColumnWidths();
  ShowCurrentRecord();
  UpdateFooter();
  FitVisibleRows();
}

void TFmData::ShowCurrentRecord()
{
  // RecNo is 1-based; row is -1 when the record is not in the grid, and the selection then stays
  // as it was.
  const int row = FModel->RowOfRecIndex(DataSet().RecNo() - 1);
  // FSyncingFocus stops OnCurrentRowChanged from writing the selection back to the data set.
  FSyncingFocus = true;
  if (row >= 0) grid1->setCurrentIndex(FModel->index(row, 0));
  FSyncingFocus = false;
}

void TFmData::FollowTable()
{
  if (FFollowRows) {
    RefreshGrid();
    return;
  }
  // Values changed in place (print counts and times): the rows stay, the view repaints.
  FModel->ValuesChanged();
  ShowCurrentRecord();
}

void TFmData::UpdateFooter()
{
  FFooter->setText(QString::number(FModel->rowCount()));
}

void TFmData::OnCurrentRowChanged(int row)
{
  if (FSyncingFocus || row < 0) return;
  DataSet().SetFocusedIndex(row);
}

void TFmData::FitVisibleRows()
{
  const int rows = FModel->rowCount();
  if (rows == 0) return;
  // rowAt gives -1 outside the rows; when the viewport reaches past the last row, fitting runs to
  // the last row.
  const int first = std::max(0, grid1->rowAt(0));
  int last = grid1->rowAt(grid1->viewport()->height() - 1);
  if (last < 0) last = rows - 1;
  for (int row = first; row <= last; ++row)
    for (int col = 0; col < FModel->columnCount(); ++col)
      if (FModel->index(row, col).data().toString().contains('\n')) {
        grid1->resizeRowToContents(row);
        break;
      }
}

void TFmData::ImportAction(TImportKind kind)
{
  // Only the CSV import stores the window's settings into the label first.
  if (kind == TImportKind::Csv) WriteSetting();
  // A cancelled dialog gives an empty name, which ImportFile ignores.
  ImportFile(kind, FChooseImportFile(kind));
}

// The in-memory table is read anew into a table of its own and replaced only once the whole file is in:
// a refused, failed or cancelled import leaves its records, print counts and current record as they
// were. The shared table is only re-read, so an import adds to it.
bool TFmData::ImportInto(TImportKind kind, const QString& fileName, TRecordCursor& dataSet, bool askSheet)
{
  if (&dataSet != &MemTable()) return ImportRows(kind, fileName, dataSet, askSheet);
  TDataTable imported;
  if (!ImportRows(kind, fileName, imported, askSheet)) return false;
  // Reached only after a complete import, so the table is replaced in one step.
  MemTable().Assign(std::move(imported));
  return true;
}

bool TFmData::ImportRows(TImportKind kind, const QString& fileName, TRecordCursor& dataSet, bool askSheet)
{
  // The skip option becomes the first line to read: 1 skips the header line, 0 reads from the
  // start.
  const int firstLine = Check_IgnoreFirstLine1->isChecked() ? 1 : 0;
  const QStringList fields = FieldNames(QStringLiteral("field"));
  const auto text = [&](const QString& separators) {
    // The cursor is refreshed before the bulk run that adds the text rows.
    dataSet.Refresh();
    dataSet.Bulk([&] { ImportTextFileToDataSet(fileName, dataSet, fields, separators, firstLine); });
  };
  switch (kind) {
  case TImportKind::Text: text(QStringLiteral("\t")); break;
  case TImportKind::Csv: text(QStringLiteral(",")); break;
  case TImportKind::Excel: {
    // The shared table is re-read only once a sheet is chosen: a cancelled picker leaves everything as it was.
    bool cancelled = false;
    bool failed = false;
    TExcelImportUi ui = FExcelUi;
    ui.SelectSheet = [&](const QStringList& sheets) {
      // The wrapped picker returns 0 on cancel; only a chosen sheet refreshes the cursor.
      const int sheet = FExcelUi.SelectSheet(sheets);
      cancelled = sheet == 0;
      if (!cancelled) dataSet.Refresh();
      return sheet;
    };
    ui.ShowRowError = [&](const QString& message) {
      // Any row error makes ImportRows return false, so ImportInto keeps the in-memory table as it
      // was.
      failed = true;
      FExcelUi.ShowRowError(message);
    };
    ui.TellUncalculated = [this] { FShowMessage(sMsgUncalculated, ActionImportExcel->text()); };
    // The Excel import runs its own bulk run, outside its dialogs.
    ImportExcelToDataSet(fileName, dataSet, fields, firstLine, 0, askSheet, true, ui);
    return !cancelled && !failed;
  }
  }
  return true;
}

void TFmData::ImportFile(TImportKind kind, const QString& fileName)
{
  // An empty name (cancelled dialog) does nothing.
  if (fileName.isEmpty()) return;
  TRecordCursor& dataSet = DataSet();
  try {
    if (!ImportInto(kind, fileName, dataSet, true)) return;
  } catch (...) {
    // On any exception the grid is reloaded to show the table as it now is, and the exception goes
    // on.
    RefreshGrid();
    throw;
  }
  // Imported rows are posted after the move that added them; the label shows a whole record again.
  dataSet.First();
  // The label file stores its table: closing asks before an import is dropped.
  if (FALabelPrint && &dataSet == &MemTable())
    FALabelPrint->IsModified = true;
  Edit_ImportFileName1->setText(fileName);
  RefreshGrid();
}

void TFmData::Timer1Timer()
{
  // A print job that shows its progress, or a wait for a label file, lets timers through; the records
  // stay as they are until it ends.
  if (!FALabelPrint || !Check_AutoImport1->isChecked() || TLabelPrint::IsPrinting() || TLabelFileLock::IsWaiting())
    return;
  const QString file = FALabelPrint->FdataImportFile1;
  // A pipe or device there would block or never end the read: only a plain file is imported.
  if (!IsRegularFile(file)) return;
  const double modified = DateTimeToNum(QFileInfo(file).lastModified());
  // An unchanged modification time, compared as a number, skips the import.
  if (modified == FALabelPrint->FdataLastModiDate1) return;
  // Stored first, so that a failing import is tried again only when the file changes again.
  FALabelPrint->FdataLastModiDate1 = modified;
  const QString upper = QLocale().toUpper(file);
  // The extension is compared in upper case; any name not ending in .TXT or .CSV is read as a
  // workbook.
  const TImportKind kind = upper.endsWith(QLatin1String(".TXT"))   ? TImportKind::Text
                           : upper.endsWith(QLatin1String(".CSV")) ? TImportKind::Csv
                                                                   : TImportKind::Excel;
  try {
    // The auto-import passes false for askSheet and always goes into the label's own table.
    if (ImportInto(kind, file, MemTable(), false)) {
      MemTable().First();
      FALabelPrint->IsModified = true;
    }
  } catch (const std::exception& e) {
    if (gSet) gSet->HandleException(e);
  }
  // Reloaded whether the import worked or not.
  RefreshGrid();
}

void TFmData::ExportText(const QString& fileName)
{
  ExportDataSetToText(fileName, DataSet(), FieldNames(QStringLiteral("Field")), false, '\t');
}

void TFmData::ExportExcel(const QString& fileName)
{
  // The workbook export puts the print count and time columns before the twenty fields.
  ExportDataSetToExcel(fileName, QString(), DataSet(),
                       QStringList({"print_cnt", "print_time"}) + FieldNames(QStringLiteral("Field")));
}

void TFmData::ExportAction(bool excel)
{
  const QString fileName = FChooseExportFile(excel);
  if (fileName.isEmpty()) return;
  if (excel) ExportExcel(fileName);
  else ExportText(fileName);
  FShowMessage(sMsgExportComplete, sMsgExport);
}

void TFmData::ClearAction(TClearKind kind)
{
  // Clears only on a yes answer.
  if (FAskYesNo(sMsgSureClear, sMsgClear) != IDYES) return;
  ClearRecords(kind);
}

// Walks the data set itself, not the grid's filtered view.
void TFmData::ClearRecords(TClearKind kind)
{
  TRecordCursor& dataSet = DataSet();
  try {
    dataSet.Refresh();
    dataSet.Bulk([&] {
      // After a delete, rec is not advanced, because the next record moves into that position;
      // RecordCount is read again on each pass.
      for (int rec = 1; rec <= dataSet.RecordCount();) {
        dataSet.SetRecNo(rec);
        const int count = VarToIntDef(dataSet.FieldValue(QStringLiteral("print_cnt")), 0);
        // NoPrint removes records with a count of 0, Print those with 1 or more; a count that is
        // not a number counts as 0.
        const bool remove = kind == TClearKind::All || (kind == TClearKind::NoPrint ? count == 0 : count >= 1);
        if (remove) dataSet.Delete();
        else ++rec;
      }
    });
  } catch (...) {
    RefreshGrid();
    throw;
  }
  RefreshGrid();
}

void TFmData::LocateFirstNoPrint()
{
  TDataTable* table = ShownTable();
  if (!table || table->IsEmpty()) return;
  const int countField = TDataTable::FieldIndex(QStringLiteral("print_cnt"));
  int rec = 0;
  // Stops at the first record with count 0, or at the last record when every record has been
  // printed.
  while (rec + 1 < table->RecordCount() && VarToIntDef(table->Value(rec, countField), 0) != 0)
    ++rec;
  // rec is a 0-based index and SetRecNo is 1-based.
  table->SetRecNo(rec + 1);
  RefreshGrid();
}

void TFmData::GenBmpAction()
{
  const QString folder = FChooseFolder();
  if (!folder.isEmpty()) GenerateSymbolFiles(folder);
}

void TFmData::GenerateSymbolFiles(const QString& folder)
{
  if (!FALabelPrint) return;
  TRecordCursor& dataSet = DataSet();
  // Runs from the current record (at least the first) to the end, writing one SVG per record named
  // by its field1; records with the same name write to the same file.
  for (int rec = std::max(dataSet.RecNo(), 1); rec <= dataSet.RecordCount(); ++rec) {
    dataSet.SetRecNo(rec);
    // The label's texts are updated from the record before it is drawn.
    FALabelPrint->UpdateTextValue();
    FALabelPrint->Draw2D2Meta(QDir(folder).filePath(SafeFileName(dataSet.FieldText(QStringLiteral("field1"))) + ".svg"));
  }
  RefreshGrid();
}

QString TFmData::DialogFilter(const QString& chinese, const QString& other) const
{
  // With no settings object, the Chinese filters are used.
  const QString language = gSet ? gSet->Language : QStringLiteral("CHINESE");
  return language == QLatin1String("CHINESE") ? chinese : other;
}

void TFmData::RestoreGeometry()
{
  // All four values must be positive, so a stored position at x or y of 0 is not restored.
  if (gSet && gSet->DataFormTop > 0 && gSet->DataFormLeft > 0 && gSet->DataFormWidth > 0 && gSet->DataFormHeight > 0)
    setGeometry(gSet->DataFormLeft, gSet->DataFormTop, gSet->DataFormWidth, gSet->DataFormHeight);
}

void TFmData::StoreGeometry()
{
  if (!gSet) return;
  gSet->DataFormLeft = x();
  gSet->DataFormTop = y();
  gSet->DataFormWidth = width();
  gSet->DataFormHeight = height();
  // Write failures are handled here rather than thrown out of hideEvent.
  try {
    gSet->WriteSetting();
  } catch (const std::exception& e) {
    gSet->HandleException(e);
  }
}

void TFmData::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  // Settings are read again every time the window is shown.
  ReadSetting();
}

void TFmData::hideEvent(QHideEvent* event)
{
  QWidget::hideEvent(event);
  WriteSetting();
  StoreGeometry();
}
