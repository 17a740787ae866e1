/*
 * Moves JSON store documents between memory and disk under two limits, a byte cap and a count of
 * values. On the way out, a document is counted, turned into text, rewritten in smaller forms if
 * it passes the cap, and only then handed to the atomic write. On the way in, the raw text is read
 * under the same kind of cap and every failure is returned as a result, not thrown. Reporting a
 * bad file is a separate call that the caller makes with that result.
 */
#include "VantrelCore/Platform/JsonFileStore.hpp"

#include <cerrno>
#include <new>
#include <system_error>
#include <vector>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/StoreFile.hpp"

namespace vantrel::JsonFileStore {

namespace {

// Without a log description, reports fall under the app category.
LogCategory categoryOf(const std::optional<CorruptLog>& log) { return log ? log->category : LogCategory::app; }

// Counted as the load counts them (Json::parse with a most): every value once.
template <class Document>
std::size_t valuesIn(const Document& document) {
  std::size_t values = 0;
  // An explicit stack replaces recursion, so deep nesting does not use up the call stack. It holds
  // pointers into the document, which must stay unchanged during the walk. For {"a":[1,2]} the
  // count is 4: the object, the list and two numbers.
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
  // Counting comes first, so a document with too many values is refused before any text is built
  // for it.
  const std::size_t values = valuesIn(document);
  if (values > mostValues) {
    throwSystemError(EFBIG, "not saved: " + std::to_string(values) + " values, more than the store's " +
                                std::to_string(mostValues) + " would be set aside by the next load of", file);
  }
  std::string bytes = encodeAs(document, style);
  // A file a load took may have been written compact, or without escaped
  // slashes, and its content indented would pass the cap: the same content
  // is then written in the smaller form, which the load takes back.
  if (bytes.size() > cap && (style.json.pretty || style.finalLineFeed)) {
    bytes = encodeAs(document, Style{.json = {.pretty = false, .escapeSlashes = style.json.escapeSlashes}});
  }
  // Last resort: each "\/" shrinks to "/", saving one byte per slash. It is tried only if the text
  // is still too long, so the caller's escaping is kept where it fits.
  if (bytes.size() > cap && style.json.escapeSlashes) {
    bytes = encodeAs(document, Style{.json = {.pretty = false, .escapeSlashes = false}});
  }
  // Text of exactly cap bytes is still accepted.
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
    // Too large counts as corrupt, while other system errors are unreadable and keep their error
    // number for the report.
    if (error.code().value() == EFBIG)
      return {Found::corrupt, std::nullopt, "larger than the store's " + std::to_string(cap) + " bytes"};
    // The two handlers below must stay in this order, because std::bad_alloc derives from
    // std::exception and would otherwise lose its ENOMEM.
    return {Found::unreadable, std::nullopt, error.code().message(), error.code().value()};
  } catch (const std::bad_alloc&) {
    return {Found::unreadable, std::nullopt, "out of memory", ENOMEM};
  } catch (const std::exception& error) {
    return {Found::unreadable, std::nullopt, error.what(), 0};
  }
}

// For callers that have only a reason: the error number is passed as 0.
void logUnreadable(const std::filesystem::path& file, std::string_view reason, const std::optional<CorruptLog>& log) {
  StoreFile::couldNotRead(file, 0, reason, categoryOf(log));
}

void couldNotRead(const std::filesystem::path& file, const Loaded<std::string>& text,
                  const std::optional<CorruptLog>& log) {
  StoreFile::couldNotRead(file, text.error, text.problem, categoryOf(log));
}

void taken(const std::filesystem::path& file) { StoreFile::taken(file); }

void setAside(const std::filesystem::path& file, std::string_view error, const std::optional<CorruptLog>& log) {
  StoreFile::corrupt(file, error, categoryOf(log), log ? std::optional(log->format) : std::nullopt);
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

namespace {

void writeChecked(const std::filesystem::path& file, const std::string& bytes, LogCategory category) {
  AtomicFile::Options options;
  options.storeCheck = category;
  AtomicFile::write(file, bytes, options);
}

}  // namespace

void save(const std::filesystem::path& file, const JsonValue& document, std::size_t cap, const Style& style,
          LogCategory category) {
  // The text is complete before writeChecked starts, so a document refused by encodeWithin leaves
  // the file untouched.
  writeChecked(file, encodeWithin(file, document, cap, style), category);
}

void save(const std::filesystem::path& file, const OrderedJsonValue& document, std::size_t cap,
          const Style& style, LogCategory category) {
  writeChecked(file, encodeWithin(file, document, cap, style), category);
}

}  // namespace vantrel::JsonFileStore
