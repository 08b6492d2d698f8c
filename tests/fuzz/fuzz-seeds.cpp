// fuzz-seeds OUTDIR
// Writes the corpora of every fuzz target: OUTDIR/<target>/seed/ made by our own writers, so that
// the fuzzers start from well-formed input, and OUTDIR/<target>/regress/ with the inputs that once
// crashed, froze or exhausted the program.
#include <QBuffer>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QFile>
#include <cstdio>
#include <exception>

#include "DrawingKinds.h"
#include "FuzzSupport.h"
#include "HostileInputs.h"
#include "barcode/ULinearBarcode.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelPic.h"
#include "formats/UDataTable.h"
#include "formats/UWorkbookWriter.h"
#include "model/ULabelPrint.h"

namespace {

// Creates the folder as needed and replaces any file of that name; a failed open or a short write
// throws, which main reports before exiting with 1.
void Write(const QString& dir, const QString& name, const QByteArray& bytes)
{
  QDir().mkpath(dir);
  QFile file(QDir(dir).filePath(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

// An unreadable file gives an empty array, so the seed copied from it is empty rather than an
// error.
QByteArray ReadAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three records: field1 runs 6901234567890 to 6901234567892, print_cnt 0 to 2, and field2 holds a
// comma, a quote and a CR LF, so separators and line breaks reach the stream writer.
void FillTable(TDataTable& table)
{
  for (int r = 0; r < 3; ++r) {
    table.Append();
    table.SetFieldValue(QStringLiteral("field1"), QStringLiteral("690123456789%1").arg(r));
    table.SetFieldValue(QStringLiteral("field2"), QStringLiteral("中文 %1,\"x\"\r\nnext").arg(r));
    table.SetFieldValue(QStringLiteral("print_cnt"), r);
    table.Post();
  }
}

// The sample label with a picture of a drawing beside its other elements.
QString PictureLabelFile()
{
  // Starts from the saved sample, so the picture joins the text and barcode elements already
  // there.
  TLabelPrint doc;
  doc.LoadFromString(SampleLabelFile());
  auto* pic = static_cast<TLabelPic*>(doc.AddItem(std::make_unique<TLabelPic>(&doc)));
  // Only top, right and bottom are set; left keeps the element's default.
  pic->SetTop(TLength::FromMM(28));
  pic->SetRight(TLength::FromMM(20));
  pic->SetBottom(TLength::FromMM(38));
  // A refused drawing throws, so main exits with 1 instead of writing a label without its picture.
  if (!pic->SetSvgText(QString::fromUtf8(hostile::Drawing(QStringLiteral(R"(<rect width="20" height="20"/>)")))))
    throw std::runtime_error("the seed drawing was refused");
  return doc.SaveToString();
}

void LabelSeeds(const QString& dir)
{
  const QString sample = SampleLabelFile();
  Write(dir, "sample.mpt", sample.toUtf8());
  Write(dir, "picture.mpt", PictureLabelFile().toUtf8());
  // Rotations 1, 2 and 3, each with a 2 by 2 grid, give turn1.mpt to turn3.mpt beside the
  // unrotated sample.
  for (const int turn : {1, 2, 3}) {
    TLabelPrint doc;
    doc.LoadFromString(sample);
    doc.FRotateAngle = turn;
    doc.FRowCount = 2;
    doc.FColumnCount = 2;
    Write(dir, QStringLiteral("turn%1.mpt").arg(turn), doc.SaveToString().toUtf8());
  }
}

void DrawingSeeds(const QString& dir)
{
  int n = 0;
  // Files are numbered from 1 in the order OrdinaryKinds returns them.
  for (const drawings::TKind& kind : drawings::OrdinaryKinds())
    Write(dir, QStringLiteral("kind%1.svg").arg(++n), kind.Bytes);
  // A 4 by 4 GIF is carried inside the drawing as a base64 data address, so the filter meets an
  // embedded raster image.
  Write(dir, "picture.svg",
        hostile::Drawing(R"(<image width="40" height="20" xlink:href="data:image/gif;base64,)" +
                         QString::fromLatin1(hostile::GifBlackOverWhite(4, 4).toBase64()) + R"("/>)"));
}

void DataTableSeeds(const QString& dir)
{
  // The stream of a table with no records is a seed of its own.
  TDataTable empty;
  Write(dir, "empty.bin", empty.SaveToStream());
  TDataTable table;
  FillTable(table);
  Write(dir, "three.bin", table.SaveToStream());
}

void RequestSeeds(const QString& dir)
{
  // Each request names the label through @LABEL@, which fuzz_print_request swaps for its copy of
  // the sample; they cover printing with a parameter, reading and setting serial sn, a parameter
  // group, two files joined by ';', out-of-range sizes with JSON escapes, and a missing file with
  // every JSON value kind.
  const char* requests[] = {
    R"({"FILE_NAME":"@LABEL@","P_p":"77","PRINT_COUNT":"2","PRINT_REPEAT":"2"})",
    R"({"FILE_NAME":"@LABEL@","PARA_GET":""})",
    R"({"FILE_NAME":"@LABEL@","SN_GET_sn":""})",
    R"({"FILE_NAME":"@LABEL@","SN_SET_sn":"5"})",
    R"({"FILE_NAME":"@LABEL@","PARA_GROUP":[{"p":"1"},{"p":"[#%p%#]2"}],"PRINTER_NAME":"Fuzz"})",
    R"({"FILE_NAME":"@LABEL@;@LABEL@","PAPER_WIDTH":"80.5","LABEL_HEIGHT":"1e20","P_p":"\u4e2d\"\\"})",
    R"({"FILE_NAME":"missing.mpt","a":[1,-2.5e3,true,false,null,{"b":{}}]})",
  };
  int n = 0;
  for (const char* r : requests)
    Write(dir, QStringLiteral("request%1.json").arg(++n), r);
}

// A literal with its NUL bytes.
template <size_t N>
QByteArray Bytes(const char (&text)[N])
{
  // N counts the terminating NUL the compiler adds, so N - 1 drops only that one and keeps
  // embedded NULs: Bytes("a\0b") has N = 4 and gives 3 bytes, where a QByteArray built from the
  // bare pointer would stop at the first NUL.
  return QByteArray(text, N - 1);
}

void TagSeeds(const QString& dir)
{
  // Inputs follow fuzz_tags' layout, text, a NUL, then one definition per line; the first two have
  // no NUL and so no definitions, the second nesting a ? tag inside another and repeating a % tag.
  const QByteArray inputs[] = {
    Bytes("[#%p%#]-[#(field1,2,3)#]-[#&s&#]-[#?e?#]-[#@yyyyMMdd@#]-[#{41}#]-[#<DataIdx>#]-[#A01A#]"),
    Bytes("[#?a[#?b?#]?#] [#%a%#][#%a%#] [#(field1,B,2)#]"),
    Bytes("x[#%a%#]+[#%p%#] [#?a7?#]\0Pp=12345\nPa=[#%p%#]\nEe=CheckSum_Mod10,[#%p%#]\n"
          "Ea7=TarnCheckSum,[#%p%#]\nEb=CheckSum_Mod34,1\nSs=0,1,1,999,5,7\nSt=3,-1,ZZ,1,4,AB\nF1=ABCDEFG\nF2=123"),
    Bytes("[#%p%#][#?e?#][#&s&#][#(field1,1)#]\0Pp=12345\nEe=CheckSum_Mod10,[#%p%#]\nSs=0,1,1,999,5,7\nF1=ABCDEFG"),
  };
  int n = 0;
  for (const QByteArray& input : inputs)
    Write(dir, QStringLiteral("tags%1.txt").arg(++n), input);
}

void WorkbookSeeds(const QString& dir)
{
  for (const QString& suffix : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
    // The writer works on a file, so each book is built in the process's temporary folder and its
    // bytes copied into the corpus.
    const QString path = FuzzTempPath("seed." + suffix);
    auto book = TWorkbookWriter::Create(path, QStringLiteral("Sheet1"));
    book->MergeCells(0, 0, 2, QStringLiteral("Title"), TWorkbookWriter::TCellStyle::Title);
    // Rows 1 to 3 and columns 0 to 2 give nine text cells below the merged title in row 0.
    for (int r = 1; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        book->WriteText(r, c, QStringLiteral("R%1C%2 中").arg(r).arg(c), TWorkbookWriter::TCellStyle::Data);
    book->Save();
    Write(dir, "seed." + suffix, ReadAll(path));
  }
  // A text seed with a quoted field spanning a line break, a TAB and non-ASCII bytes, for the
  // comma and TAB separators fuzz_workbook imports with.
  Write(dir, "seed.csv", "a,b,c\r\n1,\"two\r\nlines\",3\r\n\xE4\xB8\xAD,5\t6\n");
}

// PDF documents of one and two pages, as our own PDF writer makes them.
void PdfSeeds(const QString& dir)
{
  for (const int pages : {1, 2}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(100, 60), QPageSize::Point));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
      // newPage is called only between pages, so the document has exactly as many pages as the
      // loop value.
      if (page > 0)
        writer.newPage();
      painter.fillRect(QRectF(0, 0, 400, 100), Qt::black);
      painter.drawText(QPointF(10, 200), QStringLiteral("Page %1 中文").arg(page + 1));
    }
    // Ending the painter makes QPdfWriter finish the document into the buffer; written before
    // that, the bytes would lack the document's end.
    painter.end();
    Write(dir, QStringLiteral("pages%1.pdf").arg(pages), bytes);
  }
}

void EncoderSeeds(const QString& dir)
{
  // The layout is fuzz_encoders': a kind byte, an options byte, then the text; kinds 0 to 27 are
  // the values that target's modulus gives when BarcodeTypeCount is 25.
  const char* texts[] = {"6901234567892", "ABC-123", "(01)09501101530003", "Hello, 中文!", "12345678901234567890"};
  for (int kind = 0; kind < 28; ++kind)
    for (int t = 0; t < 5; ++t) {
      QByteArray bytes;
      bytes.append(static_cast<char>(kind));
      // t * 37 gives the option bytes 0, 37, 74, 111 and 148, a different bit mix for each text;
      // 28 kinds by 5 texts make 140 files.
      bytes.append(static_cast<char>(t * 37));
      bytes.append(texts[t]);
      Write(dir, QStringLiteral("k%1-%2.bin").arg(kind).arg(t), bytes);
    }
}

// The reproducers of faults mended: they must pass in every run.
void Regressions(const QDir& out)
{
  // Each reproducer below is built from the sample label or from the hostile functions, and goes
  // into the regress folder of the target that reads that format.
  const QString label = SampleLabelFile();
  const QString labels = out.filePath("label_file/regress");
  Write(labels, "regress-huge-numbers.mpt", hostile::WithValues(label, hostile::HugeLabelNumbers()).toUtf8());
  // (1 << 20) + 1 is 1,048,577 characters, one more than 1 << 20.
  Write(labels, "regress-huge-value.mpt", hostile::WithValues(label, {{"Text", QString((1 << 20) + 1, u'x')}}).toUtf8());
  Write(labels, "regress-many-tags.mpt",
        hostile::WithValues(label, {{"Text", QString::fromUtf8(hostile::TextOfManyTags(20000))}}).toUtf8());
  Write(labels, "regress-expression-chain.mpt", hostile::WithExpressionChain(label, 24).toUtf8());
  Write(labels, "regress-parameter-used-often.mpt", hostile::WithParameterUsedOften(label).toUtf8());
  TLabelPrint tall;
  tall.LoadFromString(label);
  // Each linear barcode becomes 1 mm wide and reaches down to 1,000,000 mm, a kilometre.
  for (const auto& item : tall.Items())
    if (dynamic_cast<TLabelBar1D*>(item.get())) {
      item->SetRight(item->Left() + TLength::FromMM(1));
      item->SetBottom(TLength::FromMM(1'000'000));
    }
  Write(labels, "regress-kilometre-barcode.mpt", tall.SaveToString().toUtf8());
  const QString picture = PictureLabelFile();
  const auto drawn = [&](const QString& type, const QString& image) {
    return hostile::WithValues(picture, {{QStringLiteral("FileType"), type}, {QStringLiteral("Image"), image}}).toUtf8();
  };
  // The drawing's <, >, & and quotes become entities before it is set as the Image value beside
  // FileType svg.
  const auto asSvg = [&](const QByteArray& drawing) { return drawn("svg", QString::fromUtf8(drawing).toHtmlEscaped()); };
  Write(labels, "regress-drawing-entity-uses.mpt", asSvg(hostile::DrawingOfEntityUses(5000)));
  Write(labels, "regress-drawing-many-uses.mpt", asSvg(hostile::DrawingOfManyUses()));
  Write(labels, "regress-drawing-nested-deep.mpt", asSvg(hostile::Drawing(QStringLiteral("<g>").repeated(1'000'000))));
  // The same many-uses drawing, this time under FileType png and passed through ZippedBase64
  // rather than escaped.
  Write(labels, "regress-drawing-stored-as-png.mpt", drawn("png", ZippedBase64(hostile::DrawingOfManyUses())));
  for (const auto& [name, stream] : hostile::ImplausibleDataTableStreams()) {
    // Spaces become dashes and commas are dropped, so a name "a b, c" gives "a-b-c"; each stream
    // is written alone for data_table and inside the sample label for label_file.
    const QString file = QString::fromLatin1(name).replace(' ', '-').remove(',');
    Write(out.filePath("data_table/regress"), file + ".bin", stream);
    Write(labels, "regress-table-" + file + ".mpt", hostile::WithTable(label, stream).toUtf8());
  }
  // The first byte is the Code 128 type, the second a zero options byte, then 20,000 letters A.
  Write(out.filePath("encoders/regress"), "regress-long-code128.bin",
        QByteArray(1, static_cast<char>(TfrxBarcodeType::bcCode128)) + '\0' + QByteArray(20000, 'A'));
  // The drawings above, as drawing files, and drawings whose comments, instructions or attribute
  // defaults once went uncounted.
  const QString drawingDir = out.filePath("drawing/regress");
  Write(drawingDir, "regress-entity-uses.svg", hostile::DrawingOfEntityUses(5000));
  Write(drawingDir, "regress-many-uses.svg", hostile::DrawingOfManyUses());
  Write(drawingDir, "regress-nested-deep.svg", hostile::Drawing(QStringLiteral("<g>").repeated(1'000'000)));
  // 300,000 processing instructions split one text element into 300,000 runs of x.
  Write(drawingDir, "regress-text-split-by-instructions.svg",
        hostile::Drawing("<text>" + QStringLiteral("x<?a?>").repeated(300'000) + "</text>"));
  // 8 << 20 is 8,388,608 dashes; replacing each "--" with "- " keeps the length but leaves no
  // "--", which XML forbids inside a comment.
  Write(drawingDir, "regress-comment.svg", hostile::Drawing("<!--" + QString(8 << 20, u'-').replace("--", "- ") + "-->"));
  // The ATTLIST gives every g a 4000-character default for a, so 5000 empty g elements imply
  // 20,000,000 characters of attribute values.
  Write(drawingDir, "regress-attribute-default-used-often.svg",
        "<!DOCTYPE svg [<!ATTLIST g a CDATA '" + QByteArray(4000, 'x') + "'>]>" +
          hostile::Drawing(QStringLiteral("<g/>").repeated(5000)));
  // The entity drawing again, gzipped as a .svgz file.
  Write(drawingDir, "regress-gzipped-entity-uses.svgz", drawings::Gzipped(hostile::DrawingOfEntityUses(5000)));
  const QString measures = out.filePath("label_measure/regress");
  // 2,100,000 instructions in a label's Text, for the measure that runs before parsing.
  Write(measures, "regress-text-split-by-instructions.mpt",
        hostile::WithValues(label, {{"Text", QStringLiteral("x<?a?>").repeated(2'100'000)}}).toUtf8());
  const QString requests = out.filePath("print_request/regress");
  Write(requests, "regress-many-members.json", hostile::RequestOfManyMembers());
  // Any newline in the tags becomes a space, since a JSON string may not hold a raw newline; the
  // tags arrive as the value of parameter p.
  Write(requests, "regress-tags-in-value.json",
        R"({"FILE_NAME":"@LABEL@","P_p":")" + hostile::TextOfManyTags(20000).replace('\n', ' ') + "\"}");
  // The tag text, a NUL, then parameters p1 and p2, where p2 refers to p1.
  Write(out.filePath("tags/regress"), "regress-many-tags.txt", hostile::TextOfManyTags(20000) + Bytes("\0Pp1=x\nPp2=[#%p1%#]"));
  const QString pdfs = out.filePath("pdf_page/regress");
  Write(pdfs, "regress-looping-page-tree.pdf", hostile::PdfLoopingPageTree());
  Write(pdfs, "regress-self-referencing-form.pdf", hostile::PdfSelfReferencingXObject());
  Write(pdfs, "regress-flate-bomb.pdf", hostile::PdfFlateBomb(3));
  const QString books = out.filePath("workbook/regress");
  Write(books, "regress-rows-out-of-order.xlsx", hostile::XlsxRowsOutOfOrder());
  Write(books, "regress-huge-row.xlsx", hostile::XlsxHugeRow());
  Write(books, "regress-huge-column.xlsx", hostile::XlsxHugeColumn());
  Write(books, "regress-overflowing-reference.xlsx", hostile::XlsxOverflowingReference());
  Write(books, "regress-bad-dates.xlsx", hostile::XlsxBadDates());
  Write(books, "regress-truncated.xls", hostile::XlsTruncated());
  Write(books, "regress-long-entry-name.xls", hostile::XlsLongEntryName());
  Write(books, "regress-unused-entry-long-name.xls", hostile::XlsUnusedEntryLongName());
  Write(books, "regress-short-used-range.xls", hostile::XlsShortUsedRange());
  Write(books, "regress-far-dates.xls", hostile::XlsFarDates());
  Write(books, "regress-looping-chain.xls", hostile::XlsLoopingChain());
  Write(books, "regress-long-record.xls", hostile::XlsLongRecord());
  Write(books, "regress-shared-string-past-record.xls", hostile::XlsSharedStringPastRecord());
}

} // namespace

int main(int argc, char** argv)
{
  // The application and element classes start before anything below draws or builds a label, even
  // ahead of the argument check.
  FuzzInit();
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-seeds OUTDIR\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  try {
    // The same label seeds go to label_file and label_measure, which both read label files.
    LabelSeeds(out.filePath("label_file/seed"));
    LabelSeeds(out.filePath("label_measure/seed"));
    DrawingSeeds(out.filePath("drawing/seed"));
    DataTableSeeds(out.filePath("data_table/seed"));
    RequestSeeds(out.filePath("print_request/seed"));
    TagSeeds(out.filePath("tags/seed"));
    WorkbookSeeds(out.filePath("workbook/seed"));
    EncoderSeeds(out.filePath("encoders/seed"));
    PdfSeeds(out.filePath("pdf_page/seed"));
    // Regressions gets the root folder because it writes into the regress folders of several
    // targets.
    Regressions(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz-seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
