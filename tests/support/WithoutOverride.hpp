#pragma once
// Runs a piece of a test as a process that file permissions bind, also when
// the tests run as root (in CI they often do): root reads a file of mode 000
// through its capabilities CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so the
// piece runs on a thread of its own whose effective set lacks both
// (capabilities belong to a thread on Linux; the rest of the test program
// keeps them). For a user who is not root the thread changes nothing.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace vantrel::testing {

// Drops the two capabilities from the calling thread's effective set; false
// when the kernel refused.
inline bool dropFileOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    data[capability / 32].effective &= ~(1u << (capability % 32));
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

// What `piece` returned, run on a thread that file permissions bind; what it
// threw is thrown again here.
inline std::string withoutOverride(const std::function<std::string()>& piece) {
  std::string answer;
  std::exception_ptr thrown;
  std::thread([&] {
    try {
      if (!dropFileOverride()) throw std::runtime_error("cannot drop the file capabilities");
      answer = piece();
    } catch (...) {
      thrown = std::current_exception();
    }
  }).join();
  if (thrown) std::rethrow_exception(thrown);
  return answer;
}

}  // namespace vantrel::testing
