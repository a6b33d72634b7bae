/*
 * Opens, reads and checks files by path, turning each refusal into an Error that carries the path
 * and a reason. Opening, bounded reading and the readability check all go through openRegular,
 * which judges the open descriptor and closes it when it refuses; on success the caller owns it.
 * The writability check opens nothing and asks stat and access instead.
 */
#include "engine/core/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace eng {

namespace {

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

Error refused(const std::filesystem::path& path, std::string why) { return Error{path.string(), std::move(why)}; }

Error notRegular(const std::filesystem::path& path, mode_t mode) {
  return refused(path, "not a regular file (" + kindOf(mode) + ")");
}

Error tooLarge(const std::filesystem::path& path, std::uint64_t size, std::uint64_t maxBytes) {
  return refused(path, "too large: " + std::to_string(size) + " bytes, at most " + byteSizeText(maxBytes));
}

// Opens for reading without blocking (a FIFO with no writer would hold
// open() until one came) and refuses what is no regular file or too large.
Result<int> openRegular(const std::filesystem::path& path, std::uint64_t maxBytes, std::uint64_t& size) {
  // O_CLOEXEC keeps the descriptor out of programs this process executes; O_NOCTTY keeps a
  // terminal at this path from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return refused(path, std::string("cannot open it: ") + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved before close(), which may overwrite errno.
    const int e = errno;
    ::close(fd);
    return refused(path, std::string("cannot read it: ") + std::strerror(e));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return notRegular(path, info.st_mode);
  }
  // Taken from the open descriptor, so it describes the file actually opened even if the path is
  // replaced meanwhile.
  size = static_cast<std::uint64_t>(info.st_size);
  if (size > maxBytes) {
    ::close(fd);
    return tooLarge(path, size, maxBytes);
  }
  // Regular files never block; reads go back to the usual blocking kind.
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string byteSizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  constexpr std::uint64_t kKiB = 1024;
  // Only exact multiples get the larger unit, so nothing is rounded: 65536 gives "64 KiB", 1536
  // stays "1536 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

Result<OpenedFile> openBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  std::uint64_t size = 0;
  Result<int> fd = openRegular(path, maxBytes, size);
  if (!fd) return fd.error();
  // Once fdopen succeeds, closing the FILE closes the descriptor too; if it fails, the descriptor
  // is still ours to close.
  FilePtr file(::fdopen(*fd, "rb"));
  if (!file) {
    const int e = errno;
    ::close(*fd);
    return refused(path, std::string("cannot open it: ") + std::strerror(e));
  }
  return OpenedFile{std::move(file), size};
}

Result<std::string> readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  std::uint64_t size = 0;
  Result<int> opened = openRegular(path, maxBytes, size);
  if (!opened) return opened.error();
  const int fd = *opened;
  std::string text;
  text.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // The file may grow or shrink while read: what is there is taken, up to
  // the bound; one byte past it means the file grew too large.
  for (;;) {
    // A full buffer must grow before the next read, since a zero-length read would return 0 and
    // pass for the end of the file. With a bound of 10000 and 3000 bytes read, it grows to 6000,
    // then to 10001; an empty file starts at 4096 under that bound.
    if (done == text.size()) {
      if (done > maxBytes) break;
      text.resize(std::min<std::uint64_t>(maxBytes + 1, std::max<std::uint64_t>(done * 2, 4096)));
    }
    const ::ssize_t got = ::read(fd, text.data() + done, text.size() - done);
    // A signal arrived before any data was read; the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int e = errno;
      ::close(fd);
      return refused(path, std::string("cannot read it: ") + std::strerror(e));
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (done > maxBytes) return tooLarge(path, done, maxBytes);
  // Cuts off the part of the buffer that no read filled.
  text.resize(done);
  return text;
}

Status checkReadableFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  std::uint64_t size = 0;
  Result<int> fd = openRegular(path, maxBytes, size);
  if (!fd) return fd.error();
  ::close(*fd);
  return Status::success();
}

Status checkWritableFile(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return notRegular(path, info.st_mode);
    if (::access(path.c_str(), W_OK) != 0)
      return refused(path, std::string("cannot be written: ") + std::strerror(errno));
    return Status::success();
  }
  // ENOENT also comes back when a folder on the way is missing; the folder check below catches
  // that case.
  if (errno != ENOENT) return refused(path, std::string("cannot be written: ") + std::strerror(errno));
  // A bare file name has an empty parent path, so the current folder is checked.
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  // The path is already named; the folder's reason is enough.
  if (::stat(folder.c_str(), &info) != 0) return refused(path, std::string("cannot be written: its folder: ") + std::strerror(errno));
  if (!S_ISDIR(info.st_mode)) return refused(path, "cannot be written: what holds it is not a folder");
  // Creating a file in a folder takes both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return refused(path, std::string("cannot be written: its folder: ") + std::strerror(errno));
  return Status::success();
}

}  // namespace eng
