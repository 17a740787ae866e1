#include "VantrelCore/Platform/JsonFileStore.hpp"

#include <cerrno>
#include <system_error>
#include <vector>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"

namespace vantrel::JsonFileStore {

namespace {

LogCategory categoryOf(const std::optional<CorruptLog>& log) { return log ? log->category : LogCategory::app; }

// Counted as the load counts them (Json::parse with a most): every value once.
template <class Document>
std::size_t valuesIn(const Document& document) {
  std::size_t values = 0;
  std::vector<const Document*> waiting{&document};
  while (!waiting.empty()) {
    const Document* value = waiting.back();
    waiting.pop_back();
    ++values;
    if (value->is_structured()) {
      for (const auto& inner : *value) waiting.push_back(&inner);
    }
  }
  return values;
}

// Both kinds of document are written alike; only the order of keys differs.
template <class Document>
std::string encodeAs(const Document& document, const Style& style) {
  std::string bytes = Json::write(document, style.json);
  if (style.finalLineFeed) bytes += '\n';
  return bytes;
}

template <class Document>
std::string encodeWithinCaps(const std::filesystem::path& file, const Document& document, std::size_t cap,
                             const Style& style, std::size_t mostValues) {
  const std::size_t values = valuesIn(document);
  if (values > mostValues) {
    throwSystemError(EFBIG, "not saved: " + std::to_string(values) + " values, more than the store's " +
                                std::to_string(mostValues) + " would be set aside by the next load of", file);
  }
  std::string bytes = encodeAs(document, style);
  if (bytes.size() > cap) {
    throwSystemError(EFBIG, "not saved: " + std::to_string(bytes.size()) + " bytes, more than the store's " +
                                std::to_string(cap) + " would be set aside by the next load of", file);
  }
  return bytes;
}

}  // namespace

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
  const LogCategory category = categoryOf(log);
  // Only a file holds bytes of the person's that the next save would replace;
  // a pipe, a device or a folder stays, and no save replaces it.
  if (!Files::isRegularFile(file)) {
    Log::error(category, "cannot read the store %{private}s: %{public}s", {file.string(), std::string(reason)});
    return;
  }
  try {
    const std::optional<std::filesystem::path> aside = Files::setAside(file, "unreadable");
    Log::error(category, "cannot read the store %{private}s: %{public}s; set aside as %{private}s",
               {file.string(), std::string(reason), aside ? aside->string() : std::string("nothing")});
  } catch (const std::exception& error) {
    Log::error(category,
               "cannot read the store %{private}s: %{public}s; it stays, and no save replaces it: %{private}s",
               {file.string(), std::string(reason), error.what()});
  }
}

void setAside(const std::filesystem::path& file, std::string_view error, const std::optional<CorruptLog>& log) {
  std::optional<std::filesystem::path> aside;
  std::optional<std::string> failure;
  try {
    aside = Files::setAside(file, "corrupt");
  } catch (const std::exception& problem) {
    failure = problem.what();
  }
  if (log) Log::error(log->category, log->format, {file.string(), std::string(error)});
  std::filesystem::path plain = file;
  plain += ".corrupt";
  if (failure) {
    Log::error(categoryOf(log),
               "cannot set aside the store %{private}s: %{private}s; it stays, and no save replaces it",
               {file.string(), *failure});
  } else if (aside && (!log || *aside != plain)) {
    Log::error(categoryOf(log), "set aside the store %{private}s as %{private}s: %{private}s",
               {file.string(), aside->string(), std::string(error)});
  }
}

std::string encode(const JsonValue& document, const Style& style) { return encodeAs(document, style); }

std::string encode(const OrderedJsonValue& document, const Style& style) { return encodeAs(document, style); }

std::string encodeWithin(const std::filesystem::path& file, const JsonValue& document, std::size_t cap,
                         const Style& style, std::size_t mostValues) {
  return encodeWithinCaps(file, document, cap, style, mostValues);
}

std::string encodeWithin(const std::filesystem::path& file, const OrderedJsonValue& document, std::size_t cap,
                         const Style& style, std::size_t mostValues) {
  return encodeWithinCaps(file, document, cap, style, mostValues);
}

void save(const std::filesystem::path& file, const JsonValue& document, std::size_t cap, const Style& style) {
  AtomicFile::write(file, encodeWithin(file, document, cap, style, valueCap), 0600);
}

void save(const std::filesystem::path& file, const OrderedJsonValue& document, std::size_t cap,
          const Style& style) {
  AtomicFile::write(file, encodeWithin(file, document, cap, style, valueCap), 0600);
}

}  // namespace vantrel::JsonFileStore
