// Inputs made to be slow: each must take time linear in its size.
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <iconv.h>

#include "barcode/UCodePage.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/UTextWrap.h"
#include "platform/UError.h"
#include "tests/common/HostileInputs.h"
#include "workflows/service/UPrintServerJson.h"

namespace {

// A print-service request of about 1 MiB and 95,000 members.
void BM_ParseRequestOfManyMembers(benchmark::State& state)
{
  const QString request = QString::fromUtf8(hostile::RequestOfManyMembers());
  for (auto _ : state)
    benchmark::DoNotOptimize(TServiceJsonValue::Parse(request));
  state.SetBytesProcessed(state.iterations() * request.size());
}
BENCHMARK(BM_ParseRequestOfManyMembers)->Unit(benchmark::kMillisecond);

// 20,000 parameter tags, each beside an opener whose closer lies past a line break.
void BM_ExpandManyTags(benchmark::State& state)
{
  const QString text = QString::fromUtf8(hostile::TextOfManyTags(20000));
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  for (int i = 0; i < 100; ++i)
    doc.Paras().push_back(std::make_unique<TLabelPara>(QStringLiteral("p%1").arg(i), QString::number(i), i));
  for (auto _ : state)
    benchmark::DoNotOptimize(doc.GetTextValue(text, false));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ExpandManyTags)->Unit(benchmark::kMillisecond);

// A million characters in a code page that lacks them (each becomes '?') and in one that holds them,
// beside the peer: glibc's iconv converting the held million in one call, as its users call it.
void BM_CodePage(benchmark::State& state)
{
  const QString text = QString::fromUtf8("中").repeated(1 << 20);
  const int codePage = static_cast<int>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(TCodePage::FromUnicode(text, codePage));
  state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_CodePage)->Arg(1251)->Arg(936)->Unit(benchmark::kMillisecond);

void BM_CodePagePeerIconv(benchmark::State& state)
{
  QByteArray in = QString::fromUtf8("中").repeated(1 << 20).toUtf8();
  QByteArray out(in.size(), '\0');
  const iconv_t cd = iconv_open("CP936", "UTF-8");
  for (auto _ : state) {
    char* src = in.data();
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(iconv(cd, &src, &srcLeft, &dst, &dstLeft));
  }
  iconv_close(cd);
  state.SetItemsProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_CodePagePeerIconv)->Unit(benchmark::kMillisecond);

// Wrapping 1 MiB of text to lines of 400 dots, and to one line as wide as the text.
void BM_WrapLongText(benchmark::State& state)
{
  const QString text(1 << 20, u'W');
  const QFontMetricsF metrics(QFont(QStringLiteral("WenQuanYi Micro Hei"), 12));
  const int width = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QStringList lines;
    bool overflow = false;
    WrapLineToWidth(text, width, metrics, overflow, 0, lines);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_WrapLongText)->Arg(400)->Arg(1 << 30)->Unit(benchmark::kMillisecond);

// A text element of a 1 MiB value in a 30 x 12 mm box, printed at 300 dpi: with its block at the top
// (0), centred (1) and at the end (2), and the same shrunk until it fits (3, 4, 5); as words wrapped to
// the box (second argument 1), or as 200,000 lines of one word each, not wrapped (0).
void BM_PrintLongTextInBox(benchmark::State& state)
{
  RegisterElementClasses();
  TLabelPrint doc;
  TLabelText text(&doc);
  const bool wrapped = state.range(1) != 0;
  const QString piece = wrapped ? QStringLiteral("The quick brown fox. ") : QStringLiteral("fox\r\n");
  text.SetText(piece.repeated((1 << 20) / piece.size()));
  text.SetAutoWidth(false);
  text.SetAutoHeight(false);
  text.SetWordWrap(wrapped);
  text.SetVAlign(state.range(0) % 3);
  text.SetAutoSmall(state.range(0) >= 3);
  text.SetWidth(30_mm);
  text.SetHeight(12_mm);
  const double d = 300 / 25.4;
  QImage image(400, 160, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    text.PrintSelf(&painter, TLength(), TLength(), d, d);
  }
}
BENCHMARK(BM_PrintLongTextInBox)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 0}})->Unit(benchmark::kMillisecond);

// A label of one text, a parameter "p" and an expression, as the designer saves it.
QString SmallLabelFile()
{
  RegisterElementClasses();
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.Paras().push_back(std::make_unique<TLabelPara>(QStringLiteral("p"), QStringLiteral("12345"), 0));
  auto exp = std::make_unique<TLabelExp>();
  exp->Name = QStringLiteral("e");
  doc.ExpItems().push_back(std::move(exp));
  doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText(QStringLiteral("[#%p%#]"));
  return doc.SaveToString();
}

// Opening a label: the time until it is shown, or until it is refused.
void OpenLabel(benchmark::State& state, const QString& file)
{
  TDataTable table;
  for (auto _ : state) {
    TLabelPrint doc;
    doc.SetDataTable(&table);
    try {
      doc.LoadFromString(file);
    } catch (const EVantrelError&) {
      state.counters["refused"] = 1;
    }
  }
  state.counters["file KiB"] = double(file.toUtf8().size()) / 1024;
}

// A chain of expressions, each using the one before twice, at depths 16, 20 and 24.
void BM_OpenExpressionChain(benchmark::State& state)
{
  OpenLabel(state, hostile::WithExpressionChain(SmallLabelFile(), int(state.range(0))));
}
BENCHMARK(BM_OpenExpressionChain)->Arg(16)->Arg(20)->Arg(24)->Unit(benchmark::kMillisecond);

// A 1 MiB parameter used 40 times in one text (refused).
void BM_OpenParameterUsedOften(benchmark::State& state)
{
  OpenLabel(state, hostile::WithParameterUsedOften(SmallLabelFile()));
}
BENCHMARK(BM_OpenParameterUsedOften)->Unit(benchmark::kMillisecond);

// A table of 999,999 null records in 1.5 KB (refused).
void BM_OpenNullRecordsTable(benchmark::State& state)
{
  OpenLabel(state, hostile::WithTable(SmallLabelFile(), hostile::ImplausibleDataTableStreams().back().second));
}
BENCHMARK(BM_OpenNullRecordsTable)->Unit(benchmark::kMillisecond);

} // namespace
