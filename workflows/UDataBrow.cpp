/*
 * Browses a label's print records between two dates in a read-only grid and exports them to an
 * Excel file. SetList names the record table and the label's fields, puts their captions in the
 * headers and runs a search. The search loads qrData from the master database, and FillGrid copies
 * it into the grid. Export writes qrData using the field list that SetList gathered, and reaches
 * the user only through the FChooseFile and FShowMessage members.
 */
#include "workflows/UDataBrow.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/UError.h"
#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "model/ULabelSaveItem.h"
#include "model/UdmMaster.h"
#include "workflows/UDataImport.h"
#include "workflows/UListEditor.h"

namespace {

const QString KSection = QStringLiteral("FmDataBrow");
const QString KDateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int KLongestRangeMonths = 6;

QString LangText(const char* key, const char* builtIn)
{
  // Without a language object the built-in text is used as it stands.
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

// The grid's columns after the row number: the storable ones, the label date and the print time.
QStringList GridColumns()
{
  // Entry c of this list is grid column c + 1, because column 0 holds the row number.
  return QStringList(TdmMaster::TextColumns()) << QStringLiteral("LABEL_DATE") << QStringLiteral("PRINT_TIME");
}

QDateEdit* DateBox(QWidget* parent)
{
  auto* box = new QDateEdit(QDate::currentDate(), parent);
  box->setCalendarPopup(true);
  box->setDisplayFormat(KDateFormat);
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) * 3 / 2 + 24);
  return box;
}

} // namespace

// With no master given, the process's master is used, and the reference is held for the form's
// life.
TFmDataBrow::TFmDataBrow(QWidget* parent, TdmMaster* master)
  : TKoloForm(parent), FMaster(master ? *master : ProcessMaster())
{
  FLabelStart = new QLabel(this);
  FLabelEnd = new QLabel(this);
  dateStart = DateBox(this);
  dateEnd = DateBox(this);
  btSearch = new QPushButton(this);
  btExport = new QPushButton(this);
  viewS = new QTableWidget(this);
  viewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  viewS->verticalHeader()->hide();
  viewS->setWordWrap(false);
  const QStringList columns = GridColumns();
  viewS->setColumnCount(1 + static_cast<int>(columns.size()));
  for (int c = 0; c < columns.size(); ++c) {
    viewS->setHorizontalHeaderItem(c + 1, new QTableWidgetItem(columns[c]));
    // The storable columns start hidden until SetList shows the ones the label names; the label
    // date and print time columns always show.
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
  FChooseFile = [this] {
    const QString xls = QString::fromUtf8("Excel文件(*.xls)");
    QString chosenFilter = xls;
    QString file = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                xls + QString::fromUtf8(";;Excel 2007文件(*.xlsx)"), &chosenFilter);
    // When the user types no extension, the chosen filter decides it: .xls for the first filter,
    // .xlsx for the other.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
      file += chosenFilter == xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
    return file;
  };
  FShowMessage = ShowMsgBox;
  resize(900, 560);
  // UpdateMsg creates column 0's header item and relabels the last two, so the column count must
  // be set first.
  UpdateMsg();
}

void TFmDataBrow::SetList(const QString& aTableName, const std::vector<std::unique_ptr<TLabelSaveItem>>& aList)
{
  FTableName = aTableName;
  FExportFields.clear();
  const QStringList columns = GridColumns();
  for (const auto& item : aList) {
    FExportFields << item->FieldName;
    // Names are matched upper-cased. A field that is not a storable column is still exported but
    // gets no grid column.
    const int column = static_cast<int>(columns.indexOf(item->FieldName.toUpper()));
    if (column < 0 || column >= TdmMaster::TextColumns().size())
      continue;
    viewS->horizontalHeaderItem(column + 1)->setText(item->Caption);
    viewS->setColumnHidden(column + 1, false);
  }
  // The user name and print time are exported after the label's own fields.
  FExportFields << QStringLiteral("USER_NAME") << QStringLiteral("PRINT_TIME");
  ActionSearchExecute();
}

void TFmDataBrow::UpdateMsg()
{
  setWindowTitle(LangText("Caption", "数据浏览"));
  FLabelStart->setText(LangText("Label_DateStart", "开始日期"));
  FLabelEnd->setText(LangText("Label_DateEnd", "结束日期"));
  btSearch->setText(LangText("ActionSearch", "查找"));
  btExport->setText(LangText("ActionExport", "导出"));
  const int last = viewS->columnCount() - 1;
  viewS->setHorizontalHeaderItem(0, new QTableWidgetItem(LangText("ID", "序号")));
  viewS->horizontalHeaderItem(last - 1)->setText(LangText("LABEL_DATE", "标签日期"));
  viewS->horizontalHeaderItem(last)->setText(LangText("PRINT_TIME", "打印日期"));
}

void TFmDataBrow::ActionSearchExecute()
{
  const QDate start = dateStart->date();
  // An end more than six months past the start is pulled back to the start plus six months. An end
  // before the start is then raised to the start, so the range always holds at least one day.
  if (dateEnd->date() > start.addMonths(KLongestRangeMonths))
    dateEnd->setDate(start.addMonths(KLongestRangeMonths));
  if (start > dateEnd->date())
    dateEnd->setDate(start);
  qrData.Clear();
  // The name comes from the label file: it is checked and quoted, never spliced as it stands.
  const QString table = TdmMaster::QuotedTableName(FTableName);
  // A missing table leaves qrData empty, so the grid clears and the count shows 0.
  if (FMaster.IsTableExist(FTableName)) {
    QSqlQuery query(QSqlDatabase::database(FMaster.ConnectionName()));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select * from %1 where Date(PRINT_TIME) >= Date(:date_start) and "
                                 "Date(PRINT_TIME) <= Date(:date_end) order by ID ASC")
                    .arg(table));
    query.bindValue(QStringLiteral(":date_start"), start.toString(KDateFormat));
    query.bindValue(QStringLiteral(":date_end"), dateEnd->date().toString(KDateFormat));
    // A failed query throws before FillGrid runs, leaving qrData cleared but the grid still
    // showing the old rows.
    if (!query.exec())
      throw EVantrelError(query.lastError().text());
    qrData.Load(query);
  }
  FillGrid();
}

void TFmDataBrow::FillGrid()
{
  const QStringList columns = GridColumns();
  viewS->clearContents();
  viewS->setRowCount(qrData.RecordCount());
  for (int r = 0; r < qrData.RecordCount(); ++r) {
    // Records are numbered from 1 and grid rows from 0.
    qrData.SetRecNo(r + 1);
    viewS->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    // A column the query lacks stays empty in that row.
    for (int c = 0; c < columns.size(); ++c)
      if (qrData.HasField(columns[c]))
        viewS->setItem(r, c + 1, new QTableWidgetItem(qrData.FieldText(columns[c])));
  }
  viewS->resizeColumnsToContents();
  // After the walk, the data set is left on its first record.
  qrData.First();
  lblCount->setText(QString::number(qrData.RecordCount()));
}

void TFmDataBrow::ActionExportExecute()
{
  // A label that never printed has no record table, so nothing has columns to write.
  if (qrData.FieldNames().isEmpty()) {
    FShowMessage(GLangMsg(&TGLang::sMsgNoData, QStringLiteral("数据为空")), LangText("sMsgExport", "数据导出"));
    return;
  }
  const QString file = FChooseFile();
  // An empty name means the dialog was cancelled, and nothing is written.
  if (file.isEmpty())
    return;
  // Every name in FExportFields must be a field of qrData, or the export throws before any file is
  // created.
  ExportDataSetToExcel(file, QString(), qrData, FExportFields);
  FShowMessage(LangText("sMsgExportComplete", "导出完成"), LangText("sMsgExport", "数据导出"));
}
