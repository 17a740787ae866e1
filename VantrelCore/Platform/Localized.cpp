#include "VantrelCore/Platform/Localized.hpp"

#include <memory>
#include <mutex>
#include <optional>

namespace vantrel::Localized {

namespace {

struct Table {
  std::string language;
  std::map<std::string, std::string, std::less<>> entries;
};

// Readers take a snapshot under the lock, so a table swapped in by another
// thread never changes under a lookup.
std::mutex tableMutex;
std::shared_ptr<const Table> currentTable;

std::shared_ptr<const Table> snapshot() {
  std::lock_guard lock(tableMutex);
  return currentTable;
}

std::optional<std::string> lookup(std::string_view key) {
  const auto table = snapshot();
  if (!table) return std::nullopt;
  auto it = table->entries.find(key);
  if (it == table->entries.end()) return std::nullopt;
  return it->second;
}

void append(std::string& out, const Argument& argument) {
  if (const auto* s = std::get_if<std::string>(&argument)) {
    out += *s;
  } else {
    out += std::to_string(std::get<long long>(argument));
  }
}

}  // namespace

std::string text(std::string_view key) {
  if (auto translated = lookup(key)) return *translated;
  return std::string(key);
}

std::string text(std::string_view key, std::string_view englishDefault) {
  if (auto translated = lookup(key)) return *translated;
  return std::string(englishDefault);
}

std::string format(std::string_view key, const std::vector<Argument>& arguments) {
  return fill(text(key), arguments);
}

std::string formatDefault(std::string_view key, std::string_view englishDefault,
                          const std::vector<Argument>& arguments) {
  return fill(text(key, englishDefault), arguments);
}

std::string fill(std::string_view pattern, const std::vector<Argument>& arguments) {
  // "%@" and "%lld" take the arguments in order; a translation that reorders
  // the words names them by position ("%2$@", "%1$lld"). A placeholder without
  // an argument stays as written.
  std::string out;
  out.reserve(pattern.size() + 16);
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c != '%' || i + 1 >= pattern.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (pattern[i + 1] == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    std::size_t j = i + 1;
    std::optional<std::size_t> position;
    std::size_t k = j;
    std::size_t number = 0;
    while (k < pattern.size() && pattern[k] >= '0' && pattern[k] <= '9' && k - j < 4) {
      number = number * 10 + static_cast<std::size_t>(pattern[k] - '0');
      ++k;
    }
    if (k > j && k < pattern.size() && pattern[k] == '$' && number > 0) {
      position = number - 1;
      j = k + 1;
    }
    std::size_t length = 0;
    const std::string_view rest = pattern.substr(j);
    if (rest.substr(0, 1) == "@") {
      length = 1;
    } else if (rest.substr(0, 3) == "lld") {
      length = 3;
    }
    if (length == 0) {
      out.push_back(c);
      ++i;
      continue;
    }
    const std::size_t index = position ? *position : next++;
    if (index < arguments.size()) {
      append(out, arguments[index]);
    } else {
      out.append(pattern.substr(i, j + length - i));
    }
    i = j + length;
  }
  return out;
}

void setTable(std::string languageCode, std::map<std::string, std::string> table) {
  auto fresh = std::make_shared<Table>();
  fresh->language = std::move(languageCode);
  for (auto& [key, value] : table) fresh->entries.emplace(key, std::move(value));
  std::lock_guard lock(tableMutex);
  currentTable = std::move(fresh);
}

void clearTable() {
  std::lock_guard lock(tableMutex);
  currentTable.reset();
}

std::string currentLanguage() {
  const auto table = snapshot();
  return table ? table->language : std::string("en");
}

}  // namespace vantrel::Localized
