#include "VantrelCore/Platform/JsonFileStore.hpp"

#include <cerrno>
#include <system_error>

#include "VantrelCore/Platform/Files.hpp"

namespace vantrel::JsonFileStore {

Loaded<std::string> readText(const std::filesystem::path& file, std::size_t cap) {
  try {
    std::optional<std::string> bytes = Files::read(file, cap);
    if (!bytes) return {Found::missing, std::nullopt, {}};
    return {Found::loaded, std::move(bytes), {}};
  } catch (const std::system_error& error) {
    if (error.code().value() == EFBIG)
      return {Found::corrupt, std::nullopt, "larger than the store's " + std::to_string(cap) + " bytes"};
    return {Found::unreadable, std::nullopt, error.code().message()};
  } catch (const std::exception& error) {
    return {Found::unreadable, std::nullopt, error.what()};
  }
}

void logUnreadable(const std::filesystem::path& file, std::string_view reason, const std::optional<CorruptLog>& log) {
  Log::error(log ? log->category : LogCategory::app, "cannot read the store %{private}s: %{public}s",
             {file.string(), std::string(reason)});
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
