/*
 * Offers a fixed list of system variables with their remarks and turns the chosen name into a
 * system-variable tag.
 */
#include "workflows/editors/UAddSysVar.h"

namespace {

const QString KSection = QStringLiteral("FmAddSysVar");

// Each pair is the tag name and its built-in remark; names go into the tag unchanged.
const std::pair<const char*, const char*> KVariables[] = {
  {"DataCnt", "打印数据笔数"}, {"DataIdx", "当前是第几笔数据"}, {"RepeatCnt", "打印份数"},
  {"PageCnt", "打印的总页数(数据笔数*打印份数"}, {"PageIdx", "当前是第几页"}, {"GUID", "随机唯一码"},
  {"FUC1", "GS1-128的功能符"},
};

} // namespace

TFmAddSysVar::TFmAddSysVar(QWidget* parent) : TFmTagPicker(KSection, parent)
{
  Model()->SetColumns({{"NAME", QString()}, {"REMARK", QString()}});
  QStringList remarks;
  for (const auto& [name, remark] : KVariables)
    remarks << QString::fromUtf8(remark);
  // A language section replaces the remarks by position; rows beyond its list stay without one.
  ReplaceByItems(remarks);
  // remarks was filled one per variable in this same order, so index i matches the row's name.
  for (size_t i = 0; i < std::size(KVariables); ++i)
    Model()->Append({{"NAME", QString::fromLatin1(KVariables[i].first)}, {"REMARK", remarks[static_cast<int>(i)]}});
  UpdateMsg();
}

QString TFmAddSysVar::Result() const
{
  // Choosing "PageIdx" gives "[#<PageIdx>#]".
  return QStringLiteral("[#<") + Chosen("NAME") + QStringLiteral(">#]");
}

void TFmAddSysVar::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("选择系统变量"), "Caption", "OK", "Cancel");
  // Each caption falls back to its built-in text when Text finds none.
  Model()->SetCaption("NAME", Text("Name", QStringLiteral("变量名称")));
  Model()->SetCaption("REMARK", Text("Remark", QStringLiteral("变量说明")));
}

void SelectSysVarTag(bool& Cancelled, QString& Result, QWidget* parent)
{
  TFmAddSysVar picker(parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
