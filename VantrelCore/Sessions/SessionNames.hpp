#pragma once
// Names for agent sessions that the events do not carry: the name the agent
// reports through its status line (kept in "session-names.json"), and the
// latest summary or custom title in the agent's transcript file.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct SessionNameCache {
  struct Entry {
    std::string name;  // as reported, not trimmed
    Date at = 0;       // when it was reported
    bool operator==(const Entry&) const = default;
  };

  // The file keeps the names reported most recently, at most this many.
  static constexpr std::size_t capacity = 200;
  // The most the file holds: `capacity` names with room to spare. A larger
  // file is set aside like a corrupt one. A load of a file at the cap holds
  // about 25 MiB at its peak.
  static constexpr std::size_t fileCap = 4 * 1024 * 1024;

  std::map<std::string, Entry> names;  // session id -> name

  bool operator==(const SessionNameCache&) const = default;

  // {"names": {id: {"name", "at" (milliseconds)}}}, compact.
  JsonValue toJson() const;
  static SessionNameCache fromJson(const JsonValue& value);

  // "session-names.json" beside the usage cache, in the state folder.
  static std::filesystem::path defaultURL();
  // Empty when the file is missing, unreadable or corrupt (a corrupt or
  // unreadable file is moved aside first, and logged). Never fails.
  static SessionNameCache load(const std::filesystem::path& from);
  // Upserts one session's name, keeps the newest `capacity` names and
  // rewrites the file privately. Never fails; a failed write (also one past
  // `fileCap`) is logged and dropped.
  static void record(const std::string& sessionID, const std::string& name, Date at,
                     const std::filesystem::path& url);
};

namespace TranscriptTitles {

// A window of a large transcript.
inline constexpr std::size_t windowSize = 1024 * 1024;
// Shorter lines cannot hold a title.
inline constexpr std::size_t minimumLineLength = 21;
inline constexpr std::string_view summaryMarker = "\"type\":\"summary\"";
inline constexpr std::string_view customTitleMarker = "\"type\":\"custom-title\"";

// The latest non-empty summary or custom title in the transcript (JSON
// lines). A file of at most `byteBudget` bytes is read whole; a larger one
// only in its first and last `windowSize` bytes. Only regular files are
// read, without blocking; nothing when the file cannot be opened or is empty.
std::optional<std::string> latestSummary(const std::filesystem::path& atPath, std::size_t byteBudget);
// The same scan on a file the caller has already opened (left open).
std::optional<std::string> latestSummary(int reading, std::size_t byteBudget);
// The scan itself over chunks of a transcript, in order.
std::optional<std::string> latestSummary(const std::vector<std::string_view>& chunks);

}  // namespace TranscriptTitles

}  // namespace vantrel
