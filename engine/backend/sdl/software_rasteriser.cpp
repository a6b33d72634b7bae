/*
 * Caps the worker threads through LP_NUM_THREADS on desktop Linux, and does nothing on other
 * platforms or when the variable is already set.
 */
#include "engine/backend/sdl/software_rasteriser.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace eng::sdl {

void limitSoftwareRasteriserThreads() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (std::getenv("LP_NUM_THREADS") != nullptr) return;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::string threads = std::to_string(std::min(cores, kSoftwareRasteriserThreads));
  setenv("LP_NUM_THREADS", threads.c_str(), 0);
#endif
}

}  // namespace eng::sdl
