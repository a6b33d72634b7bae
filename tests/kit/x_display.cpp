/*
 * Starts Xvfb in a forked child and takes the first display number on which it keeps running. The
 * child is stopped and reaped by the destructor.
 */
#include "tests/kit/x_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kit {

bool XDisplay::start() {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return false;
  // The process id spreads the starting points of parallel runs: id 12345 starts at display 135.
  for (int display = 90 + static_cast<int>(getpid() % 100); display < 300; ++display) {
    char name[16];
    std::snprintf(name, sizeof name, ":%d", display);
    name_ = name;
    pid_ = fork();
    if (pid_ == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", "480x854x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    int status = 0;
    // A child that has already quit is reaped by this same call, and the next number is tried.
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;  // still running: it took the display
  }
  pid_ = -1;
  return false;
}

XDisplay::~XDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace kit
