// run-measured PROGRAM [ARGUMENTS...]
// Runs the program as its own child and prints "peak_kib=N cpu_ms=N exit=N" on standard output. A
// child counts the memory of the process it was started from as its own until it runs its program,
// so a test process of some hundred megabytes measures through this small one.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: run-measured PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0)
    return 2;
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage used{};
  while (wait4(pid, &status, 0, &used) < 0) {
  }
  const long cpuMs = (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1000L +
                     (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1000L;
  std::printf("peak_kib=%ld cpu_ms=%ld exit=%d\n", used.ru_maxrss, cpuMs, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
