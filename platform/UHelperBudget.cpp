/*
 * Resets the helper budget and rounds what is left up to whole seconds, at most one run's 10.
 */
#include "platform/UHelperBudget.h"

#include <algorithm>
#include <cmath>

void THelperBudget::Reset()
{
  Refill();
  FFailed.clear();
}

int THelperBudget::NextRunSeconds() const
{
  return std::clamp(static_cast<int>(std::ceil(FLeft)), 0, KRunSeconds);
}
