/*
 * Keeps a small file of reported session names and finds titles inside transcript files. Recording
 * a name loads the whole cache, changes one entry, trims the oldest and writes everything back, so
 * no state stays in memory between calls. The transcript side reads a file's ends, splits them
 * into lines and keeps the last title found. Both sides treat missing data as an empty result
 * rather than an error.
 */
#include "VantrelCore/Sessions/SessionNames.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel {

// --- SessionNameCache --------------------------------------------------------

namespace {

using NameEntry = SessionNameCache::Entry;
// One field table serves both encoding and decoding, so a renamed key changes the two together and
// names stored under the old key are no longer found.
constexpr auto nameEntryFields = Json::fields(Json::required("name", &NameEntry::name),
                                              Json::required("at", &NameEntry::at, Json::milliseconds));
constexpr auto nameEntry = Json::with([](const NameEntry& e) { return Json::encode(e, nameEntryFields); },
                                      [](const JsonValue& json) { return Json::decode(json, nameEntryFields); });
constexpr auto nameCacheFields = Json::fields(Json::required("names", &SessionNameCache::names, nameEntry));

}  // namespace

JsonValue SessionNameCache::toJson() const { return Json::encode(*this, nameCacheFields); }

SessionNameCache SessionNameCache::fromJson(const JsonValue& value) { return Json::decode(value, nameCacheFields); }

std::filesystem::path SessionNameCache::defaultURL() { return Folders::stateFolder() / "session-names.json"; }

SessionNameCache SessionNameCache::load(const std::filesystem::path& from) {
  // A load without a value becomes an empty cache, so the next record() then writes a file with
  // just its own name.
  return JsonFileStore::load(from, fileCap, fromJson).value.value_or(SessionNameCache());
}

void SessionNameCache::record(const std::string& sessionID, const std::string& name, Date at,
                              const std::filesystem::path& url) {
  SessionNameCache cache = load(url);
  // Replaces an earlier entry for this session even if that one carries a later time.
  cache.names[sessionID] = Entry{name, at};

  if (cache.names.size() > capacity) {
    std::vector<std::pair<std::string, Entry>> entries;
    entries.reserve(cache.names.size());
    // The map yields ids in order, and the stable sort below relies on that for entries with equal
    // times.
    for (const auto& [id, entry] : cache.names) entries.emplace_back(id, entry);
    // Newest first; among equal times the name just recorded stays, then ids in order.
    std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
      if (a.second.at != b.second.at) return a.second.at > b.second.at;
      // This favours the new name only in a tie. One with an older time than 200 others is still
      // dropped.
      return a.first == sessionID && b.first != sessionID;
    });
    // With 201 entries this removes one, but a loaded file may hold more, so the whole rest beyond
    // the capacity goes.
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(capacity), entries.end());
    cache.names.clear();
    for (auto& [id, entry] : entries) cache.names.emplace(std::move(id), std::move(entry));
  }

  try {
    JsonFileStore::save(url, cache.toJson(), fileCap);
  } catch (const std::exception& error) {
    // The names are a convenience: a failed write is dropped, not hidden.
    Log::error(LogCategory::session, "cannot save the session names %{private}s: %{private}s",
               {url.string(), error.what()});
  }
}

// --- TranscriptTitles ----------------------------------------------------------

namespace TranscriptTitles {

namespace {

std::optional<std::string> titleOfLine(std::string_view line) {
  if (line.size() < minimumLineLength || line.front() != '{') return std::nullopt;
  // A plain text search spares most lines the much slower JSON parse. The markers contain no
  // spaces, so only compact JSON gets past this point.
  if (line.find(summaryMarker) == std::string_view::npos && line.find(customTitleMarker) == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<JsonValue> parsed = Json::tryParse(line);
  // A line cut off at the end of the head window is an incomplete object, so it fails here and is
  // skipped.
  if (!parsed || !parsed->is_object()) return std::nullopt;
  auto text = [&](const char* key) -> std::optional<std::string> {
    if (const std::string* found = Json::textMember(*parsed, key)) return *found;
    return std::nullopt;
  };
  // The marker may have matched inside a nested object or other content, so the type is checked
  // again on the outer object.
  const std::optional<std::string> type = text("type");
  if (!type) return std::nullopt;
  std::optional<std::string> candidate;
  if (*type == "summary") candidate = text("summary");
  else if (*type == "custom-title") candidate = text("customTitle");
  // An empty title counts as none, which lets an earlier title stand.
  if (!candidate || candidate->empty()) return std::nullopt;
  return candidate;
}

}  // namespace

std::optional<std::string> latestSummary(const std::vector<std::string_view>& chunks) {
  std::optional<std::string> result;
  for (std::string_view chunk : chunks) {
    std::size_t start = 0;
    while (start < chunk.size()) {
      std::size_t end = chunk.find('\n', start);
      if (end == std::string_view::npos) end = chunk.size();
      if (end > start) {
        // Each later title replaces the one before, so chunks must arrive in file order for the
        // result to be the latest.
        if (auto title = titleOfLine(chunk.substr(start, end - start))) result = std::move(title);
      }
      // Steps over the newline. For a last line without one, start moves past the chunk's size and
      // the loop ends.
      start = end + 1;
    }
  }
  return result;
}

namespace {

// The scan over a transcript's whole text, or over its two ends.
std::optional<std::string> titleIn(const std::optional<Files::FileEnds>& ends) {
  if (!ends || ends->size == 0) return std::nullopt;
  // The views point into the buffers held by ends, which outlive the scan. The returned title is
  // its own string. The tail comes second so that its titles win over those in the head.
  return latestSummary(std::vector<std::string_view>{ends->head, ends->tail});
}

}  // namespace

std::optional<std::string> latestSummary(const std::filesystem::path& atPath, std::size_t byteBudget) {
  return titleIn(Files::readOutsideEnds(atPath, byteBudget, windowSize));
}

std::optional<std::string> latestSummary(int reading, std::size_t byteBudget) {
  return titleIn(Files::readEnds(reading, byteBudget, windowSize));
}

}  // namespace TranscriptTitles

}  // namespace vantrel
