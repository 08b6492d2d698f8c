/*
 * Lists the print records that a label's save strategy stored, filtered by print date, and exports
 * them to a workbook. The form's qrData holds the rows of the last search. TRecordGridModel shows
 * those rows by reference and maps each grid column to a record column again after every reload.
 * SetList picks the table and the export columns, shows the item captions, and then searches. A
 * search refills qrData inside TRecordGridModel::Reload. The export writes qrData's export columns
 * to the file that FChooseFile returns.
 */
#include "workflows/sources/UDataBrow.h"

#include <QAbstractTableModel>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "model/ULabelSaveItem.h"
#include "model/UdmMaster.h"
#include "platform/UError.h"
#include "workflows/data/UDataImport.h"
#include "workflows/editors/UListEditor.h"

namespace {

// The language section that every caption lookup in this file reads from.
const QString KSection = QStringLiteral("FmDataBrow");
const QString KDateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int KLongestRangeMonths = 6;

// Reads the text from the language store under KSection, or uses the built-in text when no store
// is loaded.
QString LangText(const char* key, const char* builtIn)
{
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

// The grid's columns after the row number: the storable ones, the label date and the print time.
QStringList GridColumns()
{
  return QStringList(TdmMaster::TextColumns()) << QStringLiteral("LABEL_DATE") << QStringLiteral("PRINT_TIME");
}

QDateEdit* DateBox(QWidget* parent)
{
  auto* box = new QDateEdit(QDate::currentDate(), parent);
  box->setCalendarPopup(true);
  box->setDisplayFormat(KDateFormat);
  // The width is one and a half times the width of a formatted date, plus 24 pixels of room for
  // the calendar button.
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) * 3 / 2 + 24);
  return box;
}

} // namespace

// The grid's rows: the row number, then the record's value in each grid column. Which record column
// feeds a grid column is looked up once per search; values are read from the rows as they are shown.
class TRecordGridModel : public QAbstractTableModel {
public:
  // FCaptions has one more entry than FColumns, because model column 0 is the row number and
  // column n is grid column n-1.
  TRecordGridModel(const TQueryRows& rows, QObject* parent)
    : QAbstractTableModel(parent), FRows(rows), FColumns(GridColumns())
  {
    FCaptions = QStringList(FColumns.size() + 1, QString());
  }

  // Runs a change of the rows and takes their new columns.
  void Reload(const std::function<void()>& change)
  {
    // The reset begins before the rows change, so a view never reads rows that are only half
    // replaced.
    beginResetModel();
    try {
      change();
    } catch (...) {
      // On failure the column map is still rebuilt and the reset still ends, so the model matches
      // whatever the rows now hold; the exception then goes on to the caller.
      Resolve();
      endResetModel();
      throw;
    }
    Resolve();
    endResetModel();
  }

  void SetCaption(int column, const QString& caption)
  {
    FCaptions[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
  }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FRows.RecordCount(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(FCaptions.size()); }

  QVariant data(const QModelIndex& index, int role) const override
  {
    if (role != Qt::DisplayRole || !index.isValid())
      return {};
    if (index.column() == 0)
      return QString::number(index.row() + 1);
    // The column index is shifted by one for the row-number column; FSource holds a negative index
    // for a grid column that the rows lack.
    const int source = FSource[size_t(index.column() - 1)];
    if (source < 0)
      return {};
    // A store that became unreadable after the search shows empty cells; a new search or the export
    // reports the failure once instead of every painted cell.
    try {
      return FRows.Value(index.row(), source).toString();
    } catch (const std::exception&) {
      return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override
  {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= FCaptions.size())
      return QAbstractTableModel::headerData(section, orientation, role);
    return FCaptions[section];
  }

private:
  // Looks up each grid column's index in the current rows; these indexes are valid only until the
  // rows change again.
  void Resolve()
  {
    FSource.clear();
    for (const QString& column : FColumns)
      FSource.push_back(FRows.ColumnIndex(column));
  }

  // A reference to the form's qrData; the model keeps no copy of the rows.
  const TQueryRows& FRows;
  const QStringList FColumns;
  QStringList FCaptions;
  std::vector<int> FSource;
};

TFmDataBrow::TFmDataBrow(QWidget* parent, TdmMaster* master)
  : TKoloForm(parent), FMaster(master ? *master : ProcessMaster())
{
  FLabelStart = new QLabel(this);
  FLabelEnd = new QLabel(this);
  dateStart = DateBox(this);
  dateEnd = DateBox(this);
  btSearch = new QPushButton(this);
  btExport = new QPushButton(this);
  // The model is built on the still-empty qrData; each search then reloads it in place.
  FGrid = new TRecordGridModel(qrData, this);
  viewS = new QTableView(this);
  viewS->setModel(FGrid);
  viewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  viewS->verticalHeader()->hide();
  viewS->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  viewS->setWordWrap(false);
  const QStringList columns = GridColumns();
  // Every text column starts hidden under its raw name, and SetList reveals the ones that a save
  // item fills; LABEL_DATE and PRINT_TIME are always shown.
  for (int c = 0; c < columns.size(); ++c) {
    FGrid->SetCaption(c + 1, columns[c]);
    viewS->setColumnHidden(c + 1, c < TdmMaster::TextColumns().size());
  }
  lblCount = new QLabel(this);
  connect(btSearch, &QPushButton::clicked, this, &TFmDataBrow::ActionSearchExecute);
  connect(btExport, &QPushButton::clicked, this, &TFmDataBrow::ActionExportExecute);

  auto* top = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{FLabelStart, dateStart, FLabelEnd, dateEnd, btSearch, btExport})
    top->addWidget(w);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(viewS, 1);
  layout->addWidget(lblCount);
  // When the typed name has no suffix, the chosen filter adds one: "out" with the Excel 2007
  // filter becomes "out.xlsx".
  FChooseFile = [this] {
    const QString xls = QString::fromUtf8("Excel文件(*.xls)");
    QString chosenFilter = xls;
    QString file = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                xls + QString::fromUtf8(";;Excel 2007文件(*.xlsx)"), &chosenFilter);
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
      file += chosenFilter == xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
    return file;
  };
  FShowMessage = ShowMsgBox;
  resize(900, 560);
  UpdateMsg();
}

void TFmDataBrow::SetList(const QString& aTableName, const std::vector<std::unique_ptr<TLabelSaveItem>>& aList)
{
  FTableName = aTableName;
  FExportFields.clear();
  const QStringList columns = GridColumns();
  for (const auto& item : aList) {
    // Two items may store into one column; the export names it once.
    if (!FExportFields.contains(item->FieldName, Qt::CaseInsensitive))
      FExportFields << item->FieldName;
    // Item names are upper-cased before the lookup; an item whose column is not a text column is
    // still exported but gets no grid column.
    const int column = static_cast<int>(columns.indexOf(item->FieldName.toUpper()));
    // This check also skips LABEL_DATE and PRINT_TIME, which keep their translated captions.
    if (column < 0 || column >= TdmMaster::TextColumns().size())
      continue;
    FGrid->SetCaption(column + 1, item->Caption);
    viewS->setColumnHidden(column + 1, false);
  }
  // USER_NAME and PRINT_TIME come after the item columns, unless an item already names them in any
  // letter case.
  for (const QString& name : {QStringLiteral("USER_NAME"), QStringLiteral("PRINT_TIME")})
    if (!FExportFields.contains(name, Qt::CaseInsensitive))
      FExportFields << name;
  ActionSearchExecute();
}

void TFmDataBrow::UpdateMsg()
{
  setWindowTitle(LangText("Caption", "数据浏览"));
  FLabelStart->setText(LangText("Label_DateStart", "开始日期"));
  FLabelEnd->setText(LangText("Label_DateEnd", "结束日期"));
  btSearch->setText(LangText("ActionSearch", "查找"));
  btExport->setText(LangText("ActionExport", "导出"));
  // The last model column is PRINT_TIME and the one before it is LABEL_DATE, matching the order of
  // GridColumns.
  const int last = FGrid->columnCount() - 1;
  FGrid->SetCaption(0, LangText("ID", "序号"));
  FGrid->SetCaption(last - 1, LangText("LABEL_DATE", "标签日期"));
  FGrid->SetCaption(last, LangText("PRINT_TIME", "打印日期"));
}

void TFmDataBrow::ActionSearchExecute()
{
  // The first check can only lower the end and the second can only raise it to the start, so
  // afterwards start ≤ end ≤ start plus the longest range.
  const QDate start = dateStart->date();
  if (dateEnd->date() > start.addMonths(KLongestRangeMonths))
    dateEnd->setDate(start.addMonths(KLongestRangeMonths));
  if (start > dateEnd->date())
    dateEnd->setDate(start);
  // The name comes from the label file: it is checked and quoted, never spliced as it stands.
  const QString table = TdmMaster::QuotedTableName(FTableName);
  FGrid->Reload([&] {
    // The rows are cleared first, so a missing table gives an empty result rather than the
    // previous search's rows.
    qrData.Clear();
    if (FMaster.IsTableExist(FTableName))
      qrData.Open(FMaster.ConnectionName(), table,
                  QStringLiteral("Date(PRINT_TIME) >= Date(:date_start) and Date(PRINT_TIME) <= Date(:date_end)"),
                  {{QStringLiteral("date_start"), start.toString(KDateFormat)},
                   {QStringLiteral("date_end"), dateEnd->date().toString(KDateFormat)}},
                  QStringLiteral("ID"), FExportFields + QStringList{QStringLiteral("LABEL_DATE")});
  });
  viewS->resizeColumnsToContents();
  lblCount->setText(QString::number(qrData.RecordCount()));
}

void TFmDataBrow::ActionExportExecute()
{
  // A label that never printed has no record table, so nothing has columns to write.
  if (qrData.FieldNames().isEmpty()) {
    FShowMessage(GLangMsg(&TGLang::sMsgNoData, QStringLiteral("数据为空")), LangText("sMsgExport", "数据导出"));
    return;
  }
  // An empty name means the dialog was cancelled, so nothing is written.
  const QString file = FChooseFile();
  if (file.isEmpty())
    return;
  // The header row names each column as the record table does, in one language whatever the window's.
  ExportDataSetToExcel(file, QString(), qrData, FExportFields, FExportFields);
  // This message appears only when the export returned without throwing.
  FShowMessage(LangText("sMsgExportComplete", "导出完成"), LangText("sMsgExport", "数据导出"));
}
