// Runs a command and reports its wall time and peak memory:
//
//   peak_rss OUT CMD [ARG...]
//
// appends one line to the file OUT (or prints it on stderr when OUT is "-"):
//
//   <wall seconds> <peak anonymous KiB> <peak total KiB> <exit status>
//
// The peak total is the child's maximum resident set (page-cache pages of
// mapped files included) as the kernel counts it; the peak anonymous figure
// is the largest RssAnon of /proc/PID/status seen while polling every 5 ms
// (the process's own memory, without file pages). The command's standard
// streams are its own; the exit status is the command's (128 + signal when
// a signal ended it).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

// RssAnon of process pid in KiB, or -1 when it cannot be read.
long RssAnonKib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::strtol(line.c_str() + 8, nullptr, 10);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak_rss OUT|- CMD [ARG...]\n");
    return 2;
  }
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("peak_rss: fork");
    return 2;
  }
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    std::perror("peak_rss: exec");
    _exit(127);
  }
  std::atomic<bool> done{false};
  std::atomic<long> peak_anon{0};
  std::thread poll([&] {
    while (!done.load()) {
      const long a = RssAnonKib(pid);
      if (a > peak_anon.load()) peak_anon.store(a);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  done.store(true);
  poll.join();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  char line[128];
  std::snprintf(line, sizeof line, "%.3f %ld %ld %d\n", wall, peak_anon.load(), usage.ru_maxrss,
                code);
  if (std::strcmp(argv[1], "-") == 0) {
    std::fputs(line, stderr);
  } else {
    std::FILE* out = std::fopen(argv[1], "a");
    if (!out) {
      std::perror("peak_rss: OUT");
      return 2;
    }
    std::fputs(line, out);
    std::fclose(out);
  }
  return code;
}
