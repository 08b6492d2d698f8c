/*
 * Times how fast a label document expands a template of ten mixed tags into text. Before the loop
 * the document gets a one-row data table with two fields, two parameters, one serial number and a
 * checksum expression that reads a parameter. Each iteration is one whole expansion of the
 * template and counts as one item.
 */
#include <benchmark/benchmark.h>

#include "formats/UDataTable.h"
#include "model/UDateFormat.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"

namespace {

// A label template with ten tags of mixed kinds, as a busy production label holds them.
const QString KTemplate = QStringLiteral(
  "[#{0X1D}#]LOT [#@yymmdd@#]-[#%line%#] SN [#&sn&#] [#(field1)#]/[#(field2,B,2)#] "
  "[#<DataIdx>#] [#<GUID>#] [#A01A#][#%gtin,0,13%#][#?chk?#]");

void BM_GetTextValue(benchmark::State& state)
{
  // Pins the clock to one fixed moment so that every iteration formats the same time.
  SetDateClock([] { return QDateTime(QDate(2026, 3, 7), QTime(10, 0)); });
  TDataTable table;
  table.Append();
  table.SetFieldText("field1", "Customer A");
  table.SetFieldText("field2", "ORDER-2026-0042");
  table.Post();
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.Paras().push_back(std::make_unique<TLabelPara>("line", "L3", 0));
  doc.Paras().push_back(std::make_unique<TLabelPara>("gtin", "6291041500213", 1));
  doc.SNs().push_back(std::make_unique<TLabelSN>("sn"));
  auto exp = std::make_unique<TLabelExp>();
  exp->Name = "chk";
  exp->CacuAction = "CheckSum_Mod10";
  exp->ParaA = "[#%gtin,0,12%#]";
  doc.ExpItems().push_back(std::move(exp));

  for (auto _ : state)
    benchmark::DoNotOptimize(doc.GetTextValue(KTemplate, true));
  state.SetItemsProcessed(state.iterations());
  // Clears the pinned clock before returning, so it does not outlast this benchmark.
  SetDateClock(nullptr);
}
BENCHMARK(BM_GetTextValue);

} // namespace
