/*
 * Wraps a TPrintServerListener in a window. Each request's text and peer reach HandleRequest
 * through the handler set in the constructor, and the listener's LogLinesWaiting signal makes the
 * window collect the queued lines with TakeLogLines. Every log line is cut to a bounded length and
 * stamped with the time. Lines are shown in one append while the window is visible and are held
 * for showEvent while it is hidden; they are also written to gLog when there is one. The port and
 * auto-run controls are loaded from gSet in FormCreate and written back to the settings file on
 * each change. UpdateMsg reloads all service texts into FTexts and passes them to the listener.
 */
#include "workflows/service/UPrintServer.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpSocket>
#include <QTime>

#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "ui/UVantrelApplication.h"
#include "platform/UError.h"
#include "platform/desktop/USystemServices.h"
#include "workflows/service/UPathItemList.h"
#include "workflows/service/UPrintServerListener.h"

namespace {

const QString KSection = QStringLiteral("FmPrintServer");
constexpr int KProbeMs = 1000;
// The window's log keeps the newest lines of a long-running service.
constexpr int KMaxLogLines = 10000;
// The window lays out each line whole, so a huge request must not become one huge line.
constexpr qsizetype KMaxLogLineChars = 2000;

// Cuts an overlong line and appends cutText with the original length. For a 2500-character line it
// keeps 2000 characters, or 1999 if the 2000th is a high surrogate so that the pair is not split,
// and then adds cutText.arg(2500).
QString BoundedLine(const QString& line, const QString& cutText)
{
  if (line.size() <= KMaxLogLineChars)
    return line;
  const qsizetype keep = line.at(KMaxLogLineChars - 1).isHighSurrogate() ? KMaxLogLineChars - 1 : KMaxLogLineChars;
  return line.left(keep) + cutText.arg(line.size());
}

QString LangText(const QString& key, const QString& builtIn)
{
  return gLang ? gLang->Text(KSection, key, builtIn) : builtIn;
}

} // namespace

TFmPrintServer::TFmPrintServer(QWidget* parent) : TKoloForm(parent)
{
  FIdServer = new TPrintServerListener(this);
  // The handler captures this, which is why the destructor stops the server before the window's
  // members are destroyed.
  FIdServer->SetHandler([this](const QString& text, const QString& peer) { return HandleRequest(text, peer); });
  connect(FIdServer, &TPrintServerListener::LogLinesWaiting, this, &TFmPrintServer::ShowWaitingLogLines);
  BuildControls();
  FormCreate();
}

TFmPrintServer::~TFmPrintServer()
{
  // Stop returns once the connection threads have ended, so no request reaches HandleRequest on a
  // window being torn down.
  FIdServer->Stop();
}

void TFmPrintServer::BuildControls()
{
  FLabel2 = new QLabel(this);
  FTxtPort = new QSpinBox(this);
  FTxtPort->setObjectName(QStringLiteral("txtPort"));
  FTxtPort->setRange(0, 65535);
  FTxtPort->setValue(10086);
  FCbAutoRun = new QCheckBox(this);
  FCbAutoRun->setObjectName(QStringLiteral("cbAutoRun"));
  FTxtRec = new QPlainTextEdit(this);
  FTxtRec->setObjectName(QStringLiteral("txtRec"));
  FTxtRec->setReadOnly(true);
  FTxtRec->setMaximumBlockCount(KMaxLogLines);
  ActStart = new QAction(this);
  ActStop = new QAction(this);
  ActSetting = new QAction(this);
  // A failed start goes through RunGuarded instead of leaving the slot as an exception.
  connect(ActStart, &QAction::triggered, this, [this] { RunGuarded([this] { ActStartExecute(); }); });
  connect(ActStop, &QAction::triggered, this, &TFmPrintServer::ActStopExecute);
  connect(ActSetting, &QAction::triggered, this, &TFmPrintServer::ActSettingExecute);
  FBtStart = new QPushButton(this);
  FBtStop = new QPushButton(this);
  FBtList = new QPushButton(this);
  connect(FBtStart, &QPushButton::clicked, ActStart, &QAction::trigger);
  connect(FBtStop, &QPushButton::clicked, ActStop, &QAction::trigger);
  connect(FBtList, &QPushButton::clicked, ActSetting, &QAction::trigger);
  auto* top = new QHBoxLayout;
  top->addWidget(FLabel2);
  top->addWidget(FTxtPort);
  top->addWidget(FBtStart);
  top->addWidget(FBtStop);
  top->addWidget(FBtList);
  top->addWidget(FCbAutoRun);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(FTxtRec);
  resize(640, 420);
}

void TFmPrintServer::FormCreate()
{
  FTxtPort->setValue(gSet ? gSet->SvrPort : 10086);
  FCbAutoRun->setChecked(gSet && gSet->AutoRun == QStringLiteral("1"));
  // Connected only after the port from the settings is loaded, so that loading it writes nothing
  // back.
  connect(FTxtPort, &QSpinBox::valueChanged, this, &TFmPrintServer::txtPortPropertiesEditValueChanged);
  UpdateMsg();
  // OtherServiceAnswers reads gSet without checking it, so it is reached only after the gSet test
  // has passed.
  if (gSet && gSet->AutoRun == QStringLiteral("1") && !OtherServiceAnswers())
    RunGuarded([this] { ActStartExecute(); });
  // Attached after the box shows the setting, so that showing it writes nothing.
  connect(FCbAutoRun, &QCheckBox::clicked, this, &TFmPrintServer::cbAutoRunClick);
  UpdateState();
}

bool TFmPrintServer::OtherServiceAnswers() const
{
  // The only guard against two instances serving one port.
  QTcpSocket IdClient;
  IdClient.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(gSet->SvrPort));
  const bool connected = IdClient.waitForConnected(KProbeMs);
  // abort() drops the probe connection at once, without a graceful close.
  IdClient.abort();
  return connected;
}

void TFmPrintServer::ActStartExecute()
{
  // The spin box, not gSet, supplies the port; each change of the box is copied into gSet. Its
  // range is 0 to 65535, so 0 to 999 are refused here.
  const int port = FTxtPort->value();
  if (port < 1000)
    throw EVantrelError(FTexts.sMsgPort1000);
  QHostAddress address(gSet ? gSet->SvrAddress : QStringLiteral("127.0.0.1"));
  // A text that does not parse as an address, e.g. an empty SvrAddress or "abc", falls back to the
  // local host.
  if (address.isNull()) {
    LogMsg_self(QStringLiteral("SvrAddress \"%1\" is no address; 127.0.0.1 is used").arg(gSet->SvrAddress));
    address = QHostAddress(QHostAddress::LocalHost);
  }
  FIdServer->Start(address, static_cast<quint16>(port));
  UpdateState();
}

void TFmPrintServer::ActStopExecute()
{
  // Set before Stop so that it already applies while Stop ends the open connections.
  FIdServer->SetLogDisconnects(false);
  FIdServer->Stop();
  UpdateState();
}

bool TFmPrintServer::IsActive() const
{
  return FIdServer->IsActive();
}

void TFmPrintServer::UpdateState()
{
  const bool active = FIdServer->IsActive();
  // The port is locked while the server runs because Start bound the value the box showed at that
  // time.
  FTxtPort->setEnabled(!active);
  ActStart->setEnabled(!active);
  FBtStart->setEnabled(!active);
  ActStop->setEnabled(active);
  FBtStop->setEnabled(active);
}

void TFmPrintServer::txtPortPropertiesEditValueChanged(int value)
{
  if (!gSet)
    return;
  gSet->SvrPort = value;
  // Each step of the spin box writes the settings file.
  gSet->WriteSetting();
}

void TFmPrintServer::cbAutoRunClick(bool checked)
{
  if (!gSet)
    return;
  // The setting is stored as the text "1" or "0", which is what FormCreate compares against.
  gSet->AutoRun = checked ? QStringLiteral("1") : QStringLiteral("0");
  gSet->WriteSetting();
  SetAutoRun(QStringLiteral("Vantrel"), QCoreApplication::applicationFilePath(), checked);
}

void TFmPrintServer::ActSettingExecute()
{
  // Created once and reused; the QPointer becomes null if the dialog is deleted.
  if (!FPathItemList)
    FPathItemList = new TFmPathItemList(this);
  // The list is handed over again on each opening, so the table shows the settings' current list.
  // Without gSet the table stays empty.
  FPathItemList->SetList(gSet ? &gSet->PathItems : nullptr);
  FPathItemList->exec();
}

void TFmPrintServer::LogMsg_self(const QString& sMsg)
{
  LogLines({sMsg});
}

void TFmPrintServer::LogLines(const QStringList& lines)
{
  QStringList bounded;
  bounded.reserve(lines.size());
  for (const QString& line : lines)
    bounded.append(BoundedLine(line, FTexts.sMsgLineCut));
  // All lines of one call carry the same time stamp; gLog gets the bounded lines without it.
  const QString time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + " ";
  QStringList shown;
  shown.reserve(bounded.size());
  for (const QString& line : bounded)
    shown.append(time + line);
  // A hidden window lays nothing out: a busy service would spend its time on a log nobody sees.
  if (isVisible())
    FTxtRec->appendPlainText(shown.join(u'\n'));
  else {
    FHeldLines.append(shown);
    // Only the newest lines are held, e.g. 9990 held plus 30 new gives 10020, and the oldest 20
    // are dropped.
    if (FHeldLines.size() > KMaxLogLines)
      FHeldLines.remove(0, FHeldLines.size() - KMaxLogLines);
  }
  if (!gLog)
    return;
  try {
    gLog->WriteLines(bounded);
  } catch (const std::exception&) {
    // The window still shows the lines when the log file cannot be written.
  }
}

void TFmPrintServer::ShowWaitingLogLines()
{
  TPrintServerListener::TLogLines waiting = FIdServer->TakeLogLines();
  // Dropped counts the lines the listener left out; a single notice with that count goes ahead of
  // the lines that were kept.
  if (waiting.Dropped > 0)
    waiting.Lines.prepend(FTexts.sMsgLogLinesLeftOut.arg(waiting.Dropped));
  if (!waiting.Lines.isEmpty())
    LogLines(waiting.Lines);
}

void TFmPrintServer::showEvent(QShowEvent* event)
{
  TKoloForm::showEvent(event);
  if (FHeldLines.isEmpty())
    return;
  // The widget's block limit again keeps only the newest KMaxLogLines of what is appended.
  FTxtRec->appendPlainText(FHeldLines.join(u'\n'));
  FHeldLines.clear();
}

QString TFmPrintServer::HandleRequest(const QString& text, const QString& peer)
{
  // Each request gets a new TPrintServerRequest built from the texts as they stand, with its log
  // lines routed through LogMsg_self.
  TPrintServerRequest request(FTexts, [this](const QString& line) { LogMsg_self(line); });
  return request.Execute(text, peer);
}

void TFmPrintServer::UpdateMsg()
{
  // Pairs each language key with its TPrintServerTexts member, so a new service text needs an
  // entry here to become translatable.
  struct TKey {
    const char* Key;
    QString TPrintServerTexts::*Field;
  };
  static const TKey keys[] = {
    {"sMsgPort1000", &TPrintServerTexts::sMsgPort1000},
    {"sMsgSNCannotEmpty", &TPrintServerTexts::sMsgSNCannotEmpty},
    {"sMsgSNError", &TPrintServerTexts::sMsgSNError},
    {"sMsgSNOver", &TPrintServerTexts::sMsgSNOver},
    {"sMsgSNTooLong", &TPrintServerTexts::sMsgSNTooLong},
    {"sMsgFile", &TPrintServerTexts::sMsgFile},
    {"sMsgNotExist", &TPrintServerTexts::sMsgNotExist},
    {"sMsgSN", &TPrintServerTexts::sMsgSN},
    {"sMsgClient", &TPrintServerTexts::sMsgClient},
    {"sMsgConnected", &TPrintServerTexts::sMsgConnected},
    {"sMsgDisConnected", &TPrintServerTexts::sMsgDisConnected},
    {"sMsgRecv", &TPrintServerTexts::sMsgRecv},
    {"sMsgFormatError", &TPrintServerTexts::sMsgFormatError},
    {"sMsgFileNameEmpty", &TPrintServerTexts::sMsgFileNameEmpty},
    {"sMsgStartPrint", &TPrintServerTexts::sMsgStartPrint},
    {"sMsgPrintCompleted", &TPrintServerTexts::sMsgPrintCompleted},
    {"sMsgParaGroupNotArray", &TPrintServerTexts::sMsgParaGroupNotArray},
    {"sMsgPrintedBefore", &TPrintServerTexts::sMsgPrintedBefore},
    {"sMsgCountInvalid", &TPrintServerTexts::sMsgCountInvalid},
    {"sMsgRefused", &TPrintServerTexts::sMsgRefused},
    {"sMsgNoThread", &TPrintServerTexts::sMsgNoThread},
    {"sMsgMoreMembers", &TPrintServerTexts::sMsgMoreMembers},
    {"sMsgLineCut", &TPrintServerTexts::sMsgLineCut},
    {"sMsgLogLinesLeftOut", &TPrintServerTexts::sMsgLogLinesLeftOut},
  };
  // A default-constructed TPrintServerTexts supplies the built-in text for each key that the
  // language does not define.
  const TPrintServerTexts builtIn;
  for (const TKey& k : keys)
    FTexts.*k.Field = LangText(QString::fromLatin1(k.Key), builtIn.*k.Field);
  // Passed on only after every text is loaded, so the listener never sees a half-updated set.
  FIdServer->SetTexts(FTexts);
  setWindowTitle(LangText(QStringLiteral("Title"), QStringLiteral("打印服务器")));
  FLabel2->setText(LangText(QStringLiteral("Port"), QStringLiteral("端口号")) + QStringLiteral(":"));
  ActStart->setText(LangText(QStringLiteral("ActionStart"), QStringLiteral("开始")));
  ActStop->setText(LangText(QStringLiteral("ActionStop"), QStringLiteral("结束")));
  ActSetting->setText(LangText(QStringLiteral("ActionSetting"), QStringLiteral("文件简称列表")));
  // The buttons trigger the actions but do not take their text, so it is copied over.
  FBtStart->setText(ActStart->text());
  FBtStop->setText(ActStop->text());
  FBtList->setText(ActSetting->text());
  FCbAutoRun->setText(LangText(QStringLiteral("AutoRun"), QStringLiteral("开机自动启动服务")));
  if (FPathItemList)
    FPathItemList->UpdateMsg();
}
