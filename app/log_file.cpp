#include "app/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

// A plain file only: non-blocking, so something else under the name (a FIFO
// with no reader) is refused at once instead of hanging the start.
int openForAppend(const fs::path& path, int extraFlags = 0) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | extraFlags, 0644);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

bool lockedByAnother(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; }

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

}  // namespace

eng::Result<std::unique_ptr<LogFile>> LogFile::open(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path path = dir / kName;
  int fd = openForAppend(path);
  if (fd < 0) return eng::Error{path.string(), errno == EINVAL ? "not a plain file" : std::strerror(errno)};
  if (lockedByAnother(fd)) return std::unique_ptr<LogFile>(new LogFile(fd, path, /*shared=*/true));
  // Ours: the last run's lines go aside and this run starts a file of its own.
  if (::lseek(fd, 0, SEEK_END) > 0) {
    fs::rename(path, dir / kLastRunName, ec);
    if (!ec) {
      const int fresh = openForAppend(path, O_TRUNC);
      if (fresh >= 0) {
        ::close(fd);  // lets go of the last run's file and its lock
        fd = fresh;
        (void)::flock(fd, LOCK_EX | LOCK_NB);
      }
    }
  }
  return std::unique_ptr<LogFile>(new LogFile(fd, path, /*shared=*/false));
}

LogFile::LogFile(int fd, fs::path path, bool shared) : fd_(fd), path_(std::move(path)), shared_(shared) {
  append("--- " + timestamp() + " swingmeter started (pid " + std::to_string(::getpid()) + ")" +
         (shared_ ? ", beside another copy of the game on this save" : "") + "\n");
}

LogFile::~LogFile() { ::close(fd_); }

void LogFile::write(const eng::LogLine& line) {
  if (full_) return;
  std::string text = timestamp() + (line.level == eng::LogLevel::Error ? " [error] " : " [info] ") + line.text + "\n";
  if (written_ + text.size() > kMaxBytes) {
    full_ = true;
    text = timestamp() + " [info] log: this run's log has reached its bound of " + std::to_string(kMaxBytes >> 20) +
           " MiB; later lines are not written\n";
  }
  append(text);
}

void LogFile::append(std::string_view text) {
  // One write per line: with O_APPEND two copies' lines never interleave within a line.
  const ssize_t done = ::write(fd_, text.data(), text.size());
  if (done > 0) written_ += static_cast<std::uintmax_t>(done);
}

}  // namespace app
