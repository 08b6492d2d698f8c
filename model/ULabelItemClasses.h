#pragma once

#include <QString>
#include <functional>
#include <memory>

class TLabelItem;
class TLabelPrint;

// The element classes register here at start-up, so that the document creates elements by the class
// names stored in label files, snapshots and the clipboard without depending on their units.
using TLabelItemCreator = std::function<std::unique_ptr<TLabelItem>(TLabelPrint* owner)>;

void RegisterLabelItemClass(const QString& className, TLabelItemCreator creator);
// No element for a class name that nothing registered.
std::unique_ptr<TLabelItem> CreateLabelItem(const QString& className, TLabelPrint* owner);
bool IsLabelItemClass(const QString& className);
