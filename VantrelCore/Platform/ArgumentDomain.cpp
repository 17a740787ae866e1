#include "VantrelCore/Platform/ArgumentDomain.hpp"

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// "(es, \"en-GB\", fr)": the old property-list form of a list of texts.
std::optional<JsonValue> parenthesisedList(std::string_view text) {
  const std::string trimmed = Text::trimWhitespaceAndNewlines(text);
  if (trimmed.size() < 2 || trimmed.front() != '(' || trimmed.back() != ')') return std::nullopt;
  JsonValue list = JsonValue::array();
  const std::string inner = Text::trimWhitespaceAndNewlines(std::string_view(trimmed).substr(1, trimmed.size() - 2));
  if (inner.empty()) return list;
  for (const auto& piece : Text::split(inner, ",")) {
    std::string item = Text::trimWhitespaceAndNewlines(piece);
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
    if (item.empty()) return std::nullopt;
    list.push_back(std::move(item));
  }
  return list;
}

JsonValue argumentValue(std::string_view text) {
  if (auto list = parenthesisedList(text)) return std::move(*list);
  if (auto json = Json::tryParse(text)) return std::move(*json);
  return JsonValue(std::string(text));
}

}  // namespace

ArgumentDomain::ArgumentDomain(std::map<std::string, JsonValue> values) { replace(std::move(values)); }

std::optional<JsonValue> ArgumentDomain::value(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::vector<std::string>> ArgumentDomain::strings(std::string_view key) const {
  const auto found = value(key);
  if (!found || !found->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : *found) {
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.get<std::string>());
  }
  return out;
}

void ArgumentDomain::set(std::string_view key, JsonValue value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::move(value));
}

void ArgumentDomain::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
}

std::map<std::string, JsonValue> ArgumentDomain::all() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

void ArgumentDomain::replace(std::map<std::string, JsonValue> values) {
  std::map<std::string, JsonValue, std::less<>> fresh(std::make_move_iterator(values.begin()),
                                                      std::make_move_iterator(values.end()));
  std::lock_guard lock(mutex_);
  values_.swap(fresh);
}

ArgumentDomain ArgumentDomain::fromArguments(const std::vector<std::string>& arguments) {
  std::map<std::string, JsonValue> values;
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word.size() < 2 || word.front() != '-' || word[1] == '-') continue;
    values.insert_or_assign(word.substr(1), argumentValue(arguments[i + 1]));
    ++i;
  }
  return ArgumentDomain(std::move(values));
}

ArgumentDomain& ArgumentDomain::process() {
  static ArgumentDomain domain;
  return domain;
}

}  // namespace vantrel
