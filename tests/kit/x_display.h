#pragma once
// A private Xvfb display for runs of the game in a real window, stopped with
// the object. start() is false where Xvfb is not installed.
#include <string>

#include <sys/types.h>

namespace kit {

class XDisplay {
 public:
  XDisplay() = default;
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  ~XDisplay();

  bool start();
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace kit
