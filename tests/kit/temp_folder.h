#pragma once
// A fresh folder under the system's temp folder, removed with the object:
// a save, a script or a mix file of one test or benchmark, never shared.
#include <filesystem>
#include <string_view>

namespace kit {

class TempFolder {
 public:
  // Throws std::runtime_error (with the reason) when no folder can be made.
  explicit TempFolder(std::string_view prefix = "swingmeter-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kit
