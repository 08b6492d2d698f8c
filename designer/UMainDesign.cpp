/*
 * Main window of the label designer. It builds the menus, the command actions, the rows of
 * buttons, the rulers, the scroll box holding the design surface, the property dock, the status
 * bar and the tray icon, and it owns the label document. Every command runs through AddAction,
 * which refreshes the enabled commands afterwards; commands that open other windows stay hidden
 * until HookWindow supplies the opener. A new document is attached through ReplaceDocument, which
 * detaches the surface and the hooked windows from the old one first. Zoom changes end in SetZoom,
 * which sizes the surface from the label and its resolution. Other parts ask for a zoom, a save or
 * a refresh through custom events that customEvent dispatches. Saving and printing hold a lock on
 * the label file and first check whether the file changed on disk.
 */
#include "designer/UMainDesign.h"

#include <QActionGroup>
#include <QDate>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QUrl>
#include <QToolButton>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QResizeEvent>
#include <QToolBar>
#include <QWheelEvent>
#include <cmath>

#include "designer/UActionIcons.h"
#include "designer/ULabelDesign.h"
#include "designer/UPaperProperty.h"
#include "designer/UPropPanels.h"
#include "designer/UVecRuler.h"
#include "designer/UVecScrollBox.h"
#include "elements/ULabelPdf.h"
#include "elements/ULabelPic.h"
#include "formats/UAnsiCodePage.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelFileLock.h"
#include "model/ULabelPrint.h"
#include "model/UdmBar.h"
#include "platform/UError.h"
#include "platform/UProgramDir.h"
#include "ui/UKoloForm.h"
#include "ui/UPrinterHelper.h"

namespace {

constexpr int KRulerSize = 32;
constexpr int KDockWidth = 346;
constexpr int KCheckResultHeight = 30;
const QSize KClientSize(1264, 781);
const QColor KBoxColour(188, 208, 219);
// Raw lengths are in 0.0001 mm (SetZoom divides by 10000 to get millimetres), so 20 mm is added to
// both the label's width and height when the surface is sized and fitted.
constexpr int64_t KSurroundRaw = 200000;

// nearbyint follows the current rounding mode, which by default sends ties to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double value)
{
  return static_cast<int64_t>(std::nearbyint(value));
}

// A component's caption on the form, and its built-in language text where that differs.
struct TCaption {
  const char* Name;
  const char* Caption;
  const char* LangKey;
  const char* BuiltIn;
};

// Looked up by object name when the menus are built and again in UpdateMsg. A row may use another
// element's language key, so two commands share one translated text.
const TCaption KCaptions[] = {
  {"MNFile", "文件", "MNFile", "文件"},
  {"MNEdit", "编辑", "MNEdit", "编辑"},
  {"MNLanguage", "语言", "MNLanguage", "语言"},
  {"MNApplication", "应用", "MNApplication", "应用"},
  {"MNHelp", "帮助", "MNHelp", "帮助"},
  {"MNTest", "测试", "MNTest", "测试"},
  {"ActionNew", "新建", "ActionNew", "新建"},
  {"ActionOpen", "打开", "ActionOpen", "打开"},
  {"MNReopen", "重新打开", "ActionReopen", "重新打开"},
  {"ActionSave", "保存", "ActionSave", "保存"},
  {"ActionSaveAs", "另存为...", "ActionSaveAs", "另存为..."},
  {"ActionPrint", "打印", "ActionPrint", "打印"},
  {"ActionExit", "退出", "ActionExit", "退出"},
  {"ActionLarger", "放大", "ActionLarger", "放大"},
  {"ActionSmall", "缩小", "ActionSmall", "缩小"},
  {"ActionChinese", "简体中文", "ActionChinese", "简体中文"},
  {"ActionTraditional", "繁體中文", "ActionTraditional", "繁体中文"},
  {"ActionEnglish", "英语", "ActionEnglish", "英语"},
  {"ActionPortugal", "葡萄牙语", "ActionPortugal", "葡萄牙语"},
  {"ActionKorean", "韩语", "ActionKorean", "韩语"},
  {"ActionGerman", "Deutsch", "ActionGerman", "德文"},
  {"N_Show", "显示主界面", "N_Show", "显示主界面"},
  {"ActionData", "数据", "ActionData", "数据"},
  {"ActionPrintService", "打印服务", "ActionPrintService", "打印服务"},
  {"ActionParas", "参数", "ButtonPara", "参数"},
  {"ActionSNs", "序列号", "ButtonSN", "序列号"},
  {"ActionExp", "  表达式", "ActionExp", "表达式"},
  {"ActionCheck", "数据校验", "ActionCheck", "数据校验"},
  {"N_Exit", "退出程序", "N_Exit", "退出程序"},
  {"ActionSaveToPic", "保存为图片", "ActionSaveToPic", "保存为图片"},
  {"ActionPageSetting", "页面设置", "ActionPageSetting", "页面设置"},
  {"ActionPreview", "预览", "ActionPreview", "预览"},
  {"ActionSetting", "设置", "ActionSetting", "设置"},
  {"ActionUndo", "撤消", "ActionUndo", "撤消"},
  {"ActionReDo", "重做", "ActionRedo", "重做"},
  {"ActionAlignLeft", "左", "ActionAlignLeft", "左对齐"},
  {"ActionAlignCenterH", "中", "ActionAlignCenterH", "居中对齐"},
  {"ActionAlignRight", "右", "ActionAlignRight", "右对齐"},
  {"ActionAlignTop", "上", "ActionAlignTop", "上对齐"},
  {"ActionAlignCenterV", "中", "ActionAlignCenterV", "居中对齐"},
  {"ActionAlignBottom", "下", "ActionAlignBottom", "下对齐"},
  {"ActionMiddleH", "水平居中", "ActionMiddleH", "水平居中"},
  {"ActionMiddleV", "垂直居中", "ActionMiddleV", "垂直居中"},
  {"ActionUp", "上移", "ActionUp", "上移"},
  {"ActionDown", "下移", "ActionDown", "下移"},
  {"ActionLeft", "左移", "ActionLeft", "左移"},
  {"ActionRight", "右移", "ActionRight", "右移"},
  {"ActionSpaceH", "水平距", "ActionSpaceH", "水平距"},
  {"ActionSpaceV", "垂直距", "ActionSpaceV", "垂直距"},
  {"ActionSameWidth", "等宽", "ActionSameWidth", "等宽"},
  {"ActionSameHeight", "等高", "ActionSameHeight", "等高"},
  {"ActionSameFont", "等字", "ActionSameFont", "等字"},
  {"ActionTop", "顶层", "ActionTop", "顶层"},
  {"ActionBottom", "底层", "ActionBottom", "底层"},
  {"ActionDelete", "删除", "ActionDelete", "删除"},
  {"ActionAddBar", "条码", "ActionAddBar", "条码"},
  {"ActionAdd2D", "二维码", "ActionAdd2D", "二维码"},
  {"ActionAddText", "文本", "ActionAddText", "文本"},
  {"ActionAddRect", "形状", "ActionAddRect", "形状"},
  {"ActionAddLine", "直线", "ActionAddLine", "直线"},
  {"ActionAddGrid", "表格", "ActionAddGrid", "表格"},
  {"ActionAddCovert", "反显块", "ActionAddCovert", "反显块"},
  {"ActionAddGridEx", "  新表格", "ActionAddGridEx", "新表格"},
  {"ActionAddPic", "图片", "ActionAddPic", "图片"},
  {"ActionAddPdf", "Pdf", "ActionAddPdf", "Pdf"},
  {"ActionDB", "数据库", "ButtonDatabase", "数据库"},
  {"ActionTxtData", "记事本", "ButtonTxt", "记事本"},
  {"ActionSaveItem", "保存策略", "ActionSaveItem", "保存策略"},
  {"ActionBrowData", "数据浏览", "ActionBrowData", "数据浏览"},
  {"ActionScanWork", "扫描打印", "ActionScanWork", "扫描打印"},
  {"ActionSearchWork", "查询打印", "ActionSearchWork", "查询打印"},
  {"ActionScanStrategy", "扫描策略", "ActionScanStrategy", "扫描策略"},
  {"ActionManual", "使用手册", "ActionManual", "使用手册"},
  {"ActionAbout", "关于...", "ActionAbout", "关于..."},
  {"ActionUpdate", "更新...", "ActionUpdate", "更新..."},
  {"ActionLink", "关联文件类型", "ActionLink", "关联文件类型"},
  {"ActionLog", "日志", "ActionLog", "日志"},
  {"ActionConvertToCmd", "转成指令", "ActionConvertToCmd", "转成指令"},
  {"ActionConvertToCmdOne", "转为指令(单元素)", "ActionConvertToCmdOne", "转为指令(单元素)"},
  {"ActionScrollState", "滚动条", "ActionScrollState", "滚动条"},
};

// The element an add command creates, by its registered class name.
struct TElementAction {
  const char* Name;
  const char* ClassName;
};

// Only these classes are added through AddElement; pictures and PDFs have their own commands,
// which first need a file.
const TElementAction KElementActions[] = {
  {"ActionAddBar", "TLabelBar1D"}, {"ActionAdd2D", "TLabelBar2D"},     {"ActionAddText", "TLabelText"},
  {"ActionAddRect", "TLabelRect"}, {"ActionAddLine", "TLabelLine"},    {"ActionAddGrid", "TLabelGrid"},
  {"ActionAddCovert", "TLabelConvert"}, {"ActionAddGridEx", "TLabelGridEx"},
};

// The top buttons; an empty name separates groups, which the rows of buttons keep together.
const char* const KTopBar[] = {
  "ActionLarger", "ActionSmall", "", "ActionAlignLeft", "ActionAlignCenterH", "ActionAlignRight", "",
  "ActionAlignTop", "ActionAlignCenterV", "ActionAlignBottom", "", "ActionSameWidth", "ActionSameHeight",
  "ActionSameFont", "", "ActionSpaceH", "ActionSpaceV", "", "ActionTop", "ActionBottom", "", "ActionMiddleH",
  "ActionMiddleV", "", "ActionPageSetting", "ActionPrint", "ActionPreview", "", "ActionScanWork", "ActionSearchWork",
};

// At most this many rows of top buttons; the captions are words, which some languages make long.
constexpr int KMaxTopRows = 6;

// The large buttons of the left column: their own captions and language keys, their actions' commands.
struct TColumnButton {
  const char* Name;
  const char* Action;
  const char* Caption;
  const char* LangKey;
  const char* BuiltIn;
};

// An empty row becomes a separator of the column. Each button triggers the action named in its
// row.
const TColumnButton KColumnButtons[] = {
  {"ButtonBarcode", "ActionAddBar", "条码", "ButtonBarcode", "条码"},
  {"Button2D", "ActionAdd2D", "二维码", "Button2D", "二维码"},
  {"ButtonText", "ActionAddText", "文本", "ButtonText", "文本"},
  {"ButtonShape", "ActionAddRect", "矩形", "ButtonShape", "形状"},
  {"ButtonLine", "ActionAddLine", "直线", "ButtonLine", "直线"},
  {"ButtonImage", "ActionAddPic", "图片", "ButtonImage", "图片"},
  {"ButtonGrid", "ActionAddGrid", "表格", "ButtonGrid", "表格"},
  {"ButtonReverse", "ActionAddCovert", "反显块", "ButtonReverse", "反显块"},
  {"ButtonPdf", "ActionAddPdf", "Pdf", "ActionAddPdf", "Pdf"},
  {"", "", "", "", ""},
  {"ButtonPara", "ActionParas", "参数", "ButtonPara", "参数"},
  {"ButtonData", "ActionData", "数据", "ButtonData", "数据"},
  {"ButtonSN", "ActionSNs", "序列号", "ButtonSN", "序列号"},
  {"ButtonDatabase", "ActionDB", "数据库", "ButtonDatabase", "数据库"},
  {"ButtonTxt", "ActionTxtData", "记事本", "ButtonTxt", "记事本"},
  {"ButtonExp", "ActionExp", "表达式", "ActionExp", "表达式"},
};

// Field points to the window's message string: BuiltIn fills it at construction, and UpdateMsg
// replaces it with the language file's text under Key.
struct TMsgText {
  const char* Key;
  const char* BuiltIn;
  QString TFmMainDesign::*Field;
};

// The %1 in the texts is filled with arg: the count of elements that cannot be shown, or a file
// name.
const TMsgText KMsgTexts[] = {
  {"Magnification", "放大率", &TFmMainDesign::sMsgMagnification},
  {"MsgFileSave", "文件保存", &TFmMainDesign::sMsgFileSave},
  {"MsgSaveComplete", "保存完成", &TFmMainDesign::sMsgSaveComplete},
  {"MsgLabelNoCreate", "标签还未创建", &TFmMainDesign::sMsgLabelNoCreate},
  {"MsgError", "错误", &TFmMainDesign::sMsgError},
  {"MsgModified", "文件已经修改, 是否保存?", &TFmMainDesign::sMsgModified},
  {"MsgFile", "文件", &TFmMainDesign::sMsgFile},
  {"MsgNotExist", "不存在", &TFmMainDesign::sMsgNotExist},
  {"MsgSureExit", "确定要退出吗?", &TFmMainDesign::sMsgSureExit},
  {"MsgLabelFile", "Vantrel标签文件", &TFmMainDesign::sMsgLabelFile},
  {"MsgUnknownItems", "标签中有%1个本程序无法显示的元素, 它们不显示也不打印, 保存时原样保留", &TFmMainDesign::sMsgUnknownItems},
  {"MsgFileChanged", "标签文件\"%1\"在读取或保存之后已被其他程序(例如打印服务)修改, 其中的序列号和打印标记可能已经前进。重新读取文件、用本窗口的标签覆盖它, 还是取消?", &TFmMainDesign::sMsgFileChanged},
  {"MsgReload", "重新读取", &TFmMainDesign::sMsgReload},
  {"MsgOverwrite", "覆盖", &TFmMainDesign::sMsgOverwrite},
  {"MsgCancel", "取消", &TFmMainDesign::sMsgCancel},
};

// Code is the value kept in the settings' Language; ChangeLang ticks the action whose code matches
// it.
struct TLanguageAction {
  const char* Name;
  const char* Code;
};

const TLanguageAction KLanguageActions[] = {
  {"ActionChinese", "CHINESE"}, {"ActionTraditional", "TRADITIONAL"}, {"ActionEnglish", "ENGLISH"},
  {"ActionPortugal", "PORTUGAL"}, {"ActionKorean", "KOREAN"},       {"ActionGerman", "GERMAN"},
};

struct TZoomPreset {
  const char* Name;
  int Percent;
};

// Name becomes the popup item's object name; the percent goes into the item's data, which
// NN500Click reads.
const TZoomPreset KZoomPresets[] = {
  {"NN500", 500}, {"NN400", 400}, {"NN300", 300}, {"NN200", 200}, {"NN150", 150},
  {"NN120", 120}, {"NN100", 100}, {"NN80", 80},   {"NN60", 60},   {"NN50", 50},
  {"N401", 40},   {"N301", 30},   {"N201", 20},   {"N151", 15},   {"N101", 10},
};

// The angle of one notch of a mouse wheel, in eighths of a degree.
constexpr int KWheelNotch = 120;

// The tables hold their texts as UTF-8 literals.
QString Utf8(const char* text)
{
  return QString::fromUtf8(text);
}

// Linear search over KCaptions; a name missing from it gets an empty text.
QString CaptionOf(const char* name)
{
  for (const TCaption& c : KCaptions)
    if (qstrcmp(c.Name, name) == 0)
      return Utf8(c.Caption);
  return {};
}

QString WindowCaption(const QString& title)
{
  return "Vantrel" + title + " V2.0";
}

} // namespace

// Order matters: the surface must exist before a document is attached, and the language is applied
// after the document so that its texts reach the panels too. The arguments are joined with spaces,
// so a path split into several arguments is whole again.
TFmMainDesign::TFmMainDesign(const QStringList& args, QWidget* parent) : QMainWindow(parent)
{
  setObjectName("FmMainDesign");
  // The window deletes itself once it closes; its destructor then runs FormClose.
  setAttribute(Qt::WA_DeleteOnClose);
  for (const TMsgText& t : KMsgTexts)
    this->*t.Field = Utf8(t.BuiltIn);
  LabelFileFilter = Utf8("标签文件(*.mpt)");
  setWindowTitle(WindowCaption(Utf8("条码打印软件")));
  // Every window of the program, and its notification-area icon, shows the program's icon.
  QApplication::setWindowIcon(ProgramIcon());
  setWindowIcon(QApplication::windowIcon());
  BuildMenus();
  BuildClientArea();
  BuildStatusBar();
  BuildTray();
  CreateDesigner();
  // No argument starts a new label; at start-up no document exists yet, so no save question comes
  // first.
  const QString path = args.join(' ');
  if (path.isEmpty())
    ActionNewExecute();
  else
    OpenStartFile(path);
  // The cursor over the scroll box and the surface shows the wheel mode: size-all while the wheel
  // zooms.
  pnl3->setCursor(aDesigner->wheelMode != 0 ? Qt::ArrowCursor : Qt::SizeAllCursor);
  aDesigner->setCursor(pnl3->cursor());
  // The test menu is hidden; its actions still exist.
  MNTest->menuAction()->setVisible(false);
  CreateSubMenu();
  if (trayIcon)
    trayIcon->setToolTip(windowTitle());
  ChangeLang();
  UpdateMsg();
  // The client area lies below the menu bar, as on a desktop whose menus sit in the window's frame;
  // measured once the menus hold their texts.
  resize(KClientSize + QSize(0, menuBar()->heightForWidth(KClientSize.width())));
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Perform can run from any thread, so the data module's refresh may come from outside the
  // window's thread.
  if (gDmBar)
    gDmBar->OnRefreshValues = [this] { Perform(WM_REFRESH_VALUES); };
  // An application-wide filter, so eventFilter sees wheel events before the widget under the
  // pointer does.
  QApplication::instance()->installEventFilter(this);
}

TFmMainDesign::~TFmMainDesign()
{
  // closeEvent has already run FormClose; a second run deletes nothing, since aDesigner is null by
  // then.
  FormClose();
}

// The object name is how the rest of the window finds the action with findChild. UpdateState runs
// after every command, so the enabled commands follow what it changed. Without a menu the action
// is reached only through buttons or hooks.
QAction* TFmMainDesign::AddAction(QMenu* menu, const char* name, const std::function<void()>& run)
{
  auto* action = new QAction(this);
  action->setObjectName(name);
  action->setText(CaptionOf(name));
  // The action is owned by the window, and the connection ends with the window.
  connect(action, &QAction::triggered, this, [this, run] {
    run();
    UpdateState();
  });
  if (menu)
    menu->addAction(action);
  return action;
}

// Every action must exist before BuildToolBars runs at the end, since the buttons find their
// actions by name.
void TFmMainDesign::BuildMenus()
{
  const auto addMenu = [this](const char* name) {
    QMenu* menu = menuBar()->addMenu(CaptionOf(name));
    menu->setObjectName(name);
    return menu;
  };
  QMenu* file = addMenu("MNFile");
  AddAction(file, "ActionNew", [this] { ActionNewExecute(); });
  AddAction(file, "ActionOpen", [this] {
    // A cancelled dialog returns an empty name, which opens nothing.
    const QString name = QFileDialog::getOpenFileName(this, QString(), QString(), LabelFileFilter);
    if (!name.isEmpty())
      OpenFile(name);
  });
  MNReopen = file->addMenu(CaptionOf("MNReopen"));
  MNReopen->setObjectName("MNReopen");
  AddAction(file, "ActionSave", [this] { ActionSaveExecute(); });
  AddAction(file, "ActionSaveAs", [this] { ActionSaveAsExecute(); });
  // Window commands stay hidden until HookWindow gives them an opener.
  AddWindowAction(file, "ActionSaveToPic");
  file->addSeparator();
  AddAction(file, "ActionPageSetting", [this] { ActionPageSettingExecute(); });
  AddAction(file, "ActionPreview", [this] { ActionPreviewExecute(); });
  AddAction(file, "ActionPrint", [this] { ActionPrintExecute(); });
  file->addSeparator();
  AddWindowAction(file, "ActionSetting");
  AddAction(file, "ActionExit", [this] { close(); });

  QMenu* edit = addMenu("MNEdit");
  for (const char* name : {"ActionAlignLeft", "ActionAlignCenterH", "ActionAlignRight", "ActionAlignTop",
                           "ActionAlignCenterV", "ActionAlignBottom"})
    AddAction(edit, name, [this, name] { Arrange(name); });
  edit->addSeparator();
  const std::pair<const char*, QPointF> moves[] = {
    {"ActionUp", {0, -1}}, {"ActionDown", {0, 1}}, {"ActionLeft", {-1, 0}}, {"ActionRight", {1, 0}}};
  // The init-capture copies the structured binding into the lambda; each command moves the anchor
  // one step in its direction.
  for (const auto& [name, direction] : moves)
    AddAction(edit, name, [this, direction = direction] { MoveAnchor(direction); });
  edit->addSeparator();
  AddAction(edit, "ActionSpaceH", [this] { ActionSpaceExecute(true); });
  AddAction(edit, "ActionSpaceV", [this] { ActionSpaceExecute(false); });
  for (const char* name : {"ActionSameWidth", "ActionSameHeight", "ActionSameFont"})
    AddAction(edit, name, [this, name] { Arrange(name); });
  edit->addSeparator();
  AddAction(edit, "ActionDelete", [this] { ActionDeleteExecute(); });
  AddAction(edit, "ActionUndo", [this] { UndoRedo(true); });
  AddAction(edit, "ActionReDo", [this] { UndoRedo(false); });
  for (const char* name : {"ActionTop", "ActionBottom"})
    AddAction(nullptr, name, [this, name] { Arrange(name); });
  for (const char* name : {"ActionMiddleH", "ActionMiddleV"})
    AddAction(nullptr, name, [this, name] { Arrange(name); });
  for (const TElementAction& e : KElementActions) {
    const QString className = QString::fromLatin1(e.ClassName);
    // The element kind is captured by name, and AddElement creates it through the class registry.
    QAction* add = AddAction(nullptr, e.Name, [this, className] { AddElement(className); });
    // Element kinds come with their classes; the cell table is not offered.
    add->setVisible(IsLabelItemClass(className) && className != QLatin1String("TLabelGridEx"));
  }
  AddAction(nullptr, "ActionAddPic", [this] { ActionAddPicExecute(); });
  AddAction(nullptr, "ActionAddPdf", [this] { ActionAddPdfExecute(); });

  QMenu* language = addMenu("MNLanguage");
  // The group makes the language choices exclusive, so only one stays ticked.
  auto* group = new QActionGroup(this);
  for (const TLanguageAction& l : KLanguageActions) {
    QAction* a = AddAction(language, l.Name, [this, code = QString::fromLatin1(l.Code)] { SetLanguage(code); });
    a->setCheckable(true);
    group->addAction(a);
  }
  QMenu* application = addMenu("MNApplication");
  AddWindowAction(application, "ActionScanWork");
  AddWindowAction(application, "ActionSearchWork");
  AddWindowAction(application, "ActionScanStrategy");
  AddAction(application, "ActionCheck", [this] { ActionCheckExecute(); });
  AddAction(application, "ActionPrintService", [this] {
    if (OnShowPrintService)
      OnShowPrintService();
  });
  AddWindowAction(application, "ActionSaveItem");
  AddWindowAction(application, "ActionBrowData");
  QMenu* help = addMenu("MNHelp");
  const QString manual = ProgramFile(QString::fromUtf8("Vantrel条码打印软件_用户手册V2.pdf"));
  // The manual's command is hidden when its file is absent when the menus are built.
  AddAction(help, "ActionManual", [manual] { QDesktopServices::openUrl(QUrl::fromLocalFile(manual)); })
    ->setVisible(QFileInfo::exists(manual));
  for (const char* name : {"ActionAbout", "ActionUpdate", "ActionLink"})
    AddWindowAction(help, name);
  MNTest = addMenu("MNTest");
  AddAction(MNTest, "ActionLog", [] { ShowLogWindow(); });
  AddAction(MNTest, "ActionConvertToCmd", [this] {
    if (aLabelPrint)
      ShowLogMsg(aLabelPrint->ConvertToCmd(), 0);
  });
  AddAction(MNTest, "ActionConvertToCmdOne", [this] {
    const TLabelItem* anchor = aLabelPrint ? aLabelPrint->CurPrintItem : nullptr;
    if (!anchor)
      return;
    QString commands;
    // The anchor is converted at offset zero with the document's dots per millimetre.
    anchor->ConvertToCmd(commands, static_cast<float>(aLabelPrint->DotsPerMM()), TLength(), TLength());
    ShowLogMsg(commands, 0);
  });
  AddAction(MNTest, "ActionScrollState", [this] {
    ShowLogMsg(QStringLiteral("HScroll:%1 VScroll:%2")
                 .arg(pnl3->horizontalScrollBar()->isVisible())
                 .arg(pnl3->verticalScrollBar()->isVisible()),
               0);
  });
  AddAction(nullptr, "ActionParas", [this] { ActionParasExecute(); });
  AddAction(nullptr, "ActionData", [this] {
    if (OnShowData)
      OnShowData();
  });
  AddAction(nullptr, "ActionSNs", [this] { ActionSNsExecute(); });
  AddWindowAction(nullptr, "ActionDB");
  AddWindowAction(nullptr, "ActionTxtData");
  AddAction(nullptr, "ActionExp", [this] { ActionExpExecute(); });
  AddAction(nullptr, "ActionLarger", [this] { ActionLargerExecute(); });
  AddAction(nullptr, "ActionSmall", [this] { ActionSmallExecute(); });
  // The rows of buttons come last, once every action they show exists.
  BuildToolBars();
  // The one key of the window itself; the design surface has the others.
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this), &QShortcut::activated,
          findChild<QAction*>("ActionPrint"), &QAction::trigger);
}

// The top row of arrangement, zoom and print buttons, and the column of element and data buttons.
void TFmMainDesign::BuildToolBars()
{
  // All rows are made here with breaks between them, so each row starts on a new line;
  // LayoutTopBars decides what each holds.
  for (int i = 0; i < KMaxTopRows; ++i) {
    if (i > 0)
      addToolBarBreak();
    QToolBar* row = addToolBar(QString());
    row->setObjectName(i == 0 ? QStringLiteral("BarTop") : QStringLiteral("BarTop%1").arg(i + 1));
    row->setMovable(false);
    row->setIconSize(QSize(20, 20));
    row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FTopBars.push_back(row);
  }
  // Empty names only mark groups and carry no icon.
  for (const char* name : KTopBar)
    if (QAction* action = *name ? findChild<QAction*>(name) : nullptr)
      action->setIcon(ActionIcon(QString::fromLatin1(name)));
  LayoutTopBars();
  QToolBar* column = new QToolBar(this);
  column->setObjectName("BarLeft");
  column->setOrientation(Qt::Vertical);
  addToolBar(Qt::LeftToolBarArea, column);
  for (const TColumnButton& b : KColumnButtons) {
    if (!*b.Name) {
      column->addSeparator();
      continue;
    }
    auto* button = new QToolButton(column);
    button->setObjectName(b.Name);
    // Two leading spaces set the caption off from the icon; UpdateMsg adds them again when the
    // language changes.
    button->setText("  " + Utf8(b.Caption));
    button->setIcon(ActionIcon(QString::fromLatin1(b.Name)));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* action = findChild<QAction*>(b.Action);
    // The button triggers its action, so the command runs through AddAction's handler, which
    // refreshes the commands' states.
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    QAction* place = column->addWidget(button);
    // The button shows and works while its command does.
    const auto follow = [button, place, action] {
      button->setEnabled(action->isEnabled());
      place->setVisible(action->isVisible());
    };
    follow();
    // Rerun whenever the action changes, so hooking a window or disabling a command reaches the
    // button at once.
    connect(action, &QAction::changed, button, follow);
  }
}

QAction* TFmMainDesign::AddWindowAction(QMenu* menu, const char* name)
{
  // The opener is looked up by name when the command runs, so a hook set later still applies.
  QAction* action = AddAction(menu, name, [this, key = QString::fromLatin1(name)] {
    const auto hook = FWindowHooks.find(key);
    if (hook != FWindowHooks.end())
      hook->second();
  });
  action->setVisible(false);
  return action;
}

void TFmMainDesign::HookWindow(const QString& actionName, std::function<void()> open)
{
  // An unknown action name is ignored; a second hook for the same name replaces the first.
  QAction* action = findChild<QAction*>(actionName);
  if (!action)
    return;
  FWindowHooks[actionName] = std::move(open);
  action->setVisible(true);
  // A newly visible command takes room, so the rows are laid out again.
  LayoutTopBars();
}

// The groups of top buttons fill one row after another as far as the window is wide, so that no
// command hides behind a row's overflow button, whatever the language's captions.
void TFmMainDesign::LayoutTopBars()
{
  // Groups are placed greedily: each goes into the current row behind a separator, and if the row
  // then grows wider than the room and another row exists, the group moves to the next row. Rows
  // never go back, so later groups start in that row too. The last row takes whatever remains.
  if (FTopBars.empty())
    return;
  // The room never falls below 200 pixels, even in a very narrow window.
  const int room = std::max(200, width() - 8);
  for (QToolBar* row : FTopBars)
    row->clear();
  // groups starts with one empty group, so the names before the first separator have a group to
  // join.
  std::vector<std::vector<QAction*>> groups(1);
  for (const char* name : KTopBar) {
    if (!*name)
      groups.emplace_back();
    else if (QAction* action = findChild<QAction*>(name))
      groups.back().push_back(action);
  }
  size_t rowIndex = 0;
  for (const std::vector<QAction*>& group : groups) {
    if (group.empty())
      continue;
    QToolBar* row = FTopBars[rowIndex];
    // A row's first group never moves, even when it alone is wider than the room.
    const bool started = !row->actions().isEmpty();
    QAction* separator = started ? row->addSeparator() : nullptr;
    row->addActions(QList<QAction*>(group.begin(), group.end()));
    if (started && row->sizeHint().width() > room && rowIndex + 1 < FTopBars.size()) {
      for (QAction* action : group)
        row->removeAction(action);
      // The separator added for the group is taken away with it.
      row->removeAction(separator);
      FTopBars[++rowIndex]->addActions(QList<QAction*>(group.begin(), group.end()));
    }
  }
  // Rows that received nothing are hidden, so they take no height.
  for (QToolBar* row : FTopBars)
    row->setVisible(!row->actions().isEmpty());
}

void TFmMainDesign::resizeEvent(QResizeEvent* event)
{
  QMainWindow::resizeEvent(event);
  // Only a change of width can change how the groups fit.
  if (event->oldSize().width() != event->size().width())
    LayoutTopBars();
}

void TFmMainDesign::BuildClientArea()
{
  // A grid: horizontal ruler at top right, vertical ruler at bottom left, the scroll box between
  // them, and the check result across the bottom row.
  auto* client = new QWidget(this);
  auto* grid = new QGridLayout(client);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  vcrlr1 = new TVecRuler(Qt::Horizontal, client);
  vcrlr1->setObjectName("vcrlr1");
  vcrlr1->setFixedHeight(KRulerSize);
  vcrlr2 = new TVecRuler(Qt::Vertical, client);
  vcrlr2->setObjectName("vcrlr2");
  vcrlr2->setFixedWidth(KRulerSize);
  pnl3 = new TVecScrollBox(client);
  pnl3->setObjectName("pnl3");
  pnl3->setFrameShape(QFrame::NoFrame);
  pnl3->setAutoFillBackground(true);
  QPalette pal = pnl3->palette();
  pal.setColor(QPalette::Window, KBoxColour);
  pnl3->setPalette(pal);
  pnl3->viewport()->setPalette(pal);
  // The window filters the scroll box's resizes, which refit the label in eventFilter.
  pnl3->installEventFilter(this);
  // Each scroll moves the matching ruler's origin, so the rulers stay in line with the surface.
  connect(pnl3, &TVecScrollBox::OnHScroll, this, [this] { pnl3HScroll(); });
  connect(pnl3, &TVecScrollBox::OnVScroll, this, [this] { pnl3VScroll(); });
  Panel_CheckResult = new QLabel(client);
  Panel_CheckResult->setObjectName("Panel_CheckResult");
  Panel_CheckResult->setFixedHeight(KCheckResultHeight);
  // A check's message may hold a value of any length: it never widens the window (its tip shows it whole).
  Panel_CheckResult->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QFont font("Tahoma");
  font.setPixelSize(16);
  Panel_CheckResult->setFont(font);
  Panel_CheckResult->setStyleSheet("color: red");
  grid->addWidget(vcrlr1, 0, 1);
  grid->addWidget(vcrlr2, 1, 0);
  grid->addWidget(pnl3, 1, 1);
  grid->addWidget(Panel_CheckResult, 2, 0, 1, 2);
  grid->setColumnMinimumWidth(0, KRulerSize);
  setCentralWidget(client);
  // A fixed-width dock that cannot be moved, floated or closed.
  panelHoder = new QDockWidget(Utf8("属性"), this);
  panelHoder->setObjectName("panelHoder");
  panelHoder->setFeatures(QDockWidget::NoDockWidgetFeatures);
  panelHoder->setFixedWidth(KDockWidth);
  // The property panels are stacked here; only the anchor's one is visible.
  panelHoder->setWidget(new QStackedWidget(panelHoder));
  addDockWidget(Qt::RightDockWidgetArea, panelHoder);
}

void TFmMainDesign::BuildStatusBar()
{
  // The path label takes the stretch of the status bar; the zoom label sits at the right edge.
  StatusPath = new QLabel(this);
  StatusPath->setObjectName("StatusPath");
  // However long the path, the window keeps to the screen; the tip shows the path whole.
  StatusPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addWidget(StatusPath, 1);
  statusBar()->addWidget(new QLabel("Vantrel", this));
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  // A right click on the zoom text opens the zoom presets.
  Label1->setContextMenuPolicy(Qt::CustomContextMenu);
  statusBar()->addPermanentWidget(Label1);
  PopupMenu1 = new QMenu(this);
  // The percentage lives in the item's data, so a caption may read as a language wants it.
  for (const TZoomPreset& preset : KZoomPresets) {
    QAction* item = PopupMenu1->addAction(QStringLiteral("%1%").arg(preset.Percent));
    item->setObjectName(preset.Name);
    item->setData(preset.Percent);
    // The item itself is captured, so NN500Click reads its percent from the item's data.
    connect(item, &QAction::triggered, this, [this, item] { NN500Click(item); });
  }
  connect(Label1, &QLabel::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Label1->mapToGlobal(at)); });
}

void TFmMainDesign::BuildTray()
{
  // The tray menu is made even without a tray, since its actions are created here.
  PopupMenu2 = new QMenu(this);
  PopupMenu2->addAction(AddAction(nullptr, "N_Show", [this] { N_ShowClick(); }));
  // A separator between the two entries that is never shown.
  PopupMenu2->addSeparator()->setVisible(false);
  PopupMenu2->addAction(AddAction(nullptr, "N_Exit", [this] { N_ExitClick(); }));
  // Without a tray on the desktop the window simply minimises to the task bar.
  if (!QSystemTrayIcon::isSystemTrayAvailable())
    return;
  trayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
  trayIcon->setContextMenu(PopupMenu2);
  trayIcon->show();
}

void TFmMainDesign::CreateDesigner()
{
  // The surface lives inside the scroll box and starts at its origin.
  aDesigner = new TLabelDesign(this);
  pnl3->setWidget(aDesigner);
  aDesigner->move(0, 0);
  // The bindings let the surface drive the rulers, the check result line and the property dock.
  aDesigner->Bind(vcrlr1, vcrlr2, Panel_CheckResult, panelHoder);
  // Each selection change the surface reports refreshes the window's commands.
  connect(aDesigner, &TLabelDesign::EditorUpdated, this, &TFmMainDesign::UpdateState);
  // The property panels are made into the dock's stack for this surface.
  CreatePropPanels(aDesigner, qobject_cast<QStackedWidget*>(panelHoder->widget()));
}

void TFmMainDesign::OpenStartFile(const QString& path)
{
  // Set only once a start file has loaded.
  HasFilePara = false;
  // The document is loaded aside, so a file that fails never replaces the window's label.
  auto doc = std::make_unique<TLabelPrint>();
  const bool missing = !QFileInfo::exists(path);
  QString failure;
  if (!missing) {
    try {
      doc->LoadFromFile(path);
    } catch (const std::exception& e) {
      // Any standard exception of loading is kept as the message, its text read as UTF-8.
      failure = QString::fromUtf8(e.what());
    }
  }
  if (missing || !failure.isEmpty()) {
    ActionNewExecute();
    // Start-up goes on; the message shows once the window runs, in the language it has loaded by then.
    QTimer::singleShot(0, this, [this, missing, path, failure] {
      // The texts are read when the message shows, after UpdateMsg has loaded the chosen language.
      ShowMsgBox(missing ? sMsgFile + path + sMsgNotExist : failure, QString());
    });
    return;
  }
  // Replaced before it is shown, since showing fits the zoom to the new document.
  ReplaceDocument(std::move(doc));
  ShowDocument();
  SetFileName(path);
  HasFilePara = true;
  WarnUnknownItems();
}

void TFmMainDesign::WarnUnknownItems()
{
  // A count of zero shows nothing; otherwise the count fills %1 of the message.
  const int count = aLabelPrint->UnknownItemCount();
  if (count == 0)
    return;
  // Shown once the window runs, so that opening finishes first (also at start-up).
  const QString text = sMsgUnknownItems.arg(count);
  QTimer::singleShot(0, this, [text] { ShowMsgBox(text, QString()); });
}

void TFmMainDesign::CreateSubMenu()
{
  // Without settings the reopen menu stays empty.
  if (!gSet)
    return;
  for (const QString& path : gSet->LastFiles) {
    // "&" in a path is shown, not taken as a mnemonic.
    QAction* entry = MNReopen->addAction(QString(path).replace('&', "&&"), this, [this, path] { ActionReopenExecute(path); });
    // A file missing when the menu is built appears disabled.
    entry->setEnabled(QFileInfo::exists(path));
  }
}

void TFmMainDesign::ReplaceDocument(std::unique_ptr<TLabelPrint> doc)
{
  // The surface and the hooked windows drop the old document before it is destroyed, so none is
  // left pointing at a destroyed document.
  aDesigner->SetLabelPrint(nullptr);
  if (OnDocumentChanged)
    OnDocumentChanged(nullptr); // the data window lets go of the old document first
  // The move assignment destroys the old document.
  aLabelPrint = std::move(doc);
  aDesigner->SetLabelPrint(aLabelPrint.get());
  if (OnDocumentChanged)
    OnDocumentChanged(aLabelPrint.get());
  UpdateState();
}

void TFmMainDesign::ShowDocument()
{
  // The zoom is fitted first, so the redraw and the rulers use the new scale.
  CacuZoomByLabel();
  aDesigner->update();
  aDesigner->UpdateRuler();
  aDesigner->UpdateEditor();
}

void TFmMainDesign::SetFileName(const QString& path)
{
  FileName = path;
  StatusPath->setText(path);
  StatusPath->setToolTip(path);
}

void TFmMainDesign::ActionNewExecute()
{
  // The modified label may be saved, kept or the new label refused.
  if (!FormCloseQuery())
    return;
  auto doc = std::make_unique<TLabelPrint>();
  // A new label starts from the printer settings; a previous label then overrides them.
  if (gSet) {
    doc->FIsDefPrinter = gSet->IsDefPrinter;
    doc->FPrinterName = gSet->PrinterName;
  }
  // A new label keeps the sheet, the printer choice and the zoom of the previous one; the resolution
  // is that of the chosen printer.
  if (const TLabelPrint* old = aLabelPrint.get()) {
    doc->FPaperIndex = old->FPaperIndex;
    doc->FPaperWidth = old->FPaperWidth;
    doc->FPaperHeight = old->FPaperHeight;
    doc->FWidth = old->FWidth;
    doc->FHeight = old->FHeight;
    doc->FLeft = old->FLeft;
    doc->FTop = old->FTop;
    doc->FColumnCount = old->FColumnCount;
    doc->FRowCount = old->FRowCount;
    doc->FColumnMargin = old->FColumnMargin;
    doc->FRowMargin = old->FRowMargin;
    doc->FIsDefPrinter = old->FIsDefPrinter;
    doc->FPrinterName = old->FPrinterName;
    doc->FzoomRate = old->FzoomRate;
  }
  // The default printer is used when the label asks for it or names none; a named printer that
  // cannot be selected falls back to the default.
  QString queue = doc->FIsDefPrinter || doc->FPrinterName.isEmpty() ? DefaultPrinterName() : doc->FPrinterName;
  if (!SelectPrinter(queue)) {
    queue = DefaultPrinterName();
    SelectPrinter(queue);
  }
  // The resolution follows the printer actually chosen.
  doc->FDPI = PrinterDefaultResolution(queue);
  // Emptied before the new label is shown, so the data window binds to the empty table.
  if (gDmBar)
    gDmBar->qrData.Reopen();
  ReplaceDocument(std::move(doc));
  SetFileName(QString());
  ShowDocument();
  // Starts the input pause, so a click that opened the label does not reach it.
  aDesigner->UpdateSize();
}

void TFmMainDesign::OpenFile(const QString& sFileName)
{
  if (!FormCloseQuery())
    return;
  // A load that throws skips the recent file list too.
  LoadDocument(sFileName);
  // Recorded only after the label has loaded.
  if (gSet)
    gSet->AddLastFile(sFileName);
}

void TFmMainDesign::LoadDocument(const QString& sFileName)
{
  // Loaded aside first: a file that cannot be read leaves the current label in place.
  auto doc = std::make_unique<TLabelPrint>();
  // An exception here leaves the window's label and file name untouched.
  doc->LoadFromFile(sFileName);
  ReplaceDocument(std::move(doc));
  ShowDocument();
  aDesigner->UpdateSize();
  aDesigner->UpdateCheckResult();
  // Centred after the surface has its new size.
  CenterView();
  SetFileName(sFileName);
  WarnUnknownItems();
}

void TFmMainDesign::ActionReopenExecute(const QString& sFileName)
{
  // The text comes from the language set when one exists, otherwise from the window's own message.
  if (!QFileInfo::exists(sFileName))
    throw EVantrelError(gLang ? gLang->sMsgNotExist : sMsgNotExist);
  OpenFile(sFileName);
}

bool TFmMainDesign::SaveMute()
{
  // An unnamed label asks for a name; a cancelled dialog saves nothing and returns false.
  if (FileName.isEmpty()) {
    QString name = QFileDialog::getSaveFileName(this, QString(), QString(), LabelFileFilter);
    if (name.isEmpty())
      return false;
    // A name without a suffix gets .mpt.
    if (QFileInfo(name).suffix().isEmpty())
      name += ".mpt";
    // The chosen name becomes the window's file name before the file is written.
    SetFileName(name);
  }
  // The lock covers the check and the write and ends when the function returns.
  const TLabelFileLock lock(FileName);
  // Any save error propagates to the caller.
  return SaveUnderLock();
}

bool TFmMainDesign::SaveUnderLock()
{
  // The caller holds the file lock, so the disk check and the write cannot be interleaved by
  // another writer of the lock.
  switch (AskDiskChange()) {
  case TDiskChoice::Cancel:
    return false;
  case TDiskChoice::Reloaded:
    // The label is the file's own again: nothing of it is left to write.
    return true;
  default:
    break;
  }
  // The elements are sorted before every write.
  aLabelPrint->Sort();
  aLabelPrint->SaveToFile(FileName);
  return true;
}

TFmMainDesign::TDiskChoice TFmMainDesign::AskDiskChange()
{
  // The question comes only when the label belongs to the same file and that file changed on disk;
  // every other case counts as unchanged.
  if (!aLabelPrint || FileName.isEmpty() || aLabelPrint->FFileName != FileName || !aLabelPrint->FileChangedOnDisk())
    return TDiskChoice::Unchanged;
  QMessageBox box(QMessageBox::Warning, sMsgFileSave, sMsgFileChanged.arg(FileName), QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("DiskChangeQuestion"));
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  QPushButton* reload = box.addButton(sMsgReload, QMessageBox::AcceptRole);
  QPushButton* overwrite = box.addButton(sMsgOverwrite, QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(sMsgCancel, QMessageBox::RejectRole);
  reload->setObjectName(QStringLiteral("Reload"));
  overwrite->setObjectName(QStringLiteral("Overwrite"));
  cancel->setObjectName(QStringLiteral("Cancel"));
  // Enter reloads and Escape cancels.
  box.setDefaultButton(reload);
  box.setEscapeButton(cancel);
  box.exec();
  // A reload replaces the label with the file's contents.
  if (box.clickedButton() == reload) {
    LoadDocument(FileName);
    return TDiskChoice::Reloaded;
  }
  // Closing the box any other way counts as cancel.
  return box.clickedButton() == overwrite ? TDiskChoice::Overwrite : TDiskChoice::Cancel;
}

void TFmMainDesign::ActionSaveExecute()
{
  // The confirmation appears only when a save actually happened.
  if (SaveMute())
    ShowMsgBoxEx(sMsgSaveComplete, sMsgFileSave, gLang ? static_cast<int>(gLang->langID) : 0);
}

void TFmMainDesign::ActionSaveAsExecute()
{
  if (!aLabelPrint)
    return;
  // Overwrite is asked after the dialog, because the suffix may be added afterwards and the
  // question must concern the final name.
  QString name = QFileDialog::getSaveFileName(this, QString(), FileName, LabelFileFilter, nullptr,
                                              QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty())
    return;
  if (QFileInfo(name).suffix().isEmpty())
    name += ".mpt";
  // A refusal keeps both the file and the window's name.
  if (QFileInfo::exists(name) && AskYesNo(gLang ? gLang->sMsgFileAlreadyExist : QString(), sMsgFileSave) != IDYES)
    return;
  aLabelPrint->Sort();
  aLabelPrint->SaveToFile(name);
  SetFileName(name);
}

void TFmMainDesign::ActionPrintExecute()
{
  if (!aLabelPrint)
    return;
  // The data settings are written into the label before it is saved and printed.
  if (OnWriteDataSetting)
    OnWriteDataSetting();
  // An unnamed label whose save dialog was cancelled is not printed: the user cancelled.
  if (!SaveBeforePrint())
    return;
  // The count dialog fills copies, records and the print-all choice; a refusal prints nothing.
  TPrintCount count;
  if (!OnAskPrintCount || !OnAskPrintCount(count))
    return;
  // The print-all choice is kept in the settings for the next time.
  if (gSet)
    gSet->IsPrintAll = count.PrintAll;
  PrintStep([&] {
    TLabelPrint& lp = *aLabelPrint;
    // The third argument is true only for a sheet of one column and one row; the current date goes
    // along.
    lp.Print(count.Copies, count.Records, lp.SheetColumns() == 1 && lp.SheetRows() == 1, 0, QDate::currentDate(),
             count.PrintAll);
    return true;
  });
}

bool TFmMainDesign::SaveBeforePrint()
{
  // A label with no changes needs no save; otherwise the save result decides.
  return !(aLabelPrint->IsModified || aLabelPrint->FSettingChanged) || SaveMute();
}

bool TFmMainDesign::PrintStep(const std::function<bool()>& print)
{
  // Read, print and save of the label file are one step: a print service printing from the same file
  // waits, and serials that moved on in the file meanwhile are not printed again without asking.
  const TLabelFileLock lock(FileName);
  // A cancel at the disk check stops the step before anything prints.
  if (AskDiskChange() == TDiskChoice::Cancel)
    return false;
  QString failure;
  // A print that throws a program error still counts as printed, so whatever was sent is saved.
  bool printed = true;
  // Only the program's own errors are caught here; any other exception leaves the step with the
  // lock released.
  try {
    printed = print();
  } catch (const EVantrelError& e) {
    failure = e.Message();
  }
  // A print step that returns false, such as a preview that printed nothing, saves nothing.
  if (printed)
    SaveAfterPrint(failure);
  return true;
}

void TFmMainDesign::SaveAfterPrint(const QString& failure)
{
  // Serial numbers and record positions move with the labels sent; the file keeps them, also after a job
  // that failed once some labels had gone to the printer. Until it has them the label stays modified.
  const uint64_t sent = aLabelPrint->LabelsSent;
  // At least one label went out, so the file must be written even if nothing else changed.
  if (sent > 0)
    aLabelPrint->IsModified = true;
  QStringList failures;
  if (!failure.isEmpty())
    failures << failure;
  // An unnamed label asks for a name first.
  try {
    if (FileName.isEmpty())
      SaveMute();
    else
      SaveUnderLock();
  } catch (const EVantrelError& e) {
    // A job that failed after labels went out has said how many already.
    if (sent == 0)
      failures << e.Message();
    else if (failure.isEmpty())
      failures << TLabelPrint::UnsavedAfterPrint(e.Message(), sent);
    else
      failures << LangMsg(&TGLang::sMsgLabelNotSaved) + e.Message();
  }
  // Serials and record positions may have moved, so the surface is redrawn.
  aDesigner->update();
  // All failures are thrown together, one per line: for example, a job that failed after 5 labels
  // and a save that also failed give two lines.
  if (!failures.isEmpty())
    throw EVantrelError(failures.join(u'\n'));
  // Records or serials that ran out end a job early; the user learns how many labels it made.
  const QString fewer = aLabelPrint->FewerLabelsNote();
  // The note uses the print command's caption as its title.
  if (!fewer.isEmpty())
    ShowMsgBoxEx(fewer, findChild<QAction*>("ActionPrint")->text(), gLang ? static_cast<int>(gLang->langID) : 0);
}

void TFmMainDesign::ActionPreviewExecute()
{
  // Without a preview window the command does nothing.
  if (!aLabelPrint || !OnShowPreview)
    return;
  if (!SaveBeforePrint())
    return;
  TPrintCount count;
  // A label that locks its copy count passes the lock to the count dialog.
  count.LockCopies = aLabelPrint->FIsLockRepeatCnt;
  if (!OnAskPrintCount || !OnAskPrintCount(count))
    return;
  // The preview may print: the same step as a print. One that printed moved serial numbers and record
  // positions, which the file keeps.
  PrintStep([&] { return OnShowPreview(*aLabelPrint, count); });
}

void TFmMainDesign::ActionPageSettingExecute()
{
  // A cancelled page setup changes nothing.
  if (!aLabelPrint || !ShowPaperProperty(this, *aLabelPrint))
    return;
  aLabelPrint->IsModified = true;
  aDesigner->UpdateBitmapSize();
  aDesigner->UpdateEditor();
  // Sent at once, so the label is refitted before the command returns.
  Perform(WM_ZOOM_FIT);
}

void TFmMainDesign::Arrange(const char* name)
{
  // KeepsLock true: refused while the layout lock is set. False: allowed under the lock but
  // needing an anchor.
  struct TArrangement {
    const char* Name;
    void (TLabelPrint::*Run)();
    bool KeepsLock;
  };
  static const TArrangement arrangements[] = {
    {"ActionAlignLeft", &TLabelPrint::AlignLeft, true},     {"ActionAlignCenterH", &TLabelPrint::AlignCenterH, true},
    {"ActionAlignRight", &TLabelPrint::AlignRight, true},   {"ActionAlignTop", &TLabelPrint::AlignTop, true},
    {"ActionAlignCenterV", &TLabelPrint::AlignCenterV, true}, {"ActionAlignBottom", &TLabelPrint::AlignBottom, true},
    {"ActionSameWidth", &TLabelPrint::SameWidth, true},     {"ActionSameHeight", &TLabelPrint::SameHeight, true},
    {"ActionSameFont", &TLabelPrint::SameFont, true},       {"ActionTop", &TLabelPrint::LevelTop, true},
    {"ActionBottom", &TLabelPrint::LevelBottom, true},      {"ActionMiddleH", &TLabelPrint::AlignCenterH_Label, false},
    {"ActionMiddleV", &TLabelPrint::AlignCenterV_Label, false},
  };
  if (!aLabelPrint)
    return;
  for (const TArrangement& a : arrangements)
    if (qstrcmp(a.Name, name) == 0) {
      // A command not in the table does nothing.
      if (a.KeepsLock && aLabelPrint->FIsLock)
        return;
      if (!a.KeepsLock && !aLabelPrint->CurPrintItem)
        return;
      (aLabelPrint.get()->*a.Run)();
      // The rulers are not updated here; only the surface and the panels.
      aDesigner->update();
      aDesigner->UpdateEditor();
      return;
    }
}

void TFmMainDesign::MoveAnchor(QPointF direction)
{
  // The fine step ignores the layout lock but not the element's own lock.
  TLabelItem* anchor = aLabelPrint ? aLabelPrint->CurPrintItem : nullptr;
  // A locked element keeps its place; the layout lock does not stop this fine step.
  if (!anchor || anchor->IsLock())
    return;
  // A quarter of a millimetre per step, multiplied by the direction's 1, 0 or −1.
  const TLength step = TLength::FromMM(0.25);
  {
    // The inner scope ends the undo step before the redraw, so the state is taken with the move
    // done.
    const TLabelPrint::TUndoStep undoStep(*aLabelPrint);
    anchor->Offset(step * direction.x(), step * direction.y());
  }
  aDesigner->update();
  aDesigner->UpdateEditor();
  aDesigner->UpdateRuler();
}

void TFmMainDesign::ActionSpaceExecute(bool horizontal)
{
  QString typed;
  // Needs the spacing question to be hooked, and the answer to be confirmed.
  if (!aLabelPrint || aLabelPrint->FIsLock || !OnAskSpace || !OnAskSpace(typed))
    return;
  bool ok = false;
  // Read in the default locale, so a locale with a decimal comma reads "1,5" as 1.5 mm.
  const double mm = QLocale().toDouble(typed.trimmed(), &ok);
  // Text that is not a number becomes a spacing of 0 mm.
  const TLength space = TLength::FromMM(ok ? mm : 0);
  if (horizontal)
    aLabelPrint->SetSpaceH(space);
  else
    aLabelPrint->SetSpaceV(space);
  aDesigner->update();
  aDesigner->UpdateEditor();
}

void TFmMainDesign::ActionDeleteExecute()
{
  // Removes only the anchor, not the whole selection, and nothing while the layout is locked.
  if (!aLabelPrint || !aLabelPrint->CurPrintItem || aLabelPrint->FIsLock)
    return;
  TLabelPrint& lp = *aLabelPrint;
  {
    const TLabelPrint::TUndoStep step(lp);
    lp.DelItem(lp.CurPrintItem);
    // The last element becomes the new anchor and is selected: with three elements left, Item(2)
    // is chosen; none when the label is empty.
    lp.CurPrintItem = lp.ItemCount() > 0 ? lp.Item(lp.ItemCount() - 1) : nullptr;
    if (lp.CurPrintItem)
      lp.CurPrintItem->SetSelected(true);
  }
  aDesigner->update();
  aDesigner->UpdateRuler();
  aDesigner->UpdateEditor();
}

void TFmMainDesign::UndoRedo(bool undo)
{
  // The surface does the work, so the panels follow the elements that remain.
  if (aLabelPrint)
    aDesigner->UndoRedo(undo);
}

void TFmMainDesign::AddElement(const QString& className)
{
  // Without a document the error message is shown through the exception.
  if (!aLabelPrint)
    throw EVantrelError(sMsgLabelNoCreate);
  if (aLabelPrint->FIsLock)
    return;
  // The focus goes to the surface, so the keys act on the new element.
  aDesigner->setFocus();
  {
    // The state of the add is taken once a text is fitted to its font.
    const TLabelPrint::TUndoStep step(*aLabelPrint);
    // CreateLabelItem makes the element by its class name, and AddItem takes ownership of it.
    TLabelItem* item = aLabelPrint->AddItem(CreateLabelItem(className, aLabelPrint.get()));
    if (className == QLatin1String("TLabelText"))
      item->ChangeSizeByFontSize();
  }
  aDesigner->update();
  aDesigner->UpdateRuler();
  aDesigner->UpdateEditor();
}

// A picture from the store, or from a file when the user asks for one; cancelling adds nothing.
void TFmMainDesign::ActionAddPicExecute()
{
  if (!aLabelPrint || aLabelPrint->FIsLock)
    return;
  // The element exists before the choice; when nothing is chosen it is destroyed with its owner
  // pointer.
  auto pic = std::make_unique<TLabelPic>(aLabelPrint.get());
  if (aDesigner->ChoosePicture(*pic))
    AddLoadedElement(std::move(pic));
}

void TFmMainDesign::ActionAddPdfExecute()
{
  if (!aLabelPrint || aLabelPrint->FIsLock)
    return;
  auto pdf = std::make_unique<TLabelPdf>(aLabelPrint.get());
  bool loaded = false;
  // The file dialog runs while the surface ignores the mouse, so the click that closes it does not
  // reach the label.
  aDesigner->WhileBusy([&] { loaded = aDesigner->LoadChosenFile(*pdf, QStringLiteral("PDF (*.pdf)")); });
  if (loaded)
    AddLoadedElement(std::move(pdf));
}

void TFmMainDesign::AddLoadedElement(std::unique_ptr<TLabelPicBase> item)
{
  // The focus goes to the surface, so the keys act on the new element.
  aDesigner->setFocus();
  TLabelItem* added = aLabelPrint->AddItem(std::move(item));
  // The element's picture is drawn at the label's dots per millimetre, so it appears at once.
  added->GenDesignBits(aLabelPrint->DotsPerMM());
  aDesigner->update();
  aDesigner->UpdateRuler();
  aDesigner->UpdateEditor();
}

void TFmMainDesign::UpdateState()
{
  if (!aLabelPrint)
    return;
  // n counts the selected elements; the anchor may be null.
  const int n = aLabelPrint->GetSelectCnt();
  const TLabelItem* anchor = aLabelPrint->CurPrintItem;
  const auto enable = [this](std::initializer_list<const char*> names, bool on) {
    for (const char* name : names)
      if (QAction* action = findChild<QAction*>(name))
        action->setEnabled(on);
  };
  // Aligning, spacing and matching sizes need at least two selected elements.
  enable({"ActionAlignLeft", "ActionAlignCenterH", "ActionAlignRight", "ActionAlignTop", "ActionAlignCenterV",
          "ActionAlignBottom", "ActionSpaceH", "ActionSpaceV", "ActionSameWidth", "ActionSameHeight"},
         n > 1);
  // Matching the font also needs a text as the anchor, which the others follow.
  enable({"ActionSameFont"}, n > 1 && anchor && anchor->ClassName() == QLatin1String("TLabelText"));
  // Order and delete act on the anchor alone.
  enable({"ActionTop", "ActionBottom", "ActionDelete"}, anchor != nullptr);
  // Centring on the label needs at least one selected element.
  enable({"ActionMiddleH", "ActionMiddleV"}, n > 0);
  // Commands that show once their windows are hooked take room on the rows of buttons.
  bool shown = false;
  for (const char* name : {"ActionSpaceH", "ActionSpaceV", "ActionPreview"}) {
    QAction* action = findChild<QAction*>(name);
    // Preview shows once the preview window is hooked; the spacing commands once the spacing
    // question is.
    const bool visible = qstrcmp(name, "ActionPreview") == 0 ? bool(OnShowPreview) : bool(OnAskSpace);
    // Only a change of visibility asks for a new layout of the rows.
    shown = shown || action->isVisible() != visible;
    action->setVisible(visible);
  }
  if (shown)
    LayoutTopBars();
  UpdateZoomText();
}

void TFmMainDesign::SetLanguage(const QString& code)
{
  // Choosing the current language changes nothing and writes nothing.
  if (!gSet || gSet->Language == code)
    return;
  gSet->Language = code;
  // The choice is written to the settings before the texts change.
  gSet->WriteSetting();
  ChangeLang();
  UpdateMsg();
}

void TFmMainDesign::ChangeLang()
{
  if (!gSet || !gLang)
    return;
  // The tick follows the stored code, also when the language was set elsewhere.
  for (const TLanguageAction& l : KLanguageActions)
    if (auto* a = findChild<QAction*>(l.Name))
      a->setChecked(gSet->Language == QLatin1String(l.Code));
  gLang->langID = TGLang::LanguageId(gSet->Language);
  // The interface code page follows the language.
  SetInterfaceAnsiCodePage(TGLang::LanguageAnsiCodePage(gSet->Language));
  const QString file = ProgramFile("Language/" + TGLang::LanguageFileName(gSet->Language));
  // Without a language file the texts already loaded stay in use.
  if (QFileInfo::exists(file))
    gLang->LoadFile(file);
  gLang->UpdateMsg();
  // Qt's own catalogue is loaded last, after the language is settled.
  LoadQtTranslation();
}

QLocale TFmMainDesign::LanguageLocale(const QString& code)
{
  static const std::pair<const char*, QLocale> locales[] = {
    {"ENGLISH", QLocale(QLocale::English, QLocale::UnitedKingdom)},
    {"PORTUGAL", QLocale(QLocale::Portuguese, QLocale::Portugal)},
    {"KOREAN", QLocale(QLocale::Korean, QLocale::SouthKorea)},
    {"TRADITIONAL", QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)},
    {"GERMAN", QLocale(QLocale::German, QLocale::Germany)},
  };
  for (const auto& [name, locale] : locales)
    if (code == QLatin1String(name))
      return locale;
  // Any code not in the list, simplified Chinese among them, gets the simplified Chinese locale.
  return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

// Qt's own dialogs (file dialogs, the buttons of message boxes) speak the chosen language where Qt's
// catalogue for it is installed; English needs none.
void TFmMainDesign::LoadQtTranslation()
{
  // The previous catalogue is removed before the new one loads; if the new one fails none stays
  // installed.
  if (FQtTranslator) {
    QCoreApplication::removeTranslator(FQtTranslator.get());
    FQtTranslator.reset();
  }
  auto translator = std::make_unique<QTranslator>();
  // QTranslator builds the file name from "qtbase", "_" and the locale's names, trying the most
  // specific one first, in Qt's translation folder.
  if (!translator->load(LanguageLocale(gSet->Language), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  // The translator stays alive in FQtTranslator as long as it is installed.
  QCoreApplication::installTranslator(translator.get());
  FQtTranslator = std::move(translator);
}

void TFmMainDesign::UpdateMsg()
{
  // Without a "Main" section the current texts stay as they are.
  if (!gLang || !gLang->FindNode("Main"))
    return;
  // A key missing from the language file falls back to the built-in text.
  const auto text = [](const char* key, const char* builtIn) {
    return gLang->Text("Main", QString::fromLatin1(key), Utf8(builtIn));
  };
  setWindowTitle(WindowCaption(text("FormTitle", "条码打印软件")));
  // A name that is not an action is looked up as a menu, whose title is set instead.
  for (const TCaption& c : KCaptions) {
    if (auto* action = findChild<QAction*>(c.Name))
      action->setText(text(c.LangKey, c.BuiltIn));
    else if (auto* menu = findChild<QMenu*>(c.Name))
      menu->setTitle(text(c.LangKey, c.BuiltIn));
  }
  for (const TColumnButton& b : KColumnButtons)
    if (auto* button = *b.Name ? findChild<QToolButton*>(b.Name) : nullptr)
      button->setText("  " + text(b.LangKey, b.BuiltIn));
  for (const TMsgText& t : KMsgTexts)
    this->*t.Field = text(t.Key, t.BuiltIn);
  // The file filter is rebuilt from the translated label-file text.
  LabelFileFilter = sMsgLabelFile + "(*.mpt)";
  if (trayIcon)
    trayIcon->setToolTip(windowTitle());
  // The surface's own texts and its panels follow the window's.
  aDesigner->UpdateMsg();
  aDesigner->UpdateEditor();
  if (gDmBar)
    gDmBar->UpdateMsg();
  if (OnUpdateMsg)
    OnUpdateMsg();
  UpdateZoomText();
  // New captions change button widths, so the rows are laid out again.
  LayoutTopBars();
}

double TFmMainDesign::FitZoom(QSize box, int64_t widthRaw, int64_t heightRaw, int dpi)
{
  // Label plus surround in printer dots. For a 100 × 50 mm label at 203 dpi: 1,200,000 × 203 /
  // 254,000 = 959.05 gives 959 dots wide, and 700,000 × 203 / 254,000 = 559.45 gives 559 high.
  const double w = RoundHalfEven((widthRaw + KSurroundRaw) * dpi / 254000.0);
  const double h = RoundHalfEven((heightRaw + KSurroundRaw) * dpi / 254000.0);
  const float fx = static_cast<float>(box.width() / w);
  const float fy = static_cast<float>(box.height() / h);
  // The smaller ratio keeps both sides in view, with 5 % to spare. In a 1000 × 600 box the example
  // gives 1000 / 959 = 1.043 and 600 / 559 = 1.073, so z = 1.043 × 0.95 = 0.991.
  const double z = std::min(fx, fy) * 0.95;
  // An empty box returns the usual minimum rather than a fit.
  if (box.isEmpty())
    return KMinZoom;
  // A fit never enlarges beyond one screen pixel per printer dot.
  return std::clamp(z, KMinFitZoom, 1.0);
}

void TFmMainDesign::SetZoom(double fZoom)
{
  if (!aDesigner || !aLabelPrint)
    return;
  // A tiny or empty view must not bring the zoom to nothing; below the usual floor only as far as the
  // label needs to fit, since the surface's picture covers the whole view at one pixel per dot.
  const QSize box = pnl3->maximumViewportSize();
  // The floor is the usual minimum, or lower when the label needs a smaller zoom to fit the view.
  const double floor =
    std::min(KMinZoom, FitZoom(box, aLabelPrint->FWidth.Raw(), aLabelPrint->FHeight.Raw(), aLabelPrint->FDPI));
  fZoom = std::clamp(fZoom, floor, KMaxZoom);
  // p is screen pixels per millimetre: at zoom 1 and 203 dpi, 203 / 25.4 = 7.99.
  const double p = fZoom * aLabelPrint->FDPI / 25.4;
  // Width in pixels of the label plus its surround: the 100 mm example at p = 7.99 gives 1,200,000
  // × 7.99 / 10,000 = 959 pixels.
  const int w = static_cast<int>(RoundHalfEven((aLabelPrint->FWidth.Raw() + KSurroundRaw) * p / 10000));
  const int h = static_cast<int>(RoundHalfEven(p * (aLabelPrint->FHeight.Raw() + KSurroundRaw) / 10000));
  // Never smaller than the view, so the surface always fills the scroll box.
  aDesigner->resize(std::max(w, box.width()), std::max(h, box.height()));
  aDesigner->SetZoom(fZoom);
  // Both rulers take the label's resolution and the zoom, so their marks match the surface.
  for (TVecRuler* r : {vcrlr1, vcrlr2}) {
    r->SetDPI(aLabelPrint->FDPI);
    r->SetScale(fZoom);
  }
  // The rulers' origins follow the new scroll positions.
  pnl3HScroll();
  pnl3VScroll();
  UpdateZoomText();
}

void TFmMainDesign::CacuZoomByLabel()
{
  if (!aLabelPrint)
    return;
  // A view of zero size would fit nothing.
  const QSize box = pnl3->maximumViewportSize();
  // An empty view fits nothing: the zoom stays as it was.
  if (box.isEmpty())
    return;
  const double z = FitZoom(box, aLabelPrint->FWidth.Raw(), aLabelPrint->FHeight.Raw(), aLabelPrint->FDPI);
  SetZoom(z);
  // The label keeps the zoom as a whole percentage: 0.991 is stored as 99.
  aLabelPrint->FzoomRate = static_cast<int>(RoundHalfEven(z * 100));
}

void TFmMainDesign::ActionLargerExecute()
{
  // No step beyond 8; SetZoom still clamps to its own range.
  if (!aDesigner || aDesigner->Zoom() >= 8)
    return;
  // One step is one percent.
  const double z = aDesigner->Zoom() + 0.01;
  // Only zooming in stores the percentage in the label.
  if (aLabelPrint)
    aLabelPrint->FzoomRate = static_cast<int>(RoundHalfEven(z * 100));
  SetZoom(z);
}

void TFmMainDesign::ActionSmallExecute()
{
  // No step below 0.2.
  if (!aDesigner || aDesigner->Zoom() <= 0.2)
    return;
  SetZoom(aDesigner->Zoom() - 0.01);
}

void TFmMainDesign::ApplyZoomPercent(int percent)
{
  // The preset is stored in the label before the zoom is applied.
  if (aLabelPrint)
    aLabelPrint->FzoomRate = percent;
  SetZoom(percent / 100.0);
  // A preset also centres the label in the view.
  CenterView();
}

void TFmMainDesign::NN500Click(QAction* item)
{
  // The item's data holds the percent.
  ApplyZoomPercent(item->data().toInt());
}

void TFmMainDesign::CenterView()
{
  if (!aDesigner)
    return;
  const QSize client = pnl3->viewport()->size();
  // Half the overflow on each axis puts the surface's centre in the view's centre; a surface that
  // fits the view stays at 0.
  pnl3->SetHorzPosition(std::max(0, (aDesigner->width() - client.width()) / 2));
  pnl3->SetVertPosition(std::max(0, (aDesigner->height() - client.height()) / 2));
  pnl3HScroll();
  pnl3VScroll();
}

void TFmMainDesign::pnl3HScroll()
{
  if (!aDesigner || !aLabelPrint)
    return;
  const double p = aDesigner->PixelsPerMM();
  // The scroll position becomes raw units, minus the left margin, then millimetres. At p = 8, a
  // scroll of 80 pixels is 10 mm; with a 10 mm margin the ruler starts at 0, the label's left
  // edge.
  vcrlr1->SetStart((pnl3->HorzPosition() / p * 10000 - aDesigner->MarginX().Raw()) / 10000);
}

void TFmMainDesign::pnl3VScroll()
{
  if (!aDesigner || !aLabelPrint)
    return;
  const double p = aDesigner->PixelsPerMM();
  // The same for the vertical ruler and the top margin.
  vcrlr2->SetStart((pnl3->VertPosition() / p * 10000 - aDesigner->MarginY().Raw()) / 10000);
}

void TFmMainDesign::UpdateZoomText()
{
  // The zoom text shows the window's magnification word and the rounded percentage.
  if (aDesigner)
    Label1->setText(QStringLiteral("%1: %2%").arg(sMsgMagnification).arg(RoundHalfEven(aDesigner->Zoom() * 100)));
}

bool TFmMainDesign::FormMouseWheel(const QWheelEvent& event)
{
  // Only vertical wheel movement is used; a purely horizontal one is not taken.
  const int angle = event.angleDelta().y();
  if (!aDesigner || angle == 0)
    return false;
  const QPoint global = event.globalPosition().toPoint();
  // Over the scroll box the wheel zooms or scrolls, depending on the surface's wheel mode.
  if (pnl3->rect().contains(pnl3->mapFromGlobal(global))) {
    // Small steps of a touchpad count zero notches but the event is still taken, and their rest is
    // kept for the next event.
    const int notches = WheelNotches(angle);
    // In zoom mode the label point under the pointer stays in place.
    if (aDesigner->wheelMode == 0) {
      ZoomStepAt(global, notches);
      return true;
    }
    // Shift alone scrolls sideways; any other modifier leaves the scroll vertical.
    const Qt::Orientation o = event.modifiers() == Qt::ShiftModifier ? Qt::Horizontal : Qt::Vertical;
    // Turning the wheel towards the user gives negative notches and scrolls down or right.
    for (int i = 0; i < std::abs(notches); ++i)
      pnl3->ScrollLine(o, notches < 0 ? 1 : -1);
    return true;
  }
  auto* stack = qobject_cast<QStackedWidget*>(panelHoder->widget());
  auto* panel = stack ? qobject_cast<QAbstractScrollArea*>(stack->currentWidget()) : nullptr;
  // Over the dock, only a page that is a scroll area is scrolled; otherwise the event goes on to
  // the widget under the pointer.
  if (!aLabelPrint || !panel || !panelHoder->rect().contains(panelHoder->mapFromGlobal(global)))
    return false;
  const int notches = WheelNotches(angle);
  for (int i = 0; i < std::abs(notches); ++i)
    panel->verticalScrollBar()->triggerAction(notches < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                          : QAbstractSlider::SliderSingleStepSub);
  return true;
}

int TFmMainDesign::WheelNotches(int angle)
{
  // A change of direction drops the rest, so a leftover movement never cancels the first step of
  // the other way.
  if ((FWheelRest < 0) != (angle < 0))
    FWheelRest = 0;
  FWheelRest += angle;
  // The rest carries over: movements of 40, 40 and 50 give 0, 0 and then one notch with 10 left
  // over. Integer division truncates towards zero, so −130 gives −1 with −10 left.
  const int notches = FWheelRest / KWheelNotch;
  FWheelRest -= notches * KWheelNotch;
  return notches;
}

void TFmMainDesign::ZoomStepAt(QPoint global, int notches)
{
  // The label point under the pointer is taken in millimetres before the zoom changes.
  const QPointF at = aDesigner->mapFromGlobal(QPointF(global));
  const double x = aDesigner->PixelToX(at.x()).ToMM();
  const double y = aDesigner->PixelToY(at.y()).ToMM();
  // Each notch is one percent of zoom in or out.
  for (int i = 0; i < std::abs(notches); ++i) {
    if (notches > 0)
      ActionLargerExecute();
    else
      ActionSmallExecute();
  }
  // The pointer's place in the view is unchanged by the zoom.
  const QPoint inView = pnl3->viewport()->mapFromGlobal(global);
  const double p = aDesigner->PixelsPerMM();
  // The scroll puts the remembered point back under the pointer: its pixel at the new scale minus
  // the pointer's offset in the view.
  pnl3->SetHorzPosition(static_cast<int>(RoundHalfEven((x + aDesigner->MarginX().ToMM()) * p)) - inView.x());
  pnl3->SetVertPosition(static_cast<int>(RoundHalfEven((y + aDesigner->MarginY().ToMM()) * p)) - inView.y());
}

void TFmMainDesign::ZoomFit()
{
  // The label is fitted first, so the centring uses the new surface size.
  CacuZoomByLabel();
  CenterView();
}

void TFmMainDesign::Perform(TMainMessage message)
{
  // Another thread hands the message to the window's own thread and waits for it, so the windows are
  // only touched there.
  if (QThread::currentThread() != thread()) {
    // The call waits until the window's thread has run it.
    QMetaObject::invokeMethod(this, [this, message] { Perform(message); }, Qt::BlockingQueuedConnection);
    return;
  }
  // The event is delivered synchronously to customEvent.
  QEvent event(static_cast<QEvent::Type>(message));
  QApplication::sendEvent(this, &event);
}

void TFmMainDesign::RefreshValues()
{
  if (!aLabelPrint || !aDesigner)
    return;
  // Texts are updated from their data before their sizes are computed.
  aLabelPrint->UpdateTextValue();
  aLabelPrint->UpdateTextSize();
  // The surface redraws the new values, and the check line reports on them.
  aDesigner->update();
  aDesigner->UpdateCheckResult();
}

bool TFmMainDesign::HasLabel()
{
  // Without a document an error box is shown and false returned.
  if (aLabelPrint)
    return true;
  ShowMsgBox(sMsgLabelNoCreate, sMsgError);
  return false;
}

void TFmMainDesign::ActionParasExecute()
{
  if (!HasLabel() || !OnShowParas)
    return;
  // The dialog works on the document directly.
  OnShowParas(aLabelPrint.get());
  // Renames rewrite element texts at once, so the label counts as changed whatever the user did.
  aLabelPrint->IsModified = true;
  Perform(WM_REFRESH_VALUES);
}

void TFmMainDesign::ActionSNsExecute()
{
  if (!HasLabel() || !OnShowSNs)
    return;
  OnShowSNs(aLabelPrint.get());
  // A named label is saved at once with the serials; an unnamed one is left unsaved, with no name
  // asked.
  if (!FileName.isEmpty())
    SaveMute();
  Perform(WM_REFRESH_VALUES);
}

void TFmMainDesign::ActionExpExecute()
{
  if (!HasLabel() || !OnShowExp)
    return;
  // The dialog works on the document directly.
  OnShowExp(aLabelPrint.get());
  // The list dialogs write into the label as they close: closing the program asks before dropping it.
  aLabelPrint->IsModified = true;
  Perform(WM_REFRESH_VALUES);
}

void TFmMainDesign::ActionCheckExecute()
{
  if (!HasLabel() || !OnShowCheck)
    return;
  // The dialog works on the document directly.
  OnShowCheck(aLabelPrint.get());
  // The list dialogs write into the label as they close: closing the program asks before dropping it.
  aLabelPrint->IsModified = true;
  Perform(WM_REFRESH_VALUES);
}

void TFmMainDesign::customEvent(QEvent* event)
{
  // Once FormClose has removed the surface, custom messages are ignored.
  if (!aDesigner)
    return;
  switch (static_cast<int>(event->type())) {
  case WM_REFRESH_VALUES:
    RefreshValues();
    break;
  case WM_SAVE_LABEL:
    ActionSaveExecute();
    break;
  case WM_APPLY_ZOOM:
  case WM_APPLY_ZOOM_CENTER:
    // The zoom stays the same but the surface takes the label's current size, for example after a
    // paper change; the percentage is kept in the label.
    if (aLabelPrint)
      aLabelPrint->FzoomRate = static_cast<int>(RoundHalfEven(aDesigner->Zoom() * 100));
    SetZoom(aDesigner->Zoom());
    if (event->type() == static_cast<QEvent::Type>(WM_APPLY_ZOOM_CENTER))
      CenterView();
    break;
  case WM_ZOOM_IN:
    ActionLargerExecute();
    break;
  case WM_ZOOM_OUT:
    ActionSmallExecute();
    break;
  case WM_ZOOM_100:
    ApplyZoomPercent(100);
    break;
  case WM_ZOOM_FIT:
    ZoomFit();
    break;
  default:
    // Other events go to the base class.
    QMainWindow::customEvent(event);
  }
}

bool TFmMainDesign::eventFilter(QObject* watched, QEvent* event)
{
  // The window sees the wheel before the control under the pointer does.
  if (event->type() == QEvent::Wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets of this window are handled; other windows keep their own wheel.
    if (widget && widget->window() == this && FormMouseWheel(*static_cast<QWheelEvent*>(event))) {
      event->accept();
      return true;
    }
  }
  // Every resize of the view refits the label and pauses the mouse.
  if (watched == pnl3 && event->type() == QEvent::Resize && aDesigner) {
    // Every resize of the view starts the input pause and refits the label.
    aDesigner->UpdateSize();
    Perform(WM_ZOOM_FIT);
  }
  // The event continues, so the scroll box still handles its own resize.
  return QMainWindow::eventFilter(watched, event);
}

void TFmMainDesign::changeEvent(QEvent* event)
{
  QMainWindow::changeEvent(event);
  // On activation the surface takes the focus and text sizes are measured again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && aDesigner) {
    aDesigner->setFocus();
    aDesigner->UpdateTextSize();
  }
  if (event->type() != QEvent::WindowStateChange)
    return;
  // Every change of the window state applies the maximised geometry.
  TKoloForm::ApplyMaximizedGeometry(this);
  // While the print service runs, a minimised window lives on in the notification area only.
  if (isMinimized() && trayIcon && OnIsServiceActive && OnIsServiceActive())
    QTimer::singleShot(0, this, &QWidget::hide);
}

bool TFmMainDesign::FormCloseQuery()
{
  // An unmodified label or none closes without asking.
  if (!aLabelPrint || !aLabelPrint->IsModified)
    return true;
  QMessageBox box(QMessageBox::Question, sMsgFileSave, sMsgModified,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  switch (box.exec()) {
  case QMessageBox::Yes:
    // Yes closes only when the save succeeded; a cancelled name dialog keeps the label.
    return SaveMute();
  case QMessageBox::No:
    return true;
  default:
    return false;
  }
}

void TFmMainDesign::closeEvent(QCloseEvent* event)
{
  // A failed save keeps the window, and the handler shows why.
  event->ignore();
  // A refused question leaves the window open and the event ignored.
  if (!FormCloseQuery())
    return;
  event->accept();
  // The surface and the document go before OnClosed tells the owner.
  FormClose();
  if (OnClosed)
    OnClosed();
}

void TFmMainDesign::FormClose()
{
  // The data module no longer calls back into this window.
  if (gDmBar)
    gDmBar->OnRefreshValues = nullptr;
  // The windows bound to the document let go of it before it goes.
  if (OnDocumentChanged)
    OnDocumentChanged(nullptr);
  // The surface goes before the document, so it never draws a destroyed label.
  delete aDesigner;
  aDesigner = nullptr;
  aLabelPrint.reset();
}

void TFmMainDesign::N_ShowClick()
{
  // Restores a minimised or hidden window and brings it to the front.
  showNormal();
  raise();
  activateWindow();
}

void TFmMainDesign::N_ExitClick()
{
  // The question stays on top, so it shows even over other windows.
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), sMsgSureExit,
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (box.exec() != QMessageBox::Yes)
    return;
  // Exit goes through closing, so a modified label is never dropped without the question.
  N_ShowClick();
  // close goes through closeEvent, which may still ask to save and refuse.
  close();
}
