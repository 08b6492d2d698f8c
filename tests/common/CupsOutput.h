#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <vector>

// One page that a CUPS queue wrote: its size in millimetres and its pixels at 300 dpi.
struct TCupsPage {
  QSizeF SizeMM;
  QString Png;
  QImage Image;
};

// The copies the filters left to the printer, and whether it is to collate them.
struct TPrinterCopies {
  int Count{1};
  bool Collate{false};
};
inline TPrinterCopies PrinterCopies(const QString& postScript)
{
  QFile file(postScript);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QString head = QString::fromLatin1(file.read(1024 * 1024));
  const auto count = QRegularExpression(R"(%RBINumCopies: (\d+))").match(head);
  const bool collate = head.contains(QRegularExpression("Collate true", QRegularExpression::CaseInsensitiveOption));
  return {count.hasMatch() ? count.captured(1).toInt() : 1, collate};
}

// The queue's PostScript output page by page as the printer gives the pages out with the copies left
// to it: each page's size as the driver set it (in whole points; none when it set no custom size) and
// its pixels, from a PDF that Ghostscript made of it, rendered by poppler.
inline std::vector<TCupsPage> ReadCupsPages(const QString& postScript, const QString& folder, const QString& stem)
{
  const TPrinterCopies copies = PrinterCopies(postScript);
  QFile file(postScript);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QString text = QString::fromLatin1(file.readAll());
  const QString pdf = QDir(folder).filePath(stem + ".pdf");
  QProcess::execute("ps2pdf", {postScript, pdf});
  std::vector<TCupsPage> pages;
  // Every page of a job has the job's custom size, set once by the driver.
  const auto custom = QRegularExpression(R"(%%BeginFeature: \*CustomPageSize True\s+([\d.]+)\s+([\d.]+))").match(text);
  const QSizeF size = custom.hasMatch() ? QSizeF(custom.captured(1).toDouble(), custom.captured(2).toDouble()) * (25.4 / 72)
                                        : QSizeF();
  const int count = int(text.count(QRegularExpression("^%%Page: ", QRegularExpression::MultilineOption)));
  for (int n = 1; n <= count; ++n) {
    const QString number = QString::number(n);
    const QString png = QDir(folder).filePath(QStringLiteral("%1-%2").arg(stem, number));
    QProcess::execute("pdftoppm", {"-r", "300", "-png", "-f", number, "-l", number, "-singlefile", pdf, png});
    const TCupsPage page{size, png + ".png", QImage(png + ".png").convertToFormat(QImage::Format_RGB32)};
    pages.insert(pages.end(), copies.Collate ? 1 : copies.Count, page);
  }
  if (!copies.Collate)
    return pages;
  std::vector<TCupsPage> sets;
  for (int i = 0; i < copies.Count; ++i)
    sets.insert(sets.end(), pages.begin(), pages.end());
  return sets;
}

// A custom media name of CUPS ("Custom.170x113", "Custom.60x40mm") in millimetres; none for others.
inline QSizeF CustomMediaMM(const QString& media)
{
  const auto m = QRegularExpression(R"(^Custom\.([\d.]+)x([\d.]+)(mm)?$)").match(media);
  if (!m.hasMatch())
    return {};
  const double scale = m.captured(3).isEmpty() ? 25.4 / 72 : 1;
  return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * scale;
}

// Attributes of the queue's newest job as CUPS keeps them ("media", "print-scaling", ...); an
// attribute the job lacks reads empty.
inline QString NewestJobAttribute(const QString& queue, const char* name)
{
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  int newest = 0;
  for (int i = 0; i < count; ++i)
    newest = std::max(newest, jobs[i].id);
  cupsFreeJobs(count, jobs);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               ("ipp://localhost/printers/" + queue.toUtf8()).constData());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", newest);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  ipp_attribute_t* attr = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr;
  char value[256] = "";
  if (attr)
    ippAttributeString(attr, value, sizeof value);
  ippDelete(response);
  return QString::fromUtf8(value);
}
// Jobs the queue was ever given, finished ones included: a job refused before it started adds none.
inline int QueueJobCount(const QString& queue)
{
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  return count;
}

// Whether the label's dot at (x, y) mm is dark, on a page printed at a sheet turn of k quarters.
inline bool DarkOnLabel(const TCupsPage& page, int turn, double xMM, double yMM)
{
  const QImage upright = page.Image.transformed(QTransform().rotate(90 * turn));
  const double d = 300 / 25.4;
  const QPoint p(int(xMM * d), int(yMM * d));
  return upright.valid(p) && qGray(upright.pixel(p)) < 128;
}

// The job and each of its pages come at the label's size (turned with the sheet), unscaled: CUPS and the
// driver keep sizes in whole points, and the test label's block 2 to 6 mm in from its bottom-right corner
// stays in place.
inline void ExpectPagesAtLabelSize(const std::vector<TCupsPage>& pages, const QString& queue, int turn, double width,
                                   double height)
{
  const QSizeF label = turn % 2 ? QSizeF(height, width) : QSizeF(width, height);
  const QSizeF media = CustomMediaMM(NewestJobAttribute(queue, "media"));
  EXPECT_NEAR(media.width(), label.width(), 0.36);
  EXPECT_NEAR(media.height(), label.height(), 0.36);
  EXPECT_EQ(NewestJobAttribute(queue, "print-scaling"), "none");
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(pages[i].SizeMM.width(), label.width(), 0.36);
    EXPECT_NEAR(pages[i].SizeMM.height(), label.height(), 0.36);
    EXPECT_TRUE(DarkOnLabel(pages[i], turn, width - 4, height - 4)) << "the block stays in place";
    EXPECT_FALSE(DarkOnLabel(pages[i], turn, width - 1, height - 1));
    EXPECT_FALSE(DarkOnLabel(pages[i], turn, width - 7, height - 7));
  }
}
