#pragma once

#include <QByteArray>
#include <QImage>
#include <QLockFile>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <sys/resource.h>

// Gives each test a program folder of its own and restores the default afterwards.
class TProgramDirTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  QString Path(const QString& relative) const;

  QTemporaryDir FDir;
};

QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);
// A picture in the file format given by its writer's name ("PNG", "BMP", ...).
QByteArray Encoded(const QImage& image, const char* format);
// Fixture files: a PDF of one A4 page (the writer rounds it to 595 x 842 points) and a black PNG of
// 800 x 400 pixels. Each returns its path.
QString WriteA4Pdf(const QString& path);
QString WriteWidePng(const QString& path);

// While it lives, the locale variables LC_ALL, LC_CTYPE and LANG hold the given values (an empty
// one is unset); the old values come back afterwards.
class TLocaleEnv {
public:
  TLocaleEnv(const QByteArray& lcAll, const QByteArray& lcCtype, const QByteArray& lang);
  ~TLocaleEnv();
  TLocaleEnv(const TLocaleEnv&) = delete;
  TLocaleEnv& operator=(const TLocaleEnv&) = delete;

private:
  std::vector<std::pair<const char*, std::optional<QByteArray>>> FOld;
};

// While it lives, every write of the process past the given file size fails as on a full disk
// (the writer sees EFBIG instead of being killed by SIGXFSZ).
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(qint64 bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FOld{};
  void (*FOldHandler)(int){nullptr};
};

// Skips a test whose service (a database or CUPS server, an X server) is not there; when the run started
// the services (scripts/test-services.sh sets VANTREL_TEST_SERVICES), a missing one fails the test.
#define VANTREL_SKIP_WITHOUT_SERVICE(what)                                                          \
  do {                                                                                             \
    if (qEnvironmentVariableIsSet("VANTREL_TEST_SERVICES"))                                        \
      FAIL() << what << " although the test run started the services";                            \
    GTEST_SKIP() << what;                                                                          \
  } while (false)

// Skips a test whose tool or system facility (a program, Qt's catalogue of a language, a kernel
// feature, a resource limit) is not there; when the test command set the environment up
// (scripts/test-services.sh sets VANTREL_TEST_ENVIRONMENT once scripts/install-deps.sh has installed
// the tools), a missing one fails the test.
#define VANTREL_SKIP_WITHOUT_ENVIRONMENT(what)                                                      \
  do {                                                                                             \
    if (qEnvironmentVariableIsSet("VANTREL_TEST_ENVIRONMENT"))                                     \
      FAIL() << what << " although the test command set the environment up";                      \
    GTEST_SKIP() << what;                                                                          \
  } while (false)

// Runs the event loop until the condition holds; false when it still does not after the ceiling,
// which only guards against a hang.
bool WaitUntil(const std::function<bool()>& condition, int ceilingMs = 60000);

// The message of the error the action raises; "no error" when it raises none.
QString ThrownMessage(const std::function<void()>& action);

// The sanitizer build runs every program slower and with shadow memory and quarantine on top of its
// own: bounds on a program's peak memory are set for the normal build and checked at this multiple.
#ifdef VANTREL_SANITIZE
inline constexpr bool KSanitized = true;
#else
inline constexpr bool KSanitized = false;
#endif
inline constexpr int KMemoryBoundFactor = KSanitized ? 2 : 1;

// Folder of the executables and test tools (build/bin).
QString BinDir();

// What one child program used, as the system counted it for that child alone (through run-measured):
// its exit code (-1 when it did not exit by itself), its peak resident memory, its CPU time (user and
// system) and what it wrote to its error output.
struct TChildUsage {
  int Exit{-1};
  double PeakRssMiB{0};
  double CpuSeconds{0};
  QByteArray Err;
};
TChildUsage RunMeasured(const QString& program, const QStringList& arguments);

// Runs work in a forked child and measures what it alone took: its answer (a short text), the CPU
// time and the peak resident memory added while it ran. The answer is empty when the child died.
struct TForkedUsage {
  QByteArray Answer;
  double CpuSeconds{0};
  double AddedPeakMiB{0};
};
TForkedUsage RunForked(const std::function<QByteArray()>& work);

// This process's peak resident memory since the last reset (the kernel's high-water mark, which a
// reset brings down to what is resident now), and its CPU time so far, all threads together.
void ResetPeakRss();
double PeakRssMiB();
double ProcessCpuSeconds();

// Tests run as parallel processes; those that share one service's state (the CUPS test queue writes
// one output file) take turns through a lock in the services' folder, held while the result lives.
std::unique_ptr<QLockFile> TakeServiceTurn(const QString& service);

// The page count that pdfinfo reads from a PDF file; -1 when it cannot.
int PdfPages(const QString& pdf);
// Waits until a CUPS queue holds no active job and its output file has been written; false when that
// does not happen within the wait's ceiling.
bool AwaitCupsOutput(const QString& queue, const QString& output);

// The CUPS test queue that the test services started, shared by the test programs. While it lives the
// test has its turn at the queue, and the output file of earlier jobs is gone. A test skips without it:
//   const TCupsTestQueue cups;
//   if (!cups.Started())
//     VANTREL_SKIP_WITHOUT_SERVICE("CUPS not started");
class TCupsTestQueue {
public:
  TCupsTestQueue();
  bool Started() const { return FTurn != nullptr; }
  const QString& Queue() const { return FQueue; }
  // The file the queue writes each job to, as PostScript.
  const QString& Output() const { return FOutput; }

private:
  QString FQueue;
  QString FOutput;
  std::unique_ptr<QLockFile> FTurn;
};

// Answers the modal windows that open, in order, and keeps the texts of the message boxes.
class TModalAnswers {
public:
  using TAnswer = std::function<void(QWidget*)>;

  TModalAnswers();
  void Add(TAnswer answer) { FAnswers.push_back(std::move(answer)); }
  static TAnswer Click(QMessageBox::StandardButton button);
  static TAnswer Reject();
  static TAnswer ChooseFile(const QString& path);
  // Lets the event loop run until every answer is given (or a generous bound passes).
  void Wait();

  QStringList Texts;

private:
  void AnswerOne();

  QTimer FTimer;
  std::vector<TAnswer> FAnswers;
};
