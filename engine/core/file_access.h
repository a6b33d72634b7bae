#pragma once
// Files the game reads or writes, opened so that no path can stall or
// swamp it. A FIFO, a device (/dev/zero), a socket or a folder is refused
// at once, without waiting for a writer or reading a byte; a file larger
// than its bound is refused from its size before anything is read, so a
// 100 MB script costs a stat, not 100 MB. The refusal says where and why:
// "scenes/x.json: not a regular file (a FIFO)".
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/error.h"

namespace eng {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// An open regular file of at most `maxBytes`, for reading, with its size.
struct OpenedFile {
  FilePtr file;
  std::uint64_t size = 0;
};
Result<OpenedFile> openBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes);

// The whole of a regular file of at most `maxBytes`.
Result<std::string> readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes);

// Whether `path` can be read as a regular file of at most `maxBytes`,
// without reading it (a check of a command-line value before the run).
Status checkReadableFile(const std::filesystem::path& path, std::uint64_t maxBytes);

// Whether a file can be written at `path` without blocking: an existing
// one must be a regular file the process may write; otherwise its folder
// must exist and take new files.
Status checkWritableFile(const std::filesystem::path& path);

// A byte count as the messages above give it: "8 MiB", "64 KiB", "100 bytes".
std::string byteSizeText(std::uint64_t bytes);

}  // namespace eng
