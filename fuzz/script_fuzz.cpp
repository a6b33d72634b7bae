// libFuzzer's entry: the script reader on each input (see fuzz_entries.h).
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::readScript(data, size);
  return 0;
}
