#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/ULabelPrint.h"
#include "platform/UError.h"

class TLabelPrint;
class TLabelSN;
class TServiceJsonValue;

// The texts of the print service, the built-in Simplified Chinese ones until a language file applies.
struct TPrintServerTexts {
  QString sMsgPort1000{QStringLiteral("端口号不能小于1000")};
  QString sMsgSNCannotEmpty{QStringLiteral("序列号不能为空")};
  QString sMsgSNError{QStringLiteral("序列号存在不合法字符")};
  QString sMsgSNOver{QStringLiteral("序列号超出范围")};
  QString sMsgSNTooLong{QStringLiteral("序列号长度太长")};
  QString sMsgFile{QStringLiteral("文件")};
  QString sMsgNotExist{QStringLiteral("不存在")};
  QString sMsgSN{QStringLiteral("序列号")};
  QString sMsgClient{QStringLiteral("客户端")};
  QString sMsgConnected{QStringLiteral("连接")};
  QString sMsgDisConnected{QStringLiteral("断开")};
  QString sMsgRecv{QStringLiteral("收到")};
  QString sMsgFormatError{QStringLiteral("数据格式不正确")};
  QString sMsgFileNameEmpty{QStringLiteral("FILE_NAME为空")};
  QString sMsgStartPrint{QStringLiteral("开始打印")};
  QString sMsgPrintCompleted{QStringLiteral("打印完成")};
  QString sMsgParaGroupNotArray{QStringLiteral("PARA_GROUP必须是数组")};
  // Followed by the names of the request's files printed before the one that failed.
  QString sMsgPrintedBefore{QStringLiteral("此前已打印的文件: ")};
  // %1 is the member's name.
  QString sMsgCountInvalid{QStringLiteral("%1必须是不小于1的整数")};
  // Log lines; %1 is the peer, the failure, the number of members or log lines left out or the line's
  // length.
  QString sMsgRefused{QStringLiteral("连接过多, 拒绝客户端 %1")};
  QString sMsgNoThread{QStringLiteral("无法为连接创建线程: %1")};
  QString sMsgMoreMembers{QStringLiteral("... 另有%1个成员")};
  QString sMsgLineCut{QStringLiteral("... (共%1个字符)")};
  QString sMsgLogLinesLeftOut{QStringLiteral("... (连接过于频繁, 略去%1行日志)")};
};

// The work of one print-service request on the user-interface thread: the request text in, the
// reply ("OK," or "NG," and a text) out. Every label file is loaded into a document with a data
// table and an SQL connection of its own, so the designer's document, data table and connection
// never change.
class TPrintServerRequest {
public:
  using TLogger = std::function<void(const QString&)>;

  TPrintServerRequest(const TPrintServerTexts& texts, TLogger log) : FTexts(texts), FLog(std::move(log)) {}

  QString Execute(const QString& text, const QString& peer);

  // Raises the first failing rule's message for a new current value of a serial number.
  static void CheckSNValue(const TPrintServerTexts& texts, const TLabelSN& aLabelSN, const QString& ValueCur);
  // ";"-separated names: empty pieces kept, except an empty last one.
  static QStringList SplitFileNames(const QString& fileNames);
  // A decimal with "." in any locale, to millimetres; unreadable gives nothing.
  static std::optional<double> ReadDecimal(const QString& text);

private:
  QString Fail(const QString& message);
  QString Run(const TServiceJsonValue& request);
  QString ResolveFile(const QString& name, const QString& fileNames) const;
  EVantrelError NotExist(const QString& fileNames) const;
  // Nothing when the label printed; else the reply of a member that ends the request.
  std::optional<QString> ProcessFile(const QString& path, const QByteArray& bytes, const TServiceJsonValue& request);
  std::optional<QString> ApplyMember(TLabelPrint& doc, const QString& path, const QString& name,
                                     const TServiceJsonValue& value);
  QString SNReply(TLabelPrint& doc, const QString& name) const;
  TLabelSN& FindSN(TLabelPrint& doc, const QString& name) const;
  void ApplySize(TLabelPrint& doc, const QString& name, const QString& text) const;
  void PrintLabel(TLabelPrint& doc);
  // The whole number of at least 1 and at most max that a count member holds; raises naming it otherwise.
  int64_t ReadCount(const QString& name, const QString& text, int64_t max) const;

  const TPrintServerTexts& FTexts;
  TLogger FLog;
  int FCopies{1};
  int64_t FRecords{1};
  std::optional<TParaRecords> FParaGroup;
  // Labels the request's files sent, and whether some file sent fewer than it was asked for.
  uint64_t FLabelsSent{0};
  bool FFewerLabels{false};
};
