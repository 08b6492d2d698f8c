// label-lock-hold LABEL.mpt [RENEW_MS]
// Holds the lock of a label file as another program's step does, from "held" on its output until its
// input ends; then lets it go. RENEW_MS shortens how often the lock is renewed. Exits 1 with the
// message when the lock is refused.
#include <QCoreApplication>
#include <cstdio>
#include <exception>

#include "model/ULabelFileLock.h"

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: label-lock-hold LABEL.mpt [RENEW_MS]\n");
    return 2;
  }
  if (args.size() > 1)
    TLabelFileLock::SetTimes({args.at(1).toInt(), TLabelFileLockTimes().StaleMs});
  try {
    const TLabelFileLock lock(args.at(0));
    std::printf("held\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "label-lock-hold: %s\n", e.what());
    return 1;
  }
}
