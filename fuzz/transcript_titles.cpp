// Transcript title scan over arbitrary bytes, as chunks and through a file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "VantrelCore/Sessions/SessionNames.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Split at an input-chosen point, as the two windows of a large file.
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  (void)vantrel::TranscriptTitles::latestSummary(std::vector<std::string_view>{bytes.substr(0, cut), bytes.substr(cut)});

  static const int fd = ::memfd_create("transcript", MFD_CLOEXEC);
  if (fd >= 0 && ::ftruncate(fd, 0) == 0 && ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size)) {
    (void)vantrel::TranscriptTitles::latestSummary(fd, vantrel::TranscriptTitles::windowSize);
  }
  return 0;
}
