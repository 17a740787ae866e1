#include "VantrelCore/Platform/JsonFileStore.hpp"

#include "VantrelCore/Platform/Files.hpp"

namespace vantrel::JsonFileStore {

Loaded<std::string> readText(const std::filesystem::path& file) {
  try {
    std::optional<std::string> bytes = Files::read(file);
    if (!bytes) return {Found::missing, std::nullopt};
    return {Found::loaded, std::move(bytes)};
  } catch (const std::exception&) {
    return {Found::unreadable, std::nullopt};
  }
}

void setAside(const std::filesystem::path& file, std::string_view error, const std::optional<CorruptLog>& log) {
  Files::moveAsideCorrupt(file);
  if (log) Log::error(log->category, log->format, {file.string(), std::string(error)});
}

std::string encode(const JsonValue& document, const Style& style) {
  std::string bytes = Json::write(document, style.json);
  if (style.finalLineFeed) bytes += '\n';
  return bytes;
}

void save(const std::filesystem::path& file, const JsonValue& document, const Style& style) {
  const std::string bytes = encode(document, style);
  AtomicFile::write(file, bytes, 0600);
}

}  // namespace vantrel::JsonFileStore
