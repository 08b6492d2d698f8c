/*
 * A registry of element creators keyed by class name, guarded by one mutex. Registering inserts a
 * creator or replaces the existing one.
 */
#include "model/ULabelItemClasses.h"

#include <QHash>
#include <QMutex>

#include "model/ULabelItem.h"

namespace {

QMutex gClassesLock;

QHash<QString, TLabelItemCreator>& Classes()
{
  static QHash<QString, TLabelItemCreator> classes;
  return classes;
}

} // namespace

void RegisterLabelItemClass(const QString& className, TLabelItemCreator creator)
{
  QMutexLocker lock(&gClassesLock);
  Classes().insert(className, std::move(creator));
}

std::unique_ptr<TLabelItem> CreateLabelItem(const QString& className, TLabelPrint* owner)
{
  TLabelItemCreator creator;
  {
    QMutexLocker lock(&gClassesLock);
    // The creator is copied out under the lock and called after releasing it, so it may itself use
    // the registry.
    creator = Classes().value(className);
  }
  return creator ? creator(owner) : nullptr;
}

bool IsLabelItemClass(const QString& className)
{
  QMutexLocker lock(&gClassesLock);
  return Classes().contains(className);
}
