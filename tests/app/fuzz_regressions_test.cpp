// Every input a fuzzer once crashed, hung or tripped a sanitizer with, kept in
// fuzz/regressions/<reader>/ and replayed through the same reader the fuzzer
// runs: under ASan+UBSan each must pass clean, and in every build it must end.
// A new finding is added as one more file of its reader's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;
using Reader = void (*)(const std::uint8_t*, std::size_t);

std::vector<fs::path> casesOf(const std::string& reader) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(SWING_FUZZ_REGRESSIONS) / reader))
    if (entry.is_regular_file() && entry.path().filename() != ".keep") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

void replay(const std::string& reader, Reader read) {
  const auto files = casesOf(reader);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

TEST(FuzzRegressions, ScriptInputsPassClean) { replay("script", fuzz::readScript); }
TEST(FuzzRegressions, ContentInputsPassClean) { replay("content", fuzz::readContent); }
TEST(FuzzRegressions, SaveInputsPassClean) { replay("save", fuzz::readSave); }

// The folders are there and hold cases, so a moved folder cannot pass as empty.
TEST(FuzzRegressions, EveryReaderHasItsCases) {
  for (const char* reader : {"script", "content", "save"}) EXPECT_FALSE(casesOf(reader).empty()) << reader;
}

}  // namespace
