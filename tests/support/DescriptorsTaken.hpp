#pragma once
// A process out of file descriptors (EMFILE), for a while: the passing error
// a store must never take for a lasting one. Made in a child process, whose
// descriptor limit it lowers.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace vantrel::testing {

// Takes every free descriptor of the process but `left` while it lives.
class DescriptorsTaken {
 public:
  explicit DescriptorsTaken(int left) {
    typesChecked();
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 256);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held_.push_back(fd);
    for (int i = 0; i < left && !held_.empty(); ++i) release();
  }
  ~DescriptorsTaken() {
    while (!held_.empty()) release();
  }
  DescriptorsTaken(const DescriptorsTaken&) = delete;
  DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

 private:
  void release() {
    ::close(held_.back());
    held_.pop_back();
  }
  // The undefined-behaviour checker checks the type of a caught
  // std::system_error (the writer's and the stores' catches) by reading its
  // type through a pipe, which a process out of descriptors cannot open: it
  // then reports a false "invalid vptr" instead of the code under test. The
  // check is made here while descriptors are free, and its answer cached.
  static void typesChecked() {
    try {
      throw std::system_error(std::make_error_code(std::errc::too_many_files_open), "warm");
    } catch (const std::system_error& error) {
      (void)error.code();
      (void)error.what();
    }
  }
  std::vector<int> held_;
};

}  // namespace vantrel::testing
