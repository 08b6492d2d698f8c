/*
 * Looks up a label's serial numbers by name, builds their printed text, and advances, checks and
 * restores their current values. Only serials whose tag appears in the label's texts, as found
 * through IsUseSN and AnyTagText, take part in stepping and end checks. Saving, loading and
 * resetting touch all serials.
 */
#include "model/ULabelPrint.h"

#include <algorithm>
#include <limits>

#include "model/ULabelSN.h"
#include "platform/UError.h"

TLabelSN* TLabelPrint::FindSN(const QString& SNName) const
{
  for (const auto& sn : FSNs)
    if (sn->Name == SNName)
      return sn.get();
  return nullptr;
}

std::vector<TLabelSN*> TLabelPrint::UsedSNs() const
{
  std::vector<TLabelSN*> used;
  for (const auto& sn : FSNs)
    if (IsUseSN(sn->Name))
      used.push_back(sn.get());
  return used;
}

QString TLabelPrint::GetSNValue(const QString& SNName) const
{
  const TLabelSN* sn = FindSN(SNName);
  // An unknown name gives empty text rather than an error, unlike SetSNCur.
  return sn ? sn->Prefix + sn->PaddedCur() + sn->Suffix : QString();
}

QString TLabelPrint::GetSNCur(const QString& SNName) const
{
  const TLabelSN* sn = FindSN(SNName);
  return sn ? sn->PaddedCur() : QString();
}

void TLabelPrint::SetSNCur(const QString& SNName, const QString& sCur)
{
  TLabelSN* sn = FindSN(SNName);
  if (!sn)
    throw EVantrelError(QStringLiteral("无此序列号"));
  if (!sn->CheckSNValue(sCur))
    throw EVantrelError(QStringLiteral("序列号的值不符合规范"));
  // Stored as given once CheckSNValue accepts it; padding is added only when the value is read
  // through PaddedCur.
  sn->ValueCur = sCur;
}

bool TLabelPrint::IsUseSN(const QString& SNName) const
{
  const QString tag = QStringLiteral("[#&") + SNName + QStringLiteral("&#]");
  return AnyTagText([&tag](const QString& s) { return s.contains(tag); });
}

bool TLabelPrint::IsUseSNAny() const
{
  return std::any_of(FSNs.begin(), FSNs.end(), [this](const auto& sn) { return IsUseSN(sn->Name); });
}

void TLabelPrint::NextSN(bool& IsEnd, int nCnt)
{
  const std::vector<TLabelSN*> used = UsedSNs();
  // If any used serial is already at its end, none is advanced. Otherwise all advance by nCnt, and
  // IsEnd then reports whether any has reached its end.
  IsEnd = std::any_of(used.begin(), used.end(), [](const TLabelSN* sn) { return sn->IsEnd(); });
  if (IsEnd)
    return;
  for (TLabelSN* sn : used)
    sn->NextValue(nCnt);
  IsEnd = std::any_of(used.begin(), used.end(), [](const TLabelSN* sn) { return sn->IsEnd(); });
}

bool TLabelPrint::IsSNOver()
{
  bool over = false;
  for (TLabelSN* sn : UsedSNs()) {
    if (!sn->IsPastLast())
      continue;
    // ActionEnd 1 restarts from ValueFirst and 0 reports over; any other value does neither.
    if (sn->ActionEnd == 1)
      sn->ValueCur = sn->ValueFirst;
    else if (sn->ActionEnd == 0)
      over = true;
  }
  return over;
}

uint64_t TLabelPrint::SNGetLeftMin() const
{
  constexpr uint64_t KRestarting = std::numeric_limits<int64_t>::max();
  const std::vector<TLabelSN*> used = UsedSNs();
  if (used.empty())
    return 0;
  uint64_t least = std::numeric_limits<uint64_t>::max();
  for (const TLabelSN* sn : used) {
    // A restarting serial counts as the largest int64 value, so it never limits the result unless
    // every used serial restarts. Example: counts 40 and 7 plus one restarting serial give 7.
    const uint64_t left = sn->ActionEnd == 1
                            ? KRestarting
                            : SNLeftCount(sn->ValueCur, sn->Alphabet(), sn->SNLen, sn->ValueStep, sn->LastJump4);
    least = std::min(least, left);
  }
  return least;
}

void TLabelPrint::SaveSNs()
{
  for (const auto& sn : FSNs)
    sn->SaveCur();
}

void TLabelPrint::LoadSNs()
{
  for (const auto& sn : FSNs)
    sn->LoadCur();
}

void TLabelPrint::ResetAllSNCur()
{
  for (const auto& sn : FSNs)
    sn->ValueCur = sn->ValueFirst;
}
