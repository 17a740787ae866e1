#pragma once
// Keeps the sessions across restarts in "sessions.json": pretty-printed,
// keys sorted, dates in milliseconds since 1970, slashes escaped.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "VantrelCore/Sessions/SessionState.hpp"

namespace vantrel {

struct SessionRegistry {
  std::filesystem::path fileURL;

  explicit SessionRegistry(std::filesystem::path fileURL) : fileURL(std::move(fileURL)) {}

  // The most "sessions.json" holds (and JsonFileStore::valueCap values). A
  // larger file is set aside like a corrupt one. A load of a file at the cap
  // holds about 150 MiB at its peak.
  static constexpr std::size_t fileCap = 32 * 1024 * 1024;
  // What a save keeps of the sessions, so that it always fits the caps: each
  // session's stored copy (AgentSession::storedCopy; every gate the bridge
  // holds at once takes at most 4 MiB, ids aside), taken newest first while
  // they take at most these bytes (compact, slashes escaped) and values. A
  // person's sessions fit these many times over (a stored session takes 2 KiB
  // or so, some tens of KiB at most besides its requests); only sessions far
  // past any use are left out.
  static constexpr std::size_t keptBytes = 28 * 1024 * 1024;
  static constexpr std::size_t keptValues = 200'000;

  // "sessions.json" in the state folder (VANTREL_STATE_HOME, else Vantrel
  // in Application Support). Looks at nothing on disk.
  static std::filesystem::path defaultFileURL();

  // The stored state, exactly as saved (cut copies marked `cut`); nothing
  // when the file is missing (silently), not a regular file (logged, left
  // where it is), cannot be read (logged, moved aside to
  // "sessions.json.unreadable") or corrupt or over `fileCap`
  // (logged, and the file moved aside to "sessions.json.corrupt" so the next
  // save does not destroy it).
  std::optional<SessionState> load() const;

  // Writes the state without the sessions in `excluding`, atomically, as a
  // private file (0600) in a private folder (0700 when created): the stored
  // copy of each session, taken newest first (last activity, then id) while
  // they fit `keptBytes` and `keptValues`; one that would pass them is left
  // out, logged. The state passed in is not changed. Throws on any failure; the old file then
  // stays.
  void save(const SessionState& state, const std::set<std::string>& excluding = {}) const;

  bool operator==(const SessionRegistry&) const = default;
};

}  // namespace vantrel
