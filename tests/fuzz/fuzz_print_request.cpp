// A print-service request: read, parsed and applied to a label file, printed to a printer that
// keeps nothing. "@LABEL@" in the request stands for the label file's path.
#include <QFile>

#include "FuzzSupport.h"
#include "workflows/service/UPrintServerRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzInit();
  static const QByteArray label = SampleLabelFile().toUtf8();
  static const QString path = FuzzTempPath(QStringLiteral("fuzz.mpt"));
  static TFuzzPrinterDevice printer;
  SetProcessPrinterDevice(&printer);
  // Requests may change the file: every input starts from the same one.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(label) != label.size())
    return 0;
  file.close();
  const QString request = QString::fromUtf8(FuzzBytes(data, size)).replace(QLatin1String("@LABEL@"), path);
  static const TPrintServerTexts texts;
  TPrintServerRequest(texts, [](const QString&) {}).Execute(request, QStringLiteral("127.0.0.1"));
  return 0;
}
