#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/detail_pref_db.h"
#include "fuzz/fuzz_entries.h"

namespace fuzz {

namespace {
// One folder for the whole run, in memory where the system has it.
const std::filesystem::path& scratchFile() {
  static const std::filesystem::path file = [] {
    const char* shm = "/dev/shm";
    std::string pattern = std::string(std::filesystem::is_directory(shm) ? shm : "/tmp") + "/swing-save-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const char* dir = mkdtemp(name.data());
    if (dir == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchFile().parent_path(), ec);
    });
    return std::filesystem::path(dir) / "prefs.sqlite3";
  }();
  return file;
}
}  // namespace

void readSave(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& file = scratchFile();
  std::error_code ec;
  for (const char* extra : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + extra, ec);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  eng::prefs_detail::Batch stored;
  std::vector<std::string> skipped;
  std::string stale;
  (void)eng::prefs_detail::PrefDb::read(file, stored, skipped, stale);
}

}  // namespace fuzz
