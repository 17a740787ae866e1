#pragma once
// What the call detector needs to resume a call after it was created again
// (for example after the host app was relaunched): the call and the look at
// which it was last seen running. The host keeps the latest one in a file of
// its choice, in the date coding of its choice.
#include <cstddef>
#include <filesystem>
#include <optional>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

struct CallSnapshot {
  OngoingCall call{};
  Date seenAt = 0;

  bool operator==(const CallSnapshot&) const = default;

  // Keys "call" then "seenAt", both required; DecodingError names the key.
  OrderedJsonValue toJson(const Json::Choices& choices) const;
  static CallSnapshot fromJson(const JsonValue& json, const Json::Choices& choices);

  // Written whole and atomically as a private file (0600), its folder made
  // 0700 when missing. Throws std::system_error when it cannot be written,
  // EFBIG past `fileCap` (nothing written).
  void save(const std::filesystem::path& file, Json::DateStyle dates) const;
  // Nothing when the file is missing or cannot be read (moved aside to
  // NAME.unreadable, logged). A file that does not decode, or holds more than
  // `fileCap` bytes (one call's details), is moved aside (to NAME.corrupt)
  // and reads as nothing, so the detector starts empty and the next save
  // keeps the bad copy. A load at the cap holds about 12 MiB at its peak.
  static constexpr std::size_t fileCap = 1024 * 1024;
  static std::optional<CallSnapshot> load(const std::filesystem::path& file, Json::DateStyle dates);
};

}  // namespace vantrel
