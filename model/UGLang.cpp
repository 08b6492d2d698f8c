/*
 * Holds the program's user-visible messages and reads translated texts from XML language files.
 * The constructor fills every listed message field with its built-in text. LoadFile replaces the
 * document that Text, UpdateList and FindNode read, and UpdateMsg then copies the file's GLang
 * texts into the fields, so the fields change only when UpdateMsg runs. LangMsg returns a field of
 * gLang, or of a built-in instance when gLang is unset or its text is empty. While recording is on
 * and the loaded file has a shipped name, each lookup goes into a shared set until TakeLookups
 * drains it.
 */
#include "model/UGLang.h"

#include <QFileInfo>
#include <QMutex>
#include <algorithm>
#include <set>

#include "model/UXmlDocument.h"

// Stays null until set elsewhere; until then LangMsg answers from built-in texts.
TGLang* gLang = nullptr;

namespace {

struct TMsgKey {
  const char* Key;
  const char* BuiltIn;
  // The TGLang member that holds this message.
  QString TGLang::*Field;
};

// The key written in language files is the member's own name, so renaming a member changes the key
// the files must use.
#define VANTREL_MSG(name, text) TMsgKey{#name, text, &TGLang::name}

// Only members listed here are set by the constructor and by UpdateMsg.
const TMsgKey KMsgKeys[] = {
  VANTREL_MSG(sMsgPara, "参数"),
  VANTREL_MSG(sMsgField, "字段"),
  VANTREL_MSG(sMsgNotExist, "不存在"),
  VANTREL_MSG(sMsgRecPrinted, "该笔记录已打印"),
  VANTREL_MSG(sMsgSnEnd, "序列号已到达终点"),
  VANTREL_MSG(sMsgDataEnd, "数据已全部打印, 请确认"),
  VANTREL_MSG(sMsgTextFileNameCannotEmpty, "记事本文件名不能为空"),
  VANTREL_MSG(sMsgTextFileNotExist, "记事本文件不存在"),
  VANTREL_MSG(sMsgTextFileNameIsEmpty, "记事本文件为空"),
  VANTREL_MSG(sMsgConnectToSqlError, "无法和数据库建立连接"),
  VANTREL_MSG(sMsgSqlDataIsEmpty, "数据库数据为空"),
  VANTREL_MSG(sMsgPrinterNotExist, "指定的打印机不存在"),
  VANTREL_MSG(sMsgBarcodeContentError, "条码内容错误"),
  VANTREL_MSG(sMsgBarcodeValueEmpty, "条码内容为空"),
  VANTREL_MSG(sMsgBarcodeValueInvalid, "内容不符合该条码类型"),
  VANTREL_MSG(sMsgSymbolPastLabel, "条码超出标签边缘, 打印出来会被截断"),
  VANTREL_MSG(sMsgSymbolModuleBelowDot, "条码的模块窄于打印机的一个点, 打印出来无法识读"),
  VANTREL_MSG(sMsgLengthBelow1mm, "标签和纸张的宽度、高度不能小于1毫米"),
  VANTREL_MSG(sMsgPictureFileError, "图像文件不存在或无法读取"),
  VANTREL_MSG(sMsgPictureUnreadable, "内容无法读取"),
  VANTREL_MSG(sMsgPictureTimeLimit, "绘制超出时间限制"),
  VANTREL_MSG(sMsgPictureDrawFailed, "无法绘制"),
  VANTREL_MSG(sMsgPictureIncomplete, "图像数据不完整或已损坏"),
  VANTREL_MSG(sMsgFromCannot0, "请输入读取位置"),
  VANTREL_MSG(sMsgStartPrint, "开始打印"),
  VANTREL_MSG(sMsgNoData, "数据为空"),
  VANTREL_MSG(sMsgDefaultPrinter, "默认打印机"),
  VANTREL_MSG(sMsgFindAndPrintOK, "找到记录, 打印完成。"),
  VANTREL_MSG(sMsgNoDataSavePolicy, "该标签未设置数据保存"),
  VANTREL_MSG(sMsgFileAlreadyExist, "文件已存在，确定要覆盖该文件吗？"),
  VANTREL_MSG(sMsgParaNameCannotEmpty, "参数名不能为空"),
  VANTREL_MSG(sMsgParaNameCannotSame, "新旧参数名相同"),
  VANTREL_MSG(sMsgParaNameAlreadyExist, "参数名已存在"),
  VANTREL_MSG(sMsgParaNameInvalid, "参数名含非法字符"),
  VANTREL_MSG(sMsg1, "该序号已被使用,无法删除"),
  VANTREL_MSG(sMsg2, "字符序列不能为空"),
  VANTREL_MSG(sMsg3, "字符序列字符数量不能小于2"),
  VANTREL_MSG(sMsg4, "起始值不能为空"),
  VANTREL_MSG(sMsg5, "起始值存在不合法字符"),
  VANTREL_MSG(sMsg6, "结束值不能为空"),
  VANTREL_MSG(sMsg7, "结束值存在不合法字符"),
  VANTREL_MSG(sMsg8, "当前值不能为空"),
  VANTREL_MSG(sMsg9, "当前值存在不合法字符"),
  VANTREL_MSG(sMsg10, "每次增加值不能为0"),
  VANTREL_MSG(sMsg11, "当每次增加值大于0时, 起始值不能大于结束值"),
  VANTREL_MSG(sMsg12, "当每次增加值小于0时, 起始值不能小于结束值"),
  VANTREL_MSG(sMsg13, "当每次增加值大于0时, 当前值不能大于结束值"),
  VANTREL_MSG(sMsg14, "当每次增加值小于0时, 当前值不能小于结束值"),
  VANTREL_MSG(sMsg15, "当每次增加值大于0时, 起始值不能大于当前值"),
  VANTREL_MSG(sMsg16, "当每次增加值小于0时, 起始值不能小于当前值"),
  VANTREL_MSG(sMsg17, "起始值长度不能大于序列号长度"),
  VANTREL_MSG(sMsg18, "结束值长度不能大于序列号长度"),
  VANTREL_MSG(sMsg19, "当前值长度不能大于序列号长度"),
  VANTREL_MSG(sMsgCannotEmpty, "不能为空"),
  VANTREL_MSG(sMsgSNNameAlreadyExist, "该序号已存在"),
  VANTREL_MSG(sMsgPrinterCannotStart, "打印机无法开始打印: "),
  VANTREL_MSG(sMsgPrinterError, "打印机出错, 打印未完成: "),
  VANTREL_MSG(sMsgLabelsSent, "已送到打印机的标签数: "),
  VANTREL_MSG(sMsgLabelNotSaved, "标签(序列号、打印标记)无法保存: "),
  // %1 the labels asked for.
  VANTREL_MSG(sMsgFewerLabels, "数据或序列号已用完, 要求的%1张标签未全部打印"),
  // %1 x %2 the labels with their gaps, %3 x %4 the paper, in millimetres.
  VANTREL_MSG(sMsgSheetOverPaper, "标签连同行列间距共%1 x %2毫米, 大于%3 x %4毫米的纸张"),
  // %1 x %2 the picture's size in pixels.
  VANTREL_MSG(sMsgImageTooLarge, "无法生成%1 x %2像素的图像: 图像太大"),
  VANTREL_MSG(sMsgQueueStopped, "打印队列已停止: "),
  VANTREL_MSG(sMsgPrintAllNeedsEnd, "全部打印需要一个有终点的数据来源(数据表、数据库、记事本或到终点即停止的序列号)"),
  VANTREL_MSG(sMsgCannotRepeatPrint, "不能重复打印,("),
  VANTREL_MSG(sMsgSaveTableNameInvalid, "保存表名只能由字母、数字和下划线组成, 且不能以数字开头: "),
  // %1 the label's file name, %2 the limit in characters.
  VANTREL_MSG(sMsgLabelValueTooLong, "标签\"%1\"的内容展开后共超过%2个字符, 无法显示或打印"),
  VANTREL_MSG(sMsgUntitledLabel, "未命名标签"),
  // %1 the column.
  VANTREL_MSG(sMsgSqlValueNotExact, "数据库字段%1的值无法精确读取"),
  // %1 the time limit in seconds.
  VANTREL_MSG(sMsgSqlServerSilent, "数据库服务器%1秒内没有应答"),
  // %1 the most rows, %2 the most megabytes.
  VANTREL_MSG(sMsgSqlResultTooLarge, "数据库查询结果超过%1行或%2 MB, 已拒绝"),
  VANTREL_MSG(sMsgLabelFileBusy, "标签文件正被另一个打印或保存使用, 请稍后再试: "),
  // %1 the holder's program, %2 its process id, %3 its computer.
  VANTREL_MSG(sMsgLabelFileHolder, "使用者: 程序%1, 进程%2, 计算机%3"),
  VANTREL_MSG(sMsgLockPlaceTaken, "标签文件的锁定文件位置上不是本程序的锁定文件, 请检查或删除它: "),
  VANTREL_MSG(sMsgStaleLockStays, "标签文件已失效的锁定文件无法删除: "),
  VANTREL_MSG(sMsgLabelFileWaitCaption, "等待标签文件"),
  // %1 the label file.
  VANTREL_MSG(sMsgLabelFileWait, "标签文件%1正被另一个打印或保存使用, 正在等待它结束"),
  VANTREL_MSG(sMsgStopWaiting, "不再等待"),
  // %1 the limit.
  VANTREL_MSG(sMsgXmlElements, "超过%1个XML元素"),
  VANTREL_MSG(sMsgXmlAttributes, "超过%1个XML属性"),
  VANTREL_MSG(sMsgXmlDepth, "嵌套超过%1层的XML元素"),
  VANTREL_MSG(sMsgXmlExpansion, "展开后超过%1个字符的XML实体"),
  VANTREL_MSG(sMsgXmlDeclaration, "无法读取的XML文档类型声明(参数实体、外部实体或含有标记的实体)"),
  VANTREL_MSG(sMsgSvgDrawnTooMany, "通过引用绘制的超过%1个元素"),
  // %1 the limit.
  VANTREL_MSG(sMsgXmlTexts, "超过%1个XML文本、注释或处理指令"),
  // %1 the encoding's name.
  VANTREL_MSG(sMsgXmlEncodingUnknown, "未知编码\"%1\"的文字"),
  VANTREL_MSG(sMsgXmlEncodingInvalid, "不是有效%1文字的字节"),
  // %1 the limit in MiB.
  VANTREL_MSG(sMsgSvgTextTooLarge, "超过%1 MiB的文字"),
  // %1 the limit.
  VANTREL_MSG(sMsgSvgPictureTooLarge, "超过%1像素的位图"),
  VANTREL_MSG(sMsgLabelFull, "一个标签最多可含%1个元素"),
  VANTREL_MSG(sMsgLabelItemsTooMany, "超过%1个标签元素"),
  // %1 the limit, %2 the list's name in the file.
  VANTREL_MSG(sMsgLabelEntriesTooMany, "超过%1个\"%2\"项"),
  // %1 the file's name, %2 what it holds past a limit.
  VANTREL_MSG(sMsgLabelFileRefused, "标签文件\"%1\"含有%2, 无法打开"),
  // %1 what the drawing holds past a limit.
  VANTREL_MSG(sMsgPictureDrawingRefused, "其图形含有%1"),
  // %1 the file's name, %2 what it would hold past a limit.
  VANTREL_MSG(sMsgLabelFileNotSaved, "\"%1\"将含有%2, 无法再次打开, 未保存"),
  // %1 the most cells of a sheet.
  VANTREL_MSG(sMsgSheetTooManyCells, "一张纸最多%1个标签"),
  // %1 the most characters of a page, %2 the cells of the sheet, %3 the characters of one label.
  VANTREL_MSG(sMsgPageTooMuchContent, "一页最多%1个字符, 这一页%2个标签每个约%3个字符, 请减少每页的标签数"),
  VANTREL_MSG(sMsgPrintCancelled, "打印已取消"),
  VANTREL_MSG(sMsgPrintJobRunning, "另一个打印任务正在进行, 请稍后再试"),
  // %1 the labels drawn, %2 the labels of the job.
  VANTREL_MSG(sMsgPrintProgress, "正在打印: %1 / %2"),
  VANTREL_MSG(sMsgPrintProgressCaption, "打印"),
  VANTREL_MSG(sMsgPrintProgressCancel, "取消"),
  // %1 the spool file's folder, %2 the megabytes left there.
  VANTREL_MSG(sMsgSpoolFillsDisk, "打印缓存会占满磁盘(%1, 剩余%2 MB), 打印已停止"),
};

#undef VANTREL_MSG

// Id and AnsiCodePage are handed back unchanged by LanguageId and LanguageAnsiCodePage.
struct TLanguageFile {
  const char* Code;
  const char* FileName;
  uint32_t Id;
  int AnsiCodePage;
};

// The first entry is the fallback for any unknown language code.
const TLanguageFile KLanguageFiles[] = {
  {"CHINESE", "chinese.txt", 2052, 936},  {"ENGLISH", "english.txt", 1033, 1252},
  {"PORTUGAL", "portugal.txt", 2070, 1252}, {"KOREAN", "Korean.txt", 1042, 949},
  {"TRADITIONAL", "Traditional.txt", 1028, 950}, {"GERMAN", "German.txt", 1031, 1252},
};

const TLanguageFile& LanguageFile(const QString& language)
{
  // Codes compare exactly and case-sensitively, so "english" falls back to the first entry.
  for (const TLanguageFile& f : KLanguageFiles)
    if (language == QLatin1String(f.Code)) return f;
  return KLanguageFiles[0];
}

// Guards GRecordLookups and GLookups, which every TGLang shares, including the built-in instance
// inside LangMsg.
QMutex GLookupLock;
bool GRecordLookups = false;
// A set, so a lookup repeated many times is kept once.
std::set<TGLang::TLookup> GLookups;

} // namespace

TGLang::TGLang() : xml(std::make_unique<TXmlDocument>())
{
  // Each field gets its built-in text, read from the UTF-8 literal.
  for (const TMsgKey& k : KMsgKeys)
    this->*k.Field = QString::fromUtf8(k.BuiltIn);
}

TGLang::~TGLang() = default;

QString TGLang::LanguageFileName(const QString& language)
{
  return QString::fromLatin1(LanguageFile(language).FileName);
}

uint32_t TGLang::LanguageId(const QString& language)
{
  return LanguageFile(language).Id;
}

int TGLang::LanguageAnsiCodePage(const QString& language)
{
  return LanguageFile(language).AnsiCodePage;
}

bool TGLang::LoadFile(const QString& sFileName)
{
  // The file is read into a new document first, so a failed load keeps the current document and
  // FShipped unchanged.
  auto loaded = std::make_unique<TXmlDocument>();
  // The shipped files are a few hundred kilobytes.
  constexpr qsizetype KMaxLanguageFile = qsizetype(16) << 20;
  if (!loaded->LoadFromFile(sFileName, KMaxLanguageFile)) return false;
  xml = std::move(loaded);
  // Only the file name counts, not its folder: any path ending in a shipped name such as
  // english.txt counts as shipped, and the match is case-sensitive.
  const QString name = QFileInfo(sFileName).fileName();
  FShipped = std::any_of(std::begin(KLanguageFiles), std::end(KLanguageFiles),
                         [&](const TLanguageFile& f) { return name == QLatin1String(f.FileName); });
  return true;
}

TXmlNode TGLang::FindNode(const QString& name) const
{
  // Records the section with an empty key.
  Record(name, QString());
  const TXmlNode root = xml->Root();
  return root ? root.vecFindNode(name) : TXmlNode();
}

void TGLang::UpdateMsg()
{
  // A file without the section leaves every message as it was.
  if (!FindNode(QStringLiteral("GLang"))) return;
  // A key missing from the file returns its field to the built-in text, not to the text of an
  // earlier file.
  for (const TMsgKey& k : KMsgKeys)
    this->*k.Field = Text("GLang", QString::fromLatin1(k.Key), QString::fromUtf8(k.BuiltIn));
}

QString TGLang::Text(const QString& section, const QString& key, const QString& builtIn) const
{
  // Each call records (section, key) and, through FindNode, also (section, empty key).
  Record(section, key);
  const TXmlNode node = FindNode(section);
  return node ? node.vecGetSonValue(key, builtIn) : builtIn;
}

void TGLang::UpdateList(const QString& section, const QString& listName, QStringList& items) const
{
  Record(section, listName, items.size());
  // A missing section or list leaves items untouched.
  const TXmlNode list = FindNode(section) ? FindNode(section).vecFindNode(listName) : TXmlNode();
  if (!list) return;
  QStringList lines;
  list.vecGetSonStrList("Item", lines);
  // Only the overlap is replaced: three lines for five items change the first three, and lines
  // beyond the items are dropped.
  for (qsizetype i = 0; i < std::min(lines.size(), items.size()); ++i)
    items[i] = lines[i];
}

void TGLang::Record(const QString& section, const QString& key, qsizetype items) const
{
  QMutexLocker lock(&GLookupLock);
  // Lookups are never kept while the loaded file has a name outside KLanguageFiles.
  if (GRecordLookups && FShipped)
    GLookups.insert({section, key, items});
}

void TGLang::RecordLookups(bool on)
{
  QMutexLocker lock(&GLookupLock);
  GRecordLookups = on;
}

QList<TGLang::TLookup> TGLang::TakeLookups()
{
  QMutexLocker lock(&GLookupLock);
  // Returns the lookups in the set's order and empties the set, so each call gives what was looked
  // up since the previous call.
  QList<TLookup> taken(GLookups.begin(), GLookups.end());
  GLookups.clear();
  return taken;
}

QString LangMsg(QString TGLang::*text)
{
  // Built once on first use and never loaded from a file, so it always holds the built-in texts.
  static const TGLang builtIn;
  // An empty translated text also falls back to the built-in one.
  return gLang && !(gLang->*text).isEmpty() ? gLang->*text : builtIn.*text;
}
