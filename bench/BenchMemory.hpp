#pragma once
// This process's memory figures, as the kernel keeps them.
#include <fstream>
#include <string>

namespace vantrel::bench {

// One figure of /proc/self/status in kB ("VmRSS", the resident size now;
// "VmHWM", its peak); 0 when unreadable.
inline long statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

}  // namespace vantrel::bench
