/*
 * Translates keys through one replaceable table, fills placeholders, and works out which languages
 * the app should use. The table is immutable once published: lookups copy its shared pointer under
 * tableMutex and read it without the lock, while setTable and clearTable swap the pointer and then
 * open a new generation of kept texts under keptMutex. The two mutexes are not held together. The
 * language functions do not touch the table; they pass from the argument domain or the environment
 * to tags, and from tags to the localisations on offer.
 */
#include "VantrelCore/Platform/Localized.hpp"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include "VantrelCore/Platform/ArgumentDomain.hpp"
#include "VantrelCore/Platform/Locale.hpp"

namespace vantrel::Localized {

namespace {

struct Table {
  std::string language;
  std::map<std::string, std::string, std::less<>> entries;
};

// Readers take a snapshot under the lock, so a table swapped in by another
// thread never changes under a lookup.
std::mutex tableMutex;
// Null means no table: keys or their English defaults are shown and the current language is "en".
std::shared_ptr<const Table> currentTable;

// Kept texts: one map per table, keyed by (key, default). A map whose table
// was replaced is retired, not freed, so references handed out stay valid.
std::mutex keptMutex;
using KeptTexts = std::map<std::pair<std::string, std::string>, std::string, std::less<>>;
// Starts with one map so that back() is valid before a table is set. A list leaves its elements in
// place as it grows, which the references handed out depend on; a vector could move them.
std::list<KeptTexts> keptGenerations(1);

void startKeptTexts() {
  std::lock_guard lock(keptMutex);
  keptGenerations.emplace_back();
}

std::shared_ptr<const Table> snapshot() {
  std::lock_guard lock(tableMutex);
  return currentTable;
}

std::optional<std::string> lookup(std::string_view key) {
  const auto table = snapshot();
  if (!table) return std::nullopt;
  auto it = table->entries.find(key);
  if (it == table->entries.end()) return std::nullopt;
  // Returned as a copy, because the snapshot may be the last owner of a table that was replaced
  // meanwhile.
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

namespace {

// Without a default the key serves as its own, so kept("Done") and kept("Done", "Done") share one
// entry, while one key with two different defaults has two.
const std::string& keptText(std::string_view key, std::optional<std::string_view> englishDefault) {
  std::pair<std::string, std::string> id(key, englishDefault.value_or(key));
  {
    std::lock_guard lock(keptMutex);
    const auto& current = keptGenerations.back();
    // The reference outlives the lock because entries are neither changed nor erased, and map
    // nodes stay put when others are added.
    if (const auto found = current.find(id); found != current.end()) return found->second;
  }
  // Looked up outside the lock; a table swapped in meanwhile has already
  // started a new generation, which this text then joins.
  std::string translated = englishDefault ? text(key, *englishDefault) : text(key);
  std::lock_guard lock(keptMutex);
  return keptGenerations.back().try_emplace(std::move(id), std::move(translated)).first->second;
}

}  // namespace

const std::string& kept(std::string_view key) { return keptText(key, std::nullopt); }

const std::string& kept(std::string_view key, std::string_view englishDefault) {
  return keptText(key, englishDefault);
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
  // Counts only placeholders without a position, so "%2$@ %@" with A and B gives "B A".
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
    // Stopping at four digits keeps the number at 9999 or less, so it cannot overflow. For "%2$@"
    // at the start of a pattern, number is 2, position becomes 1 and j moves to 3, the "@".
    // Without a "$" after the digits, or with number 0, j stays just behind the percent sign and
    // the digits are not taken as a position.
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
    // The placeholder's kind only sets how many characters to skip; append writes whichever type
    // the argument holds.
    if (rest.substr(0, 1) == "@") {
      length = 1;
    } else if (rest.substr(0, 3) == "lld") {
      length = 3;
    }
    // Not a placeholder: only the percent sign is copied and reading goes on behind it, so "50%
    // off" comes out unchanged.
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
  // Copied into a map with a transparent comparator, so that lookups by string view need no
  // string. Map keys are const, so only the values can be moved.
  for (auto& [key, value] : table) fresh->entries.emplace(key, std::move(value));
  {
    std::lock_guard lock(tableMutex);
    currentTable = std::move(fresh);
  }
  startKeptTexts();
}

void clearTable() {
  {
    std::lock_guard lock(tableMutex);
    currentTable.reset();
  }
  startKeptTexts();
}

std::string currentLanguage() {
  const auto table = snapshot();
  return table ? table->language : std::string("en");
}

// ---------------------------------------------------------------------------
// Languages

const std::vector<std::string>& availableLocalizations() {
  static const std::vector<std::string> codes = {"en", "es"};
  return codes;
}

Environment processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // The value is copied at once, since the buffer behind getenv may change when the environment
    // does.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

namespace {

// "es_ES.UTF-8@euro" as a language tag: "es-ES"; nothing for the C locale.
std::optional<std::string> languageTag(std::string_view value) {
  // Cutting the suffix before the comparison makes "C.UTF-8" count as the C locale too.
  value = value.substr(0, value.find_first_of(".@"));
  if (value.empty() || value == "C" || value == "POSIX") return std::nullopt;
  std::string tag(value);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

}  // namespace

std::vector<std::string> systemLanguages(const Environment& environment) {
  std::vector<std::string> out;
  // Duplicates are found by the exact tag, so "es" and "es-ES" are both kept.
  const auto add = [&out](std::string_view value) {
    if (auto tag = languageTag(value); tag && std::find(out.begin(), out.end(), *tag) == out.end()) {
      out.push_back(std::move(*tag));
    }
  };
  if (const auto list = environment("LANGUAGE")) {
    std::size_t start = 0;
    // With "es:en" the passes start at 0 and 3, and the next start, 6, is past the size 5. An
    // empty entry yields no tag and is dropped by add.
    while (start <= list->size()) {
      const std::size_t end = std::min(list->find(':', start), list->size());
      add(std::string_view(*list).substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const auto value = environment(name)) add(*value);
  }
  return out;
}

// The order of preference survives the filter: "es-MX", "fr", "es-ES", "en-US" gives "es", "en".
std::vector<std::string> preferredLocalizations(const std::vector<std::string>& languages) {
  std::vector<std::string> out;
  const auto& available = availableLocalizations();
  for (const auto& language : languages) {
    const auto code = Locale::languageCode(language);
    if (!code || std::find(available.begin(), available.end(), *code) == available.end()) continue;
    if (std::find(out.begin(), out.end(), *code) == out.end()) out.push_back(*code);
  }
  if (out.empty()) out.emplace_back("en");
  return out;
}

std::vector<std::string> appLanguages(const ArgumentDomain& arguments, const Environment& environment) {
  // A given list replaces the environment's languages and is not merged with them. It is returned
  // unfiltered; preferredLocalizations does the matching.
  if (auto given = arguments.strings("AppleLanguages"); given && !given->empty()) return std::move(*given);
  return systemLanguages(environment);
}

std::vector<std::string> preferredLocalizations() {
  return preferredLocalizations(appLanguages(ArgumentDomain::process(), processEnvironment()));
}

}  // namespace vantrel::Localized
