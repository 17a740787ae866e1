#pragma once
// Byte counts as the platform's formatter writes them in its file style.
#include <cstdint>
#include <string>

namespace vantrel::ByteCount {

// 1000-based units: "Zero KB", "1 byte", "N bytes" below 1000, then KB with no
// fraction, MB with one digit, GB, TB, PB and EB with two, rounded half up and
// without trailing zeros ("16.8 MB", "1.5 GB", "1 MB"). A count that rounds
// to 1000 of a unit is written in the next one (999 999 bytes is "1 MB",
// never "1000 KB"). A negative count is written as its size with "-" before.
std::string fileStyle(std::int64_t bytes);

}  // namespace vantrel::ByteCount
