/*
 * Runs the property panel of inverted blocks, which is only the shared position group with its
 * lock and captions.
 */
#include "designer/UFmConvertProp.h"

namespace {

const QString KSection = QStringLiteral("PropertyReverse");

} // namespace

TFmConvertProp::TFmConvertProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmConvertProp");
  BuildPositionGroup({TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show});
}

void TFmConvertProp::ShowValues()
{
  ShowPosition();
}

void TFmConvertProp::ApplyLock(bool locked)
{
  LockPosition(locked);
}

void TFmConvertProp::UpdateMsg()
{
  if (HasSection(KSection))
    UpdatePositionMsg(KSection);
}
