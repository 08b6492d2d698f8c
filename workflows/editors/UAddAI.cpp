/*
 * Builds the fixed list of GS1 application identifiers that the AI picker offers and turns the
 * chosen row into a tag. BuildRows gathers its rows, in order, from KFixed, the measure runs of
 * KMeasures expanded to one row per identifier, KMiddle, generated rows for 7030 to 7039, KLast
 * and generated rows for 91 to 99, all through MakeRow. MakeRow makes sample data from the format
 * when a definition gives none. Rows builds the list once and shares it; the constructor loads it
 * into the picker's model, and Result joins the identifier, its sample and, when flagged, the FUC1
 * tag.
 */
#include "workflows/editors/UAddAI.h"

#include <QRegularExpression>
#include <algorithm>
#include <QTableView>

namespace {

// Sample data: the digits 1, 2, ... 9, 0, 1 ... up to the longest data the format allows.
QString CountingDigits(int length)
{
  // Digit i is i modulo 10, so a length of 12 gives "123456789012"; zero or a negative length
  // gives "".
  QString digits;
  for (int i = 1; i <= length; ++i)
    digits += QChar(u'0' + i % 10);
  return digits;
}

int DataLength(const QString& format)
{
  int length = 0;
  // The first part is the identifier itself and is skipped by starting at 1; a format without '+',
  // such as "", gives 0.
  const QStringList parts = format.split(QLatin1Char('+'));
  // Trailing spaces are allowed because splitting "n4 + n3" on '+' leaves parts like " n3 ".
  static const QRegularExpression size(QStringLiteral("(\\d+)\\s*$"));
  for (qsizetype i = 1; i < parts.size(); ++i) {
    // Only the last number of a part counts: "n4 + n3 + an..27" gives 3 + 27 = 30, and "n6..12"
    // counts as 12. A part without a trailing number adds nothing.
    const QRegularExpressionMatch m = size.match(parts[i]);
    if (m.hasMatch())
      length += m.captured(1).toInt();
  }
  return length;
}

// One identifier definition; every string must outlive MakeRow, which copies them.
struct TAiDef {
  const char* AI;
  const char* Remark;
  const char* Fmt;
  // When true, the row's FUC1 column reads "FUC1" and Result appends the FUC1 tag after the
  // sample.
  bool Fuc1;
  // nullptr means the sample is made from the format's data length.
  const char* Demo;
  const char* RemarkE;
};

// Shared sample for the date identifiers in KFixed and KMiddle.
const char* const KDate = "250207";

// Rows appear in the picker in table order; entries with an empty format rely on their Demo value,
// since their data length is 0.
const TAiDef KFixed[] = {
  {"00", "系列货运包装箱代码SSCC", "n2 + n18", false, nullptr, "SSCC"},
  {"01", "全球贸易项目代码GTIN", "n2 + n14", false, "00000123000017", "GTIN"},
  {"02", "物流单元内贸易项目的GTIN", "n2 + n14", false, nullptr, "CONTENT"},
  {"10", "批号", "n2 + an..20", true, "ABC123", "BATCH/LOT"},
  {"11", "生产日期(YYMMDD)", "n2 + n6", false, KDate, "PROD DATE"},
  {"12", "付款截止日期(YYMMDD)", "n2 + n6", false, KDate, "DUE DATE"},
  {"13", "包装日期(YYMMDD)", "n2 + n6", false, KDate, "PACK DATE"},
  {"15", "保质期(YYMMDD)", "n2 + n6", false, KDate, "BEST BEFORE"},
  {"16", "销售截止日期(YYMMDD)", "n2 + n6", false, KDate, "SELL BY"},
  {"17", "有效期(YYMMDD)", "n2 + n6", false, KDate, "USE BY OR EXPIRY"},
  {"20", "产品变体", "n2 + n2", false, nullptr, "VARIANT"},
  {"21", "系列号", "n2 + an..20", true, nullptr, "SERIAL"},
  {"22", "消费品变体", "n2 + an..20", true, nullptr, "CPV"},
  {"23", "批号(过渡使用)", "", false, "1", ""},
  {"240", "附加产品标识", "n3 + an..30", true, nullptr, "ADDITIONAL ID"},
  {"241", "客户方代码", "n3 + an..30", true, nullptr, "CUST. PART No."},
  {"242", "定制产品代码", "n3 + n..6", true, nullptr, "MTO VARIANT"},
  {"243", "包装组件代码", "n3 + an..20", true, nullptr, "PCN"},
  {"250", "二级系列号", "n3 + an..30", true, nullptr, "SECONDARY SERIAL"},
  {"251", "源实体参考代码", "n3 + an..30", true, nullptr, "REF. TO SOURCE"},
  {"253", "全球文件类型代码GDTI", "n3 + n13 + an..17", true, nullptr, "GDTI"},
  {"254", "GLN扩展部分代码", "n3 + an..20", true, nullptr, "GLN EXTENSION COMPONENT"},
  {"255", "全球优惠券代码GCN", "n3 + n13 + n..12", true, nullptr, "GCN"},
  {"30", "可变数量", "n2 + n..8", true, nullptr, "VAR. COUNT"},
};

// Measures: one row per AI of a run, all "n4 + n6".
struct TAiRun {
  // The first identifier of the run; title i becomes First + i followed by "n", so the 310 run
  // gives 310n to 316n.
  int First;
  // Each pair is the Chinese remark, then the English one.
  std::vector<std::pair<const char*, const char*>> Titles;
};

// Every run yields a "n4 + n6" row per title, each with the six-digit sample "123456".
const TAiRun KMeasures[] = {
  {310, {{"净重(千克)", "NET WEIGHT (kg)"}, {"长度(米)", "LENGTH (m)"}, {"宽度(米)", "WIDTH (m)"},
         {"深度(米)", "DEPTH (m)"}, {"面积(平方米)", "AREA (m2)"}, {"净体积(升)", "NET VOLUME (l)"},
         {"净体积(立方米)", "NET VOLUME (m3)"}}},
  {320, {{"净重(磅)", "NET WEIGHT (lb)"}, {"长度(英寸)", "LENGTH (i)"}, {"长度(英尺)", "LENGTH (f)"},
         {"长度(码)", "LENGTH (y)"}, {"宽度(英寸)", "WIDTH (i)"}, {"宽度(英尺)", "WIDTH (f)"},
         {"宽度(码)", "WIDTH (y)"}, {"深度(英寸)", "DEPTH (i)"}, {"深度(英尺)", "DEPTH (f)"},
         {"深度(码)", "DEPTH (y)"}}},
  {330, {{"毛重(千克)", "GROSS WEIGHT (kg)"}, {"物流长度(米)", "LENGTH (m), log"}, {"物流宽度(米)", "WIDTH (m), log"},
         {"物流深度(米)", "DEPTH (m), log"}, {"物流面积(平方米)", "AREA (m2), log"}, {"物流体积(升)", "VOLUME (l), log"},
         {"物流体积(立方米)", "VOLUME (m3), log"}, {"千克每平方米", "KG PER m2"}}},
  {340, {{"毛重(磅)", "GROSS WEIGHT (lb)"}, {"物流长度(英寸)", "LENGTH (i), log"}, {"物流长度(英尺)", "LENGTH (f), log"},
         {"物流长度(码)", "LENGTH (y), log"}, {"物流宽度(英寸)", "WIDTH (i), log"}, {"物流宽度(英尺)", "WIDTH (f), log"},
         {"物流宽度(码)", "WIDTH (y), log"}, {"物流深度(英寸)", "DEPTH (i), log"}, {"物流深度(英尺)", "DEPTH (f), log"},
         {"物流深度(码)", "DEPTH (y), log"}}},
  {350, {{"面积(平方英寸)", "AREA (i2)"}, {"面积(平方英尺)", "AREA (f2)"}, {"面积(平方码)", "AREA (y2)"},
         {"物流面积(平方英寸)", "AREA (i2), log"}, {"物流面积(平方英尺)", "AREA (f2), log"},
         {"物流面积(平方码)", "AREA (y2), log"}, {"净重(金衡盎司)", "NET WEIGHT (t)"},
         {"净体积(盎司)", "NET VOLUME (oz)"}}},
  {360, {{"净体积(夸脱)", "NET VOLUME (q)"}, {"净体积(加仑)", "NET VOLUME (g)"}, {"物流体积(夸脱)", "VOLUME (q), log"},
         {"物流体积(加仑)", "VOLUME (g), log"}, {"体积(立方英寸)", "VOLUME (i3)"}, {"体积(立方英尺)", "VOLUME (f3)"},
         {"体积(立方码)", "VOLUME (y3)"}, {"物流体积(立方英寸)", "VOLUME (i3), log"},
         {"物流体积(立方英尺)", "VOLUME (f3), log"}, {"物流体积(立方码)", "VOLUME (y3), log"}}},
};

// Placed after the measure runs and before the generated 7030 to 7039 rows.
const TAiDef KMiddle[] = {
  {"37", "物流单元内贸易项目的数量", "n2 + n..8", true, nullptr, "COUNT"},
  {"390n", "应付款金额(单一货币)", "n4 + n..15", true, nullptr, "AMOUNT"},
  {"391n", "应付款金额(含ISO货币代码)", "n4 + n3 + n..15", true, nullptr, "AMOUNT"},
  {"392n", "应付款金额(单一货币区,变量贸易项目)", "n4 + n..15", true, nullptr, "PRICE"},
  {"393n", "应付款金额(含ISO货币代码,变量贸易项目)", "n4 + n3 + n..15", true, nullptr, "PRICE"},
  {"394n", "优惠券折扣百分比", "n4 + n4", false, nullptr, "PRCNT OFF"},
  {"400", "客户订单号", "n3 + an..30", true, nullptr, "ORDER NUMBER"},
  {"401", "全球托运标识代码GINC", "n3 + an..30", true, nullptr, "GINC"},
  {"402", "全球装运标识代码GSIN", "n3 + n17", true, nullptr, "GSIN"},
  {"403", "路径代码", "n3 + an..30", true, nullptr, "ROUTE"},
  {"410", "交货地全球位置码", "n3 + n13", false, nullptr, "SHIP TO LOC"},
  {"411", "受票方全球位置码", "n3 + n13", false, nullptr, "BILL TO"},
  {"412", "供货方全球位置码", "n3 + n13", false, nullptr, "PURCHASE FROM"},
  {"413", "最终目的地全球位置码", "n3 + n13", false, nullptr, "SHIP FOR LOC"},
  {"414", "物理位置的全球位置码", "n3 + n13", false, nullptr, "LOC No."},
  {"415", "开票方全球位置码", "n3 + n13", false, nullptr, "PAY TO"},
  {"420", "同一邮政区域内交货地的邮政编码", "n3 + an..20", true, nullptr, "SHIP TO POST"},
  {"421", "含ISO国家代码的交货地邮政编码", "n3 + n3 + an..9", true, nullptr, "SHIP TO POST"},
  {"422", "原产国", "n3 + n3", true, nullptr, "ORIGIN"},
  {"423", "初始加工国家", "n3 + n3 + n..12", true, nullptr, "COUNTRY - INITIAL PROCESS."},
  {"424", "加工国家", "n3 + n3", true, nullptr, "COUNTRY - PROCESS."},
  {"425", "拆分国家", "n3 + n3 + n..12", true, nullptr, "COUNTRY - DISASSEMBLY"},
  {"426", "全程加工国家", "n3 + n3", true, "840", "COUNTRY - FULL PROCESS"},
  {"427", "原产国行政区划", "", false, "WA", "ORIGIN SUBDIVISION"},
  {"7001", "北约物资代码", "n4 + n13", true, nullptr, "NSN"},
  {"7002", "UN/ECE胴体肉与分割产品分类", "n4 + an..30", true, nullptr, "MEAT CUT"},
  {"7003", "有效日期与时间", "n4 + n10", true, nullptr, "EXPIRY TIME"},
  {"7004", "活性效力", "n4 + n..4", false, nullptr, "ACTIVE POTENCY"},
  {"7005", "捕获区域", "n4 + an..12", false, nullptr, "CATCH AREA"},
  {"7006", "首次冷冻日期(YYMMDD)", "n4 + n6", false, KDate, "FIRST FREEZE DATE"},
  {"7007", "收获日期", "n4 + n6..12", false, KDate, "HARVEST DATE"},
  {"7008", "水产品种类", "n4 + an..3", false, nullptr, "AQUATIC SPECIES"},
  {"7009", "捕捞渔具类型", "n4 + an..10", false, nullptr, "FISHING GEAR TYPE"},
  {"7010", "生产方法", "n4 + an..2", false, nullptr, "PROD METHOD"},
};

// Placed after the 7030 to 7039 rows and before the generated 91 to 99 rows.
const TAiDef KLast[] = {
  {"710", "国家医疗补偿编码(德国PZN)", "n3 + an..20", false, nullptr, "NHRN PZN"},
  {"711", "国家医疗补偿编码(法国CIP)", "n3 + an..20", false, nullptr, "NHRN CIP"},
  {"712", "国家医疗补偿编码(西班牙CN)", "n3 + an..20", false, nullptr, "NHRN CN"},
  {"713", "国家医疗补偿编码(巴西DRN)", "n3 + an..20", false, nullptr, "NHRN DRN"},
  {"8001", "卷状产品", "n4 + n14", true, nullptr, "DIMENSIONS"},
  {"8002", "蜂窝移动电话标识符", "n4 + an..20", true, nullptr, "CMT No."},
  {"8003", "全球可回收资产标识符GRAI", "n4 + n14 + an..16", true, nullptr, "GRAI"},
  {"8004", "全球单个资产标识符GIAI", "n4 + an..30", true, nullptr, "GIAI"},
  {"8005", "单价", "n4 + n6", true, nullptr, "PRICE PER UNIT"},
  {"8006", "贸易项目组件标识符ITIP", "n4 + n14 + n2 + n2", true, nullptr, "ITIP"},
  {"8007", "国际银行账号IBAN", "n4 + an..34", true, nullptr, "IBAN"},
  {"8008", "产品生产日期与时间", "n4 + n8 + n..4", true, nullptr, "PROD TIME"},
  {"8010", "组件/部件标识符CPID", "n4 + an..30", false, nullptr, "CPID"},
  {"8011", "组件/部件标识符系列号", "n4 + n..12", false, nullptr, "CPID SERIAL"},
  {"8012", "软件版本", "n4 + an..20", false, nullptr, "VERSION"},
  {"8017", "全球服务关系代码(服务提供方)", "n4 + n18", false, nullptr, "GSRN - PROVIDER"},
  {"8018", "全球服务关系代码(服务接受方)", "n4 + n18", true, nullptr, "GSRN - RECIPIENT"},
  {"8019", "服务关系事项代码", "n4 + n..10", false, nullptr, "SRIN"},
  {"8020", "付款单代码", "n4 + an..25", true, nullptr, "REF No."},
  {"8100", "优惠券扩展代码(NSC+报价代码)", "n4 + n6", true, nullptr, "-"},
  {"8101", "优惠券扩展代码(NSC+报价代码+截止日期)", "n4 + n10", true, nullptr, "-"},
  {"8102", "优惠券扩展代码(NSC)", "n4 + n2", true, nullptr, "-"},
  {"8110", "北美优惠券代码", "n4 + an..70", true, nullptr, "-"},
  {"8111", "忠诚积分", "n4 + n4", false, nullptr, "POINTS"},
  {"8200", "产品URL", "n4 + an..70", false, nullptr, "PRODUCT URL"},
  {"90", "贸易伙伴之间相互约定的信息", "n2 + an..30", true, nullptr, "INTERNAL"},
  {"9012K", "", "", false, "1", ""},
  {"9012Q", "", "", false, "1", ""},
};

TAiRow MakeRow(const TAiDef& d)
{
  // Remark and Fmt are read as UTF-8, since remarks hold Chinese text; AI, Demo and RemarkE are
  // read as Latin-1.
  const QString format = QString::fromUtf8(d.Fmt);
  // For "10" with "n2 + an..20" and no Demo the sample would be 20 counting digits; here "ABC123"
  // is used instead. The FUC1 field is "FUC1" or empty, which Result tests.
  return {QString::fromLatin1(d.AI), QString::fromUtf8(d.Remark), format,
          d.Fuc1 ? QStringLiteral("FUC1") : QString(),
          d.Demo ? QString::fromLatin1(d.Demo) : CountingDigits(DataLength(format)), QString::fromLatin1(d.RemarkE)};
}

std::vector<TAiRow> BuildRows()
{
  std::vector<TAiRow> rows;
  for (const TAiDef& d : KFixed)
    rows.push_back(MakeRow(d));
  for (const TAiRun& run : KMeasures)
    for (size_t i = 0; i < run.Titles.size(); ++i) {
      // Built per title, e.g. 320 + 3 gives "323n"; the byte array lives until the end of the
      // iteration, after MakeRow has copied it.
      const QByteArray ai = QByteArray::number(run.First + static_cast<int>(i)) + "n";
      // The same pointer rule holds for the titles, which live in the static KMeasures.
      rows.push_back(MakeRow({ai.constData(), run.Titles[i].first, "n4 + n6", false, nullptr, run.Titles[i].second}));
    }
  for (const TAiDef& d : KMiddle)
    rows.push_back(MakeRow(d));
  // Processor approval numbers with their country, 7030 to 7039.
  for (int i = 0; i <= 9; ++i) {
    // 7030 + i gives 7030 to 7039.
    const QByteArray ai = QByteArray::number(7030 + i);
    // i = 3 gives "PROCESSOR # 3" for 7033.
    const QByteArray english = "PROCESSOR # " + QByteArray::number(i);
    // "n4 + n3 + an..27" makes a 30-digit sample.
    rows.push_back(MakeRow({ai.constData(), "含ISO国家代码的加工者批准号码", "n4 + n3 + an..27", true, nullptr,
                            english.constData()}));
  }
  for (const TAiDef& d : KLast)
    rows.push_back(MakeRow(d));
  // Each of 91 to 99 has "n2 + an..90", so its sample is 90 digits long.
  for (int i = 91; i <= 99; ++i) {
    const QByteArray ai = QByteArray::number(i);
    rows.push_back(MakeRow({ai.constData(), "公司内部信息", "n2 + an..90", true, nullptr, "INTERNAL"}));
  }
  return rows;
}

} // namespace

// A function-local static, built once on first call and shared by every picker.
const std::vector<TAiRow>& TFmAddAI::Rows()
{
  static const std::vector<TAiRow> rows = BuildRows();
  return rows;
}

TFmAddAI::TFmAddAI(QWidget* parent) : TFmTagPicker(QStringLiteral("FmAddAI"), parent)
{
  // Column keys double as captions; the order AI, REMARK, FMT, DEMO, FUC1, REMARK_E makes DEMO
  // column 3.
  Model()->SetColumns({{"AI", "AI"}, {"REMARK", "REMARK"}, {"FMT", "FMT"}, {"DEMO", "DEMO"}, {"FUC1", "FUC1"},
                       {"REMARK_E", "REMARK_E"}});
  for (const TAiRow& r : Rows())
    Model()->Append({{"AI", r.AI}, {"REMARK", r.REMARK}, {"FMT", r.FMT}, {"DEMO", r.DEMO}, {"FUC1", r.FUC1},
                     {"REMARK_E", r.REMARK_E}});
  Grid()->resizeColumnsToContents();
  // Samples run to 90 digits and would push FUC1 out of view: their column shows about 20 and the
  // cell's hint the whole sample.
  const int demo = 3;
  // The width of 22 zeros in the grid's font; std::min keeps columns that were already narrower as
  // they are.
  const int digits = Grid()->fontMetrics().horizontalAdvance(QString(22, QLatin1Char('0')));
  Grid()->setColumnWidth(demo, std::min(Grid()->columnWidth(demo), digits));
  // Passes the built-in caption text.
  UpdateFrameMsg(QStringLiteral("选择AI"));
  resize(900, 520);
}

QString TFmAddAI::Result() const
{
  // With no current row the result is empty.
  if (CurrentRow() < 0)
    return QString();
  // For "01" with sample "00000123000017" this gives "[#A01A#]00000123000017".
  QString tag = QStringLiteral("[#A") + Chosen("AI") + QStringLiteral("A#]") + Chosen("DEMO");
  // For "10" the result becomes "[#A10A#]ABC123[#<FUC1>#]".
  if (Chosen("FUC1") == QLatin1String("FUC1"))
    tag += QStringLiteral("[#<FUC1>#]");
  return tag;
}

void SelectGs1AiTag(bool& Cancelled, QString& Result, QWidget* parent)
{
  // The picker lives only for this call; TFmTagPicker::Run receives the caller's out-parameters.
  TFmAddAI picker(parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
