#include "VantrelCore/Sessions/SessionNames.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "VantrelCore/Platform/Files.hpp"

namespace vantrel {

// --- SessionNameCache --------------------------------------------------------

JsonValue SessionNameCache::toJson() const {
  JsonValue entries = JsonValue::object();
  for (const auto& [id, entry] : names) {
    JsonValue e = JsonValue::object();
    e["name"] = entry.name;
    e["at"] = DateCoding::toMilliseconds(entry.at);
    entries[id] = std::move(e);
  }
  JsonValue out = JsonValue::object();
  out["names"] = std::move(entries);
  return out;
}

SessionNameCache SessionNameCache::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "SessionNameCache");
  const JsonValue& entries = Json::requireObject(Json::required(object, "names"), "names");
  SessionNameCache cache;
  for (const auto& [id, e] : entries.items()) {
    const JsonValue& entry = Json::requireObject(e, "Entry");
    cache.names.emplace(id, Entry{Json::string(entry, "name"), DateCoding::milliseconds(entry, "at")});
  }
  return cache;
}

std::filesystem::path SessionNameCache::defaultURL() { return Folders::stateFolder() / "session-names.json"; }

SessionNameCache SessionNameCache::load(const std::filesystem::path& from) {
  std::optional<std::string> bytes;
  try {
    bytes = Files::read(from);
  } catch (const std::exception&) {
    return {};
  }
  if (!bytes) return {};
  try {
    return fromJson(Json::parse(*bytes));
  } catch (const std::exception&) {
    Files::moveAsideCorrupt(from);
    return {};
  }
}

void SessionNameCache::record(const std::string& sessionID, const std::string& name, Date at,
                              const std::filesystem::path& url) {
  SessionNameCache cache = load(url);
  cache.names[sessionID] = Entry{name, at};

  if (cache.names.size() > capacity) {
    std::vector<std::pair<std::string, Entry>> entries;
    entries.reserve(cache.names.size());
    for (const auto& [id, entry] : cache.names) entries.emplace_back(id, entry);
    // Newest first; among equal times the name just recorded stays, then ids in order.
    std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
      if (a.second.at != b.second.at) return a.second.at > b.second.at;
      return a.first == sessionID && b.first != sessionID;
    });
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(capacity), entries.end());
    cache.names.clear();
    for (auto& [id, entry] : entries) cache.names.emplace(std::move(id), std::move(entry));
  }

  std::string bytes;
  try {
    bytes = Json::write(cache.toJson());
  } catch (const std::exception&) {
    return;
  }
  try {
    const std::filesystem::path folder = url.parent_path();
    if (!folder.empty()) Files::createFolders(folder, 0700);
  } catch (const std::exception&) {
  }
  try {
    AtomicFile::write(url, bytes, 0600);
  } catch (const std::exception&) {
    return;
  }
  ::chmod(url.c_str(), 0600);
}

// --- TranscriptTitles ----------------------------------------------------------

namespace TranscriptTitles {

namespace {

std::optional<std::string> titleOfLine(std::string_view line) {
  if (line.size() < minimumLineLength || line.front() != '{') return std::nullopt;
  if (line.find(summaryMarker) == std::string_view::npos && line.find(customTitleMarker) == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<JsonValue> parsed = Json::tryParse(line);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto it = parsed->find(key);
    if (it == parsed->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  const std::optional<std::string> type = text("type");
  if (!type) return std::nullopt;
  std::optional<std::string> candidate;
  if (*type == "summary") candidate = text("summary");
  else if (*type == "custom-title") candidate = text("customTitle");
  if (!candidate || candidate->empty()) return std::nullopt;
  return candidate;
}

// Reads up to `length` bytes at `offset`; a failed read gives what was read so far.
std::string readAt(int fd, std::size_t offset, std::size_t length) {
  std::string out(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(fd, out.data() + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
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
        if (auto title = titleOfLine(chunk.substr(start, end - start))) result = std::move(title);
      }
      start = end + 1;
    }
  }
  return result;
}

std::optional<std::string> latestSummary(const std::filesystem::path& atPath, std::size_t byteBudget) {
  const std::optional<std::size_t> size = Files::outsideSize(atPath);
  if (!size || *size == 0) return std::nullopt;
  if (*size <= byteBudget) {
    const std::string whole = Files::readOutside(atPath, *size).value_or(std::string());
    return latestSummary(std::vector<std::string_view>{whole});
  }
  const std::size_t tailStart = *size > windowSize ? *size - windowSize : 0;
  const std::string head = Files::readOutsideWindow(atPath, 0, windowSize).value_or(std::string());
  const std::string tail = Files::readOutsideWindow(atPath, tailStart, windowSize).value_or(std::string());
  return latestSummary(std::vector<std::string_view>{head, tail});
}

std::optional<std::string> latestSummary(int reading, std::size_t byteBudget) {
  struct stat info {};
  if (::fstat(reading, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const off_t end = ::lseek(reading, 0, SEEK_END);
  if (end <= 0) return std::nullopt;
  const auto size = static_cast<std::size_t>(end);
  if (size <= byteBudget) {
    const std::string whole = readAt(reading, 0, size);
    return latestSummary(std::vector<std::string_view>{whole});
  }
  const std::size_t tailStart = size > windowSize ? size - windowSize : 0;
  const std::string head = readAt(reading, 0, std::min(windowSize, size));
  const std::string tail = readAt(reading, tailStart, size - tailStart);
  return latestSummary(std::vector<std::string_view>{head, tail});
}

}  // namespace TranscriptTitles

}  // namespace vantrel
