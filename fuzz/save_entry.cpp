/*
 * Writes the input bytes to a scratch file and has PrefDb::read open it as a save, ignoring the
 * result. The folder is made on the first call and reused by later ones, so each call first clears
 * what the last one may have left.
 */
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
// One folder for the whole run, in memory where the system has it; removed
// with everything in it when the program ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* shm = "/dev/shm";
    std::string pattern = std::string(std::filesystem::is_directory(shm) ? shm : "/tmp") + "/swing-save-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp needs a writable, terminated buffer, since it replaces the XXXXXX in place.
    name.push_back('\0');
    const char* dir = mkdtemp(name.data());
    if (dir == nullptr) std::abort();
    dir_ = dir;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path file() const { return dir_ / "prefs.sqlite3"; }

 private:
  std::filesystem::path dir_;
};
}  // namespace

void readSave(const std::uint8_t* data, std::size_t size) {
  static const ScratchFolder scratch;
  const std::filesystem::path file = scratch.file();
  std::error_code ec;
  // SQLite would take side files from an earlier input as part of the new database. A missing one
  // is no error here.
  for (const char* extra : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + extra, ec);
  {
    // The stream closes at the end of this block, so the bytes are flushed before the read.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  eng::prefs_detail::Batch stored;
  std::vector<eng::prefs_detail::SkippedRow> skipped;
  std::string stale;
  (void)eng::prefs_detail::PrefDb::read(file, stored, skipped, stale);
}

}  // namespace fuzz
