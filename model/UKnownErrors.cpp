/*
 * Turns a caught exception into the text the user sees: recognised failures come back unlogged
 * with a fixed text or their own message, and every other one is logged with its plain message.
 */
#include "model/UKnownErrors.h"

namespace {

QString MessageOf(const std::exception& E)
{
  if (const auto* v = dynamic_cast<const EVantrelError*>(&E)) return v->Message();
  return QString::fromLocal8Bit(E.what());
}

} // namespace

QString KnownErrorMessage(const std::exception& E, bool& logIt)
{
  logIt = false;
  if (const auto* s = dynamic_cast<const ESocketError*>(&E))
    return s->HostNotFound ? QStringLiteral("服务器无法访问") : s->Message();
  if (const auto* h = dynamic_cast<const EHttpError*>(&E)) return h->Message();
  // A serial error other than a failed open falls through to the logged case, as does any database
  // error of another kind.
  if (const auto* p = dynamic_cast<const ESerialPortError*>(&E); p && p->OpenFailed)
    return QStringLiteral("打开串口失败");
  if (const auto* d = dynamic_cast<const EDatabaseError*>(&E)) {
    if (d->IsUpdateConflict) return QStringLiteral("数据保存失败，其它用户已经更改了数据! 请刷新后再试！");
    if (d->Error.nativeErrorCode() == QLatin1String(KFirebirdForeignKeyViolation))
      return QStringLiteral("该记录已被使用，无法删除！");
  }
  logIt = true;
  return MessageOf(E);
}
