// A private virtual X server for window tests.
#pragma once

#include <sys/types.h>

#include <string>

namespace winmm_test {

class XvfbDisplay {
 public:
  // True when an Xvfb program is on PATH.
  static bool available();

  XvfbDisplay() = default;
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Starts Xvfb on a free display and points DISPLAY at it. Returns false
  // with the reason in error() when it does not come up.
  bool start();
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

}  // namespace winmm_test
