/*
 * Edits a label's SQL source settings and tries them out on the connection that the whole process
 * shares. ControlSettings reads the typed values, so testing, reading and write-back tests run
 * before anything is saved. SaveSetting copies those values into the label only when Save is
 * pressed. The grid is filled by walking the source's one-based record number and putting it back
 * afterwards; a click moves that record and calls OnRefreshValues. When the connection was opened
 * from typed values, Cancel closes it.
 */
#include "workflows/sources/UDataSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "formats/URecordCursor.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "model/USqlSource.h"
#include "platform/UError.h"

namespace {

const QString KSection = QStringLiteral("FmDataSql");
// The data table takes "field1" .. "field20".
constexpr int KMaxCopiedColumns = 20;
// The width of each data column in the preview grid, in pixels.
constexpr int KColumnWidth = 120;

QString LangText(const char* key, const char* builtIn)
{
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

// Picks the Chinese text when no settings are loaded or the language is CHINESE, and the other
// text otherwise; unlike LangText it never reads the language store.
QString Msg(const char* chinese, const char* other)
{
  return (!gSet || gSet->Language == QLatin1String("CHINESE")) ? QString::fromUtf8(chinese) : QString::fromUtf8(other);
}

// Splits the text on newlines and keeps empty parts, so empty text gives one empty line and a
// trailing newline adds an empty last line.
QStringList Lines(const QPlainTextEdit* edit)
{
  return edit->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

// FSource is the process's shared connection, so whatever is opened here stays open after the
// dialog closes, unless reject closes it.
TFmDataSql::TFmDataSql(QWidget* parent) : TKoloForm(parent), FSource(ProcessSqlConnection())
{
  cmbDriverID = new QComboBox(this);
  cmbDriverID->addItems({QStringLiteral("MS SQL Server"), QStringLiteral("FireBird"), QStringLiteral("MySQL")});
  txtServer = new QLineEdit(this);
  txtUser = new QLineEdit(this);
  txtPass = new QLineEdit(this);
  txtPass->setEchoMode(QLineEdit::Password);
  txtDBName = new QLineEdit(this);
  cmbBeginPos = new QComboBox(this);
  // The item texts come from UpdateMsg; only the item index is stored, as BeginPos and RecStep.
  cmbBeginPos->addItems({QString(), QString()});
  cmbRecStep = new QComboBox(this);
  cmbRecStep->addItems({QString(), QString()});
  ckEnabeWrite = new QCheckBox(this);
  txtSqlRead = new QPlainTextEdit(this);
  txtSqlWrite = new QPlainTextEdit(this);
  for (QLabel*& label : FLabels)
    label = new QLabel(this);
  viewS = new QTableWidget(this);
  viewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  viewS->verticalHeader()->hide();
  viewS->setColumnCount(1);
  btTest = new QPushButton(this);
  btGetData = new QPushButton(this);
  btTestWrite = new QPushButton(this);
  btSaveAs1 = new QPushButton(this);
  // Stays disabled until FillGrid has shown at least one row.
  btSaveAs1->setEnabled(false);
  btSave = new QPushButton(this);
  btSave->setDefault(true);
  btCancel = new QPushButton(this);
  connect(btTest, &QPushButton::clicked, this, &TFmDataSql::ActionTestExecute);
  connect(btGetData, &QPushButton::clicked, this, &TFmDataSql::ActionGetDataExecute);
  connect(btTestWrite, &QPushButton::clicked, this, &TFmDataSql::ActionTestWriteExecute);
  connect(btSaveAs1, &QPushButton::clicked, this, &TFmDataSql::ActionSaveAs1Execute);
  connect(btSave, &QPushButton::clicked, this, &TFmDataSql::ActionSaveExecute);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(viewS, &QTableWidget::cellClicked, this, [this](int row, int) { CellClicked(row); });

  auto* grid = new QGridLayout;
  QWidget* const fields[] = {cmbDriverID, txtServer, txtUser, txtPass, txtDBName, cmbBeginPos, cmbRecStep};
  // Labels 0 to 6 pair with the seven fields in order; labels 7 and 8 head the two SQL boxes.
  for (int i = 0; i < 7; ++i) {
    grid->addWidget(FLabels[i], i, 0);
    grid->addWidget(fields[i], i, 1);
  }
  grid->addWidget(ckEnabeWrite, 7, 1);
  grid->addWidget(FLabels[7], 8, 0, 1, 2);
  grid->addWidget(txtSqlRead, 9, 0, 1, 2);
  grid->addWidget(FLabels[8], 10, 0, 1, 2);
  grid->addWidget(txtSqlWrite, 11, 0, 1, 2);
  auto* top = new QHBoxLayout;
  top->addLayout(grid);
  top->addWidget(viewS, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btTest, btGetData, btTestWrite, btSaveAs1})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btSave);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  FShowMessage = ShowMsgBox;
  resize(900, 520);
  UpdateMsg();
}

void TFmDataSql::SetData(TLabelSql* aLabelSql)
{
  FLabelSql = aLabelSql;
  ReadSetting();
  // A connection that is already open, such as one opened by the label's tags, is shown as it
  // stands without reconnecting.
  if (FSource.IsOpen())
    FillGrid();
}

void TFmDataSql::UpdateMsg()
{
  setWindowTitle(LangText("Title", "数据库"));
  const std::pair<const char*, const char*> captions[] = {
    {"DatabaseType", "数据库类型"}, {"ServerIP", "服务器地址"},   {"DBUser", "数据库账号"},
    {"DBPass", "服务器密码"},       {"DBName", "数据库名称"},     {"StartPos", "打印起始位置"},
    {"CursorMove", "记录移动"},     {"ReadSql", "获取数据Sql"}, {"WriteSql", "回写数据Sql"}};
  // The nine captions go to FLabels 0 to 8, in the order the layout uses them.
  for (int i = 0; i < 9; ++i)
    FLabels[i]->setText(LangText(captions[i].first, captions[i].second));
  ckEnabeWrite->setText(LangText("EnableWrite", "启用回写"));
  cmbBeginPos->setItemText(0, LangText("FromFirstRecord", "第一笔记录"));
  cmbBeginPos->setItemText(1, LangText("FromCurRecord", "当前记录"));
  cmbRecStep->setItemText(0, LangText("RecStep0", "不移动"));
  cmbRecStep->setItemText(1, LangText("RecStep1", "打印一笔向下移动一行"));
  btTest->setText(LangText("ActionTest", "测试连接"));
  btGetData->setText(LangText("ActionGetData", "获取数据"));
  btTestWrite->setText(LangText("ActionTestWrite", "回写测试"));
  btSaveAs1->setText(LangText("SaveTo", "转存") + QStringLiteral(" ") + LangText("Table1", "数据表1"));
  btSave->setText(LangText("ActionSave", "保存"));
  btCancel->setText(LangText("ActionCancel", "取消"));
  viewS->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("ID")));
}

void TFmDataSql::ReadSetting()
{
  if (!FLabelSql)
    return;
  const TLabelSql& s = *FLabelSql;
  // An out-of-range driver index falls back to the first driver.
  cmbDriverID->setCurrentIndex(s.DriverID >= 0 && s.DriverID < cmbDriverID->count() ? s.DriverID : 0);
  txtServer->setText(s.Server);
  txtUser->setText(s.UserName);
  txtPass->setText(s.Password);
  txtDBName->setText(s.Database);
  cmbBeginPos->setCurrentIndex(s.BeginPos == 1 ? 1 : 0);
  // Any RecStep other than 0 shows as moving one row; for example, 2 selects index 1 and is saved
  // back as 1.
  cmbRecStep->setCurrentIndex(s.RecStep == 0 ? 0 : 1);
  ckEnabeWrite->setChecked(s.EnableWrite == 1);
  txtSqlRead->setPlainText(s.SqlRead.join(QLatin1Char('\n')));
  txtSqlWrite->setPlainText(s.SqlWrite.join(QLatin1Char('\n')));
}

void TFmDataSql::SaveSetting()
{
  if (!FLabelSql)
    return;
  // Fields are copied one at a time, so any TLabelSql members not listed here keep the label's own
  // values.
  const TLabelSql s = ControlSettings();
  FLabelSql->DriverID = s.DriverID;
  FLabelSql->Server = s.Server;
  FLabelSql->UserName = s.UserName;
  FLabelSql->Password = s.Password;
  FLabelSql->Database = s.Database;
  FLabelSql->BeginPos = s.BeginPos;
  FLabelSql->RecStep = s.RecStep;
  FLabelSql->EnableWrite = s.EnableWrite;
  FLabelSql->SqlRead = s.SqlRead;
  FLabelSql->SqlWrite = s.SqlWrite;
}

TLabelSql TFmDataSql::ControlSettings() const
{
  TLabelSql s;
  s.DriverID = cmbDriverID->currentIndex();
  s.Server = txtServer->text();
  s.UserName = txtUser->text();
  s.Password = txtPass->text();
  s.Database = txtDBName->text();
  s.BeginPos = cmbBeginPos->currentIndex();
  s.RecStep = cmbRecStep->currentIndex();
  s.EnableWrite = ckEnabeWrite->isChecked() ? 1 : 0;
  s.SqlRead = Lines(txtSqlRead);
  s.SqlWrite = Lines(txtSqlWrite);
  return s;
}

void TFmDataSql::ConnectFromControls()
{
  // The old connection is closed first, so the typed settings replace whatever was open.
  FSource.Disconnect();
  // The flag is set before Connect, so reject still disconnects even when Connect throws half-way.
  FConnectedFromControls = true;
  FSource.Connect(ControlSettings());
}

void TFmDataSql::OpenReadFromControls()
{
  ConnectFromControls();
  FSource.CloseRead();
  FSource.OpenRead(Lines(txtSqlRead));
}

void TFmDataSql::ActionTestExecute()
{
  ConnectFromControls();
  FShowMessage(Msg("连接成功", "Connect OK"), windowTitle());
}

void TFmDataSql::ActionGetDataExecute()
{
  // The button is disabled first, so a failed read leaves it off; FillGrid turns it on again only
  // when rows exist.
  btSaveAs1->setEnabled(false);
  OpenReadFromControls();
  FillGrid();
}

void TFmDataSql::FillGrid()
{
  const QStringList names = FSource.FieldNames();
  // The current record is saved and put back after the walk, so filling the grid does not move the
  // record that printing starts from.
  const int keep = FSource.RecNo();
  viewS->clearContents();
  viewS->setColumnCount(1 + static_cast<int>(names.size()));
  viewS->setRowCount(FSource.RecordCount());
  for (int c = 0; c < names.size(); ++c) {
    viewS->setHorizontalHeaderItem(c + 1, new QTableWidgetItem(names[c]));
    viewS->setColumnWidth(c + 1, KColumnWidth);
  }
  for (int r = 0; r < FSource.RecordCount(); ++r) {
    // Record numbers are one-based: grid row r shows record r+1.
    FSource.SetRecNo(r + 1);
    viewS->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    for (int c = 0; c < names.size(); ++c)
      viewS->setItem(r, c + 1, new QTableWidgetItem(FSource.FieldText(names[c])));
  }
  FSource.SetRecNo(keep);
  btSaveAs1->setEnabled(FSource.RecordCount() > 0);
}

void TFmDataSql::CellClicked(int row)
{
  FSource.SetRecNo(row + 1);
  if (OnRefreshValues)
    OnRefreshValues();
}

void TFmDataSql::ActionTestWriteExecute()
{
  // The read query is opened from the typed values only when none is open; otherwise the query
  // already open supplies the columns.
  if (!FSource.IsOpen())
    OpenReadFromControls();
  const QStringList fields = FSource.FieldNames();
  const QStringList lines = Lines(txtSqlWrite);
  // Every parameter must be a column of the read query, spelt exactly as the query spells it; the
  // print job binds the same names after each record.
  FSource.SetWriteCommand(lines);
  const QStringList params = FSource.WriteCommand().Names;
  for (const QString& name : params) {
    // The check stops at the first unknown parameter, before anything is executed.
    if (!fields.contains(name, Qt::CaseSensitive))
      throw EVantrelError(QStringLiteral("%1 %2 %3").arg(Msg("字段", "Field"), name, Msg("不存在", "is not exist")));
  }
  // The command runs with the parameter names, all of them checked against the read query's
  // columns by this point.
  FSource.ExecWrite(params);
  FShowMessage(Msg("执行成功", "Execute complete"), QString());
}

void TFmDataSql::ActionSaveAs1Execute()
{
  // Without a target or an open query the button does nothing and shows no message.
  if (!FTarget || !FSource.IsOpen())
    return;
  const QStringList names = FSource.FieldNames();
  // Only the first columns are copied: a query with 25 columns fills field1 to field20, and one
  // with 3 columns fills field1 to field3.
  const int columns = std::min<int>(static_cast<int>(names.size()), KMaxCopiedColumns);
  const int keep = FSource.RecNo();
  for (int r = 1; r <= FSource.RecordCount(); ++r) {
    FSource.SetRecNo(r);
    // Each record becomes one appended and posted row, and the read position is put back
    // afterwards.
    FTarget->Append();
    for (int c = 0; c < columns; ++c)
      FTarget->SetFieldValue(QStringLiteral("field%1").arg(c + 1), FSource.FieldText(names[c]));
    FTarget->Post();
  }
  FSource.SetRecNo(keep);
  FShowMessage(Msg("转存完成", "Save complete"), Msg("转存", "save"));
}

void TFmDataSql::ActionSaveExecute()
{
  // Only Save writes the typed values into the label; the connection stays as it is.
  SaveSetting();
  accept();
}

void TFmDataSql::reject()
{
  if (FConnectedFromControls)
    FSource.Disconnect();
  TKoloForm::reject();
}
